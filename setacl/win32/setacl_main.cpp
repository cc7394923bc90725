// KVX-SetACL.exe: changes, saves and restores the security of one file,
// folder or registry key with Windows' own functions. The arguments are read
// by setacl_arguments (host-tested); this file does the Win32 work.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "setacl/setacl_arguments.h"

namespace {

using kvx::setacl::AceMode;
using kvx::setacl::Arguments;
using kvx::setacl::ObjectType;
using kvx::setacl::Trustee;
namespace ec = kvx::setacl::exit_code;
namespace inherit = kvx::setacl::inherit;

// wchar_t is 16 bits on Windows, so copying each char16_t unit carries UTF-16 across unchanged;
// FromWide does the same in reverse.
std::wstring Wide(const kvx::text::Text& text) { return std::wstring(text.begin(), text.end()); }
kvx::text::Text FromWide(const std::wstring& text) { return kvx::text::Text(text.begin(), text.end()); }

// The output log the engine reads after the run (UTF-16 with its mark).
class OutputLog {
 public:
  // With no path, or when the file cannot be created, file_ stays invalid and every later Write
  // does nothing, so Line and Error can be called without a log. CREATE_ALWAYS empties an existing
  // log.
  void Open(const std::wstring& path) {
    if (path.empty()) return;
    file_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return;
    // The mark goes first, so the file is read as UTF-16.
    Write(L"\xFEFF");
  }
  ~OutputLog() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  void Line(const std::wstring& line) { Write(line + L"\r\n"); }
  // The system's own text for an error ("Access is denied."), which the
  // engine looks for.
  void Error(const std::wstring& what, DWORD error) {
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call store a LocalAlloc'd pointer through &message,
    // hence the cast; for a code with no system text, message stays null and the text is empty.
    // Trailing CR and LF are stripped so the line ends with one CRLF, as in "ERROR:
    // GetNamedSecurityInfo C:\x: Access is denied. (5)".
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = message ? message : L"";
    if (message) LocalFree(message);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    Line(L"ERROR: " + what + L": " + text + L" (" + std::to_wstring(error) + L")");
  }

