// What the calling thread's token may change, as the simulated file system and
// registry ask it: the Windows folders, Program Files, the all-users Start menu
// and desktop and HKEY_LOCAL_MACHINE need an elevated administrator; a user's
// profile belongs to that user.
#pragma once

#include "core/text.h"

namespace kvx::sim {

struct SimCaller {
  bool elevated_admin = true;
  text::Text profile;  // the caller's own profile folder
};

}  // namespace kvx::sim
