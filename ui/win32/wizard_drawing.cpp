#include "ui/win32/wizard_drawing.h"

#include <algorithm>
#include <vector>

namespace kvx::ui::win32 {
namespace {

constexpr COLORREF kButtonTop = RGB(74, 132, 206);
constexpr COLORREF kButtonPressed = RGB(36, 86, 158);
constexpr COLORREF kButtonRim = RGB(28, 66, 126);
constexpr COLORREF kDisabledFace = RGB(214, 218, 224);
constexpr COLORREF kDisabledGlyph = RGB(160, 164, 170);
constexpr COLORREF kFolderRim = RGB(196, 206, 222);

text::Text WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(window, buffer.data(), length + 1);
  buffer.resize(static_cast<size_t>(length));
  return text::Text(buffer.begin(), buffer.end());
}

void FillSolid(HDC dc, const RECT& box, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

// Points of a glyph on a 16 x 16 grid, placed in `box`.
POINT GridPoint(const RECT& box, int x, int y) {
  const int side = std::min(box.right - box.left, box.bottom - box.top);
  const int left = box.left + (box.right - box.left - side) / 2;
  const int top = box.top + (box.bottom - box.top - side) / 2;
  return POINT{left + MulDiv(x, side, 16), top + MulDiv(y, side, 16)};
}

void FillPolygon(HDC dc, const RECT& box, std::initializer_list<POINT> grid, COLORREF colour) {
  std::vector<POINT> points;
  for (POINT point : grid) points.push_back(GridPoint(box, point.x, point.y));
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old_brush = SelectObject(dc, brush), old_pen = SelectObject(dc, pen);
  Polygon(dc, points.data(), static_cast<int>(points.size()));
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void StrokeLines(HDC dc, const RECT& box, std::initializer_list<POINT> grid, COLORREF colour,
                 bool joined) {
  const int side = std::min(box.right - box.left, box.bottom - box.top);
  HPEN pen = CreatePen(PS_SOLID, std::max(2, side / 7), colour);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  std::vector<POINT> points;
  for (POINT point : grid) points.push_back(GridPoint(box, point.x, point.y));
  if (joined) {
    Polyline(dc, points.data(), static_cast<int>(points.size()));
  } else {
    for (size_t index = 0; index + 1 < points.size(); index += 2) {
      Polyline(dc, &points[index], 2);
    }
  }
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void DrawGlyph(HDC dc, const RECT& box, ButtonGlyph glyph, COLORREF colour) {
  switch (glyph) {
    case ButtonGlyph::kNext:
      FillPolygon(dc, box, {{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}}, colour);
      break;
    case ButtonGlyph::kBack:
      FillPolygon(dc, box, {{14, 6}, {8, 6}, {8, 2}, {2, 8}, {8, 14}, {8, 10}, {14, 10}}, colour);
      break;
    case ButtonGlyph::kCancel:
      StrokeLines(dc, box, {{4, 4}, {12, 12}, {12, 4}, {4, 12}}, colour, false);
      break;
    case ButtonGlyph::kFinish:
      StrokeLines(dc, box, {{3, 8}, {6, 12}, {13, 4}}, colour, true);
      break;
    case ButtonGlyph::kAbout:
      FillPolygon(dc, box, {{7, 3}, {9, 3}, {9, 5}, {7, 5}}, colour);
      FillPolygon(dc, box, {{7, 7}, {9, 7}, {9, 13}, {7, 13}}, colour);
      break;
  }
}

}  // namespace

void DrawPictureButton(const DRAWITEMSTRUCT& item, PictureButtonLook look) {
  HDC dc = item.hDC;
  RECT box = item.rcItem;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  FillSolid(dc, box, GetSysColor(COLOR_BTNFACE));
  if (disabled && look.flat_when_disabled) {
    // Flat: no frame and no face, only a faint glyph.
  } else {
    const COLORREF face = disabled ? kDisabledFace : pressed ? kButtonPressed : kButtonTop;
    HBRUSH brush = CreateSolidBrush(face);
    HPEN pen = CreatePen(PS_SOLID, 1, disabled ? kDisabledGlyph : kButtonRim);
    HGDIOBJ old_brush = SelectObject(dc, brush), old_pen = SelectObject(dc, pen);
    const int round = std::max<int>(4, (box.bottom - box.top) / 4);
    RoundRect(dc, box.left, box.top, box.right, box.bottom, round, round);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
  RECT glyph_box = box;
  const int inset = static_cast<int>(box.bottom - box.top) / 5;
  InflateRect(&glyph_box, -inset, -inset);
  if (pressed) OffsetRect(&glyph_box, 1, 1);
  DrawGlyph(dc, glyph_box, look.glyph, disabled ? kDisabledGlyph : RGB(255, 255, 255));
  // A solid white frame: a dotted focus frame all but vanishes on the blue face.
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT focus = box;
    const int thickness = std::max<int>(1, (box.bottom - box.top) / 15);
    InflateRect(&focus, -2 * thickness - 1, -2 * thickness - 1);
    HBRUSH white = CreateSolidBrush(disabled ? kDisabledGlyph : RGB(255, 255, 255));
    for (int ring = 0; ring < thickness; ++ring) {
      FrameRect(dc, &focus, white);
      InflateRect(&focus, -1, -1);
    }
    DeleteObject(white);
  }
}

void DrawLinkButton(const DRAWITEMSTRUCT& item, HFONT font) {
  HDC dc = item.hDC;
  FillSolid(dc, item.rcItem, kPanelColour);
  const text::Text caption = WindowText(item.hwndItem);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, (item.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : kLinkColour);
  RECT text_box = item.rcItem;
  DrawTextW(dc, reinterpret_cast<const wchar_t*>(caption.c_str()), -1, &text_box,
            DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT measured = item.rcItem;
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(caption.c_str()), -1, &measured,
              DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    RECT focus{item.rcItem.right - (measured.right - measured.left) - 2, item.rcItem.top,
               item.rcItem.right, item.rcItem.bottom};
    SetTextColor(dc, RGB(0, 0, 0));
    DrawFocusRect(dc, &focus);
  }
  SelectObject(dc, old_font);
}

void DrawFolderLabel(const DRAWITEMSTRUCT& item, HFONT font, int padding) {
  HDC dc = item.hDC;
  FillSolid(dc, item.rcItem, kFolderFieldColour);
  HBRUSH rim = CreateSolidBrush(kFolderRim);
  FrameRect(dc, &item.rcItem, rim);
  DeleteObject(rim);
  text::Text path = WindowText(item.hwndItem);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT text_box = item.rcItem;
  InflateRect(&text_box, -padding, 0);
  DrawTextW(dc, reinterpret_cast<const wchar_t*>(path.c_str()), -1, &text_box,
            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  SelectObject(dc, old_font);
}

void DrawClassicProgress(const DRAWITEMSTRUCT& item, int percent, int block_width) {
  HDC dc = item.hDC;
  RECT track = item.rcItem;
  FillSolid(dc, track, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &track, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  InflateRect(&track, -1, -1);
  const int width = track.right - track.left;
  const int filled = MulDiv(width, std::clamp(percent, 0, 100), 100);
  const int gap = std::max(1, block_width / 4);
  for (int x = 0; x + block_width <= filled; x += block_width + gap) {
    RECT block{track.left + x, track.top, track.left + x + block_width, track.bottom};
    FillSolid(dc, block, GetSysColor(COLOR_HIGHLIGHT));
  }
}

}  // namespace kvx::ui::win32
