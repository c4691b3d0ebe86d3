// Options from several threads while the camera streams: every call answers
// a code, the camera keeps streaming, then stops and closes. Run under
// ThreadSanitizer by the linux-tsan build.
#include "stream/stream_fixture.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/config/option_ids.h"

namespace bcam::test {
namespace {

using OptionStress = StreamTest;

TEST_F(OptionStress, ThreadsChangeOptionsWhileTheCameraStreams) {
  Open();
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(AwaitFrames(2));
  const struct Change {
    uint32_t id;
    std::vector<int32_t> values;
  } changes[] = {
      {OPTION_ROTATE, {0, 90, 180, 270}},
      {OPTION_BINNING, {1, 0x82, 0x02}},
      {OPTION_BYTEORDER, {0, 1}},
      {OPTION_DEMOSAIC, {0, 1, 2, 3, 4}},
      {OPTION_FRAMERATE, {0, 30, 60}},
      {OPTION_NOFRAME_TIMEOUT, {0, 1, 500}},
      {OPTION_AUTOEXP_THRESHOLD, {2, 9, 15}},
      {OPTION_AUTOEXPOSURE_PERCENT, {0, 50, 100}},
      {OPTION_ZERO_PADDING, {0, 1}},
      {OPTION_AUTOEXPO_TRIGGER, {0, 1}},
      {OPTION_DEFECT_PIXEL, {0, 1}},
      {OPTION_RAW, {0, 1, -1}},
      {OPTION_TRIGGER, {0, 1, 0}},
      {OPTION_FRONTEND_DEQUE_LENGTH, {4, 8}},
  };
  const uint32_t reads[] = {OPTION_FRAMES_UNDELIVERED,    OPTION_FRONTEND_DEQUE_CURRENT,
                            OPTION_BACKEND_DEQUE_CURRENT, OPTION_FRONTEND_OVERFLOW,
                            OPTION_BACKEND_OVERFLOW,      OPTION_ROTATE,
                            OPTION_DEMOSAIC_VIDEO,        OPTION_TRIGGER};
  std::mutex failedMutex;
  std::vector<std::string> failed;  // "put|get 0xid: code"
  // The threads only note a failure here; it becomes a test failure after the join. The text is
  // formatted before the lock is taken, so the lock covers just the push.
  auto fail = [&](const char* what, uint32_t id, HRESULT hr) {
    char text[64];
    std::snprintf(text, sizeof text, "%s 0x%x: 0x%08x", what, unsigned(id), unsigned(hr));
    std::lock_guard<std::mutex> hold(failedMutex);
    failed.push_back(text);
  };
  std::vector<std::thread> threads;
  // t is copied into the lambda because the loop goes on changing it while the thread runs. The
  // rest is captured by reference and outlives the threads, which are joined below.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 12; ++round)
        for (size_t i = 0; i < std::size(changes); ++i) {
          // The threads start three entries apart, at 0, 3, 6 and 9 of the 14, so that they tend
          // to change different options at the same moment.
          const Change& c = changes[(i + size_t(t) * 3) % std::size(changes)];
          // For the rotation, thread 2 in round 3 takes index 5 % 4 = 1, which is 90. Twelve
          // rounds go through even the longest list, of five values.
          const HRESULT hr = Brisomatcam_put_Option(h, c.id, c.values[size_t(round + t) % c.values.size()]);
          // Raw output and the deque length refuse changes while started.
          if (hr < 0 && hr != BRISOMATCAM_E_UNEXPECTED) fail("put", c.id, hr);
          int32_t v = 0;
          // The 14 steps of a round cover all eight reads, and the round shifts which read follows
          // which change.
          const uint32_t read = reads[(i + size_t(round)) % std::size(reads)];
          const HRESULT got = Brisomatcam_get_Option(h, read, &v);
          if (got < 0) fail("get", read, got);
        }
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& f : failed) ADD_FAILURE() << f;
  EXPECT_EQ(cam->started.load(), 1);
  // Back to video and frames flow.
  ASSERT_GE(Brisomatcam_put_Option(h, OPTION_TRIGGER, 0), 0);
  // Counted with the trigger off again, whichever value the threads left last.
  const size_t now = Frames().size();
  EXPECT_TRUE(AwaitFrames(now + 3));
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  Brisomatcam_Close(h);
  h = nullptr;
}

}  // namespace
}  // namespace bcam::test
