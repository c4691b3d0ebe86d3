// A snap at another resolution on a CKORVE06 streaming processed frames over
// the simulated firmware and sensor: the still comes at the still size, is
// the pipeline's single-frame output of the frame the sensor sent, and the
// video stream goes on at its own size afterwards, each frame the
// pipeline's video output.
#include "models_usb/unit_fixture.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/buffers/frame_header.h"
#include "peers/sim/reference_pipeline.h"

namespace bcam::unittest {
namespace {

// The device frame number a raw frame carries in its first four bytes.
uint32_t FrameNumberOf(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The raw frames the pipeline started from, seen by the process callback
// at stage 'F' (stills and video frames apart, in the order they ran).
struct RawFrames {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::vector<uint8_t>> video, stills;
  static void BRISOMATCAM_CALL OnStage(int stage, int still, unsigned, int w, int h, void* data, unsigned,
                                       void* ctx) {
    if (stage != 'F') return;
    auto* self = static_cast<RawFrames*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    (still ? self->stills : self->video).emplace_back(p, p + size_t(w) * h);
    self->cv.notify_all();
  }
  std::vector<uint8_t> Take(std::deque<std::vector<uint8_t>>& q) {
    std::unique_lock<std::mutex> hold(mutex);
    if (!cv.wait_for(hold, std::chrono::seconds(120), [&] { return !q.empty(); })) return {};
    std::vector<uint8_t> f = std::move(q.front());
    q.pop_front();
    return f;
  }
};

class KorveSnap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim.Open(), nullptr);
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);  // video at 800 x 600
  }
  HRESULT StartNotified() {
    return Brisomatcam_StartPullModeWithCallback(
        sim.h,
        [](unsigned code, void* ctx) {
          if (code == 5) static_cast<std::atomic<int>*>(ctx)->fetch_add(1);
        },
        &stills);
  }
  // One pull of a video (or still) frame, polled in real time: the pumped
  // clock runs ahead while the pipeline works (slowly under the sanitizers),
  // so a wait on the clock could end before the frame.
  HRESULT Pull(bool still, int bits, int rowPitch, VaskcamFrameInfoV4* info) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
      const HRESULT hr = Brisomatcam_PullImageV4(sim.h, pixels.data(), still ? 1 : 0, bits, rowPitch, info);
      if (hr != BRISOMATCAM_E_PENDING || std::chrono::steady_clock::now() > end) return hr;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Pulls video frames (each handed to `seen`) until `n` stills came: the
  // pipeline waits for free records, so a test pulls while it waits.
  void PullVideoUntilStills(int n, const std::function<void()>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (stills.load() < n && std::chrono::steady_clock::now() < end && !HasFatalFailure()) seen();
    ASSERT_EQ(stills.load(), n);
  }
  RawFrames raw;  // outlives the camera, whose pipeline thread fills it
  std::atomic<int> stills{0};
  UnitSim sim;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(3264) * 2448 * 3);
};

TEST_F(KorveSnap, ProcessedSnapAtAnotherResolutionDeliversTheStillAndTheStreamGoesOn) {
  ASSERT_EQ(Brisomatcam_put_Process(sim.h, &RawFrames::OnStage, &raw), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  sim::ReferencePipeline ref(sim.Layer());
  ASSERT_TRUE(ref.Ready());
  // One video frame pulled and compared (the pipeline waits for free
  // records, so the test pulls while it waits for the still).
  int videoFrames = 0;
  auto pullVideo = [&] {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Pull(false, 24, -1, &info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, 800u);
    ASSERT_EQ(info.height, 600u);
    EXPECT_EQ(info.flag & FRAME_FLAG_STILL, 0u);
    const std::vector<uint8_t> f = raw.Take(raw.video);
    ASSERT_EQ(f.size(), size_t(800) * 600);
    const std::vector<uint8_t> want = sim::TightRows(ref.Video(f, 800, 600).data(), 800, 600, 24);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin())) << "video frame " << videoFrames;
    ++videoFrames;
  };
  for (int i = 0; i < 2; ++i) pullVideo();

  ASSERT_EQ(Brisomatcam_Snap(sim.h, 1), BRISOMATCAM_S_OK);
  PullVideoUntilStills(1, pullVideo);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Pull(true, 24, -1, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 1600u);
  EXPECT_EQ(info.height, 1200u);
  EXPECT_NE(info.flag & FRAME_FLAG_STILL, 0u);
  const std::vector<uint8_t> still = raw.Take(raw.stills);
  ASSERT_EQ(still.size(), size_t(1600) * 1200);
  // The sensor sent a frame of the still size: its stamp checks out.
  EXPECT_EQ(still, usbsim::SimExpectedFrame(FrameNumberOf(still.data()), 1600 * 1200, sim.Dev().BlockSize()));
  const std::vector<uint8_t> want = sim::TightRows(ref.Still(still, 1600, 1200, 24).data(), 1600, 1200, 24);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin()));

  // The stream goes on at its own size, each frame the pipeline's own.
  for (int i = 0; i < 4; ++i) pullVideo();
  EXPECT_EQ(sim.Layer().resolutionIndex, 2);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

// A still that never comes (the sensor stops sending frames once the still
// mode is programmed): a flush ends its re-reads without losing the
// request, which is served once frames flow again; a stop ends them too.
TEST_F(KorveSnap, FlushAndStopEndTheReReadsOfAStillThatDoesNotCome) {
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Pull(false, 24, 0, &info), BRISOMATCAM_S_OK);
  auto stillModeWrites = [&] {
    size_t n = 0;
    for (const usbsim::SimSensorWrite& w : sim.sensor->Writes()) n += w.reg == 0x034C && w.value == 1600;
    return n;
  };
  // Waits (real time, bounded), pulling the video frames that come, so the
  // pipeline never waits for a free record.
  auto await = [&](const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info);
      std::this_thread::yield();
    }
    return true;
  };
  sim.fw->SetTriggerMode(true);  // no frame without a trigger from now on
  ASSERT_EQ(Brisomatcam_Snap(sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_TRUE(await([&] { return stillModeWrites() == 1; }));
  EXPECT_GE(Brisomatcam_Flush(sim.h), 0);  // returns: the re-reads ended
  // The request is taken up again after the flush.
  ASSERT_TRUE(await([&] { return stillModeWrites() == 2; }));
  EXPECT_EQ(stills.load(), 0);
  sim.fw->SetTriggerMode(false);
  PullVideoUntilStills(1, [&] { Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info); });
  ASSERT_EQ(Pull(true, 24, 0, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 1600u);

  sim.fw->SetTriggerMode(true);
  ASSERT_EQ(Brisomatcam_Snap(sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_TRUE(await([&] { return stillModeWrites() == 3; }));
  EXPECT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);  // returns: the re-reads ended
  EXPECT_EQ(stills.load(), 1);
}

TEST_F(KorveSnap, RawSnapAtAnotherResolutionIsTheSensorsFrame) {
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Pull(false, 24, 0, &info), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_SnapR(sim.h, 1, 1), BRISOMATCAM_S_OK);
  PullVideoUntilStills(1, [&] { Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info); });
  ASSERT_EQ(Pull(true, 8, 0, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 1600u);
  EXPECT_EQ(info.height, 1200u);
  const std::vector<uint8_t> want =
      usbsim::SimExpectedFrame(FrameNumberOf(pixels.data()), 1600 * 1200, sim.Dev().BlockSize());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin()));
  ASSERT_EQ(Pull(false, 24, 0, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 800u);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::unittest
