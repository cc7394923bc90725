// COM's functions, looked up in ole32 and oleaut32 on first use. A run that
// makes no shortcut, task or picture never maps the two DLLs (nor rpcrt4,
// which ole32 pulls in): about 2 MB and 10 ms of every very silent install.
// Where a DLL cannot be loaded, each call fails as COM would without it.
#pragma once

#include "platform/win32/windows_api.h"

namespace kvx::win32::com {

HRESULT InitializeApartment();  // CoInitializeEx with COINIT_APARTMENTTHREADED
void Uninitialize();
HRESULT CreateInstance(REFCLSID type, REFIID interface_id, void** out);  // in-process server
void TaskMemFree(void* memory);
HRESULT ClearPropVariant(PROPVARIANT* value);
BSTR AllocString(const wchar_t* text, UINT length);
void FreeString(BSTR text);
UINT StringLength(BSTR text);
HRESULT ClearVariant(VARIANT* value);
SAFEARRAY* CreateVector(VARTYPE type, LONG lower_bound, ULONG count);
HRESULT PutElement(SAFEARRAY* array, LONG* index, void* value);
HRESULT DestroyArray(SAFEARRAY* array);

}  // namespace kvx::win32::com
