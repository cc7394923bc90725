// peak_memory PROGRAM [ARGUMENTS...]: runs the program, waits for it, prints
// "peak-kib <n>" (the largest working set it reached) and ends with its exit
// code. The peak is read while the program runs, because a process that has
// ended may no longer report its counters.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  for (wchar_t c : argument) quoted += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
  return quoted + L"\"";
}

SIZE_T PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  return GetProcessMemoryInfo(process, &counters, sizeof(counters)) ? counters.PeakWorkingSetSize : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peak_memory PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  std::wstring command = Quoted(argv[1]);
  for (int i = 2; i < argc; ++i) command += L" " + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    std::fprintf(stderr, "peak_memory: the program did not start (error %lu)\n", GetLastError());
    return 2;
  }
  SIZE_T peak = 0;
  while (WaitForSingleObject(started.hProcess, 10) == WAIT_TIMEOUT) {
    peak = std::max(peak, PeakWorkingSet(started.hProcess));
  }
  peak = std::max(peak, PeakWorkingSet(started.hProcess));
  DWORD exit_code = 0;
  GetExitCodeProcess(started.hProcess, &exit_code);
  std::printf("peak-kib %lu\n", static_cast<unsigned long>(peak / 1024));
  return static_cast<int>(exit_code);
}
