// frmWizard1 as a real window: the left picture strip, the small picture, the
// white panel with the page's texts and controls, and the button bar. It
// renders whatever WizardPage the controller hands it and reports the user's
// actions through WizardEvents from its own message loop.
#pragma once

#include "platform/win32/windows_api.h"

#include <array>

#include "ui/win32/base_window.h"
#include "ui/win32/taskbar_progress.h"
#include "ui/win32/wizard_controls.h"
#include "ui/win32/wizard_fonts.h"
#include "ui/win32/wizard_pictures.h"
#include "ui/wizard_view.h"

namespace kvx::ui::win32 {

class WizardWindow final : public WizardView, public BaseWindow<WizardWindow> {
 public:
  WizardWindow() = default;
  ~WizardWindow() override { Close(); }

  void Open(const WizardLook& look) override;
  void Render(const WizardPage& page) override;
  void Show() override;
  void Hide() override;
  void SetProgress(WizardProgressStyle style, int value) override;
  void Run(WizardEvents& events) override;
  void Close() override;
  std::vector<text::Text> PictureFailures() const override { return pictures_.failures(); }

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  // Where the painted parts of the window are, from the last layout.
  struct PaintedParts {
    RECT left{}, small{}, panel{};
    int bar_top = 0;
  };

  HWND Control(WizardControl id) const { return controls_[IndexOf(id)]; }
  bool Shown(WizardControl id) const { return shown_[IndexOf(id)]; }

  // wizard_window_render.cpp
  void ApplyTexts();
  void ApplyStates();
  void ApplyVisibility();
  void DecideVisibility();
  void UpdateAnimation();
  void KeepFocusUsable();
  WizardControl DefaultButton() const;

  // wizard_window_layout.cpp
  void Layout();
  void ApplyFonts();
  void ResizeClient(int width, int height);
  void Centre();
  void Paint(HDC dc);

  // wizard_window.cpp
  void OnCommand(int id);
  void OnCheckBox(WizardControl id);
  bool OnDrawItem(const DRAWITEMSTRUCT& item);
  LRESULT OnPanelColour(HDC dc, HWND control);
  void OnDpiChanged(int dpi, const RECT& suggested);
  bool OnSetCursor(HWND under);
  void AddAboutMenu();
  void CreateTooltips();
  bool TakeHiddenKey(const MSG& message);
  template <class Call>
  void Notify(Call call);

  WizardLook look_;
  WizardPage page_;
  bool open_ = false;
  bool centred_ = false;
  int dpi_ = 96;
  std::array<HWND, kWizardControlCount> controls_{};
  std::array<bool, kWizardControlCount> shown_{};
  WizardFonts fonts_;
  WizardPictures pictures_;
  SIZE left_size_{}, small_size_{};
  Animation animation_;
  bool animating_ = false;
  int classic_percent_ = 0;
  TaskbarProgress taskbar_;
  HWND tooltip_ = nullptr;
  HBRUSH panel_brush_ = nullptr;
  PaintedParts parts_;
  WizardEvents* events_ = nullptr;
};

}  // namespace kvx::ui::win32
