#include "ui/win32/modal_window.h"

#include <algorithm>
#include <vector>

#include "platform/win32/small_window.h"
#include "platform/win32/wide.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

BOOL CALLBACK TakeFirstShown(HWND window, LPARAM found) {
  if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The visible, enabled top-level window of this thread that the user works in.
HWND EngineWindow() {
  if (HWND active = GetActiveWindow(); active && IsWindowVisible(active)) return active;
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeFirstShown, reinterpret_cast<LPARAM>(&found));
  return found;
}

struct EnabledWindows {
  HWND modal;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectEnabled(HWND window, LPARAM data) {
  auto* collect = reinterpret_cast<EnabledWindows*>(data);
  if (window != collect->modal && IsWindowEnabled(window)) collect->windows.push_back(window);
  return TRUE;
}

// Every other enabled window of the thread, disabled while the modal window runs.
std::vector<HWND> DisableOtherWindows(HWND modal) {
  EnabledWindows collect{modal, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&collect));
  for (HWND window : collect.windows) EnableWindow(window, FALSE);
  return collect.windows;
}

bool IsPushButton(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  if (lstrcmpiW(name, L"Button") != 0) return false;
  const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

ModalWindow::ModalWindow() = default;

int ModalWindow::dpi() const {
  if (dpi_ == 0) dpi_ = kvx::win32::DisplayDpi();
  return dpi_;
}

ModalWindow::~ModalWindow() { Destroy(); }

bool ModalWindow::Create(const wchar_t* class_name, text::TextView title, SIZE client) {
  Destroy();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  kvx::win32::RegisterStatusWindowClass(instance, class_name, Procedure, IDC_ARROW);
  owner_ = EngineWindow();
  if (!owner_) {
    // An owned window stays out of the taskbar; the stand-in is never shown.
    stand_in_owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      instance, nullptr);
  }
  const SIZE frame = FrameSize(client);
  window_ = CreateWindowExW(kExStyle, class_name, WideArg(title), kStyle, 0, 0, frame.cx, frame.cy,
                            owner_ ? owner_ : stand_in_owner_, nullptr, instance, this);
  return window_ != nullptr;
}

void ModalWindow::Destroy() {
  if (window_) DestroyWindow(window_);
  if (stand_in_owner_) DestroyWindow(stand_in_owner_);
  window_ = stand_in_owner_ = owner_ = nullptr;
}

HWND ModalWindow::AddControl(const wchar_t* control_class, text::TextView text, DWORD style,
                             int id, const FontHandle& font) {
  HWND control = CreateWindowExW(0, control_class, WideArg(text), WS_CHILD | style, 0, 0, 0, 0,
                                 window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  SetControlFont(control, font);
  return control;
}

SIZE ModalWindow::FrameSize(SIZE client) const {
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

RECT ModalWindow::WorkArea() const {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

void ModalWindow::PlaceWindow(SIZE client, Centre centre) {
  const SIZE frame = FrameSize(client);
  const RECT work = WorkArea();
  RECT around = work;
  if (centre == Centre::kOnOwner && owner_ && IsWindowVisible(owner_) && !IsIconic(owner_)) {
    GetWindowRect(owner_, &around);
  }
  int left = around.left + (around.right - around.left - frame.cx) / 2;
  int top = around.top + (around.bottom - around.top - frame.cy) / 2;
  left = std::max<int>(work.left, std::min<int>(left, work.right - frame.cx));
  top = std::max<int>(work.top, std::min<int>(top, work.bottom - frame.cy));
  MoveWindow(window_, left, top, frame.cx, frame.cy, FALSE);
}

void ModalWindow::Show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  focus_ = GetDlgItem(window_, default_id_);
  if (focus_) SetFocus(focus_);
  UpdateWindow(window_);
}

bool ModalWindow::RunModal() {
  if (!IsWindowVisible(window_)) Show();
  const std::vector<HWND> disabled = DisableOtherWindows(window_);
  ended_ = false;
  bool quit = false;
  MSG message;
  while (!ended_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      quit = true;
      break;
    }
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Enabled again before the window goes, so that activation returns to them.
  for (HWND window : disabled) EnableWindow(window, TRUE);
  return !quit;
}

LRESULT ModalWindow::DefaultId() const {
  HWND focus = GetFocus();
  const int id = focus && GetParent(focus) == window_ && IsPushButton(focus)
                     ? GetDlgCtrlID(focus)
                     : default_id_;
  return MAKELRESULT(id, DC_HASDEFID);
}

LRESULT ModalWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case DM_GETDEFID:
      return DefaultId();
    case WM_ACTIVATE:
      // As a dialog box does: the control that had the focus gets it back.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && GetParent(focus) == window_) focus_ = focus;
      } else if (focus_) {
        SetFocus(focus_);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      OnPaint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

LRESULT CALLBACK ModalWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<ModalWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || self->window_ != window) return DefWindowProcW(window, message, wparam, lparam);
  return self->OnMessage(message, wparam, lparam);
}

}  // namespace kvx::ui::win32
