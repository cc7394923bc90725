// An in-memory file system with Windows semantics and error codes: case-
// insensitive names, drive and UNC roots, the MAX_PATH limit of normal paths,
// read-only files, sharing of open files, 64-bit redirection of System32, and
// failure injection (locked files, denied paths, full disks, one-shot errors).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <functional>

#include "platform/file_system.h"
#include "platform/shell.h"
#include "platform/sim/sim_caller.h"
#include "platform/sim/sim_path.h"
#include "platform/sim/sim_thread_lock.h"

namespace kvx::sim {

using platform::WinError;

// The resources inside a program file, as tests declare them. They are part of
// the file's content: a copy carries them, a move keeps them, writing other
// content over the file replaces them with none.
struct FileResources {
  platform::FileVersionInfo version;  // has_fixed when the fixed part is present
  std::map<Text, Text> version_strings;  // by upper-case name
  std::map<std::pair<int, int>, std::vector<uint8_t>> by_type_and_id;
};

class SimFileSystem : public platform::FileSystem {
 public:
  static constexpr uint64_t kDefaultCapacity = 100ull << 30;

  SimFileSystem();
  ~SimFileSystem() override;

  // --- platform::FileSystem ---
  WinError Open(TextView path, platform::FileAccess access, platform::FileCreation creation,
                bool sequential, platform::FileHandle& handle) override;
  WinError Read(platform::FileHandle handle, void* buffer, uint32_t count,
                uint32_t& read) override;
  WinError Write(platform::FileHandle handle, const void* data, uint32_t count,
                 uint32_t& written) override;
  WinError Seek(platform::FileHandle handle, int64_t offset, platform::SeekOrigin origin,
                int64_t& position) override;
  WinError Flush(platform::FileHandle handle) override;
  WinError Close(platform::FileHandle handle) override;
  WinError GetAttributes(TextView path, uint32_t& attributes) override;
  WinError GetAttributesEx(TextView path, uint32_t& attributes, uint64_t& size) override;
  WinError SetAttributes(TextView path, uint32_t attributes) override;
  WinError CopyFile(TextView source, TextView target, bool fail_if_exists) override;
  // The simulated copy is made at once, when started, as a copy thread
  // would make it.
  CopyTicket StartCopy(TextView source, TextView target) override;
  WinError FinishCopy(CopyTicket ticket) override;
  void EndCopies() override;
  WinError MoveFile(TextView source, TextView target, bool delay_until_restart) override;
  WinError ReplaceFile(TextView replacement, TextView target) override;
  WinError ShellMove(TextView source, TextView target) override;
  WinError DeleteFile(TextView path) override;
  WinError CreateDirectory(TextView path) override;
  WinError RemoveDirectory(TextView path) override;
  WinError ResetSecurity(TextView path) override;
  WinError RestrictToAdministrators(TextView path) override;
  WinError RestrictWritingToAdministrators(TextView path) override;
  WinError NonAdministratorRights(TextView path, uint32_t& rights) override;
  WinError CreateDirectoryForAdministrators(TextView path) override;
  WinError Find(TextView pattern, std::vector<platform::FindEntry>& entries) override;
  WinError SetCurrentDirectory(TextView path) override;
  Text GetCurrentDirectory() override;
  WinError GetShortPathName(TextView path, Text& short_path) override;
  WinError GetLongPathName(TextView path, Text& long_path) override;
  WinError OpenForDeletion(TextView path, platform::FileHandle& handle, uint32_t& attributes,
                           Text& final_path) override;
  WinError DeleteOpened(platform::FileHandle handle) override;
  WinError GetDiskFreeSpace(TextView path, platform::DiskSpace& space) override;
  WinError DisableRedirection() override;
  WinError RevertRedirection() override;

  // --- set-up and inspection for tests ---
  void AddDrive(TextView drive, uint64_t capacity = kDefaultCapacity);  // "D:"
  void AddShare(TextView share, uint64_t capacity = kDefaultCapacity);  // "\\server\share"
  // 64-bit Windows running this 32-bit process (the default) redirects System32.
  void SetWindows64(bool is_64_bit) { windows_64_ = is_64_bit; }
  bool windows_64() const { return windows_64_; }
  // Whether redirection is off for the calling thread.
  bool redirection_disabled() const;
  // Who calls: changes to machine-wide folders and to other users' profiles
  // are refused with ERROR_ACCESS_DENIED unless the caller is an elevated
  // administrator. Without it every caller counts as one.
  void SetCallerProbe(std::function<SimCaller()> caller) { caller_ = std::move(caller); }

