// Message boxes answered from a script and recorded; message pumping counted.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui.h"

namespace kvx::sim {

using text::Text;
using text::TextView;

class SimUi : public platform::Ui {
 public:
  struct Shown {
    Text message;
    Text caption;
    uint32_t flags = 0;
    bool indirect = false;
  };

  std::vector<Shown> shown;
  // Answers for the next boxes, in order; when empty a box answers with its
  // first button (OK, Yes, Abort, Retry...).
  std::deque<int> answers;
  int pump_count = 0;
  int init_common_controls_count = 0;
  int ghosting_disabled_count = 0;
  std::function<void()> on_pump;  // lets a test act "while" a long operation runs

  int MessageBox(TextView message, TextView caption, uint32_t flags) override;
  int MessageBoxIndirect(TextView message, TextView caption, uint32_t flags) override;
  void InitCommonControls() override { ++init_common_controls_count; }
  void PumpMessages() override;
  void DisableWindowGhosting() override { ++ghosting_disabled_count; }

 private:
  int Answer(TextView message, TextView caption, uint32_t flags, bool indirect);
};

}  // namespace kvx::sim
