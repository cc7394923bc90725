// The contract against the simulated Windows: a 64-bit Windows 10 running
// this program as a 32-bit process, with the helper program in place.
#include <string_view>
#include <thread>

#include "platform/sim/sim_windows.h"
#include "tests/contract/contract.h"

namespace {

constexpr char16_t kHelper[] = u"C:\\Contract\\kvx_contract.exe";

// What the Windows build's own program file is under Wine: the running
// program, version 1.2.3.4, ending with the exit code it is given.
void PlaceHelper(kvx::sim::SimWindows& windows) {
  windows.files.WriteFile(kHelper, std::string_view("MZ contract helper"));
  windows.shell.SetFileVersion(kHelper, 1, 2, 3, 4);
  windows.shell.SetVersionString(kHelper, u"FileDescription", u"KVX contract helper");
  windows.system.SetModuleResource(kHelper, 16, 1, {'V', 'S'});  // RT_VERSION, VS_VERSION_INFO
  windows.system.named_type_resources[{u"KVXCONTRACT", 12}] = {'k', 'v', 'x'};  // contract.rc
  windows.processes.AddProgram(kHelper, 1234);
  windows.processes.DeclareRunning(kHelper);  // this very program
  windows.system.module_file_name = kHelper;
}

void RunOnThread(void (*work)(void*), void* argument) { std::thread(work, argument).join(); }

}  // namespace

int main(int argc, char** argv) {
  kvx::sim::SimWindows windows;
  PlaceHelper(windows);
  kvx::contract::Fixture fixture;
  fixture.helper_program = kHelper;
  fixture.scratch_root = windows.system.GetTempPath() + u"KVXContract";
  fixture.run_on_thread = RunOnThread;
  return kvx::contract::RunContract(windows.platform(), kvx::contract::Backend::kSimulation,
                                    fixture, argc > 1 ? argv[1] : "");
}
