#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "port/thread.h"

namespace bcam::port {

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

bool SetThreadPriorityLevel(pthread_t thread, int level) {
  static const int kLevelPriority[] = {0, -5, -10};
  if (level == kPriorityTimeCritical) {
    sched_param param{};
    param.sched_priority = ::sched_get_priority_max(SCHED_RR);
    return ::pthread_setschedparam(thread, SCHED_RR, &param) == 0;
  }
  if (level < 0 || level > kPriorityHighest) return false;
  int policy = 0;
  sched_param param{};
  if (::pthread_getschedparam(thread, &policy, &param) != 0) return false;
  if (param.sched_priority == kLevelPriority[level]) return true;
  param.sched_priority = kLevelPriority[level];
  return ::pthread_setschedparam(thread, policy, &param) == 0;
}

bool SetCurrentThreadPriorityLevel(int level) { return SetThreadPriorityLevel(::pthread_self(), level); }

}  // namespace bcam::port
