#include "install/file_phase_copies_ahead.h"

#include "checks/impersonation.h"
#include "core/run_temp_folder.h"
#include "install/install_journal.h"
#include "install/progress.h"

namespace kvx::install::file_phase {
namespace {

// Enough to keep both copy threads busy while this thread works ahead.
constexpr size_t kCopiesUnderWay = 8;

}  // namespace

void LogOrdinaryCopy(ItemRun& run, const Text& source, const Text& target) {
  Log(run.context, u" - Copy file: " + source + u"<TO>" + target);
}

void CopyLoggedOrdinaryFile(ItemRun& run, const Text& source, const Text& target, bool may_exist) {
  if (!CopyItemFile(run, source, target, may_exist)) return;
  run.context.records.InstalledFiles.push_back(target);
  if (run.font_mode) RegisterFontLogged(run, target, false);
}

CopiesAhead::~CopiesAhead() {
  if (!pending_.empty()) run_.context.files.AbandonNewFileCopies();
}

bool CopiesAhead::Takes(const Text& source, bool may_exist) const {
  const EngineContext& context = run_.context;
  const SetupSettings& settings = context.settings;
  return !may_exist && !IsLibrary(source) && !IsPatch(context) && !run_.font_mode &&
         run_.item.Attributes < 0 && !settings.CdFlag && settings.MoveThreshold <= 0 &&
         !context.system.RedirectionOff && !checks::Impersonating(run_.context) &&
         !IsRunProgram(context, source) && !text::EqualsNoCase(source, context.log.path());
}

void CopiesAhead::Add(const Text& source, const Text& target) {
  EngineContext& context = run_.context;
  // Journalled before the copy starts, as every new file is: a killed run's
  // recovery then finds it.
  JournalLine(context, journal::kNewFile, target);
  pending_.push_back({source, target, context.files.StartNewFileCopy(source, target)});
  if (pending_.size() > kCopiesUnderWay) ApplyOldest();
}

void CopiesAhead::ApplyAll() {
  while (!pending_.empty() && !run_.phase.stop_loop) ApplyOldest();
  if (!pending_.empty()) run_.context.files.AbandonNewFileCopies();
  pending_.clear();
}

void CopiesAhead::ApplyOldest() {
  EngineContext& context = run_.context;
  const Pending copy = std::move(pending_.front());
  pending_.pop_front();
  LogOrdinaryCopy(run_, copy.source, copy.target);
  // The pump comes before the file counts as copied, as for a one-by-one
  // copy: a Cancel there rolls back every recorded file and abandons the rest.
  PumpBetweenFiles(context);
  if (context.files.FinishNewFileCopy(copy.ticket)) {
    context.records.InstalledFiles.push_back(copy.target);
    return;
  }
  // The failed copy is gone; made again one by one, it fails or succeeds with
  // the lines and the error handling of any single copy.
  try {
    CopyLoggedOrdinaryFile(run_, copy.source, copy.target, false);
  } catch (const FileHandedOver&) {
    // Taken over by the restart processing; the next file goes on.
  }
}

}  // namespace kvx::install::file_phase
