// Writing, closing and discarding the install log.
#include "log/install_log.h"

#include "core/engine_context.h"
#include "log/log_path.h"

namespace kvx::log {

namespace attr = platform::file_attribute;

InstallLog::InstallLog(EngineContext& context) : context_(context) {}

bool InstallLog::KeepsLog() const { return keep_log || context_.settings.KEEPLOGFILE; }

namespace {

bool SameSecond(const platform::LocalTime& a, const platform::LocalTime& b) {
  return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
         a.month == b.month && a.year == b.year;
}

}  // namespace

Text InstallLog::Timestamp() {
  platform::Clock& clock = context_.platform.clock;
  const platform::LocalTime now = clock.Now();
  if (stamp_.empty() || !SameSecond(now, stamped_second_)) {
    stamp_ = clock.FormatDateTime(now);
    stamped_second_ = now;
  }
  return stamp_;
}

// Every line goes to the file at once so the log is complete up to the last
// step even when the process dies; a failed write must never stop the install.
void InstallLog::LogLine(TextView line) {
  if (slot_ == 0 || writing_) return;
  writing_ = true;
  try {
    context_.files.PrintU(slot_, line, static_cast<int>(encoding_), true);
  } catch (const FileError&) {
  }
  writing_ = false;
}

void InstallLog::LogEvent(TextView message) { LogLine(Timestamp() + u" - " + Text(message)); }

void InstallLog::LogCriticalError(int64_t number, TextView description) {
  LogLine(u"**CRITICAL ERROR ENCOUNTERED!**");
  LogLine(u"ERROR NUMBER: " + text::FromInt(number));
  LogLine(u"ERROR DESCRIPTION: " + text::Trim(description));
  LogLine(u"");
  LogLine(u"**INSTALL FAILED!**");
}

void InstallLog::CloseFile() {
  if (slot_ == 0) return;
  int slot = slot_;
  slot_ = 0;
  try {
    context_.files.CloseU(slot);
  } catch (const FileError&) {
  }
}

void InstallLog::CloseInstallLog() {
  CloseFile();
  // A log written straight into the installation folder is part of the
  // installation's record; protect it from casual edits.
  Text in_program_folder =
      InFolder(context_.folders.ProgramFolder, LogFileName(context_.settings.NAME));
  if (!path_.empty() && !context_.folders.ProgramFolder.empty() &&
      text::EqualsNoCase(path_, in_program_folder)) {
    context_.files.SetAttrU(path_, attr::kReadOnly);
  }
  DeleteRunTempFiles(context_);
}

void InstallLog::ClearAndDelete(TextView path) {
  context_.files.SetAttrU(path, attr::kNormal);
  context_.files.DeleteQuietly(path);
}

void InstallLog::DiscardInstallLog() {
  CloseFile();
  if (path_.empty()) return;
  ClearAndDelete(path_);
  // Nothing is left to show at the end of the run.
  path_.clear();
  RecordLastLogPath(u"");
}

void InstallLog::LogEarlyFailure(TextView line) {
  CreateInstallLog();
  WriteInstallLogHeader(true);
  LogLine(line);
  CloseInstallLog();
}

void InstallLog::RecordLastLogPath(TextView value) {
  if (!record_path) return;
  // The builder reads the value from its own 32-bit view; the key is its own
  // and is never created here. Failures are of no consequence to the run.
  context_.platform.registry.SetValue(platform::RegistryRoot::kLocalMachine, kBuilderKey,
                                      kLastLogValue, platform::RegistryView::k32,
                                      platform::RegistryValue::String(value));
}

}  // namespace kvx::log
