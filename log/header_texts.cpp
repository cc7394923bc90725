/*
 * Turns detected system and account facts into the English texts of the log header: the
 * install-mode and DEP policy labels, the OS version line, the account lines and the CPU lines.
 * Each function reads only its arguments and gives a fixed text for unknown codes or missing data.
 */
#include "log/header_texts.h"

namespace kvx::log {

using text::FromInt;
using text::Text;

Text InstallModeText(int mode) {
  switch (mode) {
    case 0: return u"Install not allowed (if you see this, there's a bug!)";
    case 1: return u"Admin install by non-admin; non-admin profile used";
    case 2: return u"Admin install by non-admin; admin/provided profile used";
    case 3: return u"Admin install by non-admin; shortcuts for all users";
    case 100: return u"Admin/Normal install";
    case 101: return u"NON-ADMIN INSTALL";
    case 102: return u"NON-ADMIN INSTALL (admin treated as non-admin)";
    // Codes outside the listed ones give an empty text, so the "Installation Mode: " line ends
    // after its label.
    default: return u"";
  }
}

Text DepPolicyText(int policy) {
  switch (policy) {
    case 0: return u"Always Off";
    case 1: return u"Always On";
    case 2: return u"OS Components Only (opt-in)";
    case 3: return u"On (opt-out)";
    default: return u"Unknown";
  }
}

Text OsVersionLine(const SystemFacts& system) {
  Text numbers = FromInt(system.OsMajor) + u"." + FromInt(system.OsMinor) + u"." +
                 FromInt(system.OsBuild);
  // Example: with no name, 6.1.7601 and "Service Pack 1" give "OS Version: 6.1.7601 Service Pack
  // 1"; with the name "Windows 7", the line is "OS Version: Windows 7 (6.1.7601 Service Pack 1)".
  if (system.OsName.empty()) {
    return u"OS Version: " + numbers + u" " + text::Trim(system.ServicePack);
  }
  Text line = u"OS Version: " + system.OsName + u" (" + numbers;
  if (!system.ServicePack.empty()) line += u" " + system.ServicePack;
  return line + u")";
}

namespace {

Text RunningAccountStatus(const AccountFacts& account) {
  // Being treated as non-admin takes precedence over IsAdmin.
  if (account.AdminTreatedAsNonAdmin) return u" (Admin, but treating as Non-Admin)";
  return account.IsAdmin ? u" (Admin)" : u" (Non-Admin)";
}

Text LoggedOnUserStatus(const AccountFacts& account) {
  switch (account.LoggedOnUserStatus) {
    case 0: return u" (Non-Admin)";
    case 1: return u" (Admin)";
    // Any status other than 0 or 1 is printed as its number, e.g. -1 gives " (Admin status
    // unknown, N-U-G-I ret: -1 )".
    default:
      return u" (Admin status unknown, N-U-G-I ret: " + FromInt(account.LoggedOnUserStatus) +
             u" )";
  }
}

}  // namespace

std::vector<Text> AccountLines(const AccountFacts& account, bool bypass_admin_check,
                               bool windows_nt) {
  // The bypass flag is checked first, so with the checks disabled neither the NT flag nor the
  // account facts matter; either early return yields one line instead of three.
  if (bypass_admin_check) return {u"Running under account: Unknown (Admin & User Checks Disabled)"};
  if (!windows_nt) return {u"Running under account: N/A (Admin assumed)"};
  Text user = account.LoggedOnUser.empty() ? Text(u"Unknown") : account.LoggedOnUser;
  return {
      u"Running under account: " + account.AccountName + RunningAccountStatus(account),
      u"Install started by: " + user + LoggedOnUserStatus(account),
      account.Impersonation ? u"Impersonation Mode: Enabled" : u"Impersonation Mode: Disabled",
  };
}

std::vector<Text> CpuLines(const SystemFacts& system) {
  // A count of zero or less means it was not detected. One core reports a single speed; two or
  // more, e.g. a CpuCount of 4, give three lines with the first core's speed and the combined
  // speed.
  if (system.CpuCount <= 0) return {u"CPU # of processors/cores: Unknown", u"CPU speed: Unknown"};
  Text count = u"CPU # of processors/cores: " + FromInt(system.CpuCount);
  if (system.CpuCount < 2) return {count, u"CPU speed: " + system.CpuSpeed};
  return {count, u"CPU speed (first processor/core): " + system.CpuSpeedFirst,
          u"CPU speed (all combined): " + system.CpuSpeedAll};
}

}  // namespace kvx::log
