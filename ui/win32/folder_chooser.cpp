#include "ui/win32/folder_chooser.h"

#include "platform/win32/windows_api.h"

#include <shlobj.h>

#include "platform/win32/com_owner.h"
#include "platform/win32/wide.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::FromWide;

struct BrowseState {
  text::Text title;
  text::Text start_folder;
  std::optional<text::Text> typed;  // a full path typed into the box that is not a folder yet
  WNDPROC dialog_procedure = nullptr;
};

// The browser puts only a folder's display name into its path box; a full
// path there was typed by the user. Some shell versions return the tree's
// selection and ignore the box, so the box is read when OK is pressed.
constexpr wchar_t kStateProperty[] = L"KVXFolderChooserState";

bool IsFullPath(text::TextView path) {
  const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
  return drive || (path.size() > 2 && path[0] == u'\\' && path[1] == u'\\');
}

text::Text PathBoxText(HWND dialog) {
  HWND box = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
  if (!box) return {};
  wchar_t text[MAX_PATH * 2] = {};
  GetWindowTextW(box, text, MAX_PATH * 2);
  return text::Trim(FromWide(text));
}

LRESULT CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = static_cast<BrowseState*>(GetPropW(dialog, kStateProperty));
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    const text::Text typed = PathBoxText(dialog);
    if (IsFullPath(typed)) state->typed = typed;
  }
  return CallWindowProcW(state->dialog_procedure, dialog, message, wparam, lparam);
}

void WatchPathBox(HWND dialog, BrowseState* state) {
  SetPropW(dialog, kStateProperty, state);
  state->dialog_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DialogProcedure)));
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lparam, LPARAM data) {
  auto* state = reinterpret_cast<BrowseState*>(data);
  if (message == BFFM_INITIALIZED) {
    WatchPathBox(window, state);
    SetWindowTextW(window, kvx::win32::AsWide(state->title.c_str()));
    if (!state->start_folder.empty()) {
      SendMessageW(window, BFFM_SETSELECTIONW, TRUE,
                   reinterpret_cast<LPARAM>(state->start_folder.c_str()));
    }
  } else if (message == BFFM_VALIDATEFAILEDW) {
    const text::Text typed = FromWide(reinterpret_cast<const wchar_t*>(lparam));
    if (!IsFullPath(typed)) return 1;  // stays open: only full paths are taken as typed
    state->typed = typed;
  }
  return 0;
}

}  // namespace

std::optional<text::Text> ChooseFolderWithShell(text::TextView title,
                                                text::TextView start_folder) {
  kvx::win32::ComScope com;  // the new-style browser needs an apartment
  BrowseState state{text::Text(title), text::Text(start_folder), std::nullopt};
  BROWSEINFOW info{};
  info.hwndOwner = GetActiveWindow();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_VALIDATE;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen || state.typed) {
    kvx::win32::com::TaskMemFree(chosen);
    return state.typed;
  }
  wchar_t path[MAX_PATH] = {};
  const bool has_path = SHGetPathFromIDListW(chosen, path) != FALSE;
  kvx::win32::com::TaskMemFree(chosen);
  if (!has_path) return std::nullopt;
  return FromWide(path);
}

}  // namespace kvx::ui::win32
