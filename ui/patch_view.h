// The patch window (Patch1) as its controller sees it: the controller decides
// every text and which controls show, and hands the view one PatchPage to
// render after each change. The view tells the controller what the user did
// through PatchEvents. Unattended runs have no view.
#pragma once

#include "core/text.h"
#include "ui/language_font.h"

namespace kvx::ui {

struct PatchPage {
  text::Text caption;  // also lblPatchTitle
  bool description_title_visible = true;
  text::Text description_title;  // lblPatchDescriptionTitle
  bool description_title_underlined = true;
  bool info_visible = true;
  text::Text info;  // lblPatchInfo
  bool instructions_visible = true;
  text::Text instructions;  // lblPatchInstructions
  // cmdPatchNext; when hidden, cmdPatchCancel stands in its place.
  bool next_visible = true;
  text::Text next_text, cancel_text;
  bool busy = false;  // hourglass cursor while the patch is applied
  ControlFont title_font, label_font, button_font;
};

// What the user did; the view calls these from its message loop.
class PatchEvents {
 public:
  virtual ~PatchEvents() = default;
  virtual void OnNext() = 0;
  virtual void OnCancel() = 0;
  // The close box (also Alt+F4 and the system menu). The window never closes
  // itself for it: the controller either ends the run or ignores it.
  virtual void OnCloseBox() = 0;
  // The window became the active window.
  virtual void OnActivate() = 0;
  // Alt + function key (11 or 12).
  virtual void OnHiddenKey(int function_key) = 0;
};

class PatchView {
 public:
  virtual ~PatchView() = default;
  // Creates the window when needed and shows the page's texts in it.
  virtual void Render(const PatchPage& page) = 0;
  virtual void Show() = 0;
  // Runs the window's message loop; the run ends inside an event (EndSetup).
  virtual void Run(PatchEvents& events) = 0;
  virtual void Close() = 0;
};

}  // namespace kvx::ui
