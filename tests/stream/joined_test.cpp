// Streaming joined with the event dispatch, the snap service and the
// trigger-synchronous wait: snaps served from the stream (processed and raw),
// events in order on the callback-queue thread, the window-message start,
// trigger_sync served by a streamed frame and cancelled by a stop.
#include "stream/stream_fixture.h"

#include <algorithm>
#include <cstring>
#include <future>

#include "camera/sync/event_dispatch.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/snap/trigger.h"
#include "port/clock.h"

namespace bcam::test {
namespace {

class JoinedStream : public StreamTest {
 protected:
  HRESULT StartNotified() { return Brisomatcam_StartPullModeWithCallback(h, &Notified::On, &notified); }
  // Pulls video frames (the pipeline waits for free records in pull mode)
  // until event `code` came `n` times; bounded in real time.
  bool PullVideoUntil(uint32_t code, size_t n) {
    return Eventually([&] {
      if (notified.Count(code) >= n) return true;
      VaskcamFrameInfoV4 info{};
      Brisomatcam_WaitImageV4(h, 10, pixels, 0, 24, 0, &info);
      return false;
    });
  }
  HRESULT PullStill(VaskcamFrameInfoV4& info, int bits) {
    return Brisomatcam_PullImageV4(h, pixels, 1, bits, 0, &info);
  }
  // The codes of the log's "EvtCallback: 0x...." lines, in order.
  std::vector<uint32_t> LoggedEvents() {
    std::ifstream in(dir_.path() / "stream.log", std::ios::binary);
    std::vector<uint32_t> codes;
    std::string line;
    while (std::getline(in, line)) {
      const size_t p = line.find("EvtCallback: 0x");
      if (p != std::string::npos) codes.push_back(uint32_t(std::stoul(line.substr(p + 15, 4), nullptr, 16)));
    }
    return codes;
  }
  Notified notified;
};

TEST_F(JoinedStream, SnapAtTheCurrentResolutionIsServedFromTheStream) {
  Open();
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(PullVideoUntil(EVENT_IMAGE, 1));
  ASSERT_EQ(Brisomatcam_SnapN(h, 0, 2), BRISOMATCAM_S_OK);
  ASSERT_TRUE(PullVideoUntil(EVENT_STILLIMAGE, 2));
  VaskcamFrameInfoV4 first{}, second{};
  ASSERT_EQ(PullStill(first, 24), BRISOMATCAM_S_OK);
  ASSERT_EQ(PullStill(second, 24), BRISOMATCAM_S_OK);
  EXPECT_EQ(first.width, 64u);
  EXPECT_EQ(first.height, 48u);
  EXPECT_NE(first.flag & FRAME_FLAG_STILL, 0u);
  EXPECT_EQ(second.seq, first.seq + 1);  // two consecutive stream frames
  VaskcamFrameInfoV4 none{};
  EXPECT_EQ(PullStill(none, 24), BRISOMATCAM_E_PENDING);

  // A raw snap hands over the front buffer itself: the frame's own pixels.
  ASSERT_EQ(Brisomatcam_SnapR(h, 0, 1), BRISOMATCAM_S_OK);
  ASSERT_TRUE(PullVideoUntil(EVENT_STILLIMAGE, 3));
  VaskcamFrameInfoV4 raw{};
  ASSERT_EQ(PullStill(raw, 8), BRISOMATCAM_S_OK);
  uint32_t stamp;
  std::memcpy(&stamp, pixels, sizeof stamp);
  EXPECT_EQ(stamp, raw.seq);
  EXPECT_GT(raw.seq, second.seq);
  EXPECT_EQ(cam->stillEvents.load(), 3u);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

TEST_F(JoinedStream, EventsReachTheCallbackQueueThreadInOrder) {
  Open();
  // Auto exposure would add exposure events raised on the grab thread at
  // any moment; the order checked here is that of the frame events.
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 0), BRISOMATCAM_S_OK);
  cam->useCallbackThread = 1;
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  EXPECT_TRUE(cam->events.QueueThreadRunning());
  ASSERT_TRUE(PullVideoUntil(EVENT_IMAGE, 5));
  ASSERT_EQ(Brisomatcam_SnapN(h, 0, 1), BRISOMATCAM_S_OK);
  ASSERT_TRUE(PullVideoUntil(EVENT_STILLIMAGE, 1));
  ASSERT_TRUE(PullVideoUntil(EVENT_IMAGE, 10));
  const std::thread::id pipeline = cam->pipelineThread.get_id();
  std::vector<uint32_t> codes;
  std::vector<std::thread::id> threads;
  {
    std::lock_guard<std::mutex> hold(notified.mutex);
    codes = notified.codes;
    threads = notified.threads;
  }
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_FALSE(cam->events.QueueThreadRunning());

