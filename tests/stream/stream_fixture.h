// A simulated camera that streams: pull and push starts through the C
// interface, a recording push callback, and the log read back for the
// camera events (which reach the log through the event entry).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "foundation/log/log.h"
#include "peers/sim/sim_camera.h"
#include "support/event_recorder.h"
#include "support/library_copy.h"

namespace bcam::test {

// What a pull notification saw: the codes and the thread of each.
using Notified = EventRecorder;

struct Delivered {
  uint32_t width, height, seq;
  uint8_t firstByte;
  bool empty;
  int64_t ms;
};

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogResetForTest();
    ASSERT_EQ(LogOpenHostFile((dir_.path() / "stream.log").native().c_str()), BRISOMATCAM_S_OK);
    ASSERT_GE(LogSetLevel(3), 0);
  }
  void TearDown() override {
    if (h != nullptr) Brisomatcam_Close(h);
    LogResetForTest();
  }
  // Opens the camera over `row` (adjust the row first).
  void Open() {
    h = sim::OpenSim(row);
    ASSERT_NE(h, nullptr);
    cam = sim::SimOf(h);
  }
  HRESULT StartPull() {
    return Brisomatcam_StartPullModeWithCallback(
        h, [](unsigned, void*) {}, nullptr);
  }
  HRESULT StartPush() { return Brisomatcam_StartPushModeV4(h, &StreamTest::OnFrame, this, nullptr, nullptr); }

  static void BRISOMATCAM_CALL OnFrame(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    auto* self = static_cast<StreamTest*>(ctx);
    Delivered d{};
    d.empty = data == nullptr || header == nullptr;
    if (!d.empty) {
      d.width = header->width;
      d.height = header->height;
      d.seq = header->seq;
      d.firstByte = *static_cast<const uint8_t*>(data);
    }
    d.ms = NowMs();
    if (self->onFrame) self->onFrame();
    std::lock_guard<std::mutex> hold(self->mutex);
    self->frames.push_back(d);
    self->arrived.notify_all();
  }
  // Waits (real time, bounded) until `n` push callbacks came.
  bool AwaitFrames(size_t n) {
    std::unique_lock<std::mutex> hold(mutex);
    return arrived.wait_for(hold, std::chrono::seconds(20), [&] { return frames.size() >= n; });
  }
  std::vector<Delivered> Frames() {
    std::lock_guard<std::mutex> hold(mutex);
    return frames;
  }
  // Spins (real time, bounded) until `done` holds.
  static bool Eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  }
  // The log written so far.
  std::string LogText() {
    std::ifstream in(dir_.path() / "stream.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Starts the log afresh (between the cases of one test).
  void ReopenLog() {
    LogResetForTest();
    ASSERT_EQ(LogOpenHostFile((dir_.path() / "stream.log").native().c_str()), BRISOMATCAM_S_OK);
    ASSERT_GE(LogSetLevel(3), 0);
  }
  // Times the camera event `code` was raised so far.
  size_t EventCount(uint32_t code) {
    const std::string all = LogText();
    char needle[32];
    std::snprintf(needle, sizeof needle, "EvtCallback: 0x%04x", code);
    size_t n = 0;
    for (size_t p = all.find(needle); p != std::string::npos; p = all.find(needle, p + 1)) ++n;
    return n;
  }

  TempDir dir_;
  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Delivered> frames;
  std::function<void()> onFrame;  // runs inside the callback, on the pipeline thread
  uint8_t pixels[64 * 48 * 8] = {};
};

}  // namespace bcam::test
