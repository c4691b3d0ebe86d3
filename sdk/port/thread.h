// Thread identity and scheduling priority.
#pragma once

#include <cstdint>
#include <thread>

namespace bcam::port {

// The operating system's id of the calling thread (gettid on Linux,
// GetCurrentThreadId on Windows), as written in log lines.
uint32_t CurrentThreadId();

// Priority levels of the camera threads.
enum ThreadPriorityLevel : int {
  kPriorityNormal = 0,
  kPriorityAboveNormal = 1,
  kPriorityHighest = 2,
  kPriorityTimeCritical = 3,
};

// Applies a level to a thread; other levels change nothing.
// Windows: normal, above normal, highest, time critical.
// Linux: levels 0..2 request the priority 0, -5, -10 under the thread's
// current scheduling policy (the normal time-sharing policy accepts only 0,
// so the thread keeps its scheduling); level 3 switches to round-robin
// real-time scheduling at its highest priority (needs the privilege).
// Returns true when the system accepted the change or nothing had to change;
// callers ignore failures.
bool SetThreadPriorityLevel(std::thread::native_handle_type thread, int level);
bool SetCurrentThreadPriorityLevel(int level);

}  // namespace bcam::port
