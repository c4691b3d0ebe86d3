// The camera object's autofocus interface through the public C interface,
// on a simulated camera whose lens is the simulated lens: the controller
// made at open, the methods' checks, the focus region, a search while the
// camera streams, the settle wait at stop and the controller's end at close.
#include <atomic>
#include <vector>

#include "camera/object/base_impl.h"
#include "foundation/models/flags.h"
#include "lens/lens_fixture.h"
#include "peers/sim/sim_camera.h"

namespace bcam::lenstest {
namespace {

void BRISOMATCAM_CALL OnEvent(unsigned, void*) {}

#if defined(_WIN32)
const BrisomatcamChar* const kDisableAf = L"disableaf=1";
#else
const BrisomatcamChar* const kDisableAf = "disableaf=1";
#endif

class CameraAf : public ::testing::Test {
 protected:
  void Open(const BrisomatcamChar* options = nullptr, uint64_t flags = MODEL_FLAG_AUTOFOCUS) {
    row.row.model.flag |= flags;
    h = sim::OpenSim(row, options);
    ASSERT_NE(h, nullptr);
    cam = sim::SimOf(h);
    cam->AttachLens({[this](uint16_t r, uint16_t v) { return lens.Write(r, v); },
                     [this](uint16_t r, uint16_t* v) { return lens.Read(r, v); }});
    // The first open's last step for a lens model.
    cam->MakeLensController();
    lens.SetSink([this](const uint8_t* rec, size_t n) { cam->OnAfEvent(rec, n); });
    lens.StartFrames(10);
  }
  // The camera's event path ends before the camera does.
  void TearDown() override {
    lens.StopFrames();
    if (h != nullptr) Brisomatcam_Close(h);  // ends the controller's thread
  }
  bool WaitUntil(const std::function<bool()>& done, int64_t limitMs = 60000) {
    return WaitOnClock(pump, done, limitMs);
  }
  VaskcamAFState State() { return AfStateOf(h); }
  VaskcamLensInfo Info() { return LensInfoOf(h); }
  void Start() { ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(h, &OnEvent, nullptr), BRISOMATCAM_S_OK); }
  // Identification from the host, then manual mode.
  void Identify() {
    ASSERT_EQ(Brisomatcam_put_AFMode(h, 0, 0, 0, 0), BRISOMATCAM_S_OK);
    ASSERT_TRUE(WaitUntil([&] { return Info().lensId == 241 && State().mode == 1; }));
    Pause(100);
  }
  // Manual mode begins by holding where it is: targets come after a pause.
  void Pause(int64_t ms) { PauseOnClock(pump, ms); }

