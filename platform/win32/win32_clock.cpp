/*
 * Implements the clock on Win32: local time, formatting in the user's short date and time formats,
 * a millisecond tick count, sleeping, and 32-bit random values. The tick count prefers
 * GetTickCount64 when kernel32 has it, and random values come from RtlGenRandom with a tick-based
 * fallback.
 */
#include "platform/win32/win32_clock.h"

#include "platform/win32/windows_api.h"

#include <ntsecapi.h>

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

// Each field is narrowed to a WORD, as SYSTEMTIME stores it.
SYSTEMTIME ToSystemTime(const platform::LocalTime& time) {
  SYSTEMTIME system{};
  system.wYear = static_cast<WORD>(time.year);
  system.wMonth = static_cast<WORD>(time.month);
  system.wDay = static_cast<WORD>(time.day);
  system.wDayOfWeek = static_cast<WORD>(time.day_of_week);
  system.wHour = static_cast<WORD>(time.hour);
  system.wMinute = static_cast<WORD>(time.minute);
  system.wSecond = static_cast<WORD>(time.second);
  system.wMilliseconds = static_cast<WORD>(time.milliseconds);
  return system;
}

}  // namespace

platform::LocalTime Win32Clock::Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The values follow LocalTime's member order, which puts the day of the week last, unlike
  // SYSTEMTIME.
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
          now.wMilliseconds, now.wDayOfWeek};
}

text::Text Win32Clock::FormatDateTime(const platform::LocalTime& time) {
  SYSTEMTIME system = ToSystemTime(time);
  wchar_t date[128], clock[128];
  // The 128-unit buffers bound each part; a part that does not fit returns 0 and is left empty. A
  // 10-character date returns 11, so 10 units are kept.
  int date_length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &system, nullptr, date, 128);
  int clock_length = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &system, nullptr, clock, 128);
  // Both counts include the NUL; 0 means failure.
  return FromWide(date, date_length > 0 ? date_length - 1 : 0) + u" " +
         FromWide(clock, clock_length > 0 ? clock_length - 1 : 0);
}

// GetTickCount64 arrived with Windows Vista.
uint64_t Win32Clock::TickCount() {
  using TickCount64 = ULONGLONG(WINAPI*)();
  static const auto tick_count_64 = SystemProc<TickCount64>(L"kernel32.dll", "GetTickCount64");
  // Without GetTickCount64, the 32-bit count wraps after about 49.7 days.
  return tick_count_64 ? tick_count_64() : GetTickCount();
}

void Win32Clock::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

uint32_t Win32Clock::Random() {
  uint32_t value = 0;
  // When RtlGenRandom fails, the value is derived from the tick count instead.
  if (!RtlGenRandom(&value, sizeof value)) value = GetTickCount() * 2654435761u;
  return value;
}

}  // namespace kvx::win32
