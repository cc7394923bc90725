// Letting window messages run while the engine works or waits.
#pragma once

#include "platform/win32/windows_api.h"

namespace kvx::win32 {

// Dispatches every pending message. A WM_QUIT is put back for the caller's
// message loop and ends the pumping: returns false then.
bool PumpPendingMessages();

// Waits until `object` is signalled, dispatching window messages meanwhile.
void WaitPumpingMessages(HANDLE object);

}  // namespace kvx::win32
