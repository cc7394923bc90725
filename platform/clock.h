// Time as the engine sees it: local time in the user's own formats, ticks, sleep.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace kvx::platform {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  int day_of_week = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // The user's regional short date, a blank and the long time.
  virtual text::Text FormatDateTime(const LocalTime& time) = 0;
  virtual uint64_t TickCount() = 0;  // milliseconds
  virtual void Sleep(uint32_t milliseconds) = 0;
  virtual uint32_t Random() = 0;
};

}  // namespace kvx::platform