  // Helpers take any path form; they create missing parent folders, ignore
  // injected failures and never redirect, so tests see the true layout.
  void MakeFolder(TextView path);
  void WriteFile(TextView path, const std::vector<uint8_t>& bytes);
  void WriteFile(TextView path, std::string_view utf8);
  std::vector<uint8_t> ReadFile(TextView path) const;  // empty when missing
  std::string ReadText(TextView path) const;           // bytes as a std::string
  bool Exists(TextView path) const;
  bool IsFolder(TextView path) const;
  uint32_t AttributesOf(TextView path) const;  // kInvalid when missing
  void MakeReparsePoint(TextView path);        // a folder that callers must not descend
  // A junction at `link` (whatever was there goes) leading to the folder
  // `target`: paths through it reach the target, as on Windows.
  void MakeJunction(TextView link, TextView target);
  // The 8.3 name of the existing file or folder at `path` ("PROGRA~2"): paths
  // may use it in place of the long name.
  void SetShortName(TextView path, TextView short_name);
  // An access entry that gives BUILTIN\Users these rights (file_right) on
  // the object and, for a folder, what it holds unless that has a protected
  // list of its own: a vendor's loosened program folder, say.
  void GrantUsers(TextView path, uint32_t rights);
  // Whether only an elevated administrator may change what is at `path`
  // (a folder closed to others, or anything inside one).
  bool AdminOnly(TextView path) const;
  size_t OpenHandleCount() const { return handles_.size(); }
  int CopyThreadEnds() const { return copy_thread_ends_; }
  // Changes the resources of the file at `path`, which must exist.
  void ChangeResources(TextView path, const std::function<void(FileResources&)>& change);

  // --- for the other simulated services ---
  // The resources of a file as a program reading them finds it: through
  // redirection, failing as opening the file for reading fails. Null when the
  // file carries none.
  WinError ReadResources(TextView path, std::shared_ptr<const FileResources>& resources);
  // Starting a program from the file at `path`: the file must exist and not be
  // open for writing. While `running` images of a file exist it cannot be
  // opened for writing, deleted or replaced; it can be renamed. `image` names
  // the file for EndImage.
  using ImageId = uint64_t;
  WinError StartImage(TextView path, ImageId& image);
  void EndImage(ImageId image);

  // Failure injection.
  void LockFile(TextView path);    // 32 on open, delete, copy, move until unlocked
  void UnlockFile(TextView path);
  void DenyAccess(TextView path);  // 5 for any call on this path or below
  void AllowAccess(TextView path);
  void SetCapacity(TextView drive, uint64_t bytes);  // total size of the drive
  // The next call of the named operation ("Open", "CopyFile", ...) fails with `code`.
  void FailNextCall(std::string_view operation, WinError code);
  // The same for the next call of the operation that names this path (as the
  // call sees it, after redirection): a fault placed on one step of a long run.
  void FailNextCallOn(std::string_view operation, TextView path, WinError code);
  // Another program acting at that moment: `action` runs when the next call of
  // the operation that names this path starts, before the call looks at the
  // path (a folder swapped for a junction between two steps of a run, say).
  void BeforeNextCallOn(std::string_view operation, TextView path, std::function<void()> action);

  // Every folder and file on every root, in path order, for before-and-after
  // comparisons of a whole run.
  struct NodeListing {
    Text path;
    uint32_t attributes = 0;
    std::vector<uint8_t> bytes;
  };
  std::vector<NodeListing> ListAll() const;

  // Moves and deletes recorded for the next restart: (source, target or empty).
  const std::vector<std::pair<Text, Text>>& pending_moves() const { return pending_moves_; }
  const std::vector<Text>& reset_security_paths() const { return reset_security_paths_; }

