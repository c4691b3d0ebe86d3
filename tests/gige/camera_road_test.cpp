// The GigE camera object through the C interface against the simulated
// camera in the test namespaces: open by every id form, frames pulled
// pixel-exact with their frame information, events, settings reaching the
// camera, storage round trips and the disconnect check.
#if defined(__linux__)
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <cstring>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "gige/control/backend.h"
#include "usb/device/cam.h"
#include "camera_fixture.h"
#include "peers/gige_sim/sim_frames.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::WaitUntil;

std::basic_string<BrisomatcamChar> Id(const std::string& s) {
  std::basic_string<BrisomatcamChar> out;
  for (char c : s) out.push_back(BrisomatcamChar(uint8_t(c)));
  return out;
}

// Counts the image events (0x4).
void BRISOMATCAM_CALL OnPull(unsigned event, void* ctx) {
  if (event == 0x4) ++*static_cast<std::atomic<int>*>(ctx);
}

struct Events {
  std::mutex mutex;
  std::vector<unsigned> seen;
};
void BRISOMATCAM_CALL OnEvent(unsigned event, void* ctx) {
  auto* e = static_cast<Events*>(ctx);
  std::lock_guard<std::mutex> lock(e->mutex);
  e->seen.push_back(event);
}

class GigeCameraRoad : public test::GigeCameraNet {
 protected:
  // Enables the back-end and opens `id` once discovery has seen a camera.
  HVaskcam Open(const std::string& id) {
    EXPECT_GE(Brisomatcam_GigeEnable(nullptr, nullptr), 0);
    VaskcamDeviceV2 list[16];
    EXPECT_TRUE(WaitUntil([&] { return Brisomatcam_EnumV2(list) >= int(cameras_.size()); }, test::kFindMs));
    return Brisomatcam_Open(Id(id).c_str());
  }
};

TEST_F(GigeCameraRoad, EveryIdFormOpensTheCameraAndTheBusyTestFollows) {
  Camera();
  ASSERT_GE(Brisomatcam_GigeEnable(nullptr, nullptr), 0);
  VaskcamDeviceV2 list[16];
  ASSERT_TRUE(WaitUntil([&] { return Brisomatcam_EnumV2(list) == 1; }, test::kFindMs));
  EXPECT_EQ(DllIsBusy(Id("~nobody").c_str()), BRISOMATCAM_E_INVALIDARG) << "an id discovery has not seen";
  for (const std::string& id : std::vector<std::string>{"~sim-0001", "ip:" + CamIp(), "sn:SIM0001", "mac:02005e100001",
                                                        "mac:02-00-5E-10-00-01", "mac:02:00:5e:10:00:01"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(DllIsBusy(Id(id).c_str()), 0);
    HVaskcam h = Brisomatcam_Open(Id(id).c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DllIsBusy(Id(id).c_str()), HRESULT(0x800700AA)) << "held while open";
    Brisomatcam_Close(h);
    EXPECT_EQ(DllIsBusy(Id(id).c_str()), 0);
  }
  EXPECT_EQ(Brisomatcam_Open(Id("mac:02005e100009").c_str()), nullptr) << "no camera of that MAC";
  EXPECT_EQ(Brisomatcam_Open(Id("mac:02005e10000").c_str()), nullptr) << "eleven digits";
}

TEST_F(GigeCameraRoad, PulledFramesEqualWhatTheCameraSentWithTheirFrameInformation) {
  SimCameraOptions o;
  o.profile = SimMonoCamera();
  o.frameIntervalMs = 20;
  SimGigeCamera& cam = Camera(o);
  h_ = Open("~sim-mono");
  ASSERT_NE(h_, nullptr);
  ASSERT_EQ(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_RAW, 1), 0);
  std::atomic<int> images{0};
  ASSERT_GE(Brisomatcam_StartPullModeWithCallback(h_, OnPull, &images), 0);
  const SimCameraProfile p = cam.Profile();
  ASSERT_TRUE(WaitUntil([&] { return images.load() >= 3; }, 3000));
  const SimStreamSetup setup = cam.Stream();
  const auto size = FrameSize(p, setup);
  std::vector<uint8_t> image(size[0] * size[1]);
  for (int i = 0; i < 3; ++i) {
    VaskcamFrameInfoV4 v4{};
    ASSERT_EQ(Brisomatcam_PullImageV4(h_, image.data(), 0, 0, 0, &v4), 0);
    ASSERT_EQ(v4.width, size[0]);
    ASSERT_EQ(v4.height, size[1]);
    ASSERT_TRUE(v4.flag & BRISOMATCAM_FRAMEINFO_FLAG_SEQ);
    const uint32_t frame = v4.seq;
    EXPECT_EQ(image, FrameImage(p, setup, frame)) << "frame " << frame;
    EXPECT_EQ(v4.timestamp, uint64_t(frame) * p.tsTicksPerFrame);
    ASSERT_TRUE(v4.flag & BRISOMATCAM_FRAMEINFO_FLAG_GPS);
    EXPECT_EQ(v4.satellite, 12);
  }
  Brisomatcam_Stop(h_);
}