 private:
  void Write(const std::wstring& text) {
    if (file_ == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // The string's UTF-16 units are written as raw bytes, with no conversion, and the result is
    // not checked.
    WriteFile(file_, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
  }
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// Any failing step leaves the privilege as it was and reports nothing; a later call that needs it
// fails with its own error, which is logged there.
void EnablePrivilege(const wchar_t* name) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid))
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  CloseHandle(token);
}

// The registry names the security functions take: "MACHINE\...", "CURRENT_USER\...".
bool SecurityObjectName(const Arguments& a, std::wstring& name, SE_OBJECT_TYPE& type) {
  // File names pass through unchanged. For keys, the first segment is matched case-insensitively
  // and replaced, so "HKLM\Software\X" becomes "MACHINE\Software\X" and "HKCU" alone becomes
  // "CURRENT_USER". An unknown root returns false with name holding the path as given, which Run
  // logs.
  name = Wide(a.object);
  type = SE_FILE_OBJECT;
  if (a.type != ObjectType::kRegistry) return true;
  type = SE_REGISTRY_KEY;
  static const std::pair<const wchar_t*, const wchar_t*> kRoots[] = {
      {L"HKEY_LOCAL_MACHINE", L"MACHINE"}, {L"HKLM", L"MACHINE"},
      {L"HKEY_CURRENT_USER", L"CURRENT_USER"}, {L"HKCU", L"CURRENT_USER"},
      {L"HKEY_CLASSES_ROOT", L"CLASSES_ROOT"}, {L"HKCR", L"CLASSES_ROOT"},
      {L"HKEY_USERS", L"USERS"}, {L"HKU", L"USERS"}};
  const size_t slash = name.find(L'\\');
  const std::wstring root = name.substr(0, slash);
  for (const auto& [given, security_name] : kRoots) {
    if (CompareStringOrdinal(root.c_str(), -1, given, -1, TRUE) != CSTR_EQUAL) continue;
    name = security_name + (slash == std::wstring::npos ? L"" : name.substr(slash));
    return true;
  }
  return false;
}

// The trustee's SID, freed with LocalFree; nullptr when the name is unknown.
PSID TrusteeSid(const Trustee& trustee) {
  // A SID text is converted directly. A name goes through two LookupAccountNameW calls: the first,
  // with null buffers, only reports the sizes, and the second fills the zeroed LPTR buffer. The
  // domain buffer exists because the call requires one. When the name is unknown, sid_size stays 0
  // and the error from the lookup is left for the caller's GetLastError.
  PSID sid = nullptr;
  if (trustee.is_sid) {
    return ConvertStringSidToSidW(Wide(trustee.name).c_str(), &sid) ? sid : nullptr;
  }
  DWORD sid_size = 0, domain_size = 0;
  SID_NAME_USE use;
  LookupAccountNameW(nullptr, Wide(trustee.name).c_str(), nullptr, &sid_size, nullptr, &domain_size, &use);
  if (sid_size == 0) return nullptr;
  sid = LocalAlloc(LPTR, sid_size);
  std::vector<wchar_t> domain(domain_size + 1);
  if (!LookupAccountNameW(nullptr, Wide(trustee.name).c_str(), sid, &sid_size, domain.data(),
                          &domain_size, &use)) {
    LocalFree(sid);
    return nullptr;
  }
  return sid;
}

// Maps each of the tool's inheritance bits to its ACE flag one for one; 0 gives 0.
DWORD InheritanceFlags(uint32_t flags) {
  DWORD result = 0;
  if (flags & inherit::kObjects) result |= OBJECT_INHERIT_ACE;
  if (flags & inherit::kContainers) result |= CONTAINER_INHERIT_ACE;
  if (flags & inherit::kNoPropagate) result |= NO_PROPAGATE_INHERIT_ACE;
  if (flags & inherit::kInheritOnly) result |= INHERIT_ONLY_ACE;
  return result;
}

// A folder's or key's entry reaches what is inside; a file's has nothing to reach.
DWORD DefaultInheritance(const Arguments& a, const std::wstring& name) {
  // A key always passes entries to its subkeys. A path that is a folder passes them to subfolders
  // and files; a plain file, or one whose attributes cannot be read, gets no inheritance.
  if (a.type == ObjectType::kRegistry) return CONTAINER_INHERIT_ACE;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  return NO_INHERITANCE;
}

// kSet and any other value fall to SET_ACCESS.
ACCESS_MODE AccessMode(AceMode mode) {
  switch (mode) {
    case AceMode::kGrant: return GRANT_ACCESS;
    case AceMode::kDeny: return DENY_ACCESS;
    case AceMode::kRevoke: return REVOKE_ACCESS;
    default: return SET_ACCESS;
  }
}

// Reads the current DACL, builds one EXPLICIT_ACCESS_W per entry, merges them into a new ACL with
// SetEntriesInAclW and writes that back. old_acl points into descriptor, so descriptor is freed
// only at the end. An unknown trustee stops the loop before anything is written, so the object is
// changed either by all entries or by none.
int ChangeAces(const Arguments& a, const std::wstring& name, SE_OBJECT_TYPE type, OutputLog& log) {
  PACL old_acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetNamedSecurityInfoW(name.c_str(), type, DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, &old_acl, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) {
    log.Error(L"GetNamedSecurityInfo " + name, error);
    return ec::kGetSecurityFailed;
  }
  std::vector<EXPLICIT_ACCESS_W> entries;
  std::vector<PSID> sids;
  int result = ec::kSuccess;
  for (const auto& ace : a.aces) {
    PSID sid = TrusteeSid(ace.trustee);
    if (!sid) {
      log.Error(L"trustee " + Wide(ace.trustee.name), GetLastError());
      result = ec::kTrusteeNotFound;
      break;
    }
    // The SIDs are kept until cleanup because each entry points at its SID, and SetEntriesInAclW
    // reads them later.
    sids.push_back(sid);
    EXPLICIT_ACCESS_W entry{};
    entry.grfAccessPermissions = ace.access;
    entry.grfAccessMode = AccessMode(ace.mode);
    entry.grfInheritance = ace.inheritance ? InheritanceFlags(*ace.inheritance) : DefaultInheritance(a, name);
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    // With TRUSTEE_IS_SID, ptstrName carries the SID pointer itself, hence the cast.
    entry.Trustee.ptstrName = static_cast<LPWSTR>(sid);
    entries.push_back(entry);
  }
  PACL new_acl = nullptr;
  if (result == ec::kSuccess) {
    error = SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), old_acl, &new_acl);
    if (error != ERROR_SUCCESS) {
      log.Error(L"SetEntriesInAcl", error);
      result = ec::kInvalidPermission;
    }
  }
  // Only the DACL is written; owner, group and SACL arguments are null.
  if (result == ec::kSuccess) {
    error = SetNamedSecurityInfoW(const_cast<wchar_t*>(name.c_str()), type, DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, new_acl, nullptr);
    if (error != ERROR_SUCCESS) {
      log.Error(L"SetNamedSecurityInfo " + name, error);
      result = ec::kObjectNotSet;
    } else {
      log.Line(L"Permissions changed: " + name);
    }
  }
  // Runs on every path: new_acl is null when the merge was skipped or failed, and each SID
  // collected so far is freed.
  if (new_acl) LocalFree(new_acl);
  for (PSID sid : sids) LocalFree(sid);
  LocalFree(descriptor);
  return result;
}

