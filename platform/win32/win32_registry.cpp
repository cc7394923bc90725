#include "platform/win32/win32_registry.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

using platform::win_error::kSuccess;

HKEY PredefinedKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::kCurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::kLocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::kUsers: return HKEY_USERS;
    case RegistryRoot::kCurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::kThreadUserHive: return HKEY_CURRENT_USER;
  }
  return HKEY_LOCAL_MACHINE;
}

// The root a call starts from. HKEY_CURRENT_USER is mapped once per process,
// so the hive of an impersonated user is reached only through
// RegOpenCurrentUser; when that fails the process's hive stands in.
class RootKey {
 public:
  RootKey(RegistryRoot root, REGSAM access) : key_(PredefinedKey(root)) {
    if (root != RegistryRoot::kThreadUserHive) return;
    HKEY hive = nullptr;
    if (RegOpenCurrentUser(access, &hive) == ERROR_SUCCESS) key_ = opened_ = hive;
  }
  ~RootKey() {
    if (opened_) RegCloseKey(opened_);
  }
  RootKey(const RootKey&) = delete;
  RootKey& operator=(const RootKey&) = delete;

  HKEY get() const { return key_; }

 private:
  HKEY key_;
  HKEY opened_ = nullptr;
};

REGSAM ViewFlag(RegistryView view) {
  switch (view) {
    case RegistryView::kDefault: return 0;
    case RegistryView::k32: return KEY_WOW64_32KEY;
    case RegistryView::k64: return KEY_WOW64_64KEY;
  }
  return 0;
}

// An open key, closed when the owner goes.
class OpenKey {
 public:
  OpenKey(RegistryRoot root, TextView path, RegistryView view, REGSAM access) {
    error_ = RegOpenKeyExW(RootKey(root, access).get(), WideArg(path), 0, access | ViewFlag(view),
                           &key_);
  }
  ~OpenKey() {
    if (error_ == ERROR_SUCCESS) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  WinError error() const { return error_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  WinError error_;
};

using EnumCall = LSTATUS (*)(HKEY key, DWORD index, wchar_t* name, DWORD* length);

// Lists names by index until ERROR_NO_MORE_ITEMS; the buffer starts at the
// longest name the key reports and grows if a name was added meanwhile.
WinError EnumNames(HKEY key, DWORD longest, EnumCall call, std::vector<Text>& names) {
  std::wstring buffer(longest + 1, L'\0');
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    LSTATUS status = call(key, index, buffer.data(), &length);
    if (status == ERROR_NO_MORE_ITEMS) return kSuccess;
    if (status == ERROR_MORE_DATA) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (status != ERROR_SUCCESS) return status;
    names.push_back(FromWide(buffer.data(), length));
    ++index;
  }
}

LSTATUS EnumKeyAt(HKEY key, DWORD index, wchar_t* name, DWORD* length) {
  return RegEnumKeyExW(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS EnumValueAt(HKEY key, DWORD index, wchar_t* name, DWORD* length) {
  return RegEnumValueW(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

WinError Win32Registry::KeyExists(RegistryRoot root, TextView key, RegistryView view) {
  return OpenKey(root, key, view, KEY_READ).error();
}

WinError Win32Registry::CreateKey(RegistryRoot root, TextView key, RegistryView view) {
  HKEY created = nullptr;
  const RootKey parent(root, KEY_WRITE);
  LSTATUS status = RegCreateKeyExW(parent.get(), WideArg(key), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_WRITE | ViewFlag(view), nullptr, &created, nullptr);
  if (status == ERROR_SUCCESS) RegCloseKey(created);
  return status;
}

// RegDeleteKeyExW is missing on 32-bit Windows XP, where there is only one view.
WinError Win32Registry::DeleteKey(RegistryRoot root, TextView key, RegistryView view) {
  using DeleteKeyEx = LSTATUS(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
  static const auto delete_key_ex = SystemProc<DeleteKeyEx>(L"advapi32.dll", "RegDeleteKeyExW");
  const RootKey parent(root, KEY_WRITE);
  if (delete_key_ex) return delete_key_ex(parent.get(), WideArg(key), ViewFlag(view), 0);
  return RegDeleteKeyW(parent.get(), WideArg(key));
}

WinError Win32Registry::QueryValue(RegistryRoot root, TextView key, TextView name,
                                   RegistryView view, RegistryValue& value) {
  OpenKey open(root, key, view, KEY_QUERY_VALUE);
  if (open.error() != kSuccess) return open.error();
  WideArg value_name(name);
  value.data.resize(256);
  for (;;) {
    DWORD type = REG_NONE, size = static_cast<DWORD>(value.data.size());
    LSTATUS status = RegQueryValueExW(open.get(), value_name, nullptr, &type, value.data.data(), &size);
    if (status == ERROR_MORE_DATA) {
      value.data.resize(size);
      continue;
    }
    value.type = type;
    value.data.resize(status == ERROR_SUCCESS ? size : 0);
    return status;
  }
}

WinError Win32Registry::SetValue(RegistryRoot root, TextView key, TextView name,
                                 RegistryView view, const RegistryValue& value) {
  OpenKey open(root, key, view, KEY_SET_VALUE);
  if (open.error() != kSuccess) return open.error();
  return RegSetValueExW(open.get(), WideArg(name), 0, value.type, value.data.data(),
                        static_cast<DWORD>(value.data.size()));
}

WinError Win32Registry::DeleteValue(RegistryRoot root, TextView key, TextView name,
                                    RegistryView view) {
  OpenKey open(root, key, view, KEY_SET_VALUE);
  if (open.error() != kSuccess) return open.error();
  return RegDeleteValueW(open.get(), WideArg(name));
}

WinError Win32Registry::EnumKeys(RegistryRoot root, TextView key, RegistryView view,
                                 std::vector<Text>& names) {
  OpenKey open(root, key, view, KEY_READ);
  if (open.error() != kSuccess) return open.error();
  DWORD longest = 0;
  RegQueryInfoKeyW(open.get(), nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr);
  return EnumNames(open.get(), longest, EnumKeyAt, names);
}

WinError Win32Registry::EnumValues(RegistryRoot root, TextView key, RegistryView view,
                                   std::vector<Text>& names) {
  OpenKey open(root, key, view, KEY_QUERY_VALUE);
  if (open.error() != kSuccess) return open.error();
  DWORD longest = 0;
  RegQueryInfoKeyW(open.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   &longest, nullptr, nullptr, nullptr);
  return EnumNames(open.get(), longest, EnumValueAt, names);
}

}  // namespace kvx::win32
