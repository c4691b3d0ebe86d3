// Streaming end to end over the simulated device: start, stop and close in
// pull and push mode, frames exactly once and in order, real-time delivery,
// stop while a callback runs, grab results -3, -2 and -1, rotation and
// binning sizes, devices that give nonsense or hang.
#include "stream/stream_fixture.h"

#include <cstring>

#include "camera/buffers/frame_buffers.h"
#include "foundation/store/implcfg.h"
#include "port/clock.h"

namespace bcam::test {
namespace {

constexpr HRESULT kBusy = HRESULT(0x800700AAu);

VaskcamFrameInfoV4 Pull(HVaskcam h, uint8_t* pixels, unsigned waitMs, HRESULT* hr) {
  VaskcamFrameInfoV4 info{};
  *hr = Brisomatcam_WaitImageV4(h, waitMs, pixels, 0, 24, 0, &info);
  return info;
}

TEST_F(StreamTest, PullAndPushCyclesDeliverEveryFrameOnceInOrder) {
  Open();
  for (int cycle = 0; cycle < 3; ++cycle) {
    ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
    EXPECT_EQ(StartPull(), BRISOMATCAM_E_UNEXPECTED);  // already started
    uint32_t previous = 0;
    for (int i = 0; i < 20; ++i) {
      HRESULT hr;
      const VaskcamFrameInfoV4 info = Pull(h, pixels, 5000, &hr);
      ASSERT_EQ(hr, BRISOMATCAM_S_OK) << cycle << " " << i;
      EXPECT_EQ(info.width, 64u);
      EXPECT_EQ(info.height, 48u);
      if (i > 0) EXPECT_EQ(info.seq, previous + 1);
      previous = info.seq;
    }
    EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    HRESULT hr;
    Pull(h, pixels, 0, &hr);
    EXPECT_EQ(hr, BRISOMATCAM_E_UNEXPECTED);  // stopped

    frames.clear();
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
    ASSERT_TRUE(AwaitFrames(20));
    EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    const std::vector<Delivered> got = Frames();
    for (size_t i = 1; i < got.size(); ++i) ASSERT_EQ(got[i].seq, got[i - 1].seq + 1) << i;
    EXPECT_EQ(cam->BufferCount(), 0);  // front buffers freed
  }
  EXPECT_EQ(cam->grabThread.joinable() || cam->pipelineThread.joinable(), false);
}

TEST_F(StreamTest, RawFramesCarryTheirOwnPixels) {
  Open();
  cam->Cfg()->raw = true;
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  const size_t bytes = 64 * 48;
  for (uint32_t i = 0; i < 10; ++i) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 0, 0, &info), BRISOMATCAM_S_OK);
    EXPECT_EQ(info.seq, i);
    EXPECT_TRUE(sim::SimDevice::HasStamp(pixels, bytes, info.seq)) << i;
  }
}

TEST_F(StreamTest, RealTimeKeepsOnlyTheNewestFrame) {
  Open();
  cam->realTime = 1;
  cam->BlockFrom(6);  // frames 0..5, then the device hangs
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] {
    VaskcamFrameHeader peek{};
    return cam->pull_image(0, nullptr, 24, 0, &peek) == BRISOMATCAM_S_OK && peek.seq == 5;
  }));
  HRESULT hr;
  EXPECT_EQ(Pull(h, pixels, 0, &hr).seq, 5u);
  EXPECT_EQ(hr, BRISOMATCAM_S_OK);
  Pull(h, pixels, 0, &hr);
  EXPECT_EQ(hr, BRISOMATCAM_E_PENDING);
}

TEST_F(StreamTest, StopFromAnotherThreadWhileACallbackRuns) {
  Open();
  std::atomic<int> inside{0};
  std::atomic<bool> release{false};
  onFrame = [&] {
    if (inside++ == 0)
      while (!release) std::this_thread::yield();
  };
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] { return inside.load() > 0; }));
  std::atomic<bool> stopped{false};
  HRESULT hr = -1;
  std::thread stopper([&] {
    hr = Brisomatcam_Stop(h);
    stopped = true;
  });
  ASSERT_TRUE(Eventually([&] { return !cam->pipelineGate.Running(); }));
  EXPECT_FALSE(stopped.load());  // the join waits for the callback
  release = true;
  stopper.join();
  EXPECT_EQ(hr, BRISOMATCAM_S_OK);
  EXPECT_EQ(inside.load(), 1);  // no callback once the gate stopped
  EXPECT_EQ(cam->started.load(), 0);
}

