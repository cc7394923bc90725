// Local time in the user's formats, ticks, sleep and random numbers.
#pragma once

#include "platform/clock.h"

namespace kvx::win32 {

class Win32Clock final : public platform::Clock {
 public:
  platform::LocalTime Now() override;
  text::Text FormatDateTime(const platform::LocalTime& time) override;
  uint64_t TickCount() override;
  void Sleep(uint32_t milliseconds) override;
  uint32_t Random() override;
};

}  // namespace kvx::win32
