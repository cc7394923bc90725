// Account names and the console user: secur32, WMI and netapi32.
#include "platform/win32/win32_security.h"

#include "platform/win32/windows_api.h"

#include <lm.h>
#include <wbemcli.h>

#include "platform/win32/com_owner.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

// wbemuuid's identifiers, declared here rather than linked.
const CLSID kWbemLocatorClass = {
    0x4590f811, 0x1d3a, 0x11d0, {0x89, 0x1f, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};
const IID kWbemLocatorInterface = {
    0xdc12a687, 0x737f, 0x11cf, {0x88, 0x4d, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};

class Bstr {
 public:
  explicit Bstr(const wchar_t* text) : value_(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(value_); }
  operator BSTR() const { return value_; }

 private:
  BSTR value_;
};

// The first row's UserName; true when the query ran.
bool ConsoleUserFromWmi(text::Text& name) {
  ComPtr<IWbemLocator> locator;
  if (FAILED(CoCreateInstance(kWbemLocatorClass, nullptr, CLSCTX_INPROC_SERVER,
                              kWbemLocatorInterface, locator.out_untyped()))) {
    return false;
  }
  ComPtr<IWbemServices> services;
  if (FAILED(locator->ConnectServer(Bstr(L"root\\cimv2"), nullptr, nullptr, nullptr, 0, nullptr,
                                    nullptr, services.out()))) {
    return false;
  }
  CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                    RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
  ComPtr<IEnumWbemClassObject> rows;
  if (FAILED(services->ExecQuery(Bstr(L"WQL"), Bstr(L"Select * from Win32_ComputerSystem"),
                                 WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                 rows.out()))) {
    return false;
  }
  name.clear();
  ComPtr<IWbemClassObject> row;
  ULONG returned = 0;
  if (rows->Next(WBEM_INFINITE, 1, row.out(), &returned) != WBEM_S_NO_ERROR || returned == 0) {
    return true;
  }
  VARIANT value;
  VariantInit(&value);
  if (SUCCEEDED(row->Get(L"UserName", 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR) {
    name = FromWide(value.bstrVal, SysStringLen(value.bstrVal));
  }
  VariantClear(&value);
  return true;
}

}  // namespace

platform::WinError Win32Security::GetSamCompatibleUserName(text::Text& name) {
  using GetUserNameEx = BOOLEAN(WINAPI*)(int, LPWSTR, PULONG);
  constexpr int kNameSamCompatible = 2;
  auto get_name = SystemProc<GetUserNameEx>(L"secur32.dll", "GetUserNameExW");
  if (get_name == nullptr) return platform::win_error::kCallNotImplemented;
  wchar_t buffer[512] = {};
  ULONG size = 512;
  if (!get_name(kNameSamCompatible, buffer, &size)) return LastError();
  name = FromWide(buffer);
  return platform::win_error::kSuccess;
}

bool Win32Security::QueryConsoleUserName(text::Text& name) {
  const ComScope com;
  return ConsoleUserFromWmi(name);
}

uint32_t Win32Security::GetUserPrivilege(text::TextView server, text::TextView user,
                                         uint32_t& privilege) {
  using NetUserGetInfoFn = DWORD(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, LPBYTE*);
  using NetApiBufferFreeFn = DWORD(WINAPI*)(LPVOID);
  auto get_info = SystemProc<NetUserGetInfoFn>(L"netapi32.dll", "NetUserGetInfo");
  auto free_buffer = SystemProc<NetApiBufferFreeFn>(L"netapi32.dll", "NetApiBufferFree");
  if (get_info == nullptr || free_buffer == nullptr) return ERROR_PROC_NOT_FOUND;
  LPBYTE buffer = nullptr;
  const DWORD status = get_info(server.empty() ? nullptr : static_cast<LPCWSTR>(WideArg(server)),
                                WideArg(user), 2, &buffer);
  if (status == NERR_Success && buffer != nullptr) {
    privilege = reinterpret_cast<const USER_INFO_2*>(buffer)->usri2_priv;
  }
  if (buffer != nullptr) free_buffer(buffer);
  return status;
}

}  // namespace kvx::win32
