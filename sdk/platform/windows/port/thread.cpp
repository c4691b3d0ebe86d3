#include <pthread.h>
#include <windows.h>

#include "port/thread.h"

namespace bcam::port {

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::GetCurrentThreadId()); }

namespace {
bool ApplyLevel(HANDLE thread, int level) {
  static const int kLevelPriority[] = {THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                       THREAD_PRIORITY_TIME_CRITICAL};
  if (level < 0 || level > kPriorityTimeCritical || !thread) return false;
  return ::SetThreadPriority(thread, kLevelPriority[level]) != 0;
}
}  // namespace

bool SetThreadPriorityLevel(std::thread::native_handle_type thread, int level) {
  // std::thread runs on the POSIX-thread layer of the toolchain; its handle
  // maps onto the kernel thread.
  return ApplyLevel(::pthread_gethandle(thread), level);
}

bool SetCurrentThreadPriorityLevel(int level) { return ApplyLevel(::GetCurrentThread(), level); }

}  // namespace bcam::port
