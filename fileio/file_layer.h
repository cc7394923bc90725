// The file and text-file layer: every file the engine touches goes through it.
// Failures raise kvx::FileError with the classic file-runtime numbers; the
// existence tests, FileLenU, SetAttrU, FindFiles, CreateFolderPath,
// FolderWriteTest and DeleteFolderTree never raise.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/errors.h"
#include "core/text.h"
#include "fileio/text_encoding.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace kvx::fileio {

namespace internal {
enum class FileOp : int;
}

using text::Text;
using text::TextView;

constexpr int kAllSlots = -1;
constexpr int kSlotCount = 32;

struct FileSlot {
  platform::FileHandle handle = platform::kNoFile;
  TextEncoding encoding = TextEncoding::kAnsi;
  int64_t size = -1;
};

enum class FindKind { kFilesAndFolders = 1, kFiles = 2, kFolders = 3 };

struct FindOptions {
  Text patterns;  // ";"-separated, "*.*" or empty for every file
  FindKind kind = FindKind::kFiles;
  bool recurse = false;
  bool append = false;
  bool skip_special = false;  // do not enter "DISTRIBUTIONS" or "_$BACKUPS$_" folders
  bool include_root = false;
  size_t max_files = 100000;
  size_t max_folders = 40000;
};

struct OpenResult {
  TextEncoding detected = TextEncoding::kAnsi;
  bool has_bom = false;
};

// BestFileCopy's options; verify is in/out.
struct CopyOptions {
  bool verify = false;
  bool clear_attributes = false;
  int64_t attributes = -1;       // -1 leaves the attributes as copied
  uint64_t move_threshold = 0;   // 0 copy, 1 always move first, N move when larger than N bytes
};

class FileLayer {
 public:
  FileLayer(platform::FileSystem& fs, platform::System& system, platform::Ui& ui);

  // Writes one event line (time stamp added by the receiver) to the install log.
  void SetEventLogger(std::function<void(TextView message)> logger);
  // The walk form of DeleteFolderTree waits a second through it; no wait without one.
  void SetClock(platform::Clock* clock) { clock_ = clock; }
  // Installed-kilobytes total that BestFileCopy's verification adds to.
  double InstalledKilobytes() const { return installed_kilobytes_; }

  TextEncoding DefaultTextEncoding() const { return default_encoding_; }
  void SetDefaultTextEncoding(TextEncoding e) { default_encoding_ = e; }
  bool WriteSideStripPrefix() const { return write_side_strip_prefix_; }
  void SetWriteSideStripPrefix(bool on) { write_side_strip_prefix_ = on; }
  // Start values: reading side long forms always, writing side stripped.
  void ResetLongPathSwitches() { write_side_strip_prefix_ = true; }

  // --- slots and text input ---
  int FreeFileU() const;
  const FileSlot& Slot(int slot) const;
  OpenResult OpenForInput(TextView path, int slot, int requested = kDetect);
  bool LineInputU(int slot, Text& line, int encoding = kDetect, bool cr_only = false);
  Text GetContents(TextView path, OpenResult* result = nullptr, int requested = kDetect);

  // --- text output ---
  void OpenForOutput(TextView path, int slot, int encoding = kDetect, bool write_bom = true);
  void OpenForAppend(TextView path, int slot, int encoding = kDetect, bool write_bom = true);
  void PrintU(int slot, TextView text, int encoding = kDetect, bool newline = true);
  void WriteTextFile(TextView path, TextView text, int encoding = kDetect, bool write_bom = true);
  // The whole file written beside the old one and swapped in, so that a
  // crash leaves the old file or the new one, never a part or none. The old
  // file's attributes are kept.
  void ReplaceTextFile(TextView path, TextView text, int encoding = kDetect);
  // The same, for a text that `print` gives piece by piece to PrintU on the
  // slot it is handed, so that a long file never has to be held whole.
  void ReplaceTextFile(TextView path, const std::function<void(int slot)>& print,
                       int encoding = kDetect);
  void CloseU(int slot);

  // --- binary ---
  void OpenForBinaryInput(TextView path, int slot);
  std::vector<uint8_t> GetBytesU(int slot, uint64_t count);
  void OpenForBinaryOutput(TextView path, int slot);
  void PutBytesU(int slot, const std::vector<uint8_t>& bytes, uint32_t* written = nullptr);
  // The whole file in one call; the slot is closed whatever happens.
  void WriteBinaryFile(TextView path, const std::vector<uint8_t>& bytes);