  usbsim::ClockPump pump;
  usbsim::SimLens lens;
  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
};

TEST_F(CameraAf, WithoutALensEveryMethodIsNotImplemented) {
  Open(nullptr, 0);
  unsigned x = 0;
  EXPECT_EQ(Brisomatcam_get_LensInfo(h, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_AFState(h, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_AFMode(h, 2, 0, 0, 0), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_AFRoi(h, 0, 0, 16, 16), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_AFRoi(h, &x, nullptr, nullptr, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_AFAperture(h, 1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_AFFMPos(h, 0), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_AAF(h, 2, 0, &x), BRISOMATCAM_E_NOTIMPL);  // no adapter either
  int v = 0;
  for (unsigned option : {BRISOMATCAM_OPTION_AFMODE, BRISOMATCAM_OPTION_AFSTATUS})
    EXPECT_EQ(Brisomatcam_get_Option(h, option, &v), BRISOMATCAM_E_NOTIMPL) << option;
  for (unsigned option : {BRISOMATCAM_OPTION_AFMODE, BRISOMATCAM_OPTION_LENSSTATE})
    EXPECT_EQ(Brisomatcam_put_Option(h, option, 1), BRISOMATCAM_E_NOTIMPL) << option;
}

TEST_F(CameraAf, TheStoreCanDisableTheLens) {
  Open(kDisableAf);
  EXPECT_EQ(Brisomatcam_get_LensInfo(h, nullptr), BRISOMATCAM_E_NOTIMPL);
  // A lens model without its controller: no mode; the lens state is unexpected.
  int v = 0;
  EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_AFMODE, &v), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_AFMODE, 1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_LENSSTATE, 1), BRISOMATCAM_E_UNEXPECTED);
}

// The autofocus options reach the same controller as the methods: the mode
// set and read back, the search status read, the lens state saved to the
// camera's autofocus area and loaded back against the fitted lens.
TEST_F(CameraAf, OptionsReachTheController) {
  Open();
  int v = -1;
  EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_AFMODE, 1), BRISOMATCAM_E_UNEXPECTED);  // stopped
  EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_AFMODE, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, int(State().mode));
  Start();
  Identify();
  const struct {
    unsigned option;
    int value;
    HRESULT answer;
  } puts[] = {
      {BRISOMATCAM_OPTION_AFMODE, 5, BRISOMATCAM_E_INVALIDARG},
      {BRISOMATCAM_OPTION_AFMODE, -1, BRISOMATCAM_E_INVALIDARG},
      {BRISOMATCAM_OPTION_AFSTATUS, 1, BRISOMATCAM_E_NOTIMPL},  // read only
      {BRISOMATCAM_OPTION_AFMODE, 1, BRISOMATCAM_S_OK},
  };
  for (const auto& c : puts) EXPECT_EQ(Brisomatcam_put_Option(h, c.option, c.value), c.answer) << c.value;
  ASSERT_TRUE(WaitUntil([&] { return State().mode == 1; }));
  EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_AFMODE, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 1);
  // The status the controller's worker last set, as the state record reads it.
  EXPECT_TRUE(WaitUntil([&] {
    return Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_AFSTATUS, &v) == BRISOMATCAM_S_OK && v == int(State().status);
  }));
  EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_AFSTATUS, nullptr), BRISOMATCAM_E_POINTER);

  // Saved: record 1, the aperture index, the lens id (241) in the camera's
  // autofocus area (on this device, which has no USB part, from address 0);
  // loaded: the same lens. The device's answers pass through (its write
  // answers the bytes written).
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_LENSSTATE, 1), 6);
  const std::vector<uint8_t> eeprom = cam->Eeprom();
  ASSERT_GE(eeprom.size(), 6u);
  EXPECT_EQ(eeprom[0], 1);
  EXPECT_EQ(eeprom[2] | eeprom[3] << 8, 241);
  EXPECT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_LENSSTATE, 0), 0);
  // A state saved with another lens does not load.
  const uint8_t other[6] = {1, 0, 0x12, 0x34, 0, 0};
  ASSERT_EQ(cam->bWrEEPROM(0, other, sizeof other), HRESULT(sizeof other));
  EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_LENSSTATE, 0), HRESULT(0x80070017));
  EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_LENSSTATE, &v), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

