// The temp method's second half: the numbered files of the upgrade temp folder
// go to their new targets after the file phase, or back to where they came
// from when the upgrade failed. The list and the folder stay whenever a file
// did not arrive, so that nothing is lost and the next start can try again.
#include "install/create_folder.h"
#include "install/uninstall_data.h"
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

struct ListLine {
  Text carried;  // the numbered file in the temp folder
  Text new_target;
  Text former_path;              // where the file came from
  bool was_in_old_data = false;  // "<ORIGREM>"
  Text kept_old_line;
};

ListLine ParseListLine(const Text& line) {
  ListLine parsed;
  parsed.carried = text::Before(line, u"<TO>");
  parsed.new_target = text::Before(text::After(line, u"<TO>"), u"<ORIGSOURCE>");
  const Text origin = text::After(line, u"<ORIGSOURCE>");
  parsed.former_path = text::Before(origin, u"<ORIGREM>");
  parsed.was_in_old_data = text::Contains(origin, u"<ORIGREM>");
  const Text kept = text::After(origin, u"<ORIGREM>");
  if (kept.size() > 2) parsed.kept_old_line = kept;
  return parsed;
}

bool IsDigits(TextView text) {
  if (text.empty()) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Only the numbered files this folder holds are ever moved from it.
bool IsNumberedFileOf(const Text& folder, const Text& carried) {
  if (!text::StartsWithNoCase(carried, folder + u"\\")) return false;
  const Text name = carried.substr(folder.size() + 1);
  return text::EndsWithNoCase(name, u".dat") && IsDigits(TextView(name).substr(0, name.size() - 4));
}

// "X:\..." without "." or ".." components: a list left by an earlier run
// never sends a file to a relative, network or device path.
bool IsFullLocalPath(const Text& path) {
  if (path.size() < 4 || path[1] != u':' || path[2] != u'\\') return false;
  const char16_t drive = text::ToUpper(path.substr(0, 1))[0];
  if (drive < u'A' || drive > u'Z') return false;
  for (size_t start = 3; start <= path.size();) {
    size_t end = path.find(u'\\', start);
    if (end == Text::npos) end = path.size();
    const TextView part = TextView(path).substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    start = end + 1;
  }
  return !text::Contains(path, u"<") && !text::Contains(path, u">");
}

class UpgradeFilePlacer {
 public:
  UpgradeFilePlacer(EngineContext& context, const Text& folder, bool reversal)
      : context_(context), folder_(folder), reversal_(reversal) {}

  bool Run();

 private:
  void Log(TextView message) {
    if (!reversal_) context_.log.LogEvent(message);
  }
  void PlaceLine(const ListLine& line, const Text& destination);
  void EnsureFolder(const Text& destination);
  void KeepOriginal(const Text& carried, const Text& original);
  void TransferCarried(const Text& carried, const Text& destination);
  void RemoveFolderWhenEmpty();

  EngineContext& context_;
  Text folder_;
  bool reversal_;
  bool failed_ = false;
};

bool UpgradeFilePlacer::Run() {
  const Text list = folder_ + u"\\" + kFileListName;
  std::vector<Text> lines;
  try {
    lines = ReadLines(context_, list);
  } catch (const FileError&) {
    return false;  // nothing can be placed without the list, and nothing is touched
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const ListLine line = ParseListLine(lines[i]);
    const Text& destination = reversal_ ? line.former_path : line.new_target;
    try {
      if (!IsNumberedFileOf(folder_, line.carried) || (reversal_ && !IsFullLocalPath(destination)))
        throw FileError(kGeneralFileError, u"PlaceUpgradeFiles", u"Invalid upgrade list line");
      PlaceLine(line, destination);
    } catch (const FileError& error) {
      if (!reversal_) context_.log.LogLine(u"");
      Log(u"ERROR: Error relating to line: " + line.carried + u"<TO>" + destination);
      Log(u"ERROR NUMBER/DESCRIPTION: " + text::FromInt(error.number) + u" - " + error.description);
      Log(u"Resuming control with next statement");
      if (context_.files.FileExistsU(line.carried) || !IsNumberedFileOf(folder_, line.carried))
        failed_ = true;
    }
  }
  if (!failed_) {
    Log(u"Removing the master upgrade filelist");
    DeleteQuietly(context_, list);
  } else {
    Log(u"Because there was at least 1 file error not relating to a file not found, the master "
        u"upgrade filelist was NOT removed");
  }
  RemoveFolderWhenEmpty();
  return !failed_;
}

void UpgradeFilePlacer::PlaceLine(const ListLine& line, const Text& destination) {
  auto& files = context_.files;
  if (files.FileExistsU(line.carried)) {
    EnsureFolder(destination);
    if (reversal_ && files.FileExistsU(destination)) {
      KeepOriginal(line.carried, destination);
      return;
    }
    if (files.FileExistsU(destination)) {
      Log(u"Target file already exists - deleting current file: " + destination);
      files.SetAttrU(destination, platform::file_attribute::kNormal);
      files.Kill(destination);
    }
    TransferCarried(line.carried, destination);
  }
  if (reversal_ || !line.was_in_old_data) return;
  context_.records.InstalledFiles.push_back(line.kept_old_line.empty() ? destination
                                                                       : line.kept_old_line);
}

// The file was copied, not moved, so its original is still in place: the
// copy is dropped when it matches, otherwise both stay for the user to judge.
void UpgradeFilePlacer::KeepOriginal(const Text& carried, const Text& original) {
  if (context_.files.FileLenU(carried) != context_.files.FileLenU(original)) {
    throw FileError(kGeneralFileError, u"PlaceUpgradeFiles",
                    u"The original file is still in place and differs from its copy.");
  }
  DeleteQuietly(context_, carried);
}

void UpgradeFilePlacer::EnsureFolder(const Text& destination) {
  const Text folder = FolderOf(destination);
  if (context_.files.FolderExistsU(folder)) return;
  context_.log.LogEvent(u"Target folder doesn't exist - creating: " + folder);
  CreateFolderOptions options;
  options.do_not_record = reversal_;
  FileError failure(0, Text(), Text());
  if (!CreateFolder(context_, folder, options, &failure)) throw failure;
  if (!reversal_) CarryOverCreatedFolders(context_, folder);
}

void UpgradeFilePlacer::TransferCarried(const Text& carried, const Text& destination) {
  auto& files = context_.files;
  if (!context_.settings.UPGRADEFORCECOPY) {
    Log(u"UpgradeMove: " + carried + u"<TO>" + destination);
    MoveKeepingSource(context_, carried, destination);
    return;
  }
  Log(u"UpgradeCopy: " + carried + u"<TO>" + destination);
  fileio::CopyOptions plain;
  files.BestFileCopy(carried, destination, plain);
  if (files.FileLenU(destination) != files.FileLenU(carried)) {
    throw FileError(kGeneralFileError, u"PlaceUpgradeFiles",
                    u"The copy's size does not match its source.");
  }
  Log(u"Removing temp file (errors ignored): " + carried);
  DeleteQuietly(context_, carried);
}

void UpgradeFilePlacer::RemoveFolderWhenEmpty() {
  Log(u"Attempting removal of the temporary upgrade folder: " + folder_);
  try {
    context_.files.RmDir(folder_);
  } catch (const FileError&) {
  }
  if (!context_.files.FolderExistsU(folder_)) {
    Log(u"Successfully removed Temporary upgrade folder: " + folder_);
    return;
  }
  Log(u"ERROR: Failed to remove Temporary upgrade folder: " + folder_);
  if (failed_) {
    Log(u"This folder was not removed because there was at least 1 file that did seemed to not get "
        u"correctly transfered to the new location and likely still remains in the folder.");
  }
}

}  // namespace

}  // namespace kvx::install::upgrade

namespace kvx::install {

bool PlaceUpgradeFiles(EngineContext& context, const Text& folder, bool reversal) {
  if (!reversal && !AnyCarriedViaTempFolder(context)) return true;
  return upgrade::UpgradeFilePlacer(context, folder, reversal).Run();
}

}  // namespace kvx::install
