/*
 * Each wrapper looks up its COM or OLE Automation function on its first call, with SystemProc in
 * ole32.dll or oleaut32.dll, and keeps the address in a function-local static for later calls.
 * When the lookup gave nullptr, the wrapper returns a failure value instead: E_FAIL,
 * REGDB_E_CLASSNOTREG, nullptr or 0. The void wrappers do nothing in that case.
 */
#include "platform/win32/com_library.h"

#include "platform/win32/system_library.h"

namespace kvx::win32::com {
namespace {

template <typename Function>
Function Ole32(const char* name) {
  return SystemProc<Function>(L"ole32.dll", name);
}

template <typename Function>
Function OleAut32(const char* name) {
  return SystemProc<Function>(L"oleaut32.dll", name);
}

}  // namespace

HRESULT InitializeApartment() {
  // A function-local static is initialised once, on the first call, so the DLL lookup is paid at
  // most once per function.
  static const auto initialize = Ole32<HRESULT(WINAPI*)(void*, DWORD)>("CoInitializeEx");
  return initialize ? initialize(nullptr, COINIT_APARTMENTTHREADED) : E_FAIL;
}

void Uninitialize() {
  static const auto uninitialize = Ole32<void(WINAPI*)()>("CoUninitialize");
  if (uninitialize) uninitialize();
}

HRESULT CreateInstance(REFCLSID type, REFIID interface_id, void** out) {
  static const auto create =
      Ole32<HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**)>("CoCreateInstance");
  *out = nullptr;
  // CLSCTX_INPROC_SERVER limits creation to servers loaded into this process.
  return create ? create(type, nullptr, CLSCTX_INPROC_SERVER, interface_id, out)
                : REGDB_E_CLASSNOTREG;
}

void TaskMemFree(void* memory) {
  static const auto release = Ole32<void(WINAPI*)(void*)>("CoTaskMemFree");
  // A null block is skipped without calling into ole32.
  if (release && memory) release(memory);
}

HRESULT ClearPropVariant(PROPVARIANT* value) {
  static const auto clear = Ole32<HRESULT(WINAPI*)(PROPVARIANT*)>("PropVariantClear");
  return clear ? clear(value) : E_FAIL;
}

BSTR AllocString(const wchar_t* text, UINT length) {
  static const auto allocate = OleAut32<BSTR(WINAPI*)(const OLECHAR*, UINT)>("SysAllocStringLen");
  return allocate ? allocate(text, length) : nullptr;
}

void FreeString(BSTR text) {
  static const auto release = OleAut32<void(WINAPI*)(BSTR)>("SysFreeString");
  if (release && text) release(text);
}

UINT StringLength(BSTR text) {
  static const auto length = OleAut32<UINT(WINAPI*)(BSTR)>("SysStringLen");
  // A null BSTR counts as an empty string, so its length is 0 without a call.
  return length && text ? length(text) : 0;
}

HRESULT ClearVariant(VARIANT* value) {
  static const auto clear = OleAut32<HRESULT(WINAPI*)(VARIANT*)>("VariantClear");
  return clear ? clear(value) : E_FAIL;
}

SAFEARRAY* CreateVector(VARTYPE type, LONG lower_bound, ULONG count) {
  static const auto create =
      OleAut32<SAFEARRAY*(WINAPI*)(VARTYPE, LONG, ULONG)>("SafeArrayCreateVector");
  return create ? create(type, lower_bound, count) : nullptr;
}

HRESULT PutElement(SAFEARRAY* array, LONG* index, void* value) {
  static const auto put = OleAut32<HRESULT(WINAPI*)(SAFEARRAY*, LONG*, void*)>("SafeArrayPutElement");
  return put ? put(array, index, value) : E_FAIL;
}

HRESULT DestroyArray(SAFEARRAY* array) {
  static const auto destroy = OleAut32<HRESULT(WINAPI*)(SAFEARRAY*)>("SafeArrayDestroy");
  return destroy ? destroy(array) : E_FAIL;
}

}  // namespace kvx::win32::com
