// Reads and drives the controls of a top-level window for the end-to-end
// tests, through the same messages a screen reader or a click would send.
//   uiprobe list TITLE               one line per child control:
//                                    id|class|text|left,top,width,height|visible|enabled|checked
//   uiprobe click TITLE TEXT         clicks the visible control whose text (without '&')
//                                    is TEXT, or whose id is #N; does not wait for the handler
//   uiprobe wait TITLE TEXT SECONDS  waits until such a control is visible and enabled
//   uiprobe type TITLE CLASS TEXT    sets the text of the first visible control of CLASS
//   uiprobe close TITLE              closes the window as its close box would
// Exit code 0 on success, 1 when the window or control is missing, 2 on bad use.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Control {
  HWND window;
  int id;
  std::wstring class_name, text;
  RECT box;
  bool visible, enabled;
  int checked;
};

std::wstring WithoutAmpersands(const std::wstring& text) {
  std::wstring plain;
  for (wchar_t c : text) {
    if (c != L'&') plain += c;
  }
  return plain;
}

BOOL CALLBACK Collect(HWND child, LPARAM list) {
  Control control{};
  control.window = child;
  control.id = GetDlgCtrlID(child);
  wchar_t buffer[1024] = {};
  GetClassNameW(child, buffer, 256);
  control.class_name = buffer;
  const int length = GetWindowTextLengthW(child);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(child, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  control.text = text;
  GetWindowRect(child, &control.box);
  control.visible = IsWindowVisible(child) != FALSE;
  control.enabled = IsWindowEnabled(child) != FALSE;
  control.checked = static_cast<int>(SendMessageW(child, BM_GETCHECK, 0, 0));
  reinterpret_cast<std::vector<Control>*>(list)->push_back(control);
  return TRUE;
}

std::vector<Control> Controls(HWND top) {
  std::vector<Control> list;
  EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&list));
  return list;
}

void PrintUtf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  std::fputs(bytes.c_str(), stdout);
}

// Line breaks (CR LF, CR or LF) become one blank, so a two-line title reads
// as its lines joined.
std::wstring OneLine(const std::wstring& text) {
  std::wstring line;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    line += (c == L'\r' || c == L'\n' || c == L'|') ? L' ' : c;
  }
  return line;
}

int List(HWND top) {
  for (const Control& c : Controls(top)) {
    std::printf("%d|", c.id);
    PrintUtf8(c.class_name + L"|" + OneLine(c.text) + L"|");
    std::printf("%ld,%ld,%ld,%ld|%d|%d|%d\n", c.box.left, c.box.top, c.box.right - c.box.left,
                c.box.bottom - c.box.top, c.visible, c.enabled, c.checked);
  }
  return 0;
}

const Control* Find(const std::vector<Control>& list, const std::wstring& wanted) {
  const bool by_id = !wanted.empty() && wanted[0] == L'#';
  const int id = by_id ? _wtoi(wanted.c_str() + 1) : 0;
  for (const Control& c : list) {
    if (!c.visible) continue;
    if (by_id ? c.id == id : WithoutAmpersands(OneLine(c.text)) == WithoutAmpersands(wanted)) {
      return &c;
    }
  }
  return nullptr;
}

bool IsButton(const Control& c) { return _wcsicmp(c.class_name.c_str(), L"Button") == 0; }

// Buttons take BM_CLICK; anything else (a link drawn as a label) gets a mouse click.
int Click(HWND top, const std::wstring& wanted) {
  const auto list = Controls(top);
  const Control* c = Find(list, wanted);
  if (!c) return 1;
  if (IsButton(*c)) {
    PostMessageW(c->window, BM_CLICK, 0, 0);
  } else {
    const LPARAM centre = MAKELPARAM((c->box.right - c->box.left) / 2, (c->box.bottom - c->box.top) / 2);
    PostMessageW(c->window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(c->window, WM_LBUTTONUP, 0, centre);
  }
  return 0;
}

int Type(HWND top, const std::wstring& class_name, const std::wstring& text) {
  for (const Control& c : Controls(top)) {
    if (c.visible && _wcsicmp(c.class_name.c_str(), class_name.c_str()) == 0) {
      SendMessageW(c.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      return 0;
    }
  }
  return 1;
}

int Wait(const std::wstring& title, const std::wstring& wanted, int seconds) {
  for (int waited = 0; waited <= seconds * 10; ++waited) {
    if (HWND top = FindWindowW(nullptr, title.c_str())) {
      const auto list = Controls(top);
      const Control* c = Find(list, wanted);
      if (c && c->enabled) return 0;
    }
    Sleep(100);
  }
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring command = argv[1], title = argv[2];
  if (command == L"wait" && argc == 5) return Wait(title, argv[3], _wtoi(argv[4]));
  HWND top = FindWindowW(nullptr, title.c_str());
  if (!top) return 1;
  if (command == L"list") return List(top);
  if (command == L"close") return PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
  if (command == L"click" && argc == 4) return Click(top, argv[3]);
  if (command == L"type" && argc == 5) return Type(top, argv[3], argv[4]);
  return 2;
}
