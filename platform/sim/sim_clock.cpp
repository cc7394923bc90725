#include "platform/sim/sim_clock.h"

namespace kvx::sim {

namespace {

text::Text TwoDigits(int value) {
  text::Text digits = text::FromInt(value);
  return digits.size() < 2 ? u"0" + digits : digits;
}

}  // namespace

text::Text SimClock::FormatDateTime(const platform::LocalTime& time) {
  int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  return text::FromInt(time.month) + u"/" + text::FromInt(time.day) + u"/" +
         text::FromInt(time.year) + u" " + text::FromInt(hour12) + u":" +
         TwoDigits(time.minute) + u":" + TwoDigits(time.second) +
         (time.hour < 12 ? u" AM" : u" PM");
}

uint64_t SimClock::TickCount() {
  uint64_t reading = ticks;
  ticks += tick_step;
  return reading;
}

void SimClock::Sleep(uint32_t milliseconds) {
  ticks += milliseconds;
  slept_total += milliseconds;
}

// xorshift32: deterministic, never zero from a non-zero seed.
uint32_t SimClock::Random() {
  if (random_state == 0) random_state = 1;
  random_state ^= random_state << 13;
  random_state ^= random_state >> 17;
  random_state ^= random_state << 5;
  return random_state;
}

}  // namespace kvx::sim
