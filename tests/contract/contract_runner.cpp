// Runs the contract tables against one backend: each case in a fresh folder
// and registry key that are removed afterwards, whatever the case left there.
#include <cstdio>

#include "tests/contract/contract.h"

namespace kvx::contract {

namespace fa = platform::file_attribute;
namespace we = platform::win_error;
using platform::RegistryRoot;
using platform::RegistryView;

namespace {

// Parent key for every case's registry key. RunContract deletes it with everything below it at the
// end, under the current-user root and under both views of the machine root.
constexpr char16_t kKeyRoot[] = u"Software\\KVXContract";
constexpr char16_t kLongForm[] = u"\\\\?\\";  // reaches paths longer than MAX_PATH

// Deletes depth first: files are deleted, subfolders are emptied by recursion, and then the folder
// itself is removed. No result is checked, so a missing path only leaves nothing to remove.
void RemoveTree(platform::FileSystem& files, const Text& path) {
  std::vector<platform::FindEntry> entries;
  files.Find(path + u"\\*", entries);
  for (const platform::FindEntry& entry : entries) {
    // Find also lists these two entries, and recursing into them would walk into the same folder
    // or its parent.
    if (entry.name == u"." || entry.name == u"..") continue;
    const Text child = path + u"\\" + entry.name;
    // Resets attributes before either branch, so a read-only or hidden entry does not stop its
    // deletion.
    files.SetAttributes(child, fa::kNormal);
    if (entry.attributes & fa::kDirectory) {
      RemoveTree(files, child);
    } else {
      files.DeleteFile(child);
    }
  }
  // The folder's own attributes are reset only after its contents are gone, just before the folder
  // itself is removed.
  files.SetAttributes(path, fa::kNormal);
  files.RemoveDirectory(path);
}

// Subkeys are removed before their parent is deleted. If enumeration fails, for example because
// the key is absent, nothing is deleted at this level.
void RemoveKeyTree(platform::Registry& registry, RegistryRoot root, const Text& key,
                   RegistryView view) {
  std::vector<Text> subkeys;
  if (registry.EnumKeys(root, key, view, subkeys) != we::kSuccess) return;
  for (const Text& subkey : subkeys) RemoveKeyTree(registry, root, key + u"\\" + subkey, view);
  registry.DeleteKey(root, key, view);
}

// The current-user key is opened in the default view only. The machine key is cleared in both the
// 32-bit and 64-bit views, since a case may have written under either.
void RemoveCaseKeys(platform::Registry& registry, const Text& key) {
  RemoveKeyTree(registry, RegistryRoot::kCurrentUser, key, RegistryView::kDefault);
  RemoveKeyTree(registry, RegistryRoot::kLocalMachine, key, RegistryView::k32);
  RemoveKeyTree(registry, RegistryRoot::kLocalMachine, key, RegistryView::k64);
}

std::string Utf8(TextView text) { return text::ToUtf8(text); }

// Runs one case; false when it failed.
bool RunCase(platform::Platform& platform, const Fixture& fixture, const std::string& name,
             const ContractCase& contract_case) {
  const Text case_name = text::FromUtf8(name);
  Checks checks;
  // The folder is the scratch root plus the case name, and the key is kKeyRoot plus the case name.
  // For a case named "files.copy", the key is Software\KVXContract\files.copy.
  CaseContext context{platform, fixture, fixture.scratch_root + u"\\" + case_name,
                      Text(kKeyRoot) + u"\\" + case_name, checks};
  // Clears leftovers from an earlier run that stopped partway, so the case starts with an empty
  // folder and key.
  RemoveTree(platform.files, kLongForm + context.folder);
  RemoveCaseKeys(platform.registry, context.key);
  checks.Code(platform.files.CreateDirectory(context.folder), we::kSuccess, "scratch folder");
  checks.Code(platform.registry.CreateKey(RegistryRoot::kCurrentUser, context.key,
                                          RegistryView::kDefault),
              we::kSuccess, "scratch key");
  // The case body runs only when both scratch items were created. Otherwise their failures are
  // already recorded and reported below.
  if (checks.failures().empty()) contract_case.run(context);
  // Cleanup runs whatever the case did, including when it failed or never ran.
  RemoveTree(platform.files, kLongForm + context.folder);
  RemoveCaseKeys(platform.registry, context.key);
  // Keys the case listed as its own, outside the scratch key, are removed from both views of their
  // root.
  for (const auto& [root, key] : context.own_keys) {
    RemoveKeyTree(platform.registry, root, key, RegistryView::k32);
    RemoveKeyTree(platform.registry, root, key, RegistryView::k64);
  }
  for (const std::string& failure : checks.failures()) {
    std::printf("  %s: %s\n", name.c_str(), failure.c_str());
  }
  std::printf("%s %s\n", checks.failures().empty() ? "pass" : "FAIL", name.c_str());
  return checks.failures().empty();
}

}  // namespace

// Error codes are compared and reported as plain numbers through Number.
void Checks::Code(WinError actual, WinError expected, const char* what) {
  Number(actual, expected, what);
}

void Checks::True(bool condition, const char* what) {
  if (!condition) failures_.push_back(std::string(what) + ": not so");
}

// For example, Number(5, 0, "x") records "x: got 5, expected 0".
void Checks::Number(uint64_t actual, uint64_t expected, const char* what) {
  if (actual == expected) return;
  failures_.push_back(std::string(what) + ": got " + std::to_string(actual) + ", expected " +
                      std::to_string(expected));
}

void Checks::Same(TextView actual, TextView expected, const char* what) {
  if (actual == expected) return;
  // Both texts are converted to UTF-8 so the message can be printed with printf.
  failures_.push_back(std::string(what) + ": got \"" + Utf8(actual) + "\", expected \"" +
                      Utf8(expected) + "\"");
}

void CaseContext::MakeFile(TextView name, std::string_view content) {
  platform::FileHandle handle = platform::kNoFile;
  // kCreateAlways replaces any existing file of that name. After a failed open, nothing is
  // written.
  WinError error = platform.files.Open(Path(name), platform::FileAccess::kWrite,
                                       platform::FileCreation::kCreateAlways, false, handle);
  check.Code(error, we::kSuccess, "creating a fixture file");
  if (error != we::kSuccess) return;
  uint32_t written = 0;
  check.Code(platform.files.Write(handle, content.data(), static_cast<uint32_t>(content.size()),
                                  written),
             we::kSuccess, "writing a fixture file");
  platform.files.Close(handle);
}

// Returns an empty string when the file cannot be opened, which is the same result as an existing
// empty file.
std::string CaseContext::ReadFile(TextView name) {
  platform::FileHandle handle = platform::kNoFile;
  if (platform.files.Open(Path(name), platform::FileAccess::kRead,
                          platform::FileCreation::kOpenExisting, false, handle) != we::kSuccess) {
    return {};
  }
  std::string content;
  char buffer[256];
  uint32_t read = 0;
  // Reads in 256-byte chunks until Read fails or returns zero bytes.
  while (platform.files.Read(handle, buffer, sizeof buffer, read) == we::kSuccess && read > 0) {
    content.append(buffer, read);
  }
  platform.files.Close(handle);
  return content;
}

int RunContract(platform::Platform& platform, Backend backend, const Fixture& fixture,
                std::string_view filter) {
  // Cases run table by table in this order, each named "table.case", for example "files.<case>".
  const ContractTable tables[] = {
      {"files", FileSystemCases()},  {"registry", RegistryCases()},
      {"versions", VersionCases()},  {"processes", ProcessCases()},
      {"system", SystemCases()},     {"clock", ClockCases()},
      {"security", SecurityCases()}, {"tasks", TaskSchedulerCases()},
  };
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it happens, should a case hang
  // The result is ignored, so a scratch root left over from an earlier run is acceptable.
  platform.files.CreateDirectory(fixture.scratch_root);
  int failed = 0, passed = 0, skipped = 0;
  for (const ContractTable& table : tables) {
    for (const ContractCase& contract_case : table.cases) {
      const std::string name = std::string(table.interface_name) + "." + contract_case.name;
      // The filter is a substring match on the full name. An empty filter matches every case.
      if (name.find(filter) == std::string::npos) continue;
      // On Wine, a case that carries a difference reason is not run. It is printed with that
      // reason and counted as skipped.
      if (backend == Backend::kWine && contract_case.wine_differs) {
        std::printf("skip %s (Wine differs: %s)\n", name.c_str(), contract_case.wine_differs);
        ++skipped;
        continue;
      }
      (RunCase(platform, fixture, name, contract_case) ? passed : failed)++;
    }
  }
  RemoveTree(platform.files, kLongForm + fixture.scratch_root);
  RemoveKeyTree(platform.registry, RegistryRoot::kCurrentUser, kKeyRoot, RegistryView::kDefault);
  RemoveKeyTree(platform.registry, RegistryRoot::kLocalMachine, kKeyRoot, RegistryView::k32);
  RemoveKeyTree(platform.registry, RegistryRoot::kLocalMachine, kKeyRoot, RegistryView::k64);
  std::printf("%d passed, %d failed, %d not run on this backend\n", passed, failed, skipped);
  // Exits with 0 only when no case failed and at least one passed. A filter that matches nothing,
  // or a run where every case is skipped, exits with 1.
  return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace kvx::contract
