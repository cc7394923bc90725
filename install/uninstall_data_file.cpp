// Choosing the uninstall data file's name and writing the file.
#include "install/trusted_files.h"
#include "install/uninstall_data_internal.h"

namespace kvx::install {
namespace {

constexpr int kLastDataFileNumber = 999;
constexpr uint32_t kHiddenReadOnly =
    platform::file_attribute::kHidden | platform::file_attribute::kReadOnly;

Text DataFileName(int number) {
  return number == 0 ? Text(u"KVXun.dat") : u"KVXun" + text::FromInt(number) + u".dat";
}

// A name is taken by any file that opens; one that does not is free.
bool Opens(EngineContext& context, const Text& path) {
  // A missing name, the usual case, is found without a failed open.
  if (!context.files.FileExistsU(path)) return false;
  const int slot = context.files.FreeFileU();
  if (slot == 0) return false;
  try {
    context.files.OpenForInput(path, slot);
  } catch (const FileError&) {
    return false;
  }
  context.files.CloseU(slot);
  return true;
}

// Prints the lines straight into the open file, a piece of text at a time.
class FileSink final : public uninstall_data::LineSink {
 public:
  FileSink(fileio::FileLayer& files, int slot) : files_(files), slot_(slot) {}
  void Add(TextView line) override {
    piece_.append(line).append(u"\r\n");
    if (piece_.size() >= kPieceLength) Print();
  }
  void Print() {
    if (!piece_.empty()) files_.PrintU(slot_, piece_, fileio::kDetect, false);
    piece_.clear();
  }

 private:
  static constexpr size_t kPieceLength = 32 * 1024;
  fileio::FileLayer& files_;
  int slot_;
  Text piece_;
};

void AddAllSections(EngineContext& context, uninstall_data::LineSink& lines) {
  uninstall_data::AddHeader(context, lines);
  uninstall_data::AddProgramInfo(context, lines);
  uninstall_data::AddMiscellaneous(context, lines);
  uninstall_data::AddFiles(context, lines);
  uninstall_data::AddRegistryAndRest(context, lines);
}

}  // namespace

namespace uninstall_data {

Lines ReadTextLines(EngineContext& context, TextView path, fileio::TextEncoding* encoding) {
  auto& files = context.files;
  const int slot = files.FreeFileU();
  const fileio::OpenResult opened = files.OpenForInput(path, slot);
  if (encoding) *encoding = opened.detected;
  Lines lines;
  Text line;
  try {
    for (bool more = true; more;) {
      more = files.LineInputU(slot, line);
      if (more || !line.empty()) lines.push_back(line);
    }
  } catch (const FileError&) {
    files.CloseU(slot);
    throw;
  }
  files.CloseU(slot);
  return lines;
}

Text JoinLines(const Lines& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  Text joined;
  joined.reserve(size);
  for (const auto& line : lines) joined.append(line).append(u"\r\n");
  return joined;
}

}  // namespace uninstall_data

void ChooseUninstallDataFile(EngineContext& context) {
  const Text folder = context.folders.ProgramFolder + u"\\";
  int number = 0;
  while (number < kLastDataFileNumber && Opens(context, folder + DataFileName(number))) ++number;
  context.records.UninstallDataPath = folder + DataFileName(number);
  context.records.UninstallDataNumber = text::FromInt(number);
}

// The definition's lines come first in each list, ahead of anything a phase added.
void SeedUninstallRecords(EngineContext& context) {
  const auto& items = context.items;
  auto& records = context.records;
  const auto prepend = [](std::vector<Text>& list, const std::vector<Text>& lines) {
    list.insert(list.begin(), lines.begin(), lines.end());
  };
  prepend(records.UninstallFiles, items.uninstall_files);
  prepend(records.KeepList, items.kept_files);
  prepend(records.UninstallRegistryLines, items.uninstall_registry);
  prepend(records.UninstallRunLines, items.uninstall_run_programs);
}

std::vector<Text> UninstallDataLines(EngineContext& context) {
  uninstall_data::LineList list;
  AddAllSections(context, list);
  return std::move(list.lines);
}

bool WriteUninstallData(EngineContext& context) {
  return WriteUninstallDataFile(context, context.records.UninstallDataPath);
}

bool WriteUninstallDataFile(EngineContext& context, TextView path) {
  try {
    // Written as it is built, in pieces: the same bytes as line-by-line
    // output, without holding the whole text (a line per installed file).
    context.files.ReplaceTextFile(path, [&](int slot) {
      FileSink sink(context.files, slot);
      AddAllSections(context, sink);
      sink.Print();
    });
    CloseToNonAdministrators(context, path);
    context.files.SetAttrU(path, kHiddenReadOnly);
  } catch (const FileError&) {
    return false;
  }
  return true;
}

}  // namespace kvx::install
