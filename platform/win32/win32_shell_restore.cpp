#include "platform/win32/windows_api.h"

#include <srrestoreptapi.h>

#include "platform/win32/system_library.h"
#include "platform/win32/win32_shell.h"

namespace kvx::win32 {

void Win32Shell::NotifyAssociationsChanged() {
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

// srclient.dll is not a KnownDLL: it is loaded from the system folder only,
// and a system without it (System Restore removed) simply has no points.
bool Win32Shell::SetRestorePoint(uint32_t event_type, uint32_t point_type,
                                 text::TextView description, int64_t& sequence) {
  using SetRestorePointW = BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS);
  const auto set_point = SystemProc<SetRestorePointW>(L"srclient.dll", "SRSetRestorePointW");
  if (!set_point) return false;
  RESTOREPOINTINFOW info{};
  info.dwEventType = event_type;
  info.dwRestorePtType = point_type;
  info.llSequenceNumber = sequence;
  const size_t length = description.size() < MAX_DESC_W - 1 ? description.size() : MAX_DESC_W - 1;
  for (size_t i = 0; i < length; ++i) info.szDescription[i] = static_cast<WCHAR>(description[i]);
  STATEMGRSTATUS status{};
  if (!set_point(&info, &status)) return false;
  sequence = status.llSequenceNumber;
  return true;
}

// Wine exports the function as a placeholder that raises an exception when
// called; a process running on Wine therefore skips it.
platform::Shell::RestorePointRemoval Win32Shell::RemoveRestorePoint(int64_t sequence,
                                                                    platform::WinError& error) {
  using RemoveRestorePointFunction = DWORD(WINAPI*)(DWORD);
  const auto remove =
      SystemProc<RemoveRestorePointFunction>(L"srclient.dll", "SRRemoveRestorePoint");
  if (!remove || FindSystemProc(L"ntdll.dll", "wine_get_version")) {
    return RestorePointRemoval::kUnavailable;
  }
  error = remove(static_cast<DWORD>(sequence));
  return error == ERROR_SUCCESS ? RestorePointRemoval::kRemoved : RestorePointRemoval::kFailed;
}

}  // namespace kvx::win32
