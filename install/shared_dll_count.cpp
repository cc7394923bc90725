/*
 * Keeps per-path reference counts as DWORD values under the local machine's SharedDLLs key, in the
 * registry view that matches the file's bitness. UpdateSharedDllCount reads the count once, then
 * adds a reference or removes one, deleting the value when it reaches zero. SharedDllCountPathFor
 * maps a system-folder path to the folder of the wanted bitness, so the value names match that
 * view.
 */
#include "install/shared_dll_count.h"

#include "install/registry_access.h"
#include "install/registry_view_scope.h"

namespace kvx::install {
namespace {

constexpr TextView kSharedDllsKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr RegistryRoot kRoot = RegistryRoot::kLocalMachine;

struct Count {
  bool exists = false;
  int32_t value = 0;  // 0 when missing or not a number
};

Count ReadCount(EngineContext& context, TextView path) {
  RegistryData data;
  Count count;
  count.exists = ReadRegistryValue(context, kRoot, kSharedDllsKey, path, data) == 0;
  // A value of another type still counts as existing, but with value 0.
  if (count.exists && data.kind == RegistryData::Kind::kNumber) count.value = data.number;
  return count;
}

bool WriteCount(EngineContext& context, TextView path, int32_t value) {
  // Windows always has the key; a damaged registry without it gets it back.
  if (!RegistryKeyExists(context, kRoot, kSharedDllsKey) &&
      CreateRegistryKey(context, kRoot, kSharedDllsKey) != 0) {
    return false;
  }
  uint32_t type = platform::reg_type::kDword;
  return WriteRegistryValue(context, kRoot, kSharedDllsKey, path, RegistryData::FromNumber(value),
                            type) == 0;
}

int AddReference(EngineContext& context, TextView path, const Count& count, bool existed_before) {
  // A file that was there without a count belongs to an earlier owner too.
  const int32_t increment = !count.exists && existed_before ? 2 : 1;
  const int32_t base = count.value > 0 ? count.value : 0;
  return WriteCount(context, path, base + increment) ? kCountWritten : kCountFailed;
}

int RemoveReference(EngineContext& context, TextView path, const Count& count) {
  // Example: a count of 1 leaves 0, so the value is deleted and kCountReachedZero is returned; a
  // missing or non-positive count also reaches zero.
  const int32_t remaining = count.value > 0 ? count.value - 1 : 0;
  if (remaining > 0) return WriteCount(context, path, remaining) ? kCountWritten : kCountFailed;
  if (count.exists) DeleteRegistryValue(context, kRoot, kSharedDllsKey, path);
  return kCountReachedZero;
}

}  // namespace

int UpdateSharedDllCount(EngineContext& context, TextView path, bool is_64bit, int mode,
                         bool existed_before) {
  // The scope holds the chosen registry view for both the read and the following write or delete.
  const RegistryViewScope view(context, is_64bit);
  const Count count = ReadCount(context, path);
  if (mode == kRemoveReference) return RemoveReference(context, path, count);
  return AddReference(context, path, count, existed_before);
}

// While redirection is on, the system folder's name reaches the 32-bit one.
Text SharedDllCountPath(const EngineContext& context, TextView path) {
  return SharedDllCountPathFor(context, path, context.system.RedirectionOff);
}

Text SharedDllCountPathFor(const EngineContext& context, TextView path, bool is_64bit) {
  const Text& system = context.folders.SystemFolder;
  const Text& folder = is_64bit ? system : context.folders.SysWow64Folder;
  if (!context.system.Is64BitWindows || system.empty() || folder.empty()) return Text(path);
  if (!text::StartsWithNoCase(path, system + u"\\")) return Text(path);
  // Example: with a system folder of C:\Windows\System32 and is_64bit false,
  // C:\Windows\System32\a.dll becomes SysWow64Folder plus \a.dll.
  return folder + Text(path.substr(system.size()));
}

}  // namespace kvx::install