  // --- existence and attributes ---
  bool FileExistsU(TextView path);
  bool FolderExistsU(TextView path);
  int PathKindU(TextView path);  // 0 none, 1 file, 2 folder
  int64_t FileLenU(TextView path);
  uint32_t GetAttr(TextView path);
  bool SetAttrU(TextView path, uint32_t attributes);

  // --- copy, move, delete, folders ---
  bool FileCopyU(TextView source, TextView target, bool fail_if_exists);
  bool BestFileCopy(TextView source, TextView target, CopyOptions& options);
  // A copy to a target that did not exist, made by the file system's copy
  // threads while the caller goes on. FinishNewFileCopy waits for it: true
  // when it was made and its size is the source's (counted as BestFileCopy
  // counts); a failed or short copy is deleted, so that the caller can make
  // it again as a plain copy. AbandonNewFileCopies waits for every copy not
  // finished and deletes what they made: copies nobody recorded.
  uint64_t StartNewFileCopy(TextView source, TextView target);
  bool FinishNewFileCopy(uint64_t ticket);
  void AbandonNewFileCopies();
  // Abandons what is still under way and ends the file system's copy threads.
  void EndNewFileCopies();
  bool NameU(TextView source, TextView target, bool copy_delete_only = false);
  bool UniMoveFile(TextView source, TextView target, bool reset_security, bool undo_on_failure);
  bool Kill(TextView path);
  // Deletes one file and never raises: for clean-up, where a file that is not
  // there is the usual case and nothing is reported either way.
  void DeleteQuietly(TextView path);
  bool MkDir(TextView path);
  bool RmDir(TextView path);
  bool CreateFolderPath(TextView path, bool set_attributes = false, uint32_t attributes = 0,
                        bool first_level_only = false);
  const std::vector<Text>& CreatedFolders() const { return created_folders_; }
  bool FolderWriteTest(TextView folder, int mode);
  void FindFiles(TextView folder, const FindOptions& options);
  const std::vector<Text>& FoundFiles() const { return found_files_; }
  const std::vector<Text>& FoundFolders() const { return found_folders_; }
  uint64_t FoundBytes() const { return found_bytes_; }
  void ClearFound();
  // remove_all False empties the folder but keeps it.
  bool DeleteFolderTree(TextView folder, bool remove_all = true, bool walk_delete = false);
  Text ExeMachineType(TextView path);

  // --- small utilities ---
  bool SetCurrentDirectoryU(TextView path);
  Text LongPathForm(TextView path, bool writing_side, size_t threshold = 260) const;

  platform::FileSystem& fs() { return fs_; }

 private:
  // Implementation helpers live in the .cpp files of this folder.
  friend class FileLayerAccess;

  FileSlot& SlotForOpen(int slot);  // raises 52 outside the table; closes a stale handle
  FileSlot* OpenSlot(int slot);     // null when free or outside the table
  OpenResult OpenDetecting(TextView path, FileSlot& slot, int requested, internal::FileOp op);
  TextEncoding DetectContent(platform::FileHandle handle, int64_t size);
  void ReadExactly(FileSlot& slot, void* buffer, uint32_t count);  // raises 75
  void WriteAll(FileSlot& slot, const std::vector<uint8_t>& bytes, uint32_t* written = nullptr);
  bool StreamCopy(TextView source, TextView target);
  void CountInstalled(int64_t target_size);
  void DeleteMadeCopy(TextView target);
  void LogEvent(TextView message);
  bool DeleteFilesIn(const Text& folder, size_t limit);
  bool RemoveFolderTwice(const Text& folder);
  bool WalkDelete(const Text& folder);
  void LogTooDeep(TextView folder);

  platform::FileSystem& fs_;
  platform::System& system_;
  platform::Ui& ui_;
  platform::Clock* clock_ = nullptr;
  std::function<void(TextView)> log_event_;
  std::array<FileSlot, kSlotCount + 1> slots_{};  // index 0 unused
  TextEncoding default_encoding_ = TextEncoding::kAnsi;
  bool write_side_strip_prefix_ = true;
  std::vector<Text> found_files_, found_folders_, created_folders_;
  uint64_t found_bytes_ = 0;
  double installed_kilobytes_ = 0;
  struct NewFileCopy {
    Text source, target;
  };
  std::map<uint64_t, NewFileCopy> new_file_copies_;  // while started and not finished
};

}  // namespace kvx::fileio