// Only OWNER_SECURITY_INFORMATION is passed, so the access list is left as it is; the privileges
// enabled in Run are what allow an owner other than the caller.
int SetOwner(const Arguments& a, const std::wstring& name, SE_OBJECT_TYPE type, OutputLog& log) {
  PSID sid = TrusteeSid(a.owner);
  if (!sid) {
    log.Error(L"owner " + Wide(a.owner.name), GetLastError());
    return ec::kTrusteeNotFound;
  }
  const DWORD error = SetNamedSecurityInfoW(const_cast<wchar_t*>(name.c_str()), type,
                                            OWNER_SECURITY_INFORMATION, sid, nullptr, nullptr, nullptr);
  LocalFree(sid);
  if (error != ERROR_SUCCESS) {
    log.Error(L"SetNamedSecurityInfo (owner) " + name, error);
    return ec::kObjectNotSet;
  }
  log.Line(L"Owner set: " + name);
  return ec::kSuccess;
}

// The backup: one line "object<TAB>type<TAB>SDDL" in UTF-8.
int List(const Arguments& a, const std::wstring& name, SE_OBJECT_TYPE type, OutputLog& log) {
  // The parser ensures at least the DACL is asked for when listing, so parts is never 0 here.
  SECURITY_INFORMATION parts = 0;
  if (a.list_dacl) parts |= DACL_SECURITY_INFORMATION;
  if (a.list_sacl) parts |= SACL_SECURITY_INFORMATION;
  if (a.list_owner) parts |= OWNER_SECURITY_INFORMATION;
  if (a.list_group) parts |= GROUP_SECURITY_INFORMATION;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetNamedSecurityInfoW(name.c_str(), type, parts, nullptr, nullptr, nullptr, nullptr,
                                      &descriptor);
  if (error != ERROR_SUCCESS) {
    log.Error(L"GetNamedSecurityInfo " + name, error);
    return ec::kGetSecurityFailed;
  }
  wchar_t* sddl = nullptr;
  // The same parts are passed, so the SDDL holds only the requested sections. GetLastError is read
  // before LocalFree so freeing cannot replace the error.
  const BOOL converted = ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor, SDDL_REVISION_1, parts, &sddl, nullptr);
  error = GetLastError();
  LocalFree(descriptor);
  if (!converted) {
    log.Error(L"ConvertSecurityDescriptorToStringSecurityDescriptor", error);
    return ec::kGeneral;
  }
  // The object is saved as the user gave it, not as the converted security name, so RestoreOne
  // runs SecurityObjectName again on it; for example "HKLM\Software\X<TAB>reg<TAB>SDDL".
  const std::wstring line = Wide(a.object) + L"\t" + (type == SE_REGISTRY_KEY ? L"reg" : L"file") +
                            L"\t" + sddl + L"\r\n";
  LocalFree(sddl);
  const std::string utf8 = kvx::text::ToUtf8(FromWide(line));
  // CREATE_ALWAYS replaces any earlier backup, so the file holds this one object; the text is
  // written as UTF-8 without a mark, as Restore reads it.
  HANDLE file = CreateFileW(Wide(a.backup_file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    log.Error(L"backup file " + Wide(a.backup_file), GetLastError());
    return ec::kGeneral;
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok) return ec::kGeneral;
  log.Line(L"Permissions saved: " + name);
  return ec::kSuccess;
}

