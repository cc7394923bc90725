// Pictures for the engine's windows, decoded by Windows' own imaging
// component (BMP, JPEG, GIF, PNG, ICO): from a file the definition names or
// from a resource of the engine. Every picture comes back as a 32-bit
// top-down DIB section with premultiplied alpha, ready for AlphaBlend-style
// drawing and for stretching to any display scale.
#pragma once

#include "platform/win32/windows_api.h"

#include <vector>

#include "core/text.h"

namespace kvx::ui::win32 {

// Owns one decoded bitmap.
class Picture {
 public:
  Picture() = default;
  explicit Picture(HBITMAP bitmap, int width, int height)
      : bitmap_(bitmap), width_(width), height_(height) {}
  Picture(Picture&& other) noexcept { *this = std::move(other); }
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { Reset(); }

  explicit operator bool() const { return bitmap_ != nullptr; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void Reset();

 private:
  HBITMAP bitmap_ = nullptr;
  int width_ = 0, height_ = 0;
};

// A picture file; when width and height are given it is scaled to them
// (high-quality resampling). Empty when it cannot be read or decoded.
Picture LoadPictureFile(text::TextView path, int width = 0, int height = 0);

// A picture held as a resource of the running program (the raw bytes of a
// PNG, JPEG, GIF or BMP file under `type`, or a BITMAP resource when type is
// RT_BITMAP). Empty when missing or undecodable.
Picture LoadPictureResource(const wchar_t* type, const wchar_t* name, int width = 0,
                            int height = 0);

// The frames of an animated GIF file, each with its delay in milliseconds.
struct AnimationFrames {
  std::vector<Picture> frames;
  std::vector<int> delays_ms;
};
AnimationFrames LoadAnimationFile(text::TextView path, int width = 0, int height = 0);

// Draws the picture into dest, stretched, honouring its alpha.
void DrawPicture(HDC dc, const Picture& picture, const RECT& dest);

}  // namespace kvx::ui::win32
