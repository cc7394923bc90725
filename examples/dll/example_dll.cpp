// KVX Example's shared DLL. Self-registration leaves a visible trace:
// DllRegisterServer writes HKLM\SOFTWARE\KVX Example "Registered" (the DLL's
// path) and DllUnregisterServer deletes that value, and the key when nothing
// else is left in it.
#include <windows.h>
#include <olectl.h>

namespace {

HMODULE g_module = nullptr;
constexpr wchar_t kKey[] = L"SOFTWARE\\KVX Example";
constexpr wchar_t kValue[] = L"Registered";

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" HRESULT WINAPI DllRegisterServer() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH);
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return SELFREG_E_CLASS;
  }
  const LONG result = RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                                     (length + 1) * sizeof(wchar_t));
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return S_OK;
  RegDeleteValueW(key, kValue);
  DWORD subkeys = 0, values = 0;
  const bool empty = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                      &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                     subkeys == 0 && values == 0;
  RegCloseKey(key);
  if (empty) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
  return S_OK;
}

// The answer an application gets from the example DLL.
extern "C" int WINAPI KvxExampleAnswer() { return 42; }
