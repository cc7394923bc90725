// The patch flow's licence window (Disclaimer) as its controller sees it.
#pragma once

#include "core/text.h"
#include "ui/language_font.h"

namespace kvx::ui {

struct DisclaimerPage {
  text::Text caption;  // also lblDisclaimerTitle
  text::Text text;
  bool in_text_box = false;  // txtDisclaimer shown, lblDisclaimer hidden (else the reverse)
  text::Text agree_text, disagree_text, install_text, cancel_text;
  ControlFont title_font, text_font, option_font, button_font;
};

enum class DisclaimerChoice { kInstall, kCancel, kClosed };

class DisclaimerView {
 public:
  virtual ~DisclaimerView() = default;
  // Modal: shows the page and returns how the user left it. cmdInstall is
  // enabled exactly while InfoAgree is selected.
  virtual DisclaimerChoice Run(const DisclaimerPage& page) = 0;
};

}  // namespace kvx::ui