TEST_F(StreamTest, PauseAnswersByState) {
  Open();
  EXPECT_EQ(Brisomatcam_Pause(h, 1), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_Flush(h), 0);  // stopped: nothing
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_Pause(h, 0), BRISOMATCAM_S_FALSE);
  ASSERT_EQ(Brisomatcam_Pause(h, 1), BRISOMATCAM_S_OK);
  EXPECT_TRUE(cam->IsPaused());
  EXPECT_EQ(Brisomatcam_Pause(h, 1), BRISOMATCAM_S_FALSE);
  cam->busy = 1;  // another flush or pause running
  EXPECT_EQ(Brisomatcam_Pause(h, 0), kBusy);
  EXPECT_EQ(Brisomatcam_Flush(h), kBusy);
  cam->busy = 0;
  ASSERT_EQ(Brisomatcam_Pause(h, 0), BRISOMATCAM_S_OK);
  EXPECT_FALSE(cam->IsPaused());
  HRESULT hr;
  Pull(h, pixels, 5000, &hr);
  EXPECT_EQ(hr, BRISOMATCAM_S_OK);  // frames flow again
}

TEST_F(StreamTest, FlushOfDeviceMemoryOnlyKeepsTheStreamGoing) {
  Open();
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  // Nobody pulls: the back buffers fill, then the front buffers.
  ASSERT_TRUE(Eventually([&] { return cam->Back().Size(BackBuffers::Video) == 3 && cam->FilledCount() >= 3; }));
  EXPECT_EQ(cam->flush(1), 0);  // discards nothing, parks and releases both threads
  uint32_t last = 0;
  for (int i = 0; i < 10; ++i) {
    HRESULT hr;
    const uint32_t seq = Pull(h, pixels, 5000, &hr).seq;
    ASSERT_EQ(hr, BRISOMATCAM_S_OK) << i;
    if (i > 0) EXPECT_EQ(seq, last + 1);
    last = seq;
  }
  ASSERT_TRUE(Eventually([&] { return cam->Back().Size(BackBuffers::Video) == 3; }));
  const HRESULT n = Brisomatcam_Flush(h);
  EXPECT_GE(n, 3);
  HRESULT hr;
  const uint32_t next = Pull(h, pixels, 5000, &hr).seq;
  EXPECT_EQ(hr, BRISOMATCAM_S_OK);
  EXPECT_GT(next, last + 3);  // the queued frames were discarded
  cam->BlockFrom(0);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);

  frames.clear();
  cam->ClearFailures();
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_Flush(h), 0);  // push mode: nothing discarded
}

TEST_F(StreamTest, NoPacketRaisesItsEventAndTheStreamGoesOn) {
  Open();
  cam->ScriptGrab(2, -3);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  std::vector<uint32_t> seqs;
  for (int i = 0; i < 4; ++i) {
    HRESULT hr;
    seqs.push_back(Pull(h, pixels, 5000, &hr).seq);
    ASSERT_EQ(hr, BRISOMATCAM_S_OK);
  }
  EXPECT_EQ(seqs, (std::vector<uint32_t>{0, 1, 3, 4}));
  EXPECT_EQ(EventCount(0x85), 1u);
  EXPECT_EQ(cam->grabError.load(), 0u);
}

TEST_F(StreamTest, FatalGrabResultsEndTheStream) {
  const struct {
    int result;
    uint32_t event;
  } cases[] = {{-2, 0x81}, {-1, 0x80}, {-5, 0x80}};
  for (const auto& c : cases) {
    Open();
    frames.clear();
    cam->ScriptGrab(3, c.result);
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
    ASSERT_TRUE(Eventually([&] { return EventCount(c.event) > 0; })) << c.result;
    const std::vector<Delivered> got = Frames();
    // Frames still queued when the grab failed are not delivered any more.
    ASSERT_GE(got.size(), 1u) << c.result;
    ASSERT_LE(got.size(), 4u) << c.result;
    for (uint32_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i].seq, i);
    EXPECT_TRUE(got.back().empty);  // one empty callback, then the event
    EXPECT_EQ(cam->grabResult.load(), c.result);
    EXPECT_EQ(cam->grabError.load(), 1u);
    EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    Brisomatcam_Close(h);
    h = nullptr;
    ReopenLog();
  }
}

// 62 x 46 RGB24: stride(62) x 46 = 8648 bytes, the 90-degree image needs
// stride(46) x 62 = 8680; the stand-in pipeline writes all of it.
TEST_F(StreamTest, DeliveredSizeFollowsRotationAndBinning) {
  row.res[0] = {62, 46, 30, 1, 1};
  row.row.model.res[0] = {62, 46};
  const struct {
    uint32_t flags;
    uint8_t binning;
    uint32_t w, h;
  } cases[] = {{0, 1, 62, 46}, {0x8, 1, 46, 62}, {0x20, 1, 46, 62}, {0x10, 1, 62, 46}, {0, 2, 30, 22}};
  for (const auto& c : cases) {
    Open();
    cam->standInPipeline = true;
    cam->outputFlags = c.flags;
    cam->binning = c.binning;
    cam->SetGarbageHeader(true);  // the device's own sizes are never trusted
    frames.clear();
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
    ASSERT_TRUE(AwaitFrames(3));
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    const Delivered d = Frames()[2];
    EXPECT_EQ(d.width, c.w) << c.flags << " " << int(c.binning);
    EXPECT_EQ(d.height, c.h) << c.flags << " " << int(c.binning);
    if (c.binning == 1) EXPECT_EQ(d.firstByte, uint8_t(d.seq));  // the pipeline saw this frame

    ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
    HRESULT hr;
    const VaskcamFrameInfoV4 info = Pull(h, pixels, 5000, &hr);
    ASSERT_EQ(hr, BRISOMATCAM_S_OK);
    EXPECT_EQ(info.width, c.w);
    EXPECT_EQ(info.height, c.h);
    Brisomatcam_Close(h);
    h = nullptr;
  }
}