 private:
  struct Node {
    Text name;
    uint32_t attributes = 0;
    std::vector<uint8_t> bytes;
    std::map<Text, std::unique_ptr<Node>> children;  // by upper-case name: sorted as NTFS lists
    int open_count = 0;
    int open_writers = 0;
    int running_images = 0;  // processes started from this file and still running
    std::shared_ptr<const FileResources> resources;
    Text short_name;   // 8.3 name, empty when none was given
    Text link_target;  // a junction's target folder; empty for other nodes
    // While detached: the access lists of its own and of what it holds, by
    // the path below it ("" for itself). An object's list goes where it goes.
    struct CarriedLists {
      std::vector<Text> admin_only, admin_written;
      std::map<Text, uint32_t> users_granted;
    } carried;
    bool IsFolder() const { return attributes & platform::file_attribute::kDirectory; }
  };
  struct Root {
    std::unique_ptr<Node> node;
    uint64_t capacity = kDefaultCapacity;
    uint64_t used = 0;
    uint64_t Free() const { return capacity > used ? capacity - used : 0; }
  };
  struct OpenFile {
    Node* node = nullptr;
    Root* root = nullptr;
    uint64_t position = 0;
    bool can_read = false;
    bool can_write = false;
    Text deletion_path;  // opened for deletion: where the handle really is
  };
  // Where a path leads: parent is null when a folder on the way is missing.
  struct Located {
    SimPath path;
    Root* root = nullptr;
    Node* parent = nullptr;
    Node* node = nullptr;
  };

  WinError Resolve(TextView raw, SimPath& out, const PathLimits& limits = PathLimits()) const;
  void Redirect(SimPath& path) const;
  WinError Locate(const SimPath& path, Located& where, int junctions = 0) const;
  static Node* ChildNamed(const Node& folder, const Text& name);  // by long or 8.3 name
  Text RealPath(const Located& where) const;  // long names as stored
  WinError LocateForCall(TextView raw, Located& where, const PathLimits& limits = PathLimits());
  Located HelperLocate(TextView path) const;  // throws on a bad path or unknown root
  WinError MissingError(const Located& where) const;
  bool IsDenied(const Text& key) const;
  WinError CheckChange(const Located& where) const;  // the caller may change this path
  bool IsLocked(const Text& key) const;
  bool SubtreeBusy(const Located& where) const;  // locked or open files at or below
  static bool Running(const Node& node) { return node.running_images > 0; }
  bool TakeInjected(std::string_view operation);
  Node* CreateChild(Node& parent, const Text& name, uint32_t attributes);
  Node* CreateFolders(Root& root, const SimPath& path, size_t count);
  std::unique_ptr<Node> Detach(Located& where);
  void Attach(Located& target, std::unique_ptr<Node> node);
  void CarryAccessLists(const Text& key, Node& node);  // the lists leave the path with it
  void PlaceAccessLists(const Text& key, Node& node);  // and come back where it is attached
  WinError CheckMoveTarget(const Located& source, const Located& target) const;
  OpenFile* HandleOf(platform::FileHandle handle);
  void ChangeSize(Root& root, Node& node, uint64_t new_size);

  std::map<Text, Root> roots_;
  std::map<platform::FileHandle, OpenFile> handles_;
  platform::FileHandle next_handle_ = 1;
  SimPath current_;
  bool windows_64_ = true;
  // Threads that turned redirection off: the switch is per thread, as the
  // engine may work on files from more than one.
  mutable SpinLock redirection_lock_;
  std::set<ThreadTag> redirection_off_;
  std::map<ImageId, Node*> images_;
  ImageId next_image_ = 1;
  std::set<Text> locked_;
  std::set<Text> denied_;
  std::function<SimCaller()> caller_;
  std::map<std::string, WinError, std::less<>> fail_next_;
  std::map<std::pair<std::string, Text>, WinError> fail_next_on_path_;  // (operation, path key)
  std::map<std::pair<std::string, Text>, std::function<void()>> act_next_on_path_;
  std::string current_operation_;  // the call under way, for the path-placed failures
  WinError injected_ = 0;
  std::vector<std::pair<Text, Text>> pending_moves_;
  std::map<CopyTicket, WinError> started_copies_;  // results of copies not yet finished
  CopyTicket next_copy_ = 1;
  // A started copy runs as the copy threads' own: what the calling thread
  // switched for itself, such as redirection, does not apply to it.
  bool on_copy_thread_ = false;
  int copy_thread_ends_ = 0;
  std::vector<Text> reset_security_paths_;
  std::vector<Text> admin_only_;  // keys of folders only administrators may use
  std::vector<Text> admin_written_;  // keys with administrators writing, users reading
  std::map<Text, uint32_t> users_granted_;  // keys with rights granted to BUILTIN\Users
};

}  // namespace kvx::sim