  const std::vector<uint32_t> raised = LoggedEvents();
  ASSERT_LE(codes.size(), raised.size());
  EXPECT_TRUE(std::equal(codes.begin(), codes.end(), raised.begin()));  // in the order raised
  // The exposure events of the start-time set-up come before the queue
  // thread runs and reach the notification on the starting thread; every
  // frame event passes the queue's own thread.
  std::vector<std::thread::id> frameThreads;
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == EVENT_IMAGE || codes[i] == EVENT_STILLIMAGE) frameThreads.push_back(threads[i]);
  ASSERT_FALSE(frameThreads.empty());
  for (const std::thread::id& t : frameThreads) {
    EXPECT_EQ(t, frameThreads.front());  // one thread of the queue's own
    EXPECT_NE(t, pipeline);
    EXPECT_NE(t, std::this_thread::get_id());
  }
}

// Window messages: the start installs the window notification as the pull
// callback, so frames are pulled as in any pull start and each event passes
// the window notification (which posts nothing where there are no windows).
TEST_F(JoinedStream, WindowMessageStartIsAPullStart) {
  Open();
  int window = 0;
  ASSERT_EQ(Brisomatcam_StartPullModeWithWndMsg(h, &window, 0x8001), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->callbacks.pull, &BaseImpl::HWND_CALLBACK);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 24, 0, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_NE(LogText().find("HWND_CALLBACK: 0x4"), std::string::npos);
}

class TriggerSyncStream : public JoinedStream {
 protected:
  // `prepare` sets the device up before the start.
  void StartTriggered(const std::function<void()>& prepare) {
    Open();
    cam->triggerMode = 1;
    prepare();
    ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  }
  std::future<HRESULT> Sync() {
    return std::async(std::launch::async,
                      [this] { return Brisomatcam_TriggerSyncV4(h, kTriggerSyncForever, pixels, 24, 0, &info); });
  }
  size_t Triggers() { return static_cast<sim::SimDevice*>(cam)->CallsOf(23).size(); }
  VaskcamFrameInfoV4 info{};
};

// Each read waits 10 ms on the test clock: the one frame let through after
// the trigger serves the wait and raises no image event.
TEST_F(TriggerSyncStream, AStreamedFrameServesTheWaitInsteadOfItsEvent) {
  port::ManualClock clock(int64_t(1000000) * 1000000);
  port::ScopedClock scoped(clock);
  StartTriggered([this] { cam->SetReadWait(10000); });
  auto result = Sync();
  clock.AwaitWaiters(3);  // the read, the pipeline and the trigger-synchronous wait
  ASSERT_EQ(Triggers(), 1u);
  clock.AdvanceMs(10);
  ASSERT_EQ(result.get(), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 64u);
  EXPECT_EQ(info.seq, 0u);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_EQ(EventCount(EVENT_IMAGE), 0u);
}

TEST_F(TriggerSyncStream, AStopCancelsTheWait) {
  StartTriggered([this] { cam->BlockFrom(0); });  // no frame ever comes
  auto result = Sync();
  ASSERT_TRUE(Eventually([&] { return Triggers() == 1; }));
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_EQ(result.get(), kTriggerSyncCancelled);
}

}  // namespace
}  // namespace bcam::test
