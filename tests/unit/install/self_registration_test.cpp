/*
 * Tests registering and unregistering a COM library. 32-bit files use an in-process registration
 * entry called with a 10-second limit; 64-bit files start the system regsvr32 silently and wait
 * for its exit code. The undo hooks that release a shared-DLL count and undo a registration are
 * tested too. The fixture writes the library file and scripts its entry to create or delete a
 * registry key, so success shows up as that key; it can also install a native regsvr32 with a
 * given exit code.
 */
#include "install/self_registration.h"

#include "checks/redirection.h"
#include "install/file_undo_hooks.h"
#include "install/shared_dll_count.h"
#include "tests/unit/install/file_support_fixture.h"

namespace kvx::testing::file_support {
namespace {

using platform::RegistrationCall;

constexpr char16_t kDll[] = u"C:\\Program Files\\Acme\\acme.ocx";
constexpr char16_t kRegsvr32[] = u"C:\\Windows\\System32\\regsvr32.exe";
constexpr char16_t kClassKey[] = u"SYSTEM\\Acme\\Registered";  // never redirected

class SelfRegistrationTest : public FileSupportTest {
 protected:
  SelfRegistrationTest() { sim.files.WriteFile(kDll, "MZ"); }

  // A registration entry that, when it completes, writes or removes its class
  // key and reports whether the registry let it.
  void ScriptEntry(RegistrationCall outcome) {
    // The callback is called with true when unregistering, and it reports success when the key
    // operation returns 0.
    sim.shell.SetRegistrationEntry(kDll, {outcome, [this](bool unregister) {
                                            auto& registry = sim.registry;
                                            const auto root = RegistryRoot::kLocalMachine;
                                            if (unregister) {
                                              return registry.DeleteKey(root, kClassKey,
                                                                        RegistryView::k64) == 0;
                                            }
                                            return registry.CreateKey(root, kClassKey,
                                                                      RegistryView::k64) == 0;
                                          }});
  }
  bool Registered() { return sim.registry.HasKey(RegistryRoot::kLocalMachine, kClassKey); }

