#include "install/create_folder.h"

#include <optional>
#include <vector>

#include "checks/impersonation.h"
#include "install/install_journal.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr size_t kMaxCreatedFolders = 30000;

// Every prefix of the path that ends before a backslash, the full path last.
std::vector<Text> PathLevels(TextView path) {
  while (path.size() > 1 && path.back() == u'\\') path.remove_suffix(1);
  std::vector<Text> levels;
  for (size_t at = path.find(u'\\'); at != text::npos; at = path.find(u'\\', at + 1)) {
    const TextView prefix = path.substr(0, at);
    if (prefix.find_first_not_of(u'\\') != text::npos) levels.emplace_back(prefix);
  }
  levels.emplace_back(path);
  return levels;
}

bool ItemIgnoresErrors(const EngineContext& context, int item_number) {
  const auto& items = context.items.install_items;
  if (item_number < 1 || static_cast<size_t>(item_number) > items.size()) return false;
  return items[item_number - 1].ErrorMode == 0;
}

class FolderCreation {
 public:
  FolderCreation(EngineContext& context, const CreateFolderOptions& options)
      : context_(context), options_(options) {}

  bool Run(TextView path, FileError* failure) {
    const std::vector<Text> levels = PathLevels(path);
    bool ok = true;
    for (size_t k = FirstMissing(levels); k < levels.size() && ok; ++k) {
      if (Step(levels[k])) continue;
      if (options_.ignore_errors || ItemIgnoresErrors(context_, options_.item_number)) {
        // The levels below cannot be made without this one.
        if (!context_.files.FolderExistsU(levels[k])) break;
        continue;
      }
      if (failure != nullptr) *failure = *kept_;
      ok = false;
    }
    if (started_impersonation_ && checks::Impersonating(context_)) {
      checks::EndImpersonation(context_);
    }
    return ok;
  }

 private:
  // The index of the first level to create: below the deepest one that exists.
  size_t FirstMissing(const std::vector<Text>& levels) {
    for (size_t k = levels.size(); k-- > 0;) {
      if (context_.files.FolderExistsU(levels[k])) return k + 1;
    }
    return 0;
  }

  void CreateLevel(const Text& level) {
    JournalLine(context_, journal::kNewFolder, level);
    context_.files.MkDir(level);
    if (options_.set_attributes) context_.files.SetAttrU(level, options_.attributes);
    if (options_.do_not_record) return;
    auto& created = context_.records.CreatedFolders;
    if (created.size() >= kMaxCreatedFolders) {
      throw FileError(kGeneralFileError, u"CreateFolder function",
                      u"Error: Too many folders encountered. KVX Setup can only handle creating "
                      u"up to 30,000 folders.");
    }
    created.push_back(level);
  }

  std::optional<FileError> Attempt(const Text& level) {
    try {
      CreateLevel(level);
    } catch (const FileError& error) {
      return error;
    }
    return std::nullopt;
  }

  // One level, repeated once in the user's identity when the install works on
  // a standard user's behalf: that user may reach folders the administrator
  // cannot (mapped drives, the user's own profile).
  bool Step(const Text& level) {
    std::optional<FileError> error = Attempt(level);
    if (!error) return true;
    if (checks::ImpersonationWanted(context_) && !checks::Impersonating(context_)) {
      context_.log.LogEvent(u"CreateFolder error occurred (Error #" + text::FromInt(error->number) +
                            u"), but since this is an Impersonation install (non-Admin running as "
                            u"Admin), we'll try to repeat what caused the error - but this time "
                            u"execute it as the non-admin");
      checks::StartImpersonation(context_);
      started_impersonation_ = true;
      error = Attempt(level);
      if (!error) return true;
    }
    if (checks::Impersonating(context_)) {
      context_.log.LogEvent(u"Ending Impersonation (an error still occurred)");
      checks::EndImpersonation(context_);
    }
    kept_ = std::move(error);
    return false;
  }

  EngineContext& context_;
  const CreateFolderOptions& options_;
  std::optional<FileError> kept_;
  bool started_impersonation_ = false;
};

}  // namespace

bool CreateFolder(EngineContext& context, TextView path, const CreateFolderOptions& options,
                  FileError* failure) {
  return FolderCreation(context, options).Run(path, failure);
}

}  // namespace kvx::install
