// A clock that only moves when told: a settable local time, ticks that advance
// by Sleep and an optional step per reading, and a seeded random sequence.
#pragma once

#include "platform/clock.h"

namespace kvx::sim {

class SimClock : public platform::Clock {
 public:
  platform::LocalTime now{2026, 3, 14, 9, 26, 53, 0, 6};  // a Saturday
  uint64_t ticks = 1000;
  uint32_t tick_step = 0;      // added after every TickCount reading
  uint64_t slept_total = 0;    // milliseconds of all Sleep calls
  uint32_t random_state = 12345;

  platform::LocalTime Now() override { return now; }
  // US English: "3/14/2026 9:26:53 AM".
  text::Text FormatDateTime(const platform::LocalTime& time) override;
  uint64_t TickCount() override;
  void Sleep(uint32_t milliseconds) override;
  uint32_t Random() override;
};

}  // namespace kvx::sim
