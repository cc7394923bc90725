// Shared DLLs and OCX controls of the files section.
#include "checks/redirection.h"
#include "install/self_registration.h"
#include "install/shared_dll_count.h"
#include "uninstaller/remove_files.h"

namespace kvx::uninstaller {
namespace {

struct LibraryEntry {
  Text path;
  bool is_64bit = false;
  bool unregister = true;
};

LibraryEntry ParseLibrary(TextView entry) {
  return {EntryPath(entry),
          text::ContainsNoCase(entry, u"<64BIT>") && !text::ContainsNoCase(entry, u"<32BIT>"),
          !text::ContainsNoCase(entry, u"<NOREG>")};
}

// On 64-bit Windows a system DLL is named by the system folder of its bitness,
// the name its count was made under.
Text CountedPath(const EngineContext& context, const LibraryEntry& library) {
  const Text& system = context.folders.SystemFolder;
  if (!context.system.Is64BitWindows || system.empty()) return library.path;
  if (!text::StartsWithNoCase(library.path, system + u"\\")) return library.path;
  const Text& folder = library.is_64bit ? system : context.folders.SysWow64Folder;
  return folder + library.path.substr(system.size());
}

// Redirection off for a 64-bit file, back as found afterwards.
class NativeFolders {
 public:
  NativeFolders(EngineContext& context, bool is_64bit) : context_(context) {
    if (!is_64bit || !context.system.Is64BitWindows || context.system.RedirectionOff) return;
    switched_ = checks::DisableFileSystemRedirection(context);
    failed_ = !switched_;
  }
  ~NativeFolders() {
    if (switched_) checks::RevertFileSystemRedirection(context_);
  }
  NativeFolders(const NativeFolders&) = delete;
  NativeFolders& operator=(const NativeFolders&) = delete;
  bool failed() const { return failed_; }

 private:
  EngineContext& context_;
  bool switched_ = false;
  bool failed_ = false;
};

}  // namespace

void RemoveLibrary(UninstallSession& session, TextView entry) {
  EngineContext& context = session.context;
  LibraryEntry library = ParseLibrary(entry);
  library.path = CountedPath(context, library);
  if (session.IsKept(library.path)) return;
  const int count = install::UpdateSharedDllCount(context, library.path, library.is_64bit,
                                                  install::kRemoveReference, false);
  if (count != install::kCountReachedZero) {
    session.Log(u" - Shared file stays, other programs still use it: " + library.path);
    return;
  }
  const NativeFolders native(context, library.is_64bit);
  if (native.failed()) return session.Failed(library.path);
  if (!session.safety.MayRemove(library.path) || !context.files.FileExistsU(library.path)) return;
  if (library.unregister) {
    library.is_64bit ? install::SelfUnregister64(context, library.path)
                     : install::SelfUnregister32(context, library.path);
  }
  DeleteListedFile(session, library.path);
}

}  // namespace kvx::uninstaller
