// The simulated file system's access lists for files an elevated program
// trusts, long names, junctions, and deletion through an opened handle.
#include "platform/sim/sim_file_system.h"

#include <stdexcept>

namespace kvx::sim {

namespace fa = platform::file_attribute;
namespace we = platform::win_error;

WinError SimFileSystem::RestrictWritingToAdministrators(TextView path) {
  if (TakeInjected("RestrictWritingToAdministrators")) return injected_;
  // The administrators' list with its checks and owner, and users reading.
  if (WinError error = RestrictToAdministrators(path)) return error;
  admin_written_.push_back(admin_only_.back());
  admin_only_.pop_back();
  return we::kSuccess;
}

WinError SimFileSystem::GetLongPathName(TextView path, Text& long_path) {
  long_path.clear();
  if (TakeInjected("GetLongPathName")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  long_path = RealPath(at);
  return we::kSuccess;
}

WinError SimFileSystem::OpenForDeletion(TextView path, platform::FileHandle& handle,
                                        uint32_t& attributes, Text& final_path) {
  handle = platform::kNoFile;
  attributes = fa::kInvalid;
  final_path.clear();
  if (TakeInjected("OpenForDeletion")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  if (!at.parent) return we::kAccessDenied;  // a volume's root
  if (WinError error = CheckChange(at)) return error;
  // The engine opens its files without sharing deletion.
  if (IsLocked(at.path.Key()) || at.node->open_count > 0) return we::kSharingViolation;
  OpenFile opened;
  opened.root = at.root;
  opened.deletion_path = RealPath(at);
  handle = next_handle_++;
  handles_[handle] = opened;
  attributes = at.node->attributes == 0 ? fa::kNormal : at.node->attributes;
  final_path = opened.deletion_path;
  return we::kSuccess;
}

WinError SimFileSystem::DeleteOpened(platform::FileHandle handle) {
  if (TakeInjected("DeleteOpened")) return injected_;
  OpenFile* file = HandleOf(handle);
  if (!file || file->deletion_path.empty()) return we::kInvalidHandle;
  Located at;
  if (WinError error = LocateForCall(file->deletion_path, at)) return error;
  if (!at.node) return MissingError(at);
  if (Running(*at.node)) return we::kAccessDenied;  // STATUS_CANNOT_DELETE
  if (at.node->IsFolder() && !at.node->children.empty()) return we::kDirNotEmpty;
  at.node->attributes &= ~fa::kReadOnly;
  Detach(at);
  file->deletion_path.clear();
  return we::kSuccess;
}

void SimFileSystem::MakeJunction(TextView link, TextView target) {
  Located at = HelperLocate(link);
  if (at.node) Detach(at);
  Node* parent = CreateFolders(*at.root, at.path, at.path.parts.size() - 1);
  Node* node = CreateChild(*parent, at.path.parts.back(), fa::kDirectory | fa::kReparsePoint);
  node->link_target = Text(target);
}

void SimFileSystem::SetShortName(TextView path, TextView short_name) {
  Located at = HelperLocate(path);
  if (!at.node) throw std::invalid_argument("SimFileSystem: no such path: " + text::ToUtf8(path));
  at.node->short_name = Text(short_name);
}

void SimFileSystem::BeforeNextCallOn(std::string_view operation, TextView path,
                                     std::function<void()> action) {
  act_next_on_path_[{std::string(operation), HelperLocate(path).path.Key()}] = std::move(action);
}

namespace {

// The part of `key` below `top` ("" for top itself); false when key is elsewhere.
bool Below(const Text& key, const Text& top, Text& rest) {
  if (key.size() < top.size() || key.compare(0, top.size(), top) != 0) return false;
  if (key.size() > top.size() && key[top.size()] != u'\\') return false;
  rest = key.substr(top.size());
  return true;
}

void CarryKeys(std::vector<Text>& lists, const Text& key, std::vector<Text>& carried) {
  std::erase_if(lists, [&](const Text& listed) {
    Text rest;
    if (!Below(listed, key, rest)) return false;
    carried.push_back(rest);
    return true;
  });
}

}  // namespace

// Windows keeps an access list with its object: a file renamed or moved on
// its volume takes its list along, and a file that replaces another (as
// MoveFileEx does) brings its own, so the replaced file's list is gone.
void SimFileSystem::CarryAccessLists(const Text& key, Node& node) {
  CarryKeys(admin_only_, key, node.carried.admin_only);
  CarryKeys(admin_written_, key, node.carried.admin_written);
  for (auto it = users_granted_.begin(); it != users_granted_.end();) {
    Text rest;
    if (Below(it->first, key, rest)) {
      node.carried.users_granted[rest] = it->second;
      it = users_granted_.erase(it);
    } else {
      ++it;
    }
  }
}

void SimFileSystem::PlaceAccessLists(const Text& key, Node& node) {
  for (const Text& rest : node.carried.admin_only) admin_only_.push_back(key + rest);
  for (const Text& rest : node.carried.admin_written) admin_written_.push_back(key + rest);
  for (const auto& [rest, rights] : node.carried.users_granted) users_granted_[key + rest] = rights;
  node.carried = {};
}

void SimFileSystem::GrantUsers(TextView path, uint32_t rights) {
  users_granted_[text::SimpleUpper(RealPath(HelperLocate(path)))] |= rights;
}

}  // namespace kvx::sim
