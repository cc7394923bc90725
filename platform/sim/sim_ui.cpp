/*
 * Records each message box and answers from a script: Answer stores the box, then pops the front
 * of answers, or with none picks the box's first button from the low four flag bits. PumpMessages
 * only counts and calls on_pump.
 */
#include "platform/sim/sim_ui.h"

namespace kvx::sim {

namespace {

namespace mb = platform::message_box;

int FirstButton(uint32_t flags) {
  switch (flags & 0xF) {
    case 2: return 3;                  // Abort, Retry, Ignore
    case 3: case mb::kYesNo: return mb::kResultYes;
    case 5: return 4;                  // Retry, Cancel
    case 6: return mb::kResultCancel;  // Cancel, Try Again, Continue
    default: return mb::kResultOk;
  }
}

}  // namespace

int SimUi::Answer(TextView message, TextView caption, uint32_t flags, bool indirect) {
  // Recorded before answering, so boxes with scripted answers also appear in shown.
  shown.push_back({Text(message), Text(caption), flags, indirect});
  if (answers.empty()) return FirstButton(flags);
  int answer = answers.front();
  answers.pop_front();
  return answer;
}

int SimUi::MessageBox(TextView message, TextView caption, uint32_t flags) {
  return Answer(message, caption, flags, false);
}

int SimUi::MessageBoxIndirect(TextView message, TextView caption, uint32_t flags) {
  return Answer(message, caption, flags, true);
}

void SimUi::PumpMessages() {
  ++pump_count;
  if (on_pump) on_pump();
}

}  // namespace kvx::sim
