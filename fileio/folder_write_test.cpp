// Whether a folder accepts new subfolders and files.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

constexpr char16_t kTestFile[] = u"kdjkfjpop76.dat";
constexpr char16_t kTestFolder[] = u"1928283Test";

}  // namespace

bool FileLayer::FolderWriteTest(TextView folder, int mode) {
  if (mode == 3 && folder.size() < 4) mode = 1;  // a drive root
  // Mode 1 tests folders, 2 tests files and 3 tests both. Any other mode tests neither, leaving
  // only the folder's existence or creation.
  const bool folders = mode == 1 || mode == 3, files = mode == 2 || mode == 3;
  Text tested = internal::WithoutTrailingBackslash(folder);
  Text created;
  if (!FolderExistsU(tested)) {
    // A missing folder is tested through the topmost level made for it, and that level is removed
    // again afterwards.
    if (!CreateFolderPath(tested, false, 0, true) || created_folders_.empty()) return false;
    created = tested = created_folders_.front();
  }
  const Text test_file = internal::JoinPath(tested, kTestFile);
  const Text test_folder = internal::JoinPath(tested, kTestFolder);
  auto remove_quietly = [&] {
    fs_.DeleteFile(LongPathForm(test_file, false));
    fs_.RemoveDirectory(LongPathForm(test_folder, false));
  };
  // Clears items with the test names, so that leftovers cannot make the MkDir or the create below
  // fail.
  remove_quietly();

  int slot = 0;
  try {
    if (folders) MkDir(test_folder);
    ui_.PumpMessages();
    if (files) {
      slot = FreeFileU();
      if (slot == 0) internal::RaiseNumber(internal::kBadFileNumber, u"FolderWriteTest");
      OpenForOutput(test_file, slot, static_cast<int>(TextEncoding::kAnsi), true);
      PrintU(slot, u"H", kDetect, true);
      CloseU(slot);
      // Reset so that the error path does not close the slot a second time.
      slot = 0;
      Kill(test_file);
    }
    ui_.PumpMessages();
    if (folders) RmDir(test_folder);
    if (!created.empty()) RmDir(created);
  } catch (const FileError&) {
    if (slot != 0) CloseU(slot);
    remove_quietly();
    if (!created.empty()) fs_.RemoveDirectory(LongPathForm(created, false));
    return false;
  }
  return true;
}

}  // namespace kvx::fileio
