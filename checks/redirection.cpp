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

}  // namespace kvx::checks
