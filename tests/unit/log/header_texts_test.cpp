#include "log/header_texts.h"

#include <gtest/gtest.h>

namespace kvx::log {
namespace {

using text::Text;
using Lines = std::vector<Text>;

TEST(LogHeaderTexts, InstallModes) {
  const std::pair<int, const char16_t*> cases[] = {
      {0, u"Install not allowed (if you see this, there's a bug!)"},
      {1, u"Admin install by non-admin; non-admin profile used"},
      {2, u"Admin install by non-admin; admin/provided profile used"},
      {3, u"Admin install by non-admin; shortcuts for all users"},
      {100, u"Admin/Normal install"},
      {101, u"NON-ADMIN INSTALL"},
      {102, u"NON-ADMIN INSTALL (admin treated as non-admin)"},
      {55, u""},
  };
  for (auto [mode, expected] : cases) EXPECT_EQ(InstallModeText(mode), expected) << mode;
}

TEST(LogHeaderTexts, DepPolicies) {
  const std::pair<int, const char16_t*> cases[] = {
      {0, u"Always Off"}, {1, u"Always On"}, {2, u"OS Components Only (opt-in)"},
      {3, u"On (opt-out)"}, {-1, u"Unknown"}, {4, u"Unknown"},
  };
  for (auto [policy, expected] : cases) EXPECT_EQ(DepPolicyText(policy), expected) << policy;
}

TEST(LogHeaderTexts, OsLineWithAndWithoutName) {
  SystemFacts system;
  system.OsMajor = 6;
  system.OsMinor = 1;
  system.OsBuild = 7601;
  system.ServicePack = u"Service Pack 1 ";
  EXPECT_EQ(OsVersionLine(system), u"OS Version: 6.1.7601 Service Pack 1");
  system.OsName = u"Windows 7";
  system.ServicePack = u"Service Pack 1";
  EXPECT_EQ(OsVersionLine(system), u"OS Version: Windows 7 (6.1.7601 Service Pack 1)");
  system.ServicePack.clear();
  EXPECT_EQ(OsVersionLine(system), u"OS Version: Windows 7 (6.1.7601)");
}

TEST(LogHeaderTexts, AccountLines) {
  AccountFacts account;
  account.AccountName = u"alice";
  account.LoggedOnUser = u"alice";
  EXPECT_EQ(AccountLines(account, false, true),
            (Lines{u"Running under account: alice (Admin)", u"Install started by: alice (Admin)",
                   u"Impersonation Mode: Disabled"}));

  account.AdminTreatedAsNonAdmin = true;
  account.LoggedOnUser.clear();
  account.LoggedOnUserStatus = 1332;
  account.Impersonation = true;
  EXPECT_EQ(AccountLines(account, false, true),
            (Lines{u"Running under account: alice (Admin, but treating as Non-Admin)",
                   u"Install started by: Unknown (Admin status unknown, N-U-G-I ret: 1332 )",
                   u"Impersonation Mode: Enabled"}));

  account.AdminTreatedAsNonAdmin = false;
  account.IsAdmin = false;
  account.LoggedOnUserStatus = 0;
  EXPECT_EQ(AccountLines(account, false, true)[0], u"Running under account: alice (Non-Admin)");
  EXPECT_EQ(AccountLines(account, false, true)[1], u"Install started by: Unknown (Non-Admin)");

  EXPECT_EQ(AccountLines(account, true, true),
            Lines{u"Running under account: Unknown (Admin & User Checks Disabled)"});
  EXPECT_EQ(AccountLines(account, false, false),
            Lines{u"Running under account: N/A (Admin assumed)"});
}

TEST(LogHeaderTexts, CpuLines) {
  SystemFacts system;
  EXPECT_EQ(CpuLines(system),
            (Lines{u"CPU # of processors/cores: Unknown", u"CPU speed: Unknown"}));
  system.CpuCount = 1;
  system.CpuSpeed = u"2400 Mhz";
  system.CpuSpeedAll = u"2400 Mhz";
  EXPECT_EQ(CpuLines(system), (Lines{u"CPU # of processors/cores: 1", u"CPU speed: 2400 Mhz"}));
  system.CpuCount = 4;
  system.CpuSpeedFirst = u"2400 Mhz";
  system.CpuSpeed = u"9600 Mhz";  // the speed checks use under CPUALL:
  system.CpuSpeedAll = u"9600 Mhz";
  EXPECT_EQ(CpuLines(system), (Lines{u"CPU # of processors/cores: 4",
                                     u"CPU speed (first processor/core): 2400 Mhz",
                                     u"CPU speed (all combined): 9600 Mhz"}));
}

}  // namespace
}  // namespace kvx::log
