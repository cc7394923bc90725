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
};

bool IsFullPath(text::TextView path) {
  const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
  return drive || (path.size() > 2 && path[0] == u'\\' && path[1] == u'\\');
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lparam, LPARAM data) {
  auto* state = reinterpret_cast<BrowseState*>(data);
  if (message == BFFM_INITIALIZED) {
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
  if (!chosen) return state.typed;
  wchar_t path[MAX_PATH] = {};
  const bool has_path = SHGetPathFromIDListW(chosen, path) != FALSE;
  CoTaskMemFree(chosen);
  if (!has_path) return std::nullopt;
  return FromWide(path);
}

}  // namespace kvx::ui::win32
