// Copies made by two threads of their own while the install thread goes on
// deciding and recording the next files: a copy of a small file spends most
// of its time waiting on the system, and two copies overlap well.
#pragma once

#include "platform/win32/windows_api.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/file_system.h"

namespace kvx::win32 {

class CopyThreads {
 public:
  CopyThreads();
  ~CopyThreads();  // waits for every copy under way
  CopyThreads(const CopyThreads&) = delete;
  CopyThreads& operator=(const CopyThreads&) = delete;

  uint64_t Start(std::wstring source, std::wstring target);
  // 87 for a ticket that was never started or is already finished.
  platform::WinError Finish(uint64_t ticket);

 private:
  struct Copy {
    std::wstring source, target;
    bool done = false;
    platform::WinError result = 0;
  };
  static DWORD WINAPI ThreadMain(void* self);
  void Work();
  bool StartThreads();

  CRITICAL_SECTION lock_;
  HANDLE queued_ = nullptr;    // semaphore: one count per copy waiting for a thread
  HANDLE finished_ = nullptr;  // auto-reset event: some copy has just finished
  HANDLE threads_[2] = {nullptr, nullptr};
  bool threads_started_ = false;
  bool stopping_ = false;
  std::deque<uint64_t> waiting_;
  std::map<uint64_t, Copy> copies_;
  uint64_t next_ticket_ = 1;
};

}  // namespace kvx::win32
