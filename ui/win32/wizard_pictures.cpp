/*
 * Loads the left strip and the small picture, preferring the named file and recording each file
 * that fails before falling back to the built-in resource. It also holds the animation's frames
 * and steps through them, one per timer tick.
 */
#include "ui/win32/wizard_pictures.h"

#include <algorithm>

#include "platform/win32/wide.h"

namespace kvx::ui::win32 {
namespace {

// The strips are bitmaps, except the JPEG one of the picture-style types.
Picture LoadBuiltIn(text::TextView name, SIZE size) {
  kvx::win32::WideArg wide_name(name);
  Picture picture = LoadPictureResource(RT_BITMAP, wide_name, size.cx, size.cy);
  // The same resource name is tried first as a bitmap and then under the JPEG resource type.
  if (!picture) picture = LoadPictureResource(L"JPEG", wide_name, size.cx, size.cy);
  return picture;
}

}  // namespace

Picture WizardPictures::LoadOne(text::TextView file, text::TextView resource, SIZE size) {
  if (!file.empty()) {
    Picture picture = LoadPictureFile(file, size.cx, size.cy);
    if (picture) return picture;
    // A file that fails is logged, and the built-in picture is still loaded in its place.
    failures_.emplace_back(file);
  }
  return LoadBuiltIn(resource, size);
}

void WizardPictures::Load(const WizardLook& look, SIZE left_size, SIZE small_size) {
  // Cleared first, so the failures describe only the latest Load.
  failures_.clear();
  left_ = LoadOne(look.left_file, look.left_resource, left_size);
  small_ = LoadOne(look.small_file, look.small_resource, small_size);
}

bool Animation::Load(text::TextView file) {
  frames_ = LoadAnimationFile(file);
  current_ = 0;
  return loaded();
}

int Animation::Advance() {
  if (!loaded()) return 0;
  // Wraps back to frame 0 after the last frame.
  current_ = (current_ + 1) % frames_.frames.size();
  // Returns the new frame's delay, raised to at least 20 ms so a zero or tiny delay cannot make
  // the timer fire constantly.
  return std::max(20, delay_ms());
}

}  // namespace kvx::ui::win32
