// Switching the 64-bit file-system redirection of this 32-bit process off and
// back on, so System32 can name the native system folder for a while.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// Both return true on success. Switching off while already off, or back on
// while on, succeeds without a second call, so the saved redirection state
// is never overwritten by a nested switch.
bool DisableFileSystemRedirection(EngineContext& context);
bool RevertFileSystemRedirection(EngineContext& context);

// Redirection as a file of the given bitness needs it (off for a 64-bit file
// on 64-bit Windows, on for a 32-bit one), back as found at scope end.
class RedirectionForFile {
 public:
  RedirectionForFile(EngineContext& context, bool is_64bit);
  ~RedirectionForFile();
  RedirectionForFile(const RedirectionForFile&) = delete;
  RedirectionForFile& operator=(const RedirectionForFile&) = delete;
  // The switch was needed and failed: the path names the other folder's file.
  bool failed() const { return failed_; }

 private:
  EngineContext& context_;
  bool switched_ = false;
  bool failed_ = false;
};

}  // namespace kvx::checks
