// The platform contract: behaviours every backend of the platform interfaces
// must show, each written once as a row of a table and run against the
// simulated Windows on the host and against the real Windows API under Wine.
// Expected values are Windows' documented results, written as literals.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace kvx::contract {

using platform::WinError;
using text::Text;
using text::TextView;

enum class Backend { kSimulation, kWine };

// What the backend's runner prepares once for every case.
struct Fixture {
  // A program that, started with the arguments "/exit 1234", ends with exit
  // code 1234, and whose version resource is 1.2.3.4. It is the running
  // contract program itself.
  Text helper_program;
  // The folder under which each case gets a fresh scratch folder.
  Text scratch_root;
  // Runs `work(argument)` on a new thread of this process and waits for it.
  void (*run_on_thread)(void (*work)(void*), void* argument) = nullptr;
};

// Failed expectations of one case, as readable lines.
class Checks {
 public:
  void Code(WinError actual, WinError expected, const char* what);
  void True(bool condition, const char* what);
  void Number(uint64_t actual, uint64_t expected, const char* what);
  void Same(TextView actual, TextView expected, const char* what);
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  std::vector<std::string> failures_;
};

// What a case works with: the platform, its own empty folder and its own empty
// registry key "Software\KVXContract\<case>" in HKEY_CURRENT_USER. A case may
// use the same path under HKEY_LOCAL_MACHINE in either view, and keys it names
// through OwnKey elsewhere; the runner removes all of them afterwards.
struct CaseContext {
  platform::Platform& platform;
  const Fixture& fixture;
  Text folder;  // no trailing backslash
  Text key;
  Checks& check;
  std::vector<std::pair<platform::RegistryRoot, Text>> own_keys = {};

  Text Path(TextView name) const { return folder + u"\\" + Text(name); }
  // The case's own key `path` (its name should carry the case's name), removed
  // in both views after the case.
  Text OwnKey(platform::RegistryRoot root, TextView path) {
    own_keys.emplace_back(root, Text(path));
    return Text(path);
  }
  // Writes a file with the given text (as bytes), failing the case if it cannot.
  void MakeFile(TextView name, std::string_view content);
  // The file's bytes as text; empty when it cannot be read.
  std::string ReadFile(TextView name);
};

struct ContractCase {
  const char* name;
  void (*run)(CaseContext& context);
  // Set when Wine's result differs from Windows': why, with Windows' documented
  // behaviour. Such a case runs only against the simulation, which follows Windows.
  const char* wine_differs = nullptr;
};

struct ContractTable {
  const char* interface_name;
  std::span<const ContractCase> cases;
};

std::span<const ContractCase> FileSystemCases();
std::span<const ContractCase> RegistryCases();
std::span<const ContractCase> VersionCases();
std::span<const ContractCase> ProcessCases();
std::span<const ContractCase> SystemCases();
std::span<const ContractCase> ClockCases();
std::span<const ContractCase> SecurityCases();
std::span<const ContractCase> TaskSchedulerCases();

// Runs every table (or the cases whose "interface.case" name contains
// `filter`) and prints one line per case; returns the process exit code
// (0 when every case passed).
int RunContract(platform::Platform& platform, Backend backend, const Fixture& fixture,
                std::string_view filter);

}  // namespace kvx::contract
