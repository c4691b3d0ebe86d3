// EventRecorder: a pull notification that records the camera events it is
// told of, with the thread each came on, for tests to read and wait on.
//
// Give EventRecorder::On and the recorder's address to a pull start. The
// notification may come on any of the camera's threads; every member takes
// the recorder's mutex.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "brisomatcam.h"

namespace bcam::test {

struct EventRecorder {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<uint32_t> codes;           // in the order told
  std::vector<std::thread::id> threads;  // the thread of each code

  static void BRISOMATCAM_CALL On(unsigned code, void* ctx) {
    auto* self = static_cast<EventRecorder*>(ctx);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->codes.push_back(code);
    self->threads.push_back(std::this_thread::get_id());
    self->cv.notify_all();
  }
  size_t Count(uint32_t code) {
    std::lock_guard<std::mutex> hold(mutex);
    return size_t(std::count(codes.begin(), codes.end(), code));
  }
  bool Seen(uint32_t code) { return Count(code) > 0; }
  // Waits (real time, bounded) until `code` was told.
  bool Await(uint32_t code, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> hold(mutex);
    return cv.wait_for(hold, limit, [&] { return std::find(codes.begin(), codes.end(), code) != codes.end(); });
  }
};

}  // namespace bcam::test
