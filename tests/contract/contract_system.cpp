// Facts of a 32-bit process on 64-bit Windows.
#include "tests/contract/contract.h"

namespace kvx::contract {

namespace sf = platform::special_folder;

namespace {

Text Upper(CaseContext& c, TextView text) { return c.platform.system.UpperCase(text); }

void Wow64Folders(CaseContext& c) {
  auto& system = c.platform.system;
  const Text windows = system.GetWindowsDirectory();
  c.check.True(system.IsWow64(), "runs under WOW64");
  c.check.Same(Upper(c, system.GetSystemDirectory()), Upper(c, windows + u"\\System32"),
               "system folder");
  c.check.Same(Upper(c, system.GetSystemWow64Directory()), Upper(c, windows + u"\\SysWOW64"),
               "SysWOW64 folder");
  const Text temp = system.GetTempPath();
  c.check.True(!temp.empty() && temp.back() == u'\\', "temp folder ends in a backslash");
}

// A 32-bit process gets the x86 folder for both program-files folders.
void ProgramFilesOfA32BitProcess(CaseContext& c) {
  Text program_files, program_files_x86;
  c.check.Code(c.platform.system.GetSpecialFolder(sf::kProgramFiles, program_files), 0,
               "CSIDL_PROGRAM_FILES");
  c.check.Code(c.platform.system.GetSpecialFolder(sf::kProgramFilesX86, program_files_x86), 0,
               "CSIDL_PROGRAM_FILESX86");
  c.check.Same(Upper(c, program_files), u"C:\\PROGRAM FILES (X86)", "CSIDL_PROGRAM_FILES");
  c.check.Same(Upper(c, program_files_x86), u"C:\\PROGRAM FILES (X86)", "CSIDL_PROGRAM_FILESX86");
  auto native = c.platform.system.GetEnvironmentVariable(u"ProgramW6432");
  c.check.Same(Upper(c, native.value_or(u"")), u"C:\\PROGRAM FILES", "ProgramW6432");
}

void Environment(CaseContext& c) {
  auto& system = c.platform.system;
  c.check.Same(Upper(c, system.ExpandEnvironmentStrings(u"%SystemRoot%\\x")),
               Upper(c, system.GetWindowsDirectory() + u"\\x"), "%SystemRoot%");
  c.check.Same(system.ExpandEnvironmentStrings(u"%KVX_CONTRACT_UNSET%"), u"%KVX_CONTRACT_UNSET%",
               "an unknown variable stays as written");
  c.check.True(!system.GetEnvironmentVariable(u"KVX_CONTRACT_UNSET").has_value(), "unset variable");
}

void OwnModule(CaseContext& c) {
  c.check.Same(Upper(c, c.platform.system.GetModuleFileName()), Upper(c, c.fixture.helper_program),
               "the running program");
}

// The type name is matched in any letter case; a type the program does not
// carry is ERROR_RESOURCE_TYPE_NOT_FOUND, a missing number of a carried type
// ERROR_RESOURCE_NAME_NOT_FOUND.
void NamedTypeResource(CaseContext& c) {
  auto& system = c.platform.system;
  std::vector<uint8_t> bytes;
  c.check.Code(system.LoadNamedTypeResource(u"kvxContract", 12, bytes), 0, "KVXCONTRACT 12");
  c.check.True(bytes == std::vector<uint8_t>{'k', 'v', 'x'}, "the resource's bytes");
  c.check.Code(system.LoadNamedTypeResource(u"KVXCONTRACT", 13, bytes), 1814, "KVXCONTRACT 13");
  c.check.Code(system.LoadNamedTypeResource(u"KVXNOSUCHTYPE", 12, bytes), 1813, "KVXNOSUCHTYPE");
  c.check.True(bytes.empty(), "nothing read for a missing resource");
}

// The runner restricted its DLL search first thing, as Setup.exe does; a
// system with the search flags keeps only the system folder.
void DllSearchRestrictedAtStart(CaseContext& c) {
  c.check.True(c.platform.system.GetDllSearch() == platform::DllSearch::kSystemFolderOnly,
               "the default DLL search is the system folder only");
}

constexpr ContractCase kCases[] = {
    {"wow64_folders", Wow64Folders},
    {"program_files_of_a_32_bit_process", ProgramFilesOfA32BitProcess},
    {"environment", Environment},
    {"own_module", OwnModule},
    {"named_type_resource", NamedTypeResource},
    {"dll_search_restricted_at_start", DllSearchRestrictedAtStart},
};

}  // namespace

std::span<const ContractCase> SystemCases() { return kCases; }

}  // namespace kvx::contract
