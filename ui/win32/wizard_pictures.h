// The wizard's pictures: the left strip and the small picture, each from the
// setup folder's file when the look names one and it can be read, else the
// built-in resource; decoded at the size they are shown. And the animated
// picture's frames.
#pragma once

#include "platform/win32/windows_api.h"

#include <vector>

#include "ui/win32/picture_loader.h"
#include "ui/wizard_view.h"

namespace kvx::ui::win32 {

class WizardPictures {
 public:
  // (Re)decodes both pictures at the given pixel sizes.
  void Load(const WizardLook& look, SIZE left_size, SIZE small_size);
  const Picture& left() const { return left_; }
  const Picture& small() const { return small_; }
  // The picture files that could not be read, for the install log.
  const std::vector<text::Text>& failures() const { return failures_; }

 private:
  Picture LoadOne(text::TextView file, text::TextView resource, SIZE size);

  Picture left_, small_;
  std::vector<text::Text> failures_;
};

// The frames of the animated picture, advanced by the window's timer.
class Animation {
 public:
  bool Load(text::TextView file);  // false when the file holds no frame
  bool loaded() const { return !frames_.frames.empty(); }
  const Picture& frame() const { return frames_.frames[current_]; }
  // Moves to the next frame; returns how long it stays (milliseconds).
  int Advance();
  int delay_ms() const { return frames_.delays_ms[current_]; }

 private:
  AnimationFrames frames_;
  size_t current_ = 0;
};

}  // namespace kvx::ui::win32
