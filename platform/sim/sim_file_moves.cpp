// Copying, moving and deleting in the simulated file system.
#include "platform/sim/sim_file_system.h"

#include <stdexcept>

namespace kvx::sim {

namespace fa = platform::file_attribute;
namespace we = platform::win_error;

namespace {

constexpr WinError kNotSameDevice = 17;
constexpr WinError kShellDestinationInSource = 0x76;  // DE_DESTSUBTREE

template <typename NodeT>
uint64_t SubtreeSize(const NodeT& node) {
  uint64_t size = node.bytes.size();
  for (const auto& [key, child] : node.children) size += SubtreeSize(*child);
  return size;
}

template <typename NodeT>
bool HasOpenFile(const NodeT& node) {
  if (node.open_count > 0) return true;
  for (const auto& [key, child] : node.children) {
    if (HasOpenFile(*child)) return true;
  }
  return false;
}

bool IsBelow(const Text& key, const Text& folder_key) {
  return key.size() > folder_key.size() && key[folder_key.size()] == u'\\' &&
         text::StartsWith(key, folder_key);
}

}  // namespace

bool SimFileSystem::SubtreeBusy(const Located& where) const {
  Text key = where.path.Key();
  if (IsLocked(key) || HasOpenFile(*where.node)) return true;
  auto below = locked_.lower_bound(key + u"\\");
  return below != locked_.end() && IsBelow(*below, key);
}

std::unique_ptr<SimFileSystem::Node> SimFileSystem::Detach(Located& where) {
  auto it = where.parent->children.begin();  // by node: the path may give the 8.3 name
  while (it->second.get() != where.node) ++it;
  CarryAccessLists(text::SimpleUpper(RealPath(where)), *it->second);
  std::unique_ptr<Node> node = std::move(it->second);
  where.parent->children.erase(it);
  uint64_t size = SubtreeSize(*node);
  where.root->used -= std::min(where.root->used, size);
  where.node = nullptr;
  return node;
}

void SimFileSystem::Attach(Located& target, std::unique_ptr<Node> node) {
  node->name = target.path.parts.back();
  target.root->used += SubtreeSize(*node);
  target.node = node.get();
  Node& attached = *node;
  target.parent->children[text::SimpleUpper(node->name)] = std::move(node);
  PlaceAccessLists(text::SimpleUpper(RealPath(target)), attached);
}

WinError SimFileSystem::CheckMoveTarget(const Located& source, const Located& target) const {
  if (target.root == source.root) return we::kSuccess;
  return SubtreeSize(*source.node) > target.root->Free() ? we::kDiskFull : we::kSuccess;
}

SimFileSystem::CopyTicket SimFileSystem::StartCopy(TextView source, TextView target) {
  const CopyTicket ticket = next_copy_++;
  on_copy_thread_ = true;
  started_copies_[ticket] = CopyFile(source, target, false);
  on_copy_thread_ = false;
  return ticket;
}

WinError SimFileSystem::FinishCopy(CopyTicket ticket) {
  const auto started = started_copies_.find(ticket);
  if (started == started_copies_.end()) return we::kInvalidParameter;
  const WinError result = started->second;
  started_copies_.erase(started);
  return result;
}

// Ending the threads under copies still to be finished would lose their results.
void SimFileSystem::EndCopies() {
  if (!started_copies_.empty()) throw std::logic_error("copies ended before they were finished");
  ++copy_thread_ends_;
}

WinError SimFileSystem::CopyFile(TextView source, TextView target, bool fail_if_exists) {
  if (TakeInjected("CopyFile")) return injected_;
  Located from, to;
  if (WinError error = LocateForCall(source, from)) return error;
  if (!from.node) return MissingError(from);
  if (from.node->IsFolder()) return we::kAccessDenied;
  if (IsLocked(from.path.Key()) || from.node->open_writers > 0) return we::kSharingViolation;
  if (WinError error = LocateForCall(target, to)) return error;
  if (!to.node && !to.parent) return we::kPathNotFound;
  if (WinError error = CheckChange(to)) return error;
  uint64_t replaced = 0;
  if (to.node) {
    if (to.node == from.node) return we::kSharingViolation;
    if (fail_if_exists) return we::kFileExists;
    if (to.node->IsFolder() || (to.node->attributes & fa::kReadOnly)) return we::kAccessDenied;
    if (IsLocked(to.path.Key()) || to.node->open_count > 0 || Running(*to.node)) {
      return we::kSharingViolation;
    }
    replaced = to.node->bytes.size();
  }
  uint64_t size = from.node->bytes.size();
  if (size > replaced && size - replaced > to.root->Free()) return we::kDiskFull;
  Node* copy = to.node ? to.node : CreateChild(*to.parent, to.path.parts.back(), 0);
  ChangeSize(*to.root, *copy, size);
  copy->bytes = from.node->bytes;
  copy->resources = from.node->resources;
  copy->attributes = from.node->attributes | fa::kArchive;
  return we::kSuccess;
}

WinError SimFileSystem::MoveFile(TextView source, TextView target, bool delay_until_restart) {
  if (TakeInjected("MoveFile")) return injected_;
  if (delay_until_restart) {
    // Restart-time moves are kept under HKEY_LOCAL_MACHINE: administrators only.
    if (caller_ && !caller_().elevated_admin) return we::kAccessDenied;
    pending_moves_.emplace_back(Text(source), Text(target));
    return we::kSuccess;
  }
  Located from, to;
  if (WinError error = LocateForCall(source, from)) return error;
  if (!from.node) return MissingError(from);
  if (!from.parent) return we::kAccessDenied;
  if (SubtreeBusy(from)) return we::kSharingViolation;
  if (WinError error = LocateForCall(target, to)) return error;
  if (to.node && to.node != from.node) return we::kAlreadyExists;
  if (!to.parent) return we::kPathNotFound;
  if (WinError error = CheckChange(from)) return error;
  if (WinError error = CheckChange(to)) return error;
  if (IsBelow(to.path.Key(), from.path.Key())) return we::kSharingViolation;
  if (from.node->IsFolder() && to.root != from.root) return kNotSameDevice;
  // Renaming a running program's image is allowed; moving it to another drive
  // would delete it.
  if (to.root != from.root && Running(*from.node)) return we::kAccessDenied;
  if (WinError error = CheckMoveTarget(from, to)) return error;
  Attach(to, Detach(from));
  return we::kSuccess;
}

WinError SimFileSystem::ReplaceFile(TextView replacement, TextView target) {
  if (TakeInjected("ReplaceFile")) return injected_;
  Located from, to;
  if (WinError error = LocateForCall(replacement, from)) return error;
  if (!from.node) return MissingError(from);
  if (from.node->IsFolder()) return we::kAccessDenied;
  if (SubtreeBusy(from)) return we::kSharingViolation;
  if (WinError error = LocateForCall(target, to)) return error;
  if (!to.parent) return we::kPathNotFound;
  if (to.root != from.root) return kNotSameDevice;
  if (to.node == from.node) return we::kSuccess;
  if (WinError error = CheckChange(from)) return error;
  if (WinError error = CheckChange(to)) return error;
  if (to.node) {
    if (to.node->IsFolder() || (to.node->attributes & fa::kReadOnly) || Running(*to.node)) {
      return we::kAccessDenied;
    }
    if (SubtreeBusy(to)) return we::kSharingViolation;
    Detach(to);
  }
  Attach(to, Detach(from));
  return we::kSuccess;
}

WinError SimFileSystem::ShellMove(TextView source, TextView target) {
  if (TakeInjected("ShellMove")) return injected_;
  Located from, to;
  if (WinError error = LocateForCall(source, from)) return error;
  if (!from.node) return MissingError(from);
  if (!from.parent) return we::kAccessDenied;
  if (SubtreeBusy(from)) return we::kSharingViolation;
  if (WinError error = LocateForCall(target, to)) return error;
  if (to.path.parts.empty() || (to.node && to.node != from.node)) return we::kAlreadyExists;
  if (IsBelow(to.path.Key(), from.path.Key())) return kShellDestinationInSource;
  if (WinError error = CheckChange(from)) return error;
  if (WinError error = CheckChange(to)) return error;
  if (to.root != from.root && Running(*from.node)) return we::kAccessDenied;
  if (WinError error = CheckMoveTarget(from, to)) return error;
  if (!to.parent) {
    to.parent = CreateFolders(*to.root, to.path, to.path.parts.size() - 1);
    if (!to.parent) return we::kPathNotFound;
  }
  Attach(to, Detach(from));
  return we::kSuccess;
}

WinError SimFileSystem::DeleteFile(TextView path) {
  if (TakeInjected("DeleteFile")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  if (!at.node) return MissingError(at);
  if (at.node->IsFolder() || (at.node->attributes & fa::kReadOnly)) return we::kAccessDenied;
  if (WinError error = CheckChange(at)) return error;
  if (IsLocked(at.path.Key()) || at.node->open_count > 0) return we::kSharingViolation;
  // The file system refuses to delete a mapped image (STATUS_CANNOT_DELETE).
  if (Running(*at.node)) return we::kAccessDenied;
  Detach(at);
  return we::kSuccess;
}

// Creates the first `count` folders of `path`; null when a file is in the way.
SimFileSystem::Node* SimFileSystem::CreateFolders(Root& root, const SimPath& path, size_t count) {
  Node* node = root.node.get();
  for (size_t i = 0; i < count; ++i) {
    Node* child = ChildNamed(*node, path.parts[i]);
    if (!child) {
      node = CreateChild(*node, path.parts[i], fa::kDirectory);
    } else if (child->IsFolder()) {
      node = child;
    } else {
      return nullptr;
    }
  }
  return node;
}

}  // namespace kvx::sim
