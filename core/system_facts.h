// What was measured about this computer and this account, as the log header
// reports it. Detection fills the fields; the header prints them as they stand.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace kvx {

struct SystemFacts {
  bool IsWindowsNt = true;
  text::Text OsName;  // empty when the version has no known name
  uint32_t OsMajor = 0, OsMinor = 0, OsBuild = 0;
  text::Text ServicePack;
  uint16_t ServicePackMajor = 0;
  bool Is64BitWindows = false;
  int VideoWidth = 0, VideoHeight = 0, VideoBits = 0;
  int CpuCount = 0;                 // 0: unknown
  text::Text CpuSpeed, CpuSpeedAll; // "2400 Mhz"
  text::Text DiskTotal, DiskFree;   // "120G"
  text::Text MemoryTotal, MemoryFree;
  text::Text RuntimeName = u"KVX Setup engine runtime";
  text::Text RuntimeVersion;  // empty: "Unknown"

  // --- system information detail (checks/system_info, checks/measurements) ---
  uint32_t OsPlatform = 2;  // 1: Windows 9x family, 2: NT family
  uint16_t ServicePackMinor = 0;
  uint16_t SuiteMask = 0;  // recorded, not used by any decision
  uint8_t ProductType = 1;  // 1: workstation; any other value: a server edition
  text::Text CpuSpeedFirst;  // "2400 Mhz"
  bool RedirectionOff = false;  // 64-bit file-system redirection is switched off
};

struct AccountFacts {
  text::Text AccountName;
  bool IsAdmin = true;
  bool AdminTreatedAsNonAdmin = false;
  text::Text LoggedOnUser;  // empty: unknown
  int LoggedOnUserStatus = 1;  // 0 non-admin, 1 admin, other: the query's result
  bool Impersonation = false;  // the engine works on behalf of the logged-on standard user
  bool Impersonating = false;  // impersonation is active right now
  int InstallMode = 100;

  // --- accounts and elevation (checks/accounts) ---
  // AccountName is the account the engine runs under; AdminTreatedAsNonAdmin
  // the administrator handled as a standard user.
  int UacState = -1;      // user-account-control switch x shell administrator test
  int InstallScope = 1;   // 1 all users (HKEY_LOCAL_MACHINE), 2 current user
  bool AdminByStandardUser = false;  // an administrator's credentials in a standard user's session
  int FirstReadAllowNonAdmin = -1;   // ALLOWNONADMIN: as the first pass read it; -1 not yet kept
  uintptr_t UserToken = 0;           // the logged-on user's primary token; 0 none
};

}  // namespace kvx
