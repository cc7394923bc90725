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
  uint64_t TakeWaiting();  // 0 when the thread is to end; called under the lock

  // The semaphore and the event are signalled only for a thread that sleeps
  // on them: while copies keep coming, no copy costs a kernel call for its
  // handoff (each is a server round trip under Wine).
  CRITICAL_SECTION lock_;
  HANDLE queued_ = nullptr;    // semaphore: wakes a sleeping copy thread
  HANDLE finished_ = nullptr;  // auto-reset event: wakes the waiting install thread
  HANDLE threads_[2] = {nullptr, nullptr};
  int sleeping_ = 0;           // copy threads waiting on queued_ and not yet woken
  bool finish_waiting_ = false;
  bool threads_started_ = false;
  bool stopping_ = false;
  std::deque<uint64_t> waiting_;
  std::map<uint64_t, Copy> copies_;
  uint64_t next_ticket_ = 1;
};

}  // namespace kvx::win32
