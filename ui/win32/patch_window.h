// Patch1 as a real window: the program's icon and the patch's name at the
// top, the description title, the patch information and the instructions,
// and the Apply/Close buttons. It renders whatever PatchPage the controller
// hands it and reports the user's actions through PatchEvents from its own
// message loop.
#pragma once

#include "platform/win32/windows_api.h"

#include "ui/patch_view.h"
#include "ui/win32/base_window.h"
#include "ui/win32/control_font.h"

namespace kvx::ui::win32 {

// Control identifiers, named as the window's controls are.
enum class PatchControl : int {
  imgPatchIcon = 501,
  lblPatchTitle,
  lblPatchDescriptionTitle,
  lblPatchInfo,
  lblPatchInstructions,
  cmdPatchNext,
  cmdPatchCancel,
};

class PatchWindow final : public PatchView, public BaseWindow<PatchWindow> {
 public:
  PatchWindow() = default;
  ~PatchWindow() override { Close(); }

  void Render(const PatchPage& page) override;
  void Show() override;
  void Run(PatchEvents& events) override;
  void Close() override;

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  HWND Control(PatchControl id) const;
  int Px(int twips) const;

  // patch_window_layout.cpp
  bool Open();
  void CreateControls();
  void CreateFonts();
  void ApplyTexts();
  void Layout();
  int PlaceLabel(PatchControl id, HFONT font, const text::Text& value, bool visible, int top,
                 int left, int width);
  void PlaceButtons(SIZE client);
  void Centre();

  // patch_window.cpp
  void OnCommand(int id);
  template <class Call>
  void Notify(Call call);

  PatchPage page_;
  bool open_ = false;
  bool centred_ = false;
  int dpi_ = 96;
  FontHandle title_font_, heading_font_, plain_heading_font_, label_font_, button_font_;
  PatchEvents* events_ = nullptr;
};

}  // namespace kvx::ui::win32
