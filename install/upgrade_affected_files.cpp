// Which uninstall data files the old version's removal will read: its own and
// those of the patches applied to it, which its uninstaller runs in turn.
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

constexpr char16_t kSetNumberKey[] = u"OVFOLDERNUM:";
constexpr size_t kMaxDataNameDistance = 9;  // from "KVXUN" to ".DAT" in "KVXun123.dat"

// The data file a chained patch uninstall line names, or nothing.
Text PatchDataFileOf(const Text& line) {
  const Text upper = text::ToUpper(line);
  const size_t name = upper.find(u"KVXUN");
  if (name == Text::npos) return Text();
  const size_t data = upper.find(u".DAT", name);
  if (data == Text::npos || data - name > kMaxDataNameDistance) return Text();
  const size_t program = upper.find(u".EXE");
  if (program == Text::npos || program + 4 > data) return Text();
  Text path = text::Trim(line.substr(program + 4, data + 4 - (program + 4)));
  // The uninstaller's path is quoted in the chained command; its closing quote stays behind.
  while (!path.empty() && path.front() == u'"') path = text::Trim(path.substr(1));
  return path;
}

bool IsListed(const std::vector<Text>& paths, const Text& path) {
  for (const auto& listed : paths) {
    if (text::EqualsNoCase(listed, path)) return true;
  }
  return false;
}

void AppendSetNumber(Text& numbers, const Text& number) {
  numbers += (numbers.empty() ? u"" : u",") + number;
}

// Collects the set numbers and the patch data files of one data file.
void ReadDataFile(EngineContext& context, const Text& path, std::vector<Text>& found) {
  auto& state = context.upgrade;
  bool in_run_programs = false;
  for (const auto& line : ReadLines(context, path)) {
    const Text trimmed = text::Trim(line);
    if (trimmed == u"</RUNPROGRAMS>") return;
    if (text::StartsWith(text::ToUpper(trimmed), kSetNumberKey)) {
      AppendSetNumber(state.OvFolderNumbers, trimmed.substr(std::size(kSetNumberKey) - 1));
    }
    if (in_run_programs) {
      const Text data = PatchDataFileOf(line);
      if (!data.empty() && !IsListed(state.AffectedUninstallFiles, data) &&
          !IsListed(found, data)) {
        found.push_back(data);
      }
    }
    in_run_programs = in_run_programs || trimmed == u"<RUNPROGRAMS>";
  }
}

void AddFilesNamedIn(EngineContext& context, const Text& path, std::vector<Text>& added) {
  std::vector<Text> found;
  ReadDataFile(context, path, found);
  for (const auto& data : found) {
    // A patch removed since has no data left to edit.
    if (!context.files.FileExistsU(data)) continue;
    context.upgrade.AffectedUninstallFiles.push_back(data);
    added.push_back(data);
  }
}

}  // namespace

}  // namespace kvx::install::upgrade

namespace kvx::install {

void LoadAffectedUninstallFiles(EngineContext& context) {
  auto& state = context.upgrade;
  state.AffectedUninstallFiles = {context.settings.OldUninstallDataPath};
  state.OvFolderNumbers.clear();
  std::vector<Text> patches;
  upgrade::AddFilesNamedIn(context, state.AffectedUninstallFiles.front(), patches);
  // Data files named in a patch's own data file are listed but not read in turn.
  std::vector<Text> ignored;
  for (const auto& patch : patches) upgrade::AddFilesNamedIn(context, patch, ignored);
  for (size_t i = 1; i <= state.AffectedUninstallFiles.size(); ++i) {
    upgrade::DeleteQuietly(context, AffectedCopyPath(context, i, u".dat"));
  }
}

}  // namespace kvx::install