// The last put of `para` in the camera's journal, or null.
std::optional<SimJournalEntry> LastPut(const SimGigeCamera& cam, uint32_t para) {
  std::optional<SimJournalEntry> last;
  for (const SimJournalEntry& e : cam.Journal(SimEvent::Command))
    if (e.type == 'P' && e.para == para) last = e;
  return last;
}

TEST_F(GigeCameraRoad, SettingsReachTheCameraAndEventsPassThrough) {
  SimCameraOptions o;
  o.frameIntervalMs = 20;
  SimGigeCamera& cam = Camera(o);
  h_ = Open("~sim-0001");
  ASSERT_NE(h_, nullptr);
  // Resolution and ROI go out in the start packet.
  EXPECT_GE(Brisomatcam_put_eSize(h_, 1), 0);
  // The ROI as the camera object's ROI setter leaves it in the device half.
  BaseImpl::FromHandle(h_)->Device()->roiDevice = CamRect{32, 16, 160, 80};
  Events events;
  ASSERT_GE(Brisomatcam_StartPullModeWithCallback(h_, OnEvent, &events), 0);
  ASSERT_TRUE(WaitUntil([&] { return cam.Streaming(); }, 2000));
  const SimStreamSetup s = cam.Stream();
  EXPECT_EQ(s.res, 1);
  EXPECT_EQ(s.roiLeft, 32);
  EXPECT_EQ(s.roiTop, 16);
  EXPECT_EQ(s.roiWidth, 128);
  EXPECT_EQ(s.roiHeight, 64);

  // Exposure and gain while streaming.
  EXPECT_EQ(Brisomatcam_put_ExpoTime(h_, 20000), 0);
  EXPECT_EQ(Brisomatcam_put_ExpoAGain(h_, 200), 0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return LastPut(cam, 11) && LastPut(cam, 11)->val[0] == 20000 && LastPut(cam, 12) &&
               LastPut(cam, 12)->val[0] == 200;
      },
      1000));

  // A camera event reaches the application unchanged.
  ASSERT_TRUE(cam.SendEvent(0x9001, {1, 2, 3, 4}));
  auto seen = [&](unsigned e) {
    std::lock_guard<std::mutex> lock(events.mutex);
    return std::find(events.seen.begin(), events.seen.end(), e) != events.seen.end();
  };
  EXPECT_TRUE(WaitUntil([&] { return seen(0x9001); }, 1000));

  // Trigger mode: the mode (and mix flag) reach the camera.
  EXPECT_GE(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_TRIGGER, BRISOMATCAM_TRIGGER_SOFTWARE), 0);
  ASSERT_TRUE(WaitUntil([&] { return LastPut(cam, 8232) && LastPut(cam, 8232)->val[0] == 1; }, 2000));
  EXPECT_TRUE(LastPut(cam, 8309));
  Brisomatcam_Stop(h_);
}

// The disconnect check: a camera that streams no frames while it waits for
// a trigger still reports, so no disconnect; a camera gone silent raises
// event 129 (shown both ways).
TEST_F(GigeCameraRoad, WaitingForATriggerIsNoDisconnectButSilenceIs) {
  SimCameraOptions o;
  o.freeRun = false;
  o.reportIntervalMs = 100;
  SimGigeCamera& cam = Camera(o);
  h_ = Open("~sim-0001");
  ASSERT_NE(h_, nullptr);
  ASSERT_GE(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_TRIGGER, BRISOMATCAM_TRIGGER_SOFTWARE), 0);
  Events events;
  ASSERT_GE(Brisomatcam_StartPullModeWithCallback(h_, OnEvent, &events), 0);
  ASSERT_TRUE(WaitUntil([&] { return cam.Streaming(); }, 2000));
  auto disconnected = [&] {
    std::lock_guard<std::mutex> lock(events.mutex);
    return std::find(events.seen.begin(), events.seen.end(), 129u) != events.seen.end();
  };
  // Longer than the stall limit (1.5 s) with reports and no frame.
  port::SleepMs(2500);
  EXPECT_FALSE(disconnected()) << "a camera waiting for a trigger reports";
  cam.SetSilent(true);
  EXPECT_TRUE(WaitUntil(disconnected, 6000)) << "a silent camera is disconnected";
  EXPECT_EQ(Brisomatcam_Stop(h_), 0) << "the stream stops all the same";
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