TEST_F(CameraAf, ChecksOfAStoppedCamera) {
  Open();
  EXPECT_EQ(Brisomatcam_get_LensInfo(h, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(Brisomatcam_get_AFState(h, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(Brisomatcam_put_AFMode(h, 5, 0, 0, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_AFMode(h, 4, 0, 0, 0), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_put_AFRoi(h, 0, 0, 16, 16), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_put_AFAperture(h, 1), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_put_AFFMPos(h, 0), BRISOMATCAM_E_UNEXPECTED);
  // Nothing asked yet: the block is empty and the thread idles stopped.
  EXPECT_EQ(Info().lensId, 0);
  EXPECT_EQ(State().mode, 5u);
  EXPECT_EQ(State().status, 0u);
}

TEST_F(CameraAf, FocusRegionInFrameCoordinates) {
  Open();
  Start();
  uint32_t w = 0, ht = 0;
  cam->FrameSize(w, ht);
  struct Case {
    unsigned x, y, width, height;
    HRESULT hr;
  };
  // clang-format off
  const Case cases[] = {
      {w - 8, ht - 8, 8, 8, BRISOMATCAM_S_OK},          // the bottom-right corner
      {w - 7, ht - 8, 7, 8, BRISOMATCAM_E_INVALIDARG},  // too narrow
      {0, 0, 8, 7, BRISOMATCAM_E_INVALIDARG},
      {w, 0, 8, 8, BRISOMATCAM_E_INVALIDARG},
      {0, ht, 8, 8, BRISOMATCAM_E_INVALIDARG},
      {w - 7, 0, 8, 8, BRISOMATCAM_E_INVALIDARG},       // past the right edge
      {0, 1, 8, ht, BRISOMATCAM_E_INVALIDARG},
      {12, 6, 20, 16, BRISOMATCAM_S_OK},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
    EXPECT_EQ(Brisomatcam_put_AFRoi(h, c.x, c.y, c.width, c.height), c.hr);
    if (c.hr < 0) continue;
    // The lens got x and width in units of 4 and the top edge from the bottom.
    EXPECT_EQ(lens.RegionWrites(), (std::vector<uint16_t>{1, uint16_t(c.x / 4), uint16_t(ht - c.y - c.height),
                                                          uint16_t(c.width / 4), uint16_t(c.height)}));
    unsigned x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(Brisomatcam_get_AFRoi(h, &x, &y, &width, &height), BRISOMATCAM_S_OK);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  EXPECT_EQ(Brisomatcam_get_AFRoi(h, nullptr, nullptr, nullptr, nullptr), BRISOMATCAM_S_OK);
  // (0, 0, 0, h) is the whole frame.
  EXPECT_EQ(Brisomatcam_put_AFRoi(h, 0, 0, 0, 100), BRISOMATCAM_S_OK);
}

TEST_F(CameraAf, SearchWhileStreamingThenStopAndClose) {
  Open();
  usbsim::SimLensScene scene;
  scene.peak = 2600;
  lens.SetScene(scene);
  Start();
  Identify();
  VaskcamLensInfo info = Info();
  EXPECT_EQ(info.maxFocalLength, 50);
  EXPECT_EQ(info.minFocalLength, 50);
  EXPECT_EQ(info.focusRange, 4000);
  EXPECT_EQ(info.focusPosition, 0);
  EXPECT_EQ(State().state, 1u);  // the aperture list is ready

  // The search ends in manual mode holding the position found.
  ASSERT_EQ(Brisomatcam_put_AFMode(h, 2, 0, 0, 0), BRISOMATCAM_S_OK);
  ASSERT_TRUE(WaitUntil([&] {
    const VaskcamAFState s = State();
    return s.mode == 1 && s.status != 0 && s.status != 8;
  }));
  EXPECT_EQ(State().status, 1u);
  EXPECT_LE(std::abs(lens.Position() - 2600), 60);
  EXPECT_EQ(Info().focusPosition, lens.Position());
  Pause(100);

  // Manual position relative to the near end; 0 drives to the near end stop.
  // (Manual mode begins by holding where it is: the target is asked again
  // until the lens follows.)
  auto driveTo = [&](int position, int32_t expected) {
    return WaitUntil(
        [&] { return Brisomatcam_put_AFFMPos(h, position) == BRISOMATCAM_S_OK && lens.Position() == expected; });
  };
  EXPECT_TRUE(driveTo(1500, 1500));
  EXPECT_TRUE(driveTo(0, 0));
  ASSERT_EQ(Brisomatcam_put_AFAperture(h, 10), BRISOMATCAM_S_OK);
  EXPECT_TRUE(WaitUntil([&] { return lens.Aperture() == 40; }));

  // Continuous focus running while the camera stops: the stop settles the lens.
  ASSERT_EQ(Brisomatcam_put_AFMode(h, 3, 0, 0, 0), BRISOMATCAM_S_OK);
  Pause(30);
  const int64_t begin = pump.NowMs();
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_LE(pump.NowMs() - begin, 1100);
  EXPECT_EQ(State().mode, 5u);
  EXPECT_EQ(Brisomatcam_put_AFMode(h, 2, 0, 0, 0), BRISOMATCAM_E_UNEXPECTED);
  // Streaming again with continuous focus, then closing with it running.
  Start();
  ASSERT_EQ(Brisomatcam_put_AFMode(h, 3, 0, 0, 0), BRISOMATCAM_S_OK);
  Pause(30);
}

}  // namespace
}  // namespace bcam::lenstest
