// The state one removal shares between its steps.
#pragma once

#include <functional>
#include <vector>

#include "core/engine_context.h"
#include "core/path_set.h"
#include "uninstaller/path_safety.h"
#include "uninstaller/uninstall_data.h"

namespace kvx::uninstaller {

struct UninstallSession {
  UninstallSession(EngineContext& engine, const UninstallData& file_data, PathSafety& rules);

  // KEEP: paths (without regard to case) are never removed, whatever line names them.
  bool IsKept(TextView path) const;
  // Something the data file names could not be removed or restored.
  void Failed(TextView what);
  // Any other part of the removal that did not happen, logged as given: the
  // data file then stays so the removal can be repeated.
  void FailedStep(TextView log_line);
  // A file a failed step needs when the removal is repeated (the saved
  // permissions a restore could not put back): never deleted by this run.
  void Retain(TextView path) { retained_.Add(path); }
  bool IsRetained(TextView path) const { return retained_.Contains(path); }
  void Log(TextView line) {
    journal.emplace_back(line);
    context.log.LogLine(line);
  }
  void Step() {
    if (advance) advance();
  }

  EngineContext& context;
  const UninstallData& data;
  PathSafety& safety;
  int failures = 0;
  std::function<void()> advance;  // moves a progress view by one step
  // The running uninstaller: it cannot delete itself, the clean-up copy does.
  Text own_program;
  // What was skipped, kept or failed, in order: the result and the tests read it.
  std::vector<Text> journal;

 private:
  PathSet kept_;
  PathSet retained_;
};

// Deletes one file: kept, missing and unsafe paths are left (true), a file that
// cannot go now is deleted at the next restart; false only when neither worked.
bool DeleteListedFile(UninstallSession& session, TextView path);

// RmDir for a folder that may still hold something: then it simply stays.
bool RemoveFolderIfEmpty(EngineContext& context, TextView folder);

}  // namespace kvx::uninstaller
