// The common frame of the engine's small modal windows: a fixed dialog owned
// by the engine's active window (so it stays out of the taskbar), centred on
// that window or on the screen, with Tab, Enter and Esc handled as in a dialog
// box, and a modal loop that disables the engine's other windows meanwhile.
// Sizes are given in twips (15 per pixel at 96 DPI) and follow the display DPI.
#pragma once

#include "platform/win32/windows_api.h"

#include "platform/win32/small_window.h"

#include "core/text.h"
#include "ui/win32/control_font.h"

namespace kvx::ui::win32 {

class ModalWindow {
 public:
  ModalWindow();
  virtual ~ModalWindow();
  ModalWindow(const ModalWindow&) = delete;
  ModalWindow& operator=(const ModalWindow&) = delete;

 protected:
  // Creates the hidden window with the given client size in pixels.
  bool Create(const wchar_t* class_name, text::TextView title, SIZE client);
  void Destroy();
  HWND window() const { return window_; }
  int dpi() const;
  int Px(int twips) const { return kvx::win32::TwipsToPixels(twips, dpi()); }

  HWND AddControl(const wchar_t* control_class, text::TextView text, DWORD style, int id,
                  const FontHandle& font);
  // Outer size of a window whose client area has this size.
  SIZE FrameSize(SIZE client) const;
  enum class Centre { kOnOwner, kOnScreen };
  // Resizes the window to the client size and centres it on its owner (the
  // work area when the owner is hidden, or when asked), inside the work area.
  void PlaceWindow(SIZE client, Centre centre = Centre::kOnOwner);
  RECT WorkArea() const;

  // Shows the window, activated, the focus on the default control.
  void Show();
  // Shows the window when hidden and runs messages until EndModal or WM_QUIT
  // (which is put back for the caller's loop and returns false). The other
  // windows of the engine are disabled meanwhile.
  bool RunModal();
  void EndModal() { ended_ = true; }

  // Enter answers this control unless another push button has the focus; it
  // also has the focus first.
  void SetDefaultId(int id) { default_id_ = id; }

  // A button (or IDCANCEL for Esc and the close box).
  virtual void OnCommand(int id, int notification) = 0;
  // The close box; Esc by default.
  virtual void OnClose() { OnCommand(IDCANCEL, BN_CLICKED); }
  virtual void OnPaint(HDC dc) {}
  virtual LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT DefaultId() const;

  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  HWND stand_in_owner_ = nullptr;  // hidden owner when no engine window is up
  mutable int dpi_ = 0;  // taken when first needed: most of these windows never show
  int default_id_ = 0;
  HWND focus_ = nullptr;
  bool ended_ = false;
};

}  // namespace kvx::ui::win32
