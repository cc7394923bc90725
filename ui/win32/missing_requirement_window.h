// frmMissingRequirement1 as a real window: the title line in dark red, the
// first line in bold, the other lines on a white area, one action button
// (web page or download/install, with the elevation shield when asked) and
// Cancel. While included installers run the buttons are hidden and the
// cursor is the hourglass.
#pragma once

#include "core/engine_context.h"
#include "ui/missing_requirement_look.h"
#include "ui/missing_requirement_view.h"
#include "ui/win32/modal_window.h"

namespace kvx::ui::win32 {

class MissingRequirementWindow final : public ModalWindow, public MissingRequirementView {
 public:
  explicit MissingRequirementWindow(const EngineContext& context) : context_(context) {}

  void Show(const MissingRequirementScreen& screen) override;
  void ShowInstalling(text::TextView line2) override;
  void EndInstalling() override;
  MissingRequirementButton WaitForButton() override;
  void Close() override;

 private:
  void CreateControls(const MissingRequirementScreen& screen);
  SIZE Layout(const MissingRequirementScreen& screen);
  int LabelHeight(HWND label, HFONT font, int width) const;
  void OnCommand(int id, int notification) override;
  void OnClose() override;
  void OnPaint(HDC dc) override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  const EngineContext& context_;
  MissingRequirementLook look_;
  FontHandle title_font_, line1_font_, lines_font_, action_font_, cancel_font_;
  HWND title_ = nullptr, line1_ = nullptr, line2_ = nullptr, line3_ = nullptr;
  HWND webpage_ = nullptr, install_ = nullptr, cancel_ = nullptr;
  RECT white_area_{};
  HBRUSH white_brush_ = nullptr;
  bool busy_ = false;
  MissingRequirementButton pressed_ = MissingRequirementButton::kCloseBox;
};

}  // namespace kvx::ui::win32
