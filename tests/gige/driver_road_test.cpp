// A simulated camera streamed through the packet-driver engine, opened
// through the C interface: the stand-in driver takes the camera's stream
// datagrams off the host interface, puts the frames together in the front
// buffers the engine registered and acknowledges them on the wire itself.
#if defined(__linux__)
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "usb/device/cam.h"
#include "camera_fixture.h"
#include "foundation/config/dll_cfg.h"
#include "gige/driver/device.h"
#include "gige/driver/records.h"
#include "peers/gige_sim/driver_tap.h"
#include "peers/gige_sim/sim_frames.h"
#include "peers/gige_sim/stand_in_driver.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::WaitUntil;

void BRISOMATCAM_CALL CountImages(unsigned event, void* ctx) {
  if (event == 0x4) ++*static_cast<std::atomic<int>*>(ctx);
}

class GigeDriverRoad : public test::GigeCameraNet {
 protected:
  void SetUp() override {
    GigeCameraNet::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    stand_ = std::make_unique<StandInDriver>(StandInDriver::Options{});
    SetGigeDriverOpener(stand_->Opener());
  }
  void TearDown() override {
    if (h_ != nullptr) Brisomatcam_Close(h_);
    h_ = nullptr;
    tap_.reset();
    GigeCameraNet::TearDown();
    SetGigeDriverOpener({});
    Settings().DrvTime = false;
    Settings().DrelkdrvRealtime = false;
    stand_.reset();
  }
  // Opens the camera, starts the stream and asks for the start packet once
  // the engine has bound the driver.
  void Stream(int frames) {
    SimCameraOptions o;
    o.profile = SimMonoCamera();
    o.frameIntervalMs = 20;
    ASSERT_NE(Open(o), nullptr);
    tap_ = std::make_unique<DriverTap>(*stand_, NetBench::Interface(NetSide::Host, 0));
    ASSERT_TRUE(tap_->ok());
    ASSERT_EQ(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_RAW, 1), 0);
    ASSERT_GE(Brisomatcam_StartPullModeWithCallback(h_, CountImages, &images_), 0);
    ASSERT_TRUE(WaitUntil([&] { return stand_->Bind().length != 0; }, 3000));
    stand_->PushStartRequest();
    ASSERT_TRUE(WaitUntil([&] { return images_.load() >= frames; }, 60000)) << images_.load();
  }
  std::vector<StandInDriver::Request> Requests(uint32_t code) const {
    std::vector<StandInDriver::Request> out;
    for (const StandInDriver::Request& r : stand_->Journal())
      if (r.code == code) out.push_back(r);
    return out;
  }

  std::unique_ptr<StandInDriver> stand_;
  std::unique_ptr<DriverTap> tap_;
  std::atomic<int> images_{0};
};

// Frames pulled equal what the camera sent; the buffers go back through the
// driver's queues; the camera hears the driver's acknowledgements (it sends
// no more than four frames ahead of them).
TEST_F(GigeDriverRoad, FramesThroughTheDriverEqualWhatTheCameraSent) {
  test::LogCapture& log = Log();
  Stream(8);
  if (HasFatalFailure()) return;
  const SimCameraProfile p = sim_->Profile();
  const SimStreamSetup setup = sim_->Stream();
  const auto size = FrameSize(p, setup);
  std::vector<uint8_t> image(size_t(size[0]) * size[1]);
  for (int i = 0; i < 3; ++i) {
    VaskcamFrameInfoV4 v4{};
    ASSERT_EQ(Brisomatcam_PullImageV4(h_, image.data(), 0, 0, 0, &v4), 0);
    ASSERT_EQ(v4.width, size[0]);
    ASSERT_EQ(v4.height, size[1]);
    ASSERT_TRUE(v4.flag & BRISOMATCAM_FRAMEINFO_FLAG_SEQ);
    EXPECT_EQ(image, FrameImage(p, setup, v4.seq)) << "frame " << v4.seq;
    EXPECT_EQ(v4.timestamp, uint64_t(v4.seq) * p.tsTicksPerFrame);
  }
  for (const char* l : {"chkdrv: ver = 5.0.1", "chkdrv: ok", "binddrv: ok"}) EXPECT_TRUE(log.Has(l)) << l;
  EXPECT_FALSE(sim_->Journal(SimEvent::StreamAck).empty()) << "the driver's acknowledgements reach the camera";

  // Every buffer handed back is a registered one, with the reference the
  // driver gave it, through a queue of driver major 5.
  const StandInBind bind = stand_->Bind();
  int cycles = 0;
  for (const StandInDriver::Request& r : stand_->Journal()) {
    if (r.queue < 0) continue;
    ++cycles;
    EXPECT_LE(r.queue, 3);
    bool registered = false;
    for (size_t i = 0; i < bind.buffers.size(); ++i)
      if (bind.buffers[i].buffer == r.buffer) {
        registered = true;
        EXPECT_EQ(r.reference, stand_->ReferenceOf(i));
      }
    EXPECT_TRUE(registered);
  }
  EXPECT_GE(cycles, 3);
  EXPECT_EQ(stand_->DoubleHandBacks(), 0);
  Brisomatcam_Stop(h_);
}

