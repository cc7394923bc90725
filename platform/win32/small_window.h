// Pieces the engine's and the uninstaller's small status windows share.
#pragma once

#include "platform/win32/windows_api.h"

#include "core/text.h"

namespace kvx::win32 {

// A window class with the dialog face colour and the program's icon; a second
// registration of the same class fails harmlessly.
void RegisterStatusWindowClass(HINSTANCE instance, const wchar_t* class_name, WNDPROC procedure,
                               const wchar_t* cursor);

// Pixels per logical inch of the display (96 when it cannot be read).
int DisplayDpi();

// Designed sizes are twips (1440 per inch, 15 per pixel at 96 DPI).
inline int TwipsToPixels(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

// The system's message-box font, so a window reads like the boxes around it.
HFONT MessageBoxFont(bool bold);

// The extent of a text drawn in `font` with DrawText's `format`, wrapped at
// `width` when the format breaks words.
SIZE MeasureText(HWND window, HFONT font, text::TextView text, int width, UINT format);

}  // namespace kvx::win32
