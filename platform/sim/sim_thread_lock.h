// A lock and a name for the calling thread that both builds have: the
// simulated Windows also runs inside the Windows build of kvxpack, whose
// thread model (mingw-w64 win32) has neither std::mutex nor std::thread.
#pragma once

#include <atomic>

namespace kvx::sim {

// Guards a few instructions' worth of work, so waiting spins.
class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

// Differs between any two threads alive at the same time (like a thread id,
// it may be reused once a thread has ended).
using ThreadTag = const void*;
inline ThreadTag CurrentThreadTag() {
  static thread_local char tag;
  return &tag;
}

}  // namespace kvx::sim