  // The native regsvr32, reached with redirection off as for 64-bit files.
  void AddRegsvr32(uint32_t exit_code) {
    ASSERT_TRUE(checks::DisableFileSystemRedirection(context));
    sim.files.WriteFile(kRegsvr32, "MZ");
    sim.processes.AddProgram(kRegsvr32, exit_code);
  }
};

TEST_F(SelfRegistrationTest, InProcessRegistrationSucceedsOnlyWhenTheEntryFinishes) {
  struct Case {
    const char* name;
    std::optional<RegistrationCall> entry;  // none: not a loadable library
    bool refused = false;                   // the registry refuses the entry's write
    bool ok;
  } cases[] = {
      {"registers", RegistrationCall::kDone, false, true},
      {"lacks the entry point", RegistrationCall::kEntryMissing, false, false},
      {"hangs", RegistrationCall::kTimedOut, false, false},
      {"does not load", std::nullopt, false, false},
      {"is refused its registry write", RegistrationCall::kDone, true, false},  // last: stays refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no key and an entry that fails to load, then overrides only what the
    // case needs.
    sim.registry.DeleteKey(RegistryRoot::kLocalMachine, kClassKey, RegistryView::k64);
    sim.shell.SetRegistrationEntry(kDll, {RegistrationCall::kLoadFailed, {}});
    // Denying SYSTEM\Acme makes the entry's create of the key beneath it fail.
    if (c.refused) sim.registry.DenyAccess(RegistryRoot::kLocalMachine, u"SYSTEM\\Acme");
    if (c.entry) ScriptEntry(*c.entry);

    EXPECT_EQ(install::SelfRegister32(context, kDll), c.ok);
    // The key exists exactly when the call reports success, so an entry that stops early or never
    // loads leaves no key.
    EXPECT_EQ(Registered(), c.ok);
    const auto& call = sim.shell.registration_calls().back();
    EXPECT_EQ(call.dll_path, kDll);
    EXPECT_FALSE(call.unregister);
    // Each call is recorded with the library path, the unregister flag and a 10000 ms limit.
    EXPECT_EQ(call.timeout_ms, 10000u);
  }
}

TEST_F(SelfRegistrationTest, InProcessUnregistrationCallsTheUnregisterEntry) {
  ScriptEntry(RegistrationCall::kDone);
  ASSERT_TRUE(install::SelfRegister32(context, kDll));
  // Unregistering removes the key that the registration created.
  EXPECT_TRUE(install::SelfUnregister32(context, kDll));
  EXPECT_TRUE(sim.shell.registration_calls().back().unregister);
  EXPECT_FALSE(Registered());
}

TEST_F(SelfRegistrationTest, AMissingFileIsNotLoaded) {
  ScriptEntry(RegistrationCall::kDone);
  sim.files.DeleteFile(kDll);
  // With the file deleted, neither call reaches the entry and no registration call is recorded.
  EXPECT_FALSE(install::SelfRegister32(context, kDll));
  EXPECT_FALSE(install::SelfUnregister32(context, kDll));
  EXPECT_TRUE(sim.shell.registration_calls().empty());
}

TEST_F(SelfRegistrationTest, SixtyFourBitFilesGoThroughTheSystemRegsvr32) {
  struct Case {
    const char* name;
    bool unregister;
    std::optional<uint32_t> exit_code;  // none: no regsvr32 in the system folder
    bool ok;
  } cases[] = {
      {"registers", false, 0u, true},
      {"unregisters", true, 0u, true},
      {"fails", false, 5u, false},
      {"is missing", false, std::nullopt, false},
  };
  // Redirection stays off for the whole loop, so regsvr32 is written to and started from the
  // native folder.
  ASSERT_TRUE(checks::DisableFileSystemRedirection(context));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed each round, so the missing case really has no regsvr32.
    sim.files.DeleteFile(kRegsvr32);
    if (c.exit_code) AddRegsvr32(*c.exit_code);
    const size_t starts = sim.processes.starts().size();

    const bool ok = c.unregister ? install::SelfUnregister64(context, kDll)
                                 : install::SelfRegister64(context, kDll);
    EXPECT_EQ(ok, c.ok);
    if (!c.exit_code) {
      // Without regsvr32 nothing is started and the call returns false.
      EXPECT_EQ(sim.processes.starts().size(), starts);
      continue;
    }
    const auto& start = sim.processes.starts().back().start;
    EXPECT_EQ(start.file, kRegsvr32);
    // The arguments are /s and the quoted path, with /u in front when unregistering. The start is
    // hidden and waited on, and a nonzero exit code such as 5 makes the call fail.
    EXPECT_EQ(start.arguments, c.unregister ? u"/u /s \"C:\\Program Files\\Acme\\acme.ocx\""
                                            : u"/s \"C:\\Program Files\\Acme\\acme.ocx\"");
    EXPECT_EQ(start.show, platform::show_window::kHide);
    EXPECT_TRUE(start.wait);
  }
  // The 64-bit path never calls the in-process entry.
  EXPECT_TRUE(sim.shell.registration_calls().empty());
}

TEST_F(SelfRegistrationTest, UndoHooksReleaseTheCountAndUnregisterByBitness) {
  ScriptEntry(RegistrationCall::kDone);
  AddRegsvr32(0);
  install::SetFileUndoHooks(context);
  const auto& undo = context.records.Undo;
  ASSERT_TRUE(undo.ReleaseSharedDll && undo.Unregister);

  // Adds a reference in the 64-bit view; the update reports 1.
  ASSERT_EQ(install::UpdateSharedDllCount(context, kDll, true, install::kAddReference, true), 1);
  EXPECT_EQ(undo.ReleaseSharedDll(context, kDll, true), install::kCountWritten);
  // The first release writes a lowered count; the second reaches zero and the SharedDLLs value is
  // removed.
  EXPECT_EQ(undo.ReleaseSharedDll(context, kDll, true), install::kCountReachedZero);
  EXPECT_FALSE(Value(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", kDll,
                     RegistryView::k64));

  ASSERT_TRUE(install::SelfRegister32(context, kDll));
  // With false, Unregister uses the in-process entry and removes the class key; with true, it
  // starts regsvr32 /u /s.
  EXPECT_TRUE(undo.Unregister(context, kDll, false));
  EXPECT_FALSE(Registered());
  EXPECT_TRUE(undo.Unregister(context, kDll, true));
  EXPECT_EQ(sim.processes.starts().back().start.arguments,
            u"/u /s \"C:\\Program Files\\Acme\\acme.ocx\"");
}

}  // namespace
}  // namespace kvx::testing::file_support
