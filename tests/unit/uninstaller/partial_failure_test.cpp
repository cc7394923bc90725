// A removal that could not do all it was told ends with 2 and keeps its data
// file, so it can be run again; what was already undone is no failure.
#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/uninstaller/uninstaller_fixture.h"
#include "uninstaller/uninstall_run.h"

namespace kvx::uninstaller {
namespace {

using platform::RegistryRoot;
using testing::DataFile;
using testing::kDataPath;
using testing::UninstallerFixture;

constexpr char16_t kToolKey[] = u"Software\\Tool";
// A single RUNPROGRAMS block naming bye.exe in the program folder with /clean. No such program
// exists in the failing case, and the second test adds it.
constexpr char kRunBye[] = "<RUNPROGRAMS>\r\n\"<PROGRAMFOLDER>\\bye.exe\" /clean\r\n</RUNPROGRAMS>\r\n";

TEST(UninstallerPartialFailureTest, EachUnfinishedPartEndsWithTwoAndKeepsTheDataFile) {
  struct Case {
    const char* name;
    // Each case sets up what blocks its one part of the data file before the file is written.
    std::function<void(UninstallerFixture&)> obstacle;
    std::string files, registry, tail;
  } cases[] = {
      {"registry statement refused",
       [](UninstallerFixture& f) {
         // The value exists, but access to its key is denied, so DELETEVALUE cannot act.
         f.windows.registry.PutString(RegistryRoot::kCurrentUser, kToolKey, u"v", u"1");
         f.windows.registry.DenyAccess(RegistryRoot::kCurrentUser, kToolKey);
       },
       "", "DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\Tool<VALUE>v\r\n", ""},
      {"program that cannot be started", [](UninstallerFixture&) {}, "", "", kRunBye},
      {"folder that cannot be listed",
       [](UninstallerFixture& f) {
         // The folder holds a file and cannot be listed, so removing the Data folder beneath which
         // it lies cannot finish.
         f.windows.files.WriteFile(u"C:\\Program Files (x86)\\Tool\\Data\\Locked\\a.bin", "a");
         f.windows.files.DenyAccess(u"C:\\Program Files (x86)\\Tool\\Data\\Locked");
       },
       "C:\\Program Files (x86)\\Tool\\Data\r\n", "", ""},
      {"pattern in a folder that cannot be listed",
       [](UninstallerFixture& f) {
         f.windows.files.WriteFile(u"C:\\Program Files (x86)\\Tool\\Logs\\one.log", "l");
         f.windows.files.DenyAccess(u"C:\\Program Files (x86)\\Tool\\Logs");
       },
       "C:\\Program Files (x86)\\Tool\\Logs\\*.log\r\n", "", ""},
  };
  for (const auto& c : cases) {
    UninstallerFixture f;
    c.obstacle(f);
    // The third DataFile argument is left empty; each case fills only the files, registry or tail
    // part it tests.
    f.WriteData(DataFile(c.files, c.registry, "", c.tail));
    // Any one obstacle alone turns the exit into kFailed and keeps the data file.
    EXPECT_EQ(f.Run(), UninstallExit::kFailed) << c.name;
    EXPECT_TRUE(f.Exists(kDataPath)) << c.name;
  }
}

TEST(UninstallerPartialFailureTest, WhatWasAlreadyUndoneIsNoFailure) {
  UninstallerFixture f;
  // bye.exe exists and is set to exit with 0, while the folder, the pattern, the value and the key
  // are all absent; absence counts as already undone.
  f.windows.files.WriteFile(u"C:\\Program Files (x86)\\Tool\\bye.exe", "MZ");
  f.windows.processes.AddProgram(u"C:\\Program Files (x86)\\Tool\\bye.exe", 0);
  f.WriteData(DataFile("C:\\Program Files (x86)\\Tool\\Gone\r\n"
                       "C:\\Program Files (x86)\\Tool\\Gone\\*.log\r\n",
                       "DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\Tool<VALUE>v\r\n"
                       "DELETEKEY:[32BIT]HKEY_CURRENT_USER\\Software\\Tool\r\n",
                       "", kRunBye));
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  EXPECT_FALSE(f.Exists(kDataPath));
}

}  // namespace
}  // namespace kvx::uninstaller
