/*
 * Runs the definition's custom prerequisites and records a text report for each. For each
 * prerequisite it evaluates up to prereq::kEvaluatedEntries check programs, then file checks, then
 * registry checks. All of them feed one Verdict, which skips the remaining entries once the AND or
 * OR outcome is settled. EvaluateCustomPrerequisites wraps the work so that file errors and
 * allocation failures end the run with an error number.
 */
#include "checks/custom_prerequisites.h"

#include <algorithm>
#include <exception>
#include <new>

#include "checks/custom_prerequisites_internal.h"
#include "core/run_end.h"

namespace kvx::checks {
namespace {

using prereq::CheckOutcome;
using prereq::PrerequisiteRun;

// Tracks AND/OR: AND stops at the first failure, OR at the first success.
class Verdict {
 public:
  // OR mode starts failed and waits for a pass; AND mode starts passed and waits for a failure.
  // Example in OR mode: failed, then passed, stops after the second with failed_ false.
  explicit Verdict(bool or_mode) : or_mode_(or_mode), failed_(or_mode) {}
  bool Done() const { return or_mode_ ? !failed_ : failed_; }
  void Take(CheckOutcome outcome) {
    // Ignored outcomes change nothing, so a prerequisite whose checks are all ignored fails in OR
    // mode and passes in AND mode.
    if (outcome == CheckOutcome::kIgnored) return;
    if (or_mode_ && outcome == CheckOutcome::kPassed) failed_ = false;
    if (!or_mode_ && outcome == CheckOutcome::kFailed) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  bool or_mode_;
  bool failed_;
};

template <class List, class Check>
void EvaluateList(const List& list, Verdict& verdict, Check check) {
  const size_t count = std::min(list.size(), prereq::kEvaluatedEntries);
  // Done is tested before each entry, and one verdict spans all three lists, so once it is settled
  // the later lists are skipped too.
  for (size_t i = 0; i < count && !verdict.Done(); ++i) verdict.Take(check(list[i], i));
}

void EvaluateOne(EngineContext& context, definition::CustomPrerequisite& prerequisite,
                 PrerequisiteReport& report) {
  const bool or_mode = prerequisite.mode == 1;
  report.Add(u"Checking " + prerequisite.name);
  report.Add(or_mode
                 ? u"At least 1 check must be successful for this prerequisite to pass (OR mode)."
                 : u"All checks must be successful for this prerequisite to pass (AND mode).");
  PrerequisiteRun run{context, prerequisite, report};
  Verdict verdict(or_mode);
  EvaluateList(prerequisite.check_programs, verdict, [&](const text::Text& command, size_t i) {
    // Only the first check program is told that it is first.
    return prereq::RunCheckProgram(run, command, i == 0);
  });
  EvaluateList(prerequisite.file_checks, verdict, [&](const text::Text& condition, size_t) {
    return prereq::EvaluateFileCheck(run, condition);
  });
  EvaluateList(prerequisite.registry_checks, verdict, [&](const auto& check, size_t) {
    return prereq::EvaluateRegistryCheck(run, check);
  });
  // Flag 3 takes effect whether the prerequisite passes or fails.
  if (prerequisite.special_flag == 3) {
    report.Add(
        u"Special Flag 3 encountered - Will add Access Trusted Location info to registry during "
        u"install");
    context.settings.AccessTrustedLocationWanted = true;
  }
  prerequisite.failed = verdict.failed();
  report.Add(prerequisite.failed ? u"Prerequisite failed." : u"Prerequisite passed.");
}

[[noreturn]] void EndOnUnexpectedError(EngineContext& context, int64_t number) {
  FatalEnd(context,
                    u"An unknown error occurred while processing custom prerequisites. The "
                    u"program cannot be installed. Error #" +
                        text::FromInt(number) + u".",
                    u"An unknown error occurred while processing custom prerequisites.",
                    ExitCode::kCustomPrerequisiteError);
}

int Evaluate(EngineContext& context, size_t which) {
  auto& prerequisites = context.blocks.prerequisites;
  // The index is 1-based; an index past the end counts as failed rather than as an error.
  if (which > 0) {
    if (which > prerequisites.size()) return kPrerequisiteFailed;
    PrerequisiteReport silent(false);
    EvaluateOne(context, prerequisites[which - 1], silent);
    return prerequisites[which - 1].failed ? kPrerequisiteFailed : kPrerequisitePassed;
  }
  auto& results = context.settings.PrerequisiteResults;
  // There is one report slot per prerequisite. The return value is always passed; the outcomes are
  // kept in each prerequisite's failed flag.
  results.resize(prerequisites.size());
  for (size_t i = 0; i < prerequisites.size(); ++i) {
    PrerequisiteReport report;
    EvaluateOne(context, prerequisites[i], report);
    results[i] = report.text();
  }
  return kPrerequisitePassed;
}

}  // namespace

int EvaluateCustomPrerequisites(EngineContext& context, size_t which) {
  try {
    return Evaluate(context, which);
  } catch (const FileError& error) {
    EndOnUnexpectedError(context, error.number);
  } catch (const std::bad_alloc&) {
    EndOnUnexpectedError(context, 7);
  }
}

}  // namespace kvx::checks
