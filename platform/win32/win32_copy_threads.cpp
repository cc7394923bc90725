/*
 * Runs file copies on two worker threads. Start stores a Copy under a new ticket in copies_ and
 * queues the ticket in waiting_. A worker takes the ticket in TakeWaiting, copies outside the
 * lock, then marks the Copy done with its result. Finish waits for that, returns the result and
 * erases the entry. Every shared field is read and written under lock_. Tickets start at 1, so
 * TakeWaiting can use 0 to tell a worker to stop.
 */
#include "platform/win32/win32_copy_threads.h"

#include <utility>

#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

// Holds lock_ for the scope, so every early return inside Work, Start and Finish leaves it.
class Locked {
 public:
  explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
  ~Locked() { LeaveCriticalSection(&lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  CRITICAL_SECTION& lock_;
};

}  // namespace

CopyThreads::CopyThreads() {
  InitializeCriticalSection(&lock_);
  // Starts with no count; each release wakes one sleeping worker.
  queued_ = CreateSemaphoreW(nullptr, 0, 0x7fffffff, nullptr);
  // Auto-reset: a single wait consumes each signal.
  finished_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

CopyThreads::~CopyThreads() {
  {
    Locked locked(lock_);
    stopping_ = true;
    // Wakes every sleeping worker. Each one still drains waiting_ before it sees stopping_ and
    // ends, so queued copies are made before the threads are joined.
    if (sleeping_ > 0) ReleaseSemaphore(queued_, sleeping_, nullptr);
    sleeping_ = 0;
  }
  for (HANDLE thread : threads_) {
    if (!thread) continue;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  if (queued_) CloseHandle(queued_);
  if (finished_) CloseHandle(finished_);
  DeleteCriticalSection(&lock_);
}

DWORD WINAPI CopyThreads::ThreadMain(void* self) {
  static_cast<CopyThreads*>(self)->Work();
  return 0;
}

// The threads begin with the first copy; a run that copies nothing never has them.
bool CopyThreads::StartThreads() {
  // Later calls repeat the first outcome, which depends only on whether the first thread was
  // created.
  if (threads_started_) return threads_[0] != nullptr;
  threads_started_ = true;
  if (!queued_ || !finished_) return false;
  // Both threads run Work on this object; a failed second thread leaves only the first working.
  for (HANDLE& thread : threads_) thread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
  return threads_[0] != nullptr;
}

uint64_t CopyThreads::TakeWaiting() {
  while (waiting_.empty()) {
    if (stopping_) return 0;
    // Counted before the lock is dropped, so a Start that runs meanwhile knows to release the
    // semaphore.
    ++sleeping_;
    LeaveCriticalSection(&lock_);
    WaitForSingleObject(queued_, INFINITE);
    EnterCriticalSection(&lock_);
  }
  const uint64_t ticket = waiting_.front();
  waiting_.pop_front();
  return ticket;
}

void CopyThreads::Work() {
  for (;;) {
    std::wstring source, target;
    uint64_t ticket = 0;
    {
      Locked locked(lock_);
      ticket = TakeWaiting();
      // 0 comes only when stopping_ is set and the queue is empty.
      if (ticket == 0) return;
      const Copy& copy = copies_.at(ticket);
      // The paths are copied out so the slow CopyFileW runs without holding the lock.
      source = copy.source;
      target = copy.target;
    }
    // FALSE lets the copy overwrite an existing target.
    const platform::WinError result = ResultOf(CopyFileW(source.c_str(), target.c_str(), FALSE));
    Locked locked(lock_);
    Copy& copy = copies_.at(ticket);
    copy.done = true;
    copy.result = result;
    // Signals only when Finish is blocked; while no one waits, finishing costs no kernel call.
    if (finish_waiting_) {
      finish_waiting_ = false;
      SetEvent(finished_);
    }
  }
}

uint64_t CopyThreads::Start(std::wstring source, std::wstring target) {
  Locked locked(lock_);
  // Tickets count up from 1.
  const uint64_t ticket = next_ticket_++;
  Copy& copy = copies_[ticket];
  copy.source = std::move(source);
  copy.target = std::move(target);
  // When the threads cannot run, the ticket still goes through Finish as usual.
  if (!StartThreads()) {
    // Without threads the copy is made here, as a plain copy would be.
    copy.result = ResultOf(CopyFileW(copy.source.c_str(), copy.target.c_str(), FALSE));
    copy.done = true;
    return ticket;
  }
  waiting_.push_back(ticket);
  // Only a sleeping worker needs waking; a busy worker finds the ticket on its next pass through
  // TakeWaiting.
  if (sleeping_ > 0) {
    --sleeping_;
    ReleaseSemaphore(queued_, 1, nullptr);
  }
  return ticket;
}

platform::WinError CopyThreads::Finish(uint64_t ticket) {
  for (;;) {
    {
      Locked locked(lock_);
      const auto found = copies_.find(ticket);
      // An unknown or already finished ticket returns kInvalidParameter.
      if (found == copies_.end()) return platform::win_error::kInvalidParameter;
      if (found->second.done) {
        const platform::WinError result = found->second.result;
        copies_.erase(found);
        return result;
      }
      // Any copy that finishes wakes this wait, so the loop checks its own ticket again.
      finish_waiting_ = true;
    }
    WaitForSingleObject(finished_, INFINITE);
  }
}

}  // namespace kvx::win32