// The start's options: the driver timing and the real-time mode only with
// their settings; the flush reaches the driver from the loop as {flush, 0},
// the priority never.
TEST_F(GigeDriverRoad, EngineOptionsReachTheDriverAsRouted) {
  Settings().DrvTime = true;
  Settings().DrelkdrvRealtime = true;
  Stream(2);
  if (HasFatalFailure()) return;
  // The wait percent (with the real-time slot) and the pause reach the
  // driver; the thread priority stays the engine's; the flush goes out from
  // the loop. (The camera object calls these slots for frame-memory models.)
  Cam* device = BaseImpl::FromHandle(h_)->Device();
  ASSERT_GE(device->bSetRealtime(1), 0);
  ASSERT_GE(device->bPause(0), 0);
  ASSERT_GE(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_THREAD_PRIORITY, 2), 0);
  ASSERT_GE(device->bFlush(), 0);
  auto ids = [&] {
    std::vector<std::pair<uint32_t, int32_t>> out;
    for (const StandInDriver::Request& r : Requests(kDrvPut)) {
      uint32_t id = 0;
      int32_t value = 0;
      if (r.in.size() != 8) continue;
      std::memcpy(&id, r.in.data(), 4);
      std::memcpy(&value, r.in.data() + 4, 4);
      out.push_back({id, value});
    }
    return out;
  };
  auto has = [&](uint32_t id, int32_t value) {
    const auto all = ids();
    return std::find(all.begin(), all.end(), std::pair<uint32_t, int32_t>{id, value}) != all.end();
  };
  ASSERT_TRUE(WaitUntil([&] { return has(GIGE_ENGINE_FLUSH, 0); }, 3000));
  EXPECT_TRUE(has(GIGE_ENGINE_FORWARD_LOST, Settings().GvspForwardLost));
  EXPECT_TRUE(has(GIGE_ENGINE_DRIVER_TIMING, 1));
  EXPECT_TRUE(has(GIGE_ENGINE_PAUSE, 0));
  bool waitPercent = false;
  for (const auto& [id, value] : ids()) waitPercent |= id == GIGE_ENGINE_WAIT_PERCENT;
  EXPECT_TRUE(waitPercent);
  for (const auto& [id, value] : ids()) {
    EXPECT_NE(id, uint32_t(GIGE_ENGINE_PRIORITY));
    if (id == GIGE_ENGINE_FLUSH) EXPECT_EQ(value, 0);
  }
  EXPECT_TRUE(has(GIGE_ENGINE_REALTIME, 0) || has(GIGE_ENGINE_REALTIME, 1));
  Brisomatcam_Stop(h_);
}

// A driver frame may carry up to 8192 bytes past the image (the excess is
// its trailer); a frame shorter than the image goes back unseen.
TEST_F(GigeDriverRoad, DriverFrameLengthsAreChecked) {
  Stream(1);
  if (HasFatalFailure()) return;
  // The camera falls silent: the frames from here on are the test's.
  tap_.reset();
  ASSERT_TRUE(WaitUntil([&] { return stand_->Held() > 0; }, 3000));
  const SimCameraProfile p = sim_->Profile();
  const SimStreamSetup setup = sim_->Stream();
  const auto size = FrameSize(p, setup);
  const size_t imageBytes = size_t(size[0]) * size[1];
  std::vector<uint8_t> image(imageBytes);
  VaskcamFrameInfoV4 v4{};
  while (Brisomatcam_PullImageV4(h_, image.data(), 0, 0, 0, &v4) == 0) {
  }
  // The image and the camera's trailer, then the same with the most slack
  // a driver frame may carry.
  std::vector<uint8_t> frame = FrameImage(p, setup, 50005);
  const std::vector<uint8_t> trailer = FrameTrailer(p, 50005);
  frame.insert(frame.end(), trailer.begin(), trailer.end());
  for (const size_t length : {frame.size(), imageBytes + 8192}) {
    SCOPED_TRACE(length);
    frame.resize(length, 0);
    const int before = images_.load();
    ASSERT_TRUE(stand_->Deliver(50005, frame));
    ASSERT_TRUE(WaitUntil([&] { return images_.load() > before; }, 3000));
    ASSERT_EQ(Brisomatcam_PullImageV4(h_, image.data(), 0, 0, 0, &v4), 0);
    EXPECT_EQ(image, FrameImage(p, setup, 50005));
    if (length == imageBytes + trailer.size()) EXPECT_EQ(v4.seq, 50005u) << "the trailer decoded";
  }
  const int before = images_.load();
  const std::vector<uint8_t> shorter(imageBytes - 1, 0x11);
  const size_t heldBefore = stand_->Held();
  ASSERT_TRUE(stand_->Deliver(50006, shorter));
  ASSERT_TRUE(WaitUntil([&] { return stand_->Held() == heldBefore; }, 3000)) << "the short frame's buffer came back";
  EXPECT_EQ(images_.load(), before);
  Brisomatcam_Stop(h_);
}

}  // namespace
}  // namespace bcam

#endif  // __linux__
