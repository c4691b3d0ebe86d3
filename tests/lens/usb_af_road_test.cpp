// Autofocus on a USB camera end to end: a test unit (the family-B sensor of
// the NOXAL01 row with a motorised lens and an event pipe) on the simulated
// firmware, whose lens answers the lens registers and whose lens and focus
// events reach the SDK only as packets of the camera's event pipe. Through
// the C interface: the lens is identified, a single search ends in focus
// within one step of the scene's peak, the AF packets raise no camera
// events, and closing with continuous focus running on a streaming camera
// ends every thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "camera/sync/event_dispatch.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "lens/lens_fixture.h"
#include "models/family_b/noxal/cnoxal01.h"
#include "models/impl_usb.h"
#include "peers/usb_sim/sim_family_b.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_lens_usb.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "support/event_recorder.h"

namespace bcam::lenstest {
namespace {

#if defined(_WIN32)
#define AF_TEST_PATH L"\\\\?\\usb#vid_0547&pid_6e4a#1"
#else
#define AF_TEST_PATH "kj-1-3-7-0547-6e4a"
#endif

constexpr uint16_t kAfTestPid = 0x6E4A;
constexpr uint16_t kNoxal01Pid = 0x124F;

// The test unit: the built family-B sensor class, on a row that has a
// motorised lens and an event pipe (frames come on endpoint 1, the events on
// pipe 2).
class CAfTestUnit : public CNOXAL01 {
 public:
  CAfTestUnit(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path) : CNOXAL01(model, cfg, path) {}
};

HVaskcam NewAfTestUnit(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model) {
  return NewUsb<CAfTestUnit>(ctx, cfg, model);
}

const VaskcamModelV2* AfTestModel() {
  static const VaskcamModelV2* model = [] {
    const VaskcamModelV2* base = FindModelByPid(kNoxal01Pid);
    ModelRow* row = base != nullptr ? ClaimModelRow() : nullptr;
    if (row == nullptr) return static_cast<const VaskcamModelV2*>(nullptr);
    const char* cls = RowOf(base)->model_class;
    *row = *RowOf(base);
    row->model_class = nullptr;
    row->factory = &NewAfTestUnit;
    row->model.flag |= MODEL_FLAG_AUTOFOCUS | MODEL_FLAG_EVENT_HARDWARE;
    row->pid[0] = kAfTestPid;
    row->pid[1] = row->pid[2] = 0;
    CompleteModelInfo(&row->model, false);
    row->model_class = cls;
    return static_cast<const VaskcamModelV2*>(&row->model);
  }();
  return model;
}

class UsbAfRoad : public ::testing::Test {
 protected:
  UsbAfRoad()
      : fw(std::make_shared<usbsim::SimFirmware>(Config())),
        bridge(std::make_shared<usbsim::SimFamilyB>(usbsim::SimFamilyBConfig{})),
        pipe(*fw, lens),
        installed_(fw) {
    fw->AttachFamilyB(bridge);
  }
  void SetUp() override {
    const VaskcamModelV2* model = AfTestModel();
    ASSERT_NE(model, nullptr);
    const OpenContext ctx{AF_TEST_PATH};
    h = RowOf(model)->factory(&ctx, new Implcfg(CfgModel{"AfTest"}, nullptr), model);
    ASSERT_NE(h, nullptr);
    bridge->SetBlockSize(BaseImpl::FromHandle(h)->UsbDevice()->BlockSize());
    ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  }
  void TearDown() override {
    if (h != nullptr) Brisomatcam_Close(h);
    lens.StopFrames();
  }
  // Streams with the recorder as the pull notification; the lens's frame
  // ticker sends a focus event every 10 ms of the clock.
  void Start() {
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(h, &test::EventRecorder::On, &heard), BRISOMATCAM_S_OK);
    lens.StartFrames(10);
  }
  bool WaitUntil(const std::function<bool()>& done) { return WaitOnClock(pump, done); }
  VaskcamAFState State() { return AfStateOf(h); }
  VaskcamLensInfo Info() { return LensInfoOf(h); }
  // Identification from the host; manual mode follows.
  void Identify() {
    ASSERT_EQ(Brisomatcam_put_AFMode(h, 0, 0, 0, 0), BRISOMATCAM_S_OK);
    ASSERT_TRUE(WaitUntil([&] { return Info().lensId == 241 && State().mode == 1; }));
    PauseOnClock(pump, 100);
  }
  // Packets of type `type` the host read from the event pipe.
  size_t PacketsRead(uint8_t type) const {
    size_t n = 0;
    for (const std::vector<uint8_t>& p : pipe.Read()) n += !p.empty() && p[0] == type;
    return n;
  }

  usbsim::ClockPump pump;
  usbsim::SimLens lens;
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::shared_ptr<usbsim::SimFamilyB> bridge;
  usbsim::SimLensUsb pipe;
  test::EventRecorder heard;
  HVaskcam h = nullptr;

 private:
  static usbsim::SimConfig Config() {
    usbsim::SimConfig c;
    c.productId = kAfTestPid;
    return c;
  }
  usbsim::SimUsbTransport::Installed installed_;
};

TEST_F(UsbAfRoad, ASingleSearchOverTheEventPipeEndsInFocusAtThePeak) {
  usbsim::SimLensScene scene;
  scene.peak = 2600;
  lens.SetScene(scene);
  Start();
  Identify();
  EXPECT_STREQ(DllLensName(Info().lensId), DllLensName(241));
  EXPECT_EQ(Info().focusRange, 4000);

  ASSERT_EQ(Brisomatcam_put_AFMode(h, 2, 0, 0, 0), BRISOMATCAM_S_OK);
  ASSERT_TRUE(WaitUntil([&] {
    const VaskcamAFState s = State();
    return s.mode == 1 && s.status != 0 && s.status != 8;
  }));
  EXPECT_EQ(State().status, 1u);
  EXPECT_LE(std::abs(lens.Position() - 2600), kOneStep);
  EXPECT_EQ(Info().focusPosition, lens.Position());

  // Both kinds of AF packet came through the pipe; neither became a camera
  // event (types 3 and 4 are the trigger events on a camera without a lens).
  EXPECT_GT(PacketsRead(3), 0u);
  EXPECT_GT(PacketsRead(4), 0u);
  EXPECT_EQ(heard.Count(EVENT_TRIGGER_ALLOW), 0u);
  EXPECT_EQ(heard.Count(EVENT_TRIGGER_IN), 0u);
}

TEST_F(UsbAfRoad, ClosingWithContinuousFocusOnAStreamingCameraEndsEveryThread) {
  usbsim::SimLensScene scene;
  scene.peak = 1200;
  lens.SetScene(scene);
  Start();
  Identify();
  ASSERT_EQ(Brisomatcam_put_AFMode(h, 3, 0, 0, 0), BRISOMATCAM_S_OK);
  ASSERT_TRUE(WaitUntil([&] { return State().status != 0; }));  // the search has begun
  const size_t focusRead = PacketsRead(4);
  ASSERT_TRUE(WaitUntil([&] { return PacketsRead(4) > focusRead; }));
  Brisomatcam_Close(h);  // stops the stream, the event thread and the controller
  h = nullptr;
}

}  // namespace
}  // namespace bcam::lenstest
