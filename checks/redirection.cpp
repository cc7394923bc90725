/*
 * Both switch functions read and update context.system.RedirectionOff to decide whether a platform
 * call is needed. RedirectionForFile switches in its constructor when needed and switches the
 * other way in its destructor.
 */
#include "checks/redirection.h"

namespace kvx::checks {

bool DisableFileSystemRedirection(EngineContext& context) {
  bool& off = context.system.RedirectionOff;
  if (off) return true;
  off = context.platform.files.DisableRedirection() == 0;
  return off;
}

bool RevertFileSystemRedirection(EngineContext& context) {
  bool& off = context.system.RedirectionOff;
  if (!off) return true;
  if (context.platform.files.RevertRedirection() != 0) return false;
  off = false;
  return true;
}

RedirectionForFile::RedirectionForFile(EngineContext& context, bool is_64bit)
    : context_(context) {
  if (!context.system.Is64BitWindows) return;
  // A state that already fits the file's bitness needs no switch; switched_ stays false, so the
  // destructor does nothing.
  if (is_64bit == context.system.RedirectionOff) return;
  switched_ = is_64bit ? DisableFileSystemRedirection(context)
                       : RevertFileSystemRedirection(context);
  failed_ = !switched_;
}

// Restores by flipping whatever state holds now, which equals the constructor's result unless
// something switched in between.
RedirectionForFile::~RedirectionForFile() {
  if (!switched_) return;
  if (context_.system.RedirectionOff) {
    RevertFileSystemRedirection(context_);
  } else {
    DisableFileSystemRedirection(context_);
  }
}

}  // namespace kvx::checks