TEST_F(StreamTest, RegionOutsideTheFrameIsDroppedAndCounted) {
  Open();
  cam->roi = CamRect{40, 30, 80, 60};  // runs past the 64 x 48 frame
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] { return cam->badFrames.load() >= 5; }));
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  cam->roi = CamRect{10, 8, 42, 32};  // inside: cut out and delivered at its size
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(AwaitFrames(2));
  EXPECT_EQ(Frames()[0].width, 32u);
  EXPECT_EQ(Frames()[0].height, 24u);
}

TEST_F(StreamTest, HangingDeviceTimesOutAndStillStopsAndCloses) {
  port::ManualClock clock(int64_t(1000000) * 1000000);
  port::ScopedClock scoped(clock);
  Open();
  cam->BlockFrom(0);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  HRESULT hr = 0;
  std::thread caller([&] { Pull(h, pixels, 50, &hr); });
  clock.AwaitWaiters(3);  // the hanging read, the pipeline and the pull
  for (int i = 0; i < 50; ++i) clock.AdvanceMs(1);
  caller.join();
  EXPECT_EQ(hr, BRISOMATCAM_E_TIMEOUT);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  Brisomatcam_Close(h);
  h = nullptr;
}

// Reads that find no frame, one every 100 ms of the clock. The automatic
// no-frame time-out is exposure maximum / 500 + 2000 = 6000 ms.
TEST_F(StreamTest, NoFrameTimeOutRepeatsAfterTheAutomaticTimeOut) {
  port::ManualClock clock(int64_t(1000000) * 1000000);
  port::ScopedClock scoped(clock);
  Open();
  cam->SetGrabDefault(0);
  cam->noFrameTimeoutMs = 1;
  cam->Layer()->expoMax = 2000000;
  cam->SetReadWait(100000);
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  for (uint32_t i = 1; i <= 70; ++i) {
    ASSERT_TRUE(Eventually([&] { return clock.Waiters() >= 2; }));  // grab read and pipeline wait
    clock.AdvanceMs(100);
    ASSERT_TRUE(Eventually([&] { return cam->ReadsDone() >= i; })) << i;
    if (i == 61) EXPECT_EQ(EventCount(0x82), 0u);
  }
  // The grab thread logs the event of the last read after the read itself
  // has finished: count once it waits in the next read.
  ASSERT_TRUE(Eventually([&] { return clock.Waiters() >= 2; }));
  const size_t raised = EventCount(0x82);
  EXPECT_GE(raised, 9u);
  EXPECT_LE(raised, 11u);
  EXPECT_EQ(cam->grabRetry.load() >= 70, true);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// A 100-frames-per-second device under a limit of 10: in every second of
// the clock at most one frame more than the limit goes out, and over three
// seconds the rate is met within one frame.
TEST_F(StreamTest, FrameRateLimitHoldsOverAWindow) {
  port::ManualClock clock(int64_t(1000000) * 1000000);
  port::ScopedClock scoped(clock);
  Open();
  cam->SetReadWait(10000);
  cam->SetLimit(10);
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  const int64_t begin = port::NowMs();
  for (uint32_t i = 1; i <= 300; ++i) {
    ASSERT_TRUE(Eventually([&] { return clock.Waiters() >= 2; }));  // grab read and pipeline wait
    clock.AdvanceMs(10);
    ASSERT_TRUE(Eventually([&] {
      return cam->ReadsDone() >= i && cam->framesIn.load() == i &&
             cam->CFrameCount::callbacks.load() + cam->limitedFrames.load() == i;
    })) << i;
  }
  const std::vector<Delivered> got = Frames();
  EXPECT_GE(got.size(), 29u);
  EXPECT_LE(got.size(), 31u);
  for (const Delivered& a : got) {
    size_t inWindow = 0;
    for (const Delivered& b : got)
      if (b.ms >= a.ms && b.ms < a.ms + 1000) ++inWindow;
    EXPECT_LE(inWindow, 11u) << a.ms - begin;
  }
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
