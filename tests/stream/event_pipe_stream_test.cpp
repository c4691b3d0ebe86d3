// The event thread of a streaming camera: packets of the device's event
// pipe become camera events on that thread while frames flow, and the stop
// feeds the pipe so that the pending read returns and the thread is joined.
#include "stream/stream_fixture.h"

#include <algorithm>
#include <deque>

#include "camera/sync/event_dispatch.h"
#include "camera/object/impl.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"

namespace bcam::test {
namespace {

// A simulated device whose event pipe (pipe 2) hands out the packets a test
// sends, one per read; a read waits for a packet, the stop event or a feed.
class EventPipeDevice : public sim::SimDevice {
 public:
  using SimDevice::SimDevice;
  void Send(std::vector<uint8_t> packet) {
    std::lock_guard<std::mutex> hold(mutex_);
    packets_.push_back(std::move(packet));
    cv_.notify_all();
  }
  HRESULT bReadPipe(uint8_t pipe, void* buffer, uint32_t length, void* abort) override {
    if (pipe != 2) return BRISOMATCAM_E_INVALIDARG;
    auto* stop = static_cast<port::Event*>(abort);
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      if (!packets_.empty()) {
        const std::vector<uint8_t> p = packets_.front();
        packets_.pop_front();
        const uint32_t n = std::min<uint32_t>(length, uint32_t(p.size()));
        std::copy_n(p.begin(), n, static_cast<uint8_t*>(buffer));
        ++reads_;
        return HRESULT(n);
      }
      if (fed_ || (stop != nullptr && stop->IsSet())) {
        fed_ = false;
        return BRISOMATCAM_E_UNEXPECTED;  // the read was ended
      }
      cv_.wait_for(hold, std::chrono::milliseconds(1));
    }
  }
  HRESULT bFeedPipe(uint8_t pipe) override {
    std::lock_guard<std::mutex> hold(mutex_);
    if (pipe == 2) fed_ = true;
    ++feeds_;
    cv_.notify_all();
    return BRISOMATCAM_S_OK;
  }
  uint32_t Reads() {
    std::lock_guard<std::mutex> hold(mutex_);
    return reads_;
  }
  uint32_t Feeds() {
    std::lock_guard<std::mutex> hold(mutex_);
    return feeds_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::vector<uint8_t>> packets_;
  bool fed_ = false;
  uint32_t reads_ = 0, feeds_ = 0;
};

using EventCamera = Impl<EventPipeDevice, sim::SimLayer>;

// The hardware events a notification saw, with the thread each came on.
std::vector<std::pair<uint32_t, std::thread::id>> HardwareEvents(Notified& n) {
  std::lock_guard<std::mutex> hold(n.mutex);
  std::vector<std::pair<uint32_t, std::thread::id>> out;
  for (size_t i = 0; i < n.codes.size(); ++i)
    if (n.codes[i] >= EVENT_EXPO_START && n.codes[i] <= EVENT_TRIGGER_IN) out.emplace_back(n.codes[i], n.threads[i]);
  return out;
}

TEST_F(StreamTest, EventPipePacketsRaiseTheirEventsOnTheEventThreadWhileStreaming) {
  row.row.model.flag |= MODEL_FLAG_EVENT_HARDWARE;
  sim::SimConfig config;
  config.modelFlags = row.row.model.flag;
  auto* camera = new EventCamera(row.Model(), new Implcfg(CfgModel{"SimCam"}, nullptr), config, row.Model());
  camera->FirstOpen();
  h = camera->Handle();
  camera->hardwareEvents = 1;
  Notified heard;
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(h, &Notified::On, &heard), BRISOMATCAM_S_OK);
  ASSERT_TRUE(camera->events.EventThreadRunning());

  // Type, then the 32-bit value of the exposure packets.
  const std::vector<std::vector<uint8_t>> packets = {{1, 7, 0, 0, 0}, {255}, {2, 7, 0, 0, 0}, {3}, {0x77}, {238}, {4}};
  uint32_t pulled = 0, lastSeq = 0;
  for (const auto& p : packets) {
    camera->Send(p);
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 24, 0, &info), BRISOMATCAM_S_OK);
    if (pulled++ > 0) EXPECT_EQ(info.seq, lastSeq + 1);  // frames flow on beside the events
    lastSeq = info.seq;
  }
  ASSERT_TRUE(Eventually([&] { return camera->Reads() == packets.size() && HardwareEvents(heard).size() == 5; }));
  const std::thread::id pipeline = camera->pipelineThread.get_id();
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_FALSE(camera->events.EventThreadRunning());
  EXPECT_GE(camera->Feeds(), 1u);  // the pending read was ended by feeding the pipe

  const auto got = HardwareEvents(heard);
  std::vector<uint32_t> codes;
  for (const auto& [code, thread] : got) {
    codes.push_back(code);
    EXPECT_EQ(thread, got.front().second);  // one thread: the event thread
    EXPECT_NE(thread, pipeline);
    EXPECT_NE(thread, std::this_thread::get_id());
  }
  EXPECT_EQ(codes, (std::vector<uint32_t>{EVENT_EXPO_START, EVENT_EXPO_STOP, EVENT_TRIGGER_ALLOW, EVENT_HEARTBEAT,
                                          EVENT_TRIGGER_IN}));
}

}  // namespace
}  // namespace bcam::test
