#include "platform/win32/win32_copy_threads.h"

#include <utility>

#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

class Locked {
 public:
  explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
  ~Locked() { LeaveCriticalSection(&lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  CRITICAL_SECTION& lock_;
};

uint64_t SizeOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

// CopyFileW and the comparison of the sizes, both on the copy thread: the
// install thread waits for neither.
platform::WinError CopyWhole(const std::wstring& source, const std::wstring& target,
                             uint64_t& size) {
  if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) return GetLastError();
  WIN32_FILE_ATTRIBUTE_DATA from{}, made{};
  if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &from) ||
      !GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &made)) {
    return GetLastError();
  }
  size = SizeOf(made);
  return SizeOf(from) == size ? 0 : platform::win_error::kDiskFull;
}

}  // namespace

CopyThreads::CopyThreads() {
  InitializeCriticalSection(&lock_);
  queued_ = CreateSemaphoreW(nullptr, 0, 0x7fffffff, nullptr);
  finished_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

CopyThreads::~CopyThreads() {
  {
    Locked locked(lock_);
    stopping_ = true;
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
  if (threads_started_) return threads_[0] != nullptr;
  threads_started_ = true;
  if (!queued_ || !finished_) return false;
  for (HANDLE& thread : threads_) thread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
  return threads_[0] != nullptr;
}

uint64_t CopyThreads::TakeWaiting() {
  while (waiting_.empty()) {
    if (stopping_) return 0;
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
      if (ticket == 0) return;
      const Copy& copy = copies_.at(ticket);
      source = copy.source;
      target = copy.target;
    }
    uint64_t size = 0;
    const platform::WinError result = CopyWhole(source, target, size);
    Locked locked(lock_);
    Copy& copy = copies_.at(ticket);
    copy.done = true;
    copy.result = result;
    copy.size = size;
    if (finish_waiting_) {
      finish_waiting_ = false;
      SetEvent(finished_);
    }
  }
}

uint64_t CopyThreads::Start(std::wstring source, std::wstring target) {
  Locked locked(lock_);
  const uint64_t ticket = next_ticket_++;
  Copy& copy = copies_[ticket];
  copy.source = std::move(source);
  copy.target = std::move(target);
  if (!StartThreads()) {
    // Without threads the copy is made here, as a plain copy would be.
    copy.result = CopyWhole(copy.source, copy.target, copy.size);
    copy.done = true;
    return ticket;
  }
  waiting_.push_back(ticket);
  if (sleeping_ > 0) {
    --sleeping_;
    ReleaseSemaphore(queued_, 1, nullptr);
  }
  return ticket;
}

platform::WinError CopyThreads::Finish(uint64_t ticket, uint64_t& size) {
  for (;;) {
    {
      Locked locked(lock_);
      const auto found = copies_.find(ticket);
      if (found == copies_.end()) return platform::win_error::kInvalidParameter;
      if (found->second.done) {
        const platform::WinError result = found->second.result;
        size = found->second.size;
        copies_.erase(found);
        return result;
      }
      finish_waiting_ = true;
    }
    WaitForSingleObject(finished_, INFINITE);
  }
}

}  // namespace kvx::win32