// The third field is everything after the second tab. A type field other than exactly "reg" means
// a file. The copy of the arguments lets SecurityObjectName see this line's object and type.
int RestoreOne(const std::wstring& line, const Arguments& a, OutputLog& log) {
  const size_t tab1 = line.find(L'\t'), tab2 = line.find(L'\t', tab1 + 1);
  if (tab1 == std::wstring::npos || tab2 == std::wstring::npos) return ec::kGeneral;
  Arguments object = a;
  object.object = FromWide(line.substr(0, tab1));
  object.type = line.substr(tab1 + 1, tab2 - tab1 - 1) == L"reg" ? ObjectType::kRegistry : ObjectType::kFile;
  std::wstring name;
  SE_OBJECT_TYPE type;
  if (!SecurityObjectName(object, name, type)) return ec::kRegistryPath;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(line.substr(tab2 + 1).c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    log.Error(L"saved permissions of " + name, GetLastError());
    return ec::kGeneral;
  }
  SECURITY_INFORMATION parts = 0;
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr, sacl = nullptr;
  PSID owner = nullptr, group = nullptr;
  // Only the parts present in the saved descriptor are written. The DACL's protected flag is
  // carried over, so a DACL saved as protected stays closed to inherited entries, and an
  // unprotected one takes them again.
  if (GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    parts |= DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED)
                                              ? PROTECTED_DACL_SECURITY_INFORMATION
                                              : UNPROTECTED_DACL_SECURITY_INFORMATION);
  }
  if (GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted) && present)
    parts |= SACL_SECURITY_INFORMATION;
  if (GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) && owner)
    parts |= OWNER_SECURITY_INFORMATION;
  if (GetSecurityDescriptorGroup(descriptor, &group, &defaulted) && group)
    parts |= GROUP_SECURITY_INFORMATION;
  // dacl, sacl, owner and group point into descriptor, so it is freed only after the call.
  const DWORD error = SetNamedSecurityInfoW(const_cast<wchar_t*>(name.c_str()), type, parts, owner,
                                            group, dacl, sacl);
  LocalFree(descriptor);
  if (error != ERROR_SUCCESS) {
    log.Error(L"SetNamedSecurityInfo (restore) " + name, error);
    return ec::kObjectNotSet;
  }
  log.Line(L"Permissions restored: " + name);
  return ec::kSuccess;
}

// The whole file is read in 4096-byte chunks until ReadFile fails or reads nothing, then split on
// LF; a trailing CR is dropped and empty lines are skipped.
int Restore(const Arguments& a, OutputLog& log) {
  HANDLE file = CreateFileW(Wide(a.backup_file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    log.Error(L"backup file " + Wide(a.backup_file), GetLastError());
    return ec::kGeneral;
  }
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  const std::wstring text = Wide(kvx::text::FromUtf8(bytes));
  int result = ec::kSuccess;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(at, end - at);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (!line.empty()) {
      const int code = RestoreOne(line, a, log);
      // The first failing code is kept. Without -ignoreerr the run stops there; with it, later
      // lines are still tried. For three lines where the second fails with kObjectNotSet, the
      // third is tried and the result is 4.
      if (code != ec::kSuccess && result == ec::kSuccess) result = code;
      if (code != ec::kSuccess && !a.ignore_errors) break;
    }
    at = end + 1;
  }
  return result;
}

// The privileges are enabled before any action. Restore returns its own result alone, so the other
// actions in the same run are not carried out. Otherwise list, setowner and ace run in that order,
// and the first failure ends the run with its code.
int Run(const Arguments& a, OutputLog& log) {
  EnablePrivilege(L"SeRestorePrivilege");       // owners other than oneself
  EnablePrivilege(L"SeTakeOwnershipPrivilege");
  if (a.list_sacl) EnablePrivilege(L"SeSecurityPrivilege");
  if (a.restore) return Restore(a, log);
  std::wstring name;
  SE_OBJECT_TYPE type;
  if (!SecurityObjectName(a, name, type)) {
    // On failure, name holds the path as given.
    log.Line(L"ERROR: not a registry path: " + name);
    return ec::kRegistryPath;
  }
  // Saved first, so a backup holds what was there before this run's change.
  if (a.list) {
    if (int code = List(a, name, type, log)) return code;
  }
  if (a.set_owner) {
    if (int code = SetOwner(a, name, type, log)) return code;
  }
  if (a.ace) return ChangeAces(a, name, type, log);
  return ec::kSuccess;
}

// The arguments after the program name, as the command line holds them.
std::wstring ArgumentText() {
  // Skips the program name, where blanks inside quotes do not end it, so a quoted path with blanks
  // is passed over whole; the blanks after it are skipped as well.
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
    if (*line == L'"') quoted = !quoted;
    ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

// The log path is among the arguments, so the log is opened only after parsing. When the line is
// refused, the raw words are searched for -log so the problem is still written. The returned code
// is the process exit code, and the log ends with "Finished with code N".
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const kvx::setacl::ParseResult parsed = kvx::setacl::ParseArguments(FromWide(ArgumentText()));
  OutputLog log;
  if (!parsed.arguments) {
    // The log file may still be named on a line that was refused.
    const auto words = kvx::setacl::SplitWords(FromWide(ArgumentText()));
    for (size_t i = 0; i + 1 < words.size(); ++i)
      if (kvx::text::ToLower(words[i]) == u"-log") log.Open(Wide(words[i + 1]));
    log.Line(L"ERROR: " + Wide(parsed.problem));
    return parsed.exit_code;
  }
  log.Open(Wide(parsed.arguments->log_file));
  const int code = Run(*parsed.arguments, log);
  log.Line(L"Finished with code " + std::to_wstring(code));
  return code;
}
