// Ticks and local time.
#include "tests/contract/contract.h"

namespace kvx::contract {

namespace {

void TicksAdvanceOverSleep(CaseContext& c) {
  const uint64_t before = c.platform.clock.TickCount();
  c.platform.clock.Sleep(50);
  const uint64_t after = c.platform.clock.TickCount();
  c.check.True(after >= before + 40, "at least the sleep's time passed (timer resolution 16 ms)");
  c.check.True(after < before + 5000, "not far more");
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
