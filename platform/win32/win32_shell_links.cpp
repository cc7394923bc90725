// Shell links through the Shell's link object: IShellLinkW to describe the
// link, IPersistFile to write and read the .lnk file.
#include "platform/win32/win32_shell.h"

#include "platform/win32/windows_api.h"

#include <objidl.h>
#include <shobjidl.h>

#include "platform/win32/com_owner.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

// uuid's identifiers, declared here rather than linked.
const CLSID kShellLinkClass = {
    0x00021401, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// Requested when the link object is created. The IPersistFile identifier below is then asked of
// that object through QueryInterface.
const IID kShellLinkInterface = {
    0x000214f9, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kPersistFileInterface = {
    0x0000010b, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr DWORD kResolveFlags = 4;  // SLR_UPDATE, no window
// Buffer size, in wide characters, passed to every getter that reads text from a link.
constexpr int kTextRoom = 32768;

// A Win32 error wrapped in an HRESULT is unwrapped to its code, so 0x80070002 gives 2. Any other
// failure is returned as the HRESULT bits unchanged.
platform::WinError FromResult(HRESULT result) {
  if (SUCCEEDED(result)) return platform::win_error::kSuccess;
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) return HRESULT_CODE(result);
  return static_cast<platform::WinError>(result);
}

// The link object with its file interface.
struct LinkObject {
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  // The file interface is requested only after the link object exists, and the first failing
  // HRESULT is returned.
  HRESULT Create() {
    HRESULT result = com::CreateInstance(kShellLinkClass, kShellLinkInterface, link.out_untyped());
    if (SUCCEEDED(result)) result = link->QueryInterface(kPersistFileInterface, file.out_untyped());
    return result;
  }
};

// The setters stop at the first failure. Empty working folder, arguments and icon are skipped, but
// the description and show command are always set. Resolve's result is ignored.
HRESULT Describe(IShellLinkW* link, const platform::ShellLinkData& data) {
  HRESULT result = link->SetPath(WideArg(data.target));
  if (SUCCEEDED(result) && !data.working_folder.empty()) {
    result = link->SetWorkingDirectory(WideArg(data.working_folder));
  }
  if (SUCCEEDED(result) && !data.arguments.empty()) {
    result = link->SetArguments(WideArg(data.arguments));
  }
  if (SUCCEEDED(result) && !data.icon_path.empty()) {
    result = link->SetIconLocation(WideArg(data.icon_path), data.icon_index);
  }
  if (SUCCEEDED(result)) result = link->SetDescription(WideArg(data.description));
  if (SUCCEEDED(result)) result = link->SetShowCmd(data.show_command);
  // Resolving only refreshes what the shell keeps about the target; a
  // target it cannot resolve yet still gets its link.
  if (SUCCEEDED(result)) link->Resolve(nullptr, kResolveFlags);
  return result;
}

using TextGetter = HRESULT (STDMETHODCALLTYPE IShellLinkW::*)(LPWSTR, int);

// A pointer to member lets this one function read the arguments, working folder and description. A
// failed getter gives empty text, and the text ends at the first NUL.
text::Text ReadText(IShellLinkW* link, TextGetter getter) {
  std::wstring buffer(kTextRoom, L'\0');
  if (FAILED((link->*getter)(buffer.data(), kTextRoom))) return {};
  return FromWide(buffer.c_str());
}

}  // namespace

// Both the link path and the target are required. COM stays initialized for the method's duration
// through ComScope, and every HRESULT is turned into a WinError by FromResult.
platform::WinError Win32Shell::CreateShellLink(text::TextView link_path,
                                               const platform::ShellLinkData& link) {
  if (link_path.empty() || link.target.empty()) return platform::win_error::kInvalidParameter;
  ComScope com;
  LinkObject object;
  HRESULT result = object.Create();
  if (SUCCEEDED(result)) result = Describe(object.link.operator->(), link);
  if (SUCCEEDED(result)) result = object.file->Save(WideArg(link_path), FALSE);
  return FromResult(result);
}

platform::WinError Win32Shell::ReadShellLink(text::TextView link_path,
                                             platform::ShellLinkData& link) {
  // Reset first, so a field whose getter fails stays at its default.
  link = {};
  ComScope com;
  LinkObject object;
  HRESULT result = object.Create();
  if (SUCCEEDED(result)) result = object.file->Load(WideArg(link_path), STGM_READ);
  if (FAILED(result)) return FromResult(result);
  IShellLinkW* shell_link = object.link.operator->();
  std::wstring path(kTextRoom, L'\0');
  // SLGP_RAWPATH returns the path as stored in the link, without expanding environment variables.
  if (SUCCEEDED(shell_link->GetPath(path.data(), kTextRoom, nullptr, SLGP_RAWPATH))) {
    link.target = FromWide(path.c_str());
  }
  link.arguments = ReadText(shell_link, &IShellLinkW::GetArguments);
  link.working_folder = ReadText(shell_link, &IShellLinkW::GetWorkingDirectory);
  link.description = ReadText(shell_link, &IShellLinkW::GetDescription);
  std::wstring icon(kTextRoom, L'\0');
  int icon_index = 0;
  if (SUCCEEDED(shell_link->GetIconLocation(icon.data(), kTextRoom, &icon_index))) {
    link.icon_path = FromWide(icon.c_str());
    link.icon_index = icon_index;
  }
  int show = 0;
  if (SUCCEEDED(shell_link->GetShowCmd(&show))) link.show_command = show;
  // Once the load has succeeded the result is success, whatever the individual getters returned.
  return platform::win_error::kSuccess;
}

}  // namespace kvx::win32
