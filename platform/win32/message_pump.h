// Letting window messages run while the engine works or waits.
#pragma once

#include "platform/win32/windows_api.h"

#include <exception>

namespace kvx::win32 {

// An exception cannot travel through a window procedure. A window that
// catches one there keeps it here and asks its loop to stop (WM_QUIT); the
// code that dispatched the message rethrows it once DispatchMessage returns.
void StorePendingWindowException(std::exception_ptr exception);
// Rethrows and clears the kept exception; does nothing when none is kept.
void RethrowPendingWindowException();

// Dispatches every pending message. A WM_QUIT is put back for the caller's
// message loop and ends the pumping: returns false then. An exception kept
// by a window procedure is rethrown after the message that raised it.
bool PumpPendingMessages();

// Waits until `object` is signalled, dispatching window messages meanwhile.
void WaitPumpingMessages(HANDLE object);

}  // namespace kvx::win32
