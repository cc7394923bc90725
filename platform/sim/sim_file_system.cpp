#include "platform/sim/sim_file_system.h"

#include <algorithm>
#include <mutex>

namespace kvx::sim {

namespace fa = platform::file_attribute;
namespace we = platform::win_error;

namespace {

constexpr WinError kInvalidFunction = 1;

bool IsInsideOrSame(const Text& key, const Text& folder_key) {
  return key == folder_key ||
         (key.size() > folder_key.size() && key[folder_key.size()] == u'\\' &&
          text::StartsWith(key, folder_key));
}

uint32_t Reported(uint32_t attributes) { return attributes == 0 ? fa::kNormal : attributes; }

}  // namespace

SimFileSystem::SimFileSystem() {
  AddDrive(u"C:");
  current_.root_key = u"C:";
  current_.root_display = u"C:";
}

SimFileSystem::~SimFileSystem() = default;

WinError SimFileSystem::Resolve(TextView raw, SimPath& out, const PathLimits& limits) const {
  WinError error = ResolvePath(raw, current_, limits, out);
  if (error == we::kSuccess) Redirect(out);
  return error;
}

namespace {

bool Named(const Text& part, TextView upper_name) { return text::SimpleUpper(part) == upper_name; }

// System32 folders shared by 32-bit and 64-bit programs: never redirected.
bool ExemptFromRedirection(const std::vector<Text>& parts) {
  if (parts.size() < 3) return false;
  for (TextView exempt : {u"CATROOT", u"CATROOT2", u"DRIVERSTORE", u"LOGFILES", u"SPOOL"}) {
    if (Named(parts[2], exempt)) return true;
  }
  return parts.size() >= 4 && Named(parts[2], u"DRIVERS") && Named(parts[3], u"ETC");
}

}  // namespace

// A 32-bit process on 64-bit Windows sees SysWOW64 where it asks for System32
// (but for the folders both kinds of program share), and reaches the real
// System32 through the alias Sysnative, which exists only while redirection is
// on. The same holds for the last-known-good copy and for the registry editor.
void SimFileSystem::Redirect(SimPath& path) const {
  if (!windows_64_ || redirection_disabled()) return;
  std::vector<Text>& parts = path.parts;
  if (path.root_key != u"C:" || parts.size() < 2 || !Named(parts[0], u"WINDOWS")) return;
  if (Named(parts[1], u"SYSNATIVE")) {
    parts[1] = u"System32";
  } else if (Named(parts[1], u"SYSTEM32")) {
    if (!ExemptFromRedirection(parts)) parts[1] = u"SysWOW64";
  } else if (parts.size() >= 3 && Named(parts[1], u"LASTGOOD") && Named(parts[2], u"SYSTEM32")) {
    parts[2] = u"SysWOW64";
  } else if (parts.size() == 2 && Named(parts[1], u"REGEDIT.EXE")) {
    parts.insert(parts.begin() + 1, u"SysWOW64");
  }
}

SimFileSystem::Node* SimFileSystem::ChildNamed(const Node& folder, const Text& name) {
  const Text key = text::SimpleUpper(name);
  auto child = folder.children.find(key);
  if (child != folder.children.end()) return child->second.get();
  for (const auto& [unused, node] : folder.children) {
    if (!node->short_name.empty() && text::SimpleUpper(node->short_name) == key) return node.get();
  }
  return nullptr;
}

// A junction on the way is followed: the rest of the path continues in its
// target, as the object manager reparses it.
WinError SimFileSystem::Locate(const SimPath& path, Located& where, int junctions) const {
  where = Located();
  where.path = path;
  auto root = roots_.find(path.root_key);
  if (root == roots_.end()) return we::kPathNotFound;
  where.root = const_cast<Root*>(&root->second);
  Node* node = root->second.node.get();
  if (path.parts.empty()) {
    where.node = node;
    return we::kSuccess;
  }
  for (size_t i = 0; i + 1 < path.parts.size(); ++i) {
    Node* child = ChildNamed(*node, path.parts[i]);
    if (!child || !child->IsFolder()) return we::kSuccess;
    if (!child->link_target.empty()) {
      constexpr int kMaxJunctions = 31;  // Windows gives up on longer chains
      if (junctions >= kMaxJunctions) return we::kCantResolveFilename;
      SimPath target;
      if (ResolvePath(child->link_target, current_, PathLimits(), target) != we::kSuccess)
        return we::kPathNotFound;
      target.parts.insert(target.parts.end(), path.parts.begin() + i + 1, path.parts.end());
      return Locate(target, where, junctions + 1);
    }
    node = child;
  }
  where.parent = node;
  where.node = ChildNamed(*node, path.parts.back());
  return we::kSuccess;
}

Text SimFileSystem::RealPath(const Located& where) const {
  SimPath real = where.path;
  const Node* node = where.root->node.get();
  for (Text& part : real.parts) {
    const Node* child = node ? ChildNamed(*node, part) : nullptr;
    if (child) part = child->name;
    node = child;
  }
  return real.Display();
}

WinError SimFileSystem::LocateForCall(TextView raw, Located& where, const PathLimits& limits) {
  SimPath path;
  WinError error = Resolve(raw, path, limits);
  if (error != we::kSuccess) return error;
  auto acting = act_next_on_path_.find({current_operation_, path.Key()});
  if (acting != act_next_on_path_.end()) {
    const std::function<void()> action = std::move(acting->second);
    act_next_on_path_.erase(acting);
    action();
  }
  if (IsDenied(path.Key())) return we::kAccessDenied;
  auto placed = fail_next_on_path_.find({current_operation_, path.Key()});
  if (placed != fail_next_on_path_.end()) {
    const WinError code = placed->second;
    fail_next_on_path_.erase(placed);
    return code;
  }
  return Locate(path, where);
}

WinError SimFileSystem::MissingError(const Located& where) const {
  return where.parent ? we::kFileNotFound : we::kPathNotFound;
}

bool SimFileSystem::IsDenied(const Text& key) const {
  for (const Text& denied : denied_) {
    if (IsInsideOrSame(key, denied)) return true;
  }
  return false;
}

namespace {

// Folders whose content only an elevated administrator may change.
constexpr const char16_t* kMachineFolders[] = {
    u"C:\\WINDOWS", u"C:\\PROGRAM FILES", u"C:\\PROGRAM FILES (X86)",
    u"C:\\PROGRAMDATA\\MICROSOFT", u"C:\\USERS\\PUBLIC\\DESKTOP"};
constexpr text::TextView kProfiles = u"C:\\USERS\\";

bool InOtherUsersProfile(const Text& key, const Text& own_profile) {
  if (key.rfind(kProfiles, 0) != 0 || key.size() == kProfiles.size()) return false;
  if (IsInsideOrSame(key, u"C:\\USERS\\PUBLIC")) return false;
  return own_profile.empty() || !IsInsideOrSame(key, text::SimpleUpper(own_profile));
}

}  // namespace

WinError SimFileSystem::CheckChange(const Located& where) const {
  if (!caller_) return we::kSuccess;
  const SimCaller caller = caller_();
  if (caller.elevated_admin) return we::kSuccess;
  const Text key = where.path.Key();
  for (const auto* list : {&admin_only_, &admin_written_}) {
    for (const Text& folder : *list) {
      if (IsInsideOrSame(key, folder)) return we::kAccessDenied;
    }
  }
  for (const char16_t* folder : kMachineFolders) {
    if (IsInsideOrSame(key, folder)) return we::kAccessDenied;
  }
  return InOtherUsersProfile(key, caller.profile) ? we::kAccessDenied : we::kSuccess;
}

// What Windows' own lists give accounts other than administrators, SYSTEM
// and the caller itself: the machine folders let users read; other users own
// their profiles; everywhere else (a drive's root, a folder made at its top)
// authenticated users may change what is inside. Grants add to that up to the
// nearest protected list, which ends inheritance.
WinError SimFileSystem::NonAdministratorRights(TextView path, uint32_t& rights) {
  namespace fr = platform::file_right;
  rights = 0;
  if (TakeInjected("NonAdministratorRights")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  const Text key = text::SimpleUpper(RealPath(at));
  for (Text scan = key;;) {
    if (auto grant = users_granted_.find(scan); grant != users_granted_.end()) rights |= grant->second;
    if (std::find(admin_only_.begin(), admin_only_.end(), scan) != admin_only_.end()) return 0;
    if (std::find(admin_written_.begin(), admin_written_.end(), scan) != admin_written_.end()) {
      rights |= fr::kGenericRead;
      return we::kSuccess;
    }
    const size_t cut = scan.rfind(u'\\');
    if (cut == Text::npos || cut < 3) break;
    scan.resize(cut);
  }
  for (const char16_t* folder : kMachineFolders) {
    if (IsInsideOrSame(key, folder)) {
      rights |= fr::kGenericRead;
      return we::kSuccess;
    }
  }
  const Text own_profile = caller_ ? text::SimpleUpper(caller_().profile) : Text();
  if (key.rfind(kProfiles, 0) == 0 && key.size() > kProfiles.size()) {
    if (InOtherUsersProfile(key, own_profile)) rights |= fr::kAll;
    return we::kSuccess;
  }
  if (at.path.parts.empty()) {
    rights |= fr::kGenericRead | fr::kAppendData;  // users may make folders at the top
  } else {
    rights |= fr::kGenericRead | fr::kWriteData | fr::kAppendData | fr::kWriteEa |
              fr::kWriteAttributes | fr::kDelete;  // authenticated users: modify
  }
  return we::kSuccess;
}

bool SimFileSystem::IsLocked(const Text& key) const { return locked_.count(key) != 0; }

bool SimFileSystem::TakeInjected(std::string_view operation) {
  current_operation_ = std::string(operation);
  auto it = fail_next_.find(operation);
  if (it == fail_next_.end()) return false;
  injected_ = it->second;
  fail_next_.erase(it);
  return true;
}

SimFileSystem::Node* SimFileSystem::CreateChild(Node& parent, const Text& name,
                                                uint32_t attributes) {
  auto node = std::make_unique<Node>();
  node->name = name;
  node->attributes = attributes;
  Node* raw = node.get();
  parent.children[text::SimpleUpper(name)] = std::move(node);
  return raw;
}

WinError SimFileSystem::GetAttributes(TextView path, uint32_t& attributes) {
  uint64_t size = 0;
  return GetAttributesEx(path, attributes, size);
}

WinError SimFileSystem::GetAttributesEx(TextView path, uint32_t& attributes, uint64_t& size) {
  attributes = fa::kInvalid;
  size = 0;
  if (TakeInjected("GetAttributes")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  attributes = Reported(at.node->attributes);
  size = at.node->bytes.size();
  return we::kSuccess;
}

WinError SimFileSystem::SetAttributes(TextView path, uint32_t attributes) {
  constexpr uint32_t kSettable = fa::kReadOnly | fa::kHidden | fa::kSystem | fa::kArchive |
                                 0x100 /*temporary*/ | 0x1000 /*offline*/ | 0x2000 /*not indexed*/;
  if (TakeInjected("SetAttributes")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  if (WinError error = CheckChange(at)) return error;
  uint32_t kept = at.node->attributes & (fa::kDirectory | fa::kReparsePoint);
  at.node->attributes = kept | (attributes & kSettable);
  return we::kSuccess;
}

WinError SimFileSystem::CreateDirectory(TextView path) {
  if (TakeInjected("CreateDirectory")) return injected_;
  PathLimits limits;
  limits.max_length = 248;  // room for an 8.3 name below it
  limits.too_long = we::kFilenameTooLong;
  Located at;
  if (WinError error = LocateForCall(path, at, limits)) return error;
  if (at.node) return we::kAlreadyExists;
  if (!at.parent) return we::kPathNotFound;
  if (WinError error = CheckChange(at)) return error;
  CreateChild(*at.parent, at.path.parts.back(), fa::kDirectory);
  return we::kSuccess;
}

WinError SimFileSystem::RemoveDirectory(TextView path) {
  if (TakeInjected("RemoveDirectory")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  if (!at.node->IsFolder()) return we::kDirectory;
  if (!at.parent || (at.node->attributes & fa::kReadOnly)) return we::kAccessDenied;
  if (WinError error = CheckChange(at)) return error;
  if (!at.node->children.empty()) return we::kDirNotEmpty;
  if (IsInsideOrSame(current_.Key(), at.path.Key())) return we::kSharingViolation;
  Detach(at);
  return we::kSuccess;
}

WinError SimFileSystem::RestrictToAdministrators(TextView path) {
  if (TakeInjected("RestrictToAdministrators")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  if (WinError error = CheckChange(at)) return error;
  // Only an elevated token holds the Administrators group as a possible owner.
  if (caller_ && !caller_().elevated_admin) return we::kInvalidOwner;
  const Text key = text::SimpleUpper(RealPath(at));
  std::erase(admin_written_, key);  // the new list replaces the object's own
  users_granted_.erase(key);
  admin_only_.push_back(key);
  return we::kSuccess;
}

WinError SimFileSystem::CreateDirectoryForAdministrators(TextView path) {
  if (TakeInjected("CreateDirectoryForAdministrators")) return injected_;
  if (WinError error = CreateDirectory(path)) return error;
  Located at;
  LocateForCall(path, at);
  // Only an elevated token holds the Administrators group as a possible
  // owner; the folder is not made.
  if (caller_ && !caller_().elevated_admin) {
    Detach(at);
    return we::kInvalidOwner;
  }
  admin_only_.push_back(at.path.Key());
  return we::kSuccess;
}

bool SimFileSystem::AdminOnly(TextView path) const {
  const Text key = HelperLocate(path).path.Key();
  for (const Text& folder : admin_only_) {
    if (IsInsideOrSame(key, folder)) return true;
  }
  return false;
}

WinError SimFileSystem::ResetSecurity(TextView path) {
  if (TakeInjected("ResetSecurity")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  if (WinError error = CheckChange(at)) return error;
  reset_security_paths_.push_back(at.path.Display());
  return we::kSuccess;
}

WinError SimFileSystem::Find(TextView pattern, std::vector<platform::FindEntry>& entries) {
  entries.clear();
  if (TakeInjected("Find")) return injected_;
  PathLimits limits;
  limits.wildcard_last = true;
  Located at;
  if (WinError error = LocateForCall(pattern, at, limits)) return error;
  if (at.path.parts.empty()) return we::kFileNotFound;
  if (!at.parent) return we::kPathNotFound;
  const Text& last = at.path.parts.back();
  if (!HasWildcard(last)) {
    if (!at.node) return we::kFileNotFound;
    entries.push_back({at.node->name, Reported(at.node->attributes), at.node->bytes.size()});
    return we::kSuccess;
  }
  if (at.path.parts.size() > 1) {
    for (const char16_t* dots : {u".", u".."}) {
      if (MatchesWildcard(last, dots)) entries.push_back({dots, fa::kDirectory, 0});
    }
  }
  for (const auto& [key, child] : at.parent->children) {
    if (MatchesWildcard(last, child->name)) {
      entries.push_back({child->name, Reported(child->attributes), child->bytes.size()});
    }
  }
  return entries.empty() ? we::kFileNotFound : we::kSuccess;
}

WinError SimFileSystem::SetCurrentDirectory(TextView path) {
  if (TakeInjected("SetCurrentDirectory")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  if (!at.node->IsFolder()) return we::kDirectory;
  current_ = at.path;
  return we::kSuccess;
}

Text SimFileSystem::GetCurrentDirectory() { return current_.Display(); }

WinError SimFileSystem::GetShortPathName(TextView path, Text& short_path) {
  short_path.clear();
  if (TakeInjected("GetShortPathName")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  short_path = Text(path);
  return we::kSuccess;
}

WinError SimFileSystem::GetDiskFreeSpace(TextView path, platform::DiskSpace& space) {
  space = {};
  if (TakeInjected("GetDiskFreeSpace")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return we::kPathNotFound;
  space.free_to_caller = at.root->Free();
  space.total = at.root->capacity;
  return we::kSuccess;
}

// Wow64DisableWow64FsRedirection and its revert act on the calling thread only.
WinError SimFileSystem::DisableRedirection() {
  if (!windows_64_) return kInvalidFunction;
  std::lock_guard<SpinLock> lock(redirection_lock_);
  redirection_off_.insert(CurrentThreadTag());
  return we::kSuccess;
}

WinError SimFileSystem::RevertRedirection() {
  if (!windows_64_) return kInvalidFunction;
  std::lock_guard<SpinLock> lock(redirection_lock_);
  redirection_off_.erase(CurrentThreadTag());
  return we::kSuccess;
}

bool SimFileSystem::redirection_disabled() const {
  if (on_copy_thread_) return false;
  std::lock_guard<SpinLock> lock(redirection_lock_);
  return redirection_off_.count(CurrentThreadTag()) != 0;
}

}  // namespace kvx::sim
