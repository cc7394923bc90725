// A self-registering DLL that imports a function of kvxdep.dll: registering it
// loads that dependency through the library search order.
#include <windows.h>

extern "C" __declspec(dllimport) int KvxDependencyValue();

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  return KvxDependencyValue() == 7 ? S_OK : E_FAIL;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() { return S_OK; }
