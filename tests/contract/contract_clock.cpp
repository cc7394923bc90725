// Ticks and local time.
#include "tests/contract/contract.h"

namespace kvx::contract {

namespace {

// A loaded machine may wake a sleeper late or tick coarsely: the ticks must
// never run backwards and must pass 40 ms within a few sleeps, not on the first.
void TicksAdvanceOverSleep(CaseContext& c) {
  const uint64_t before = c.platform.clock.TickCount();
  uint64_t after = before;
  for (int sleeps = 0; sleeps < 100 && after < before + 40; ++sleeps) {
    c.platform.clock.Sleep(50);
    const uint64_t now = c.platform.clock.TickCount();
    c.check.True(now >= after, "ticks never run backwards");
    after = now;
  }
  c.check.True(after >= before + 40, "the ticks pass the slept time");
}

void LocalTimeInRange(CaseContext& c) {
  const platform::LocalTime now = c.platform.clock.Now();
  c.check.True(now.year >= 2000 && now.month >= 1 && now.month <= 12 && now.day >= 1 &&
                   now.day <= 31 && now.hour < 24 && now.minute < 60 && now.second < 60 &&
                   now.day_of_week >= 0 && now.day_of_week < 7,
               "fields in range");
}

constexpr ContractCase kCases[] = {
    {"ticks_advance_over_sleep", TicksAdvanceOverSleep},
    {"local_time_in_range", LocalTimeInRange},
};

}  // namespace

std::span<const ContractCase> ClockCases() { return kCases; }

}  // namespace kvx::contract
