// The wizard's self-drawn controls: the picture buttons with their glyphs,
// the "Change" link, the folder label and the classic progress bar.
#pragma once

#include "platform/win32/windows_api.h"

#include "core/text.h"

namespace kvx::ui::win32 {

enum class ButtonGlyph { kNext, kBack, kCancel, kFinish, kAbout };

struct PictureButtonLook {
  ButtonGlyph glyph;
  bool flat_when_disabled;  // WIZARD2: a disabled button loses its frame
};

void DrawPictureButton(const DRAWITEMSTRUCT& item, PictureButtonLook look);

// Underlined blue text on the panel, with a focus frame when focused.
void DrawLinkButton(const DRAWITEMSTRUCT& item, HFONT font);

// The chosen folder on a light field; a path too long for the field loses
// its middle to an ellipsis, the label's own text stays whole.
void DrawFolderLabel(const DRAWITEMSTRUCT& item, HFONT font, int padding);

// A sunken track filled with blocks up to `percent` (0 to 100).
void DrawClassicProgress(const DRAWITEMSTRUCT& item, int percent, int block_width);

// The panel's colours.
constexpr COLORREF kPanelColour = RGB(255, 255, 255);
constexpr COLORREF kLinkColour = RGB(0, 84, 166);
constexpr COLORREF kFolderFieldColour = RGB(238, 242, 248);

}  // namespace kvx::ui::win32
