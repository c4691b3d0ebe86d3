// The lock of an engine whose receive threads share its frame state (the
// four-socket engine): a mutex that a thread first tries for a short while
// before it sleeps on it. The threads hold it for a receive call's filing
// (microseconds) and take it again at once, so that waiting in the kernel
// for every hand-over would cost more than the work it guards.
#pragma once

#include <mutex>
#include <thread>

namespace bcam {

class EngineLock {
 public:
  void lock() {
    for (int i = 0; i < kTries; ++i) {
      if (mutex_.try_lock()) return;
      Relax();
    }
    mutex_.lock();
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  static constexpr int kTries = 256;  // a few microseconds
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
  }
  std::mutex mutex_;
};

}  // namespace bcam
