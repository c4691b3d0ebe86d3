// Exposure time and gain: ranges, what reaches the device and when, the
// applied values and the exposure-changed notification.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "expo/expo_fixture.h"
#include "foundation/store/implcfg.h"

namespace bcam::test {
namespace {

// Bit for SetCaps. With it, ExpoBoth sends time and gain in one call, such as "10000, 250";
// without it, a changed gain goes out on its own slot.
constexpr uint64_t kCapBoth = 0x80;
// Adds writes on the two sequencer slots. Alone it doesn't replace the plain gain write: a move to
// 250 gives both "250" and "0, 250".
constexpr uint64_t kCapSequencer = 0x10000000;

// Tests start here from an open camera with a pipeline. They set deviceReady themselves, because
// until then a setter records its value and sends nothing. A test that edits the row must call
// Open and MakePipeline again for the edit to count.
class Exposure : public ExpoTest {
 protected:
  void SetUp() override {
    // Must come before Open, which builds the camera from the row.
    row.row.model.flag |= MODEL_FLAG_SENSOR0;
    Open();
    MakePipeline();
  }
};

// Both limits are inclusive, so the cases sit on each limit and one step outside it.
TEST_F(Exposure, TimeRangeOfTheCurrentResolution) {
  cam->deviceReady = 1;
  const struct {
    unsigned time;
    HRESULT expect;
  } cases[] = {{99, BRISOMATCAM_E_INVALIDARG},
               {100, BRISOMATCAM_S_OK},
               {2000000, BRISOMATCAM_S_OK},
               {2000001, BRISOMATCAM_E_INVALIDARG}};
  // The order of the cases matters: the accepted 2000000 comes just before the refused 2000001,
  // and the checks after the loop expect it to survive.
  for (const auto& c : cases) {
    cam->ClearCalls();
    EXPECT_EQ(Brisomatcam_put_ExpoTime(h, c.time), c.expect) << c.time;
    EXPECT_EQ(Args(kSlotExpoTime).size(), c.expect == BRISOMATCAM_S_OK ? 1u : 0u) << c.time;
  }
  unsigned t = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(h, &t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 2000000u) << "a refused value changes nothing";
  // The pipeline's value, the applied value and the exposure the device works with are kept
  // separately. A refusal must leave the three in agreement.
  EXPECT_EQ(cam->appliedExpoTime, 2000000u);
  EXPECT_EQ(cam->ExposureUs(), 2000000u);
}

TEST_F(Exposure, GainRangeOfTheModelRow) {
  cam->deviceReady = 1;
  EXPECT_EQ(Brisomatcam_put_ExpoAGain(h, 99), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_ExpoAGain(h, 301), BRISOMATCAM_E_INVALIDARG);
  // Refused gains stop before the device call; they aren't cut to the limit and sent.
  EXPECT_TRUE(Args(kSlotExpoGain).empty());
  EXPECT_EQ(Brisomatcam_put_ExpoAGain(h, 300), BRISOMATCAM_S_OK);
  EXPECT_EQ(Args(kSlotExpoGain), std::vector<std::string>{"300"});
  unsigned short g = 0, lo = 0, hi = 0, def = 0;
  EXPECT_EQ(Brisomatcam_get_ExpoAGain(h, &g), BRISOMATCAM_S_OK);
  EXPECT_EQ(g, 300);
  EXPECT_EQ(Brisomatcam_get_ExpoAGainRange(h, &lo, &hi, &def), BRISOMATCAM_S_OK);
  EXPECT_EQ(lo, 100);
  EXPECT_EQ(hi, 300);
  EXPECT_EQ(def, 100);
  // Three puts, one event: the two refusals announce nothing.
  EXPECT_EQ(events, 1);

  // ExpoGain itself limits what it writes.
  EXPECT_EQ(cam->ExpoGain(5000, true), BRISOMATCAM_S_OK);
  // Here 5000 is cut to the row's 300, where the public setter refuses even 301.
  EXPECT_EQ(Args(kSlotExpoGain).back(), "300");

  // No gain when the row's limits are equal.
  row.row.gain_max = row.row.gain_min;
  Open();
  MakePipeline();
  // The limits are now both 100, so 100 would pass a range check. E_NOTIMPL shows that the test
  // for an adjustable gain decides first.
  EXPECT_EQ(Brisomatcam_put_ExpoAGain(h, 100), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_ExpoAGain(h, &g), BRISOMATCAM_E_NOTIMPL);
}

TEST_F(Exposure, RecordedBeforeTheDeviceIsReadyAndSentAtStart) {
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 5000), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_ExpoAGain(h, 200), BRISOMATCAM_S_OK);
  EXPECT_TRUE(Args(kSlotExpoTime).empty());
  EXPECT_TRUE(Args(kSlotExpoGain).empty());
  EXPECT_EQ(cam->appliedExpoTime, 5000u) << "the applied values change all the same";
  EXPECT_EQ(cam->appliedGain, 200);

  cam->deviceReady = 1;  // the first start
  // One call delivers both recorded values. They arrive as two separate device calls, one per
  // slot.
  ASSERT_EQ(cam->CallExpoBoth(), BRISOMATCAM_S_OK);
  EXPECT_EQ(Args(kSlotExpoTime), std::vector<std::string>{"5000"});
  EXPECT_EQ(Args(kSlotExpoGain), std::vector<std::string>{"200"});
}

TEST_F(Exposure, ForcedAndUnforcedWritesAndTheirEvents) {
  cam->deviceReady = 1;
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 3000), BRISOMATCAM_S_OK);
  ASSERT_EQ(events, 1);
  // Unforced, the call compares with what was last sent, skips the device and still returns S_OK.
  EXPECT_EQ(cam->ExpoTime(false), BRISOMATCAM_S_OK);
  EXPECT_EQ(Args(kSlotExpoTime).size(), 1u) << "the device already has the time";
  EXPECT_EQ(events, 1);
  // This path sends 3000 again although nothing changed, and the successful send raises a second
  // event.
  EXPECT_EQ(cam->CallExpoTime(), BRISOMATCAM_S_OK);
  EXPECT_EQ(Args(kSlotExpoTime).size(), 2u);
  EXPECT_EQ(events, 2);

  // A failing device keeps the applied value and raises nothing.
  cam->FailSlot(kSlotExpoTime, static_cast<HRESULT>(0x8007001F));
  // The device's own error code comes back to the caller unchanged.
  EXPECT_EQ(Brisomatcam_put_ExpoTime(h, 4000), static_cast<HRESULT>(0x8007001F));
  // appliedExpoTime moves to 4000 even though the device refused it, so it can't be read as proof
  // of what the device has.
  EXPECT_EQ(cam->appliedExpoTime, 4000u);
  EXPECT_EQ(events, 2);
}

// put_ExpoTime stores into the field of the mode that is active at the call. The device isn't made
// ready, since the two stored fields are what matters.
TEST_F(Exposure, TriggerModeKeepsItsOwnTime) {
  const uint32_t video = cam->videoModeExpoTime;
  cam->triggerMode = 1;
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 7000), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->triggerModeExpoTime, 7000u);
  EXPECT_EQ(cam->videoModeExpoTime, video);
  cam->triggerMode = 0;
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 8000), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->videoModeExpoTime, 8000u);
  EXPECT_EQ(cam->triggerModeExpoTime, 7000u);
}

// Without a precise value the time is only recorded; a start with none
// recorded sends 90 percent of the device's maximum (here of the range 1..2
// of a device that reports none), so the time reaches the device from then on.
TEST_F(Exposure, PreciseModelWritesItsTimeOnceAStartSetsThePreciseValue) {
  row.row.model.flag |= MODEL_FLAG_PRECISE_FRAMERATE;
  Open();
  MakePipeline();
  cam->deviceReady = 1;
  // Zero stands for no precise value recorded. In that state the setter succeeds without touching
  // the device.
  cam->preciseFrameRateValue = 0;
  EXPECT_EQ(Brisomatcam_put_ExpoTime(h, 6000), BRISOMATCAM_S_OK);
  EXPECT_TRUE(Args(kSlotExpoTime).empty());
  EXPECT_EQ(events, 1) << "the change is announced all the same";

  EXPECT_EQ(cam->DevicePreciseDefault(), cam->FixPrecise(0));
  // Plays the part of the start: it replaces the zero with the default, which opens the way for
  // later time writes.
  cam->InitPipeLineStep2();
  EXPECT_EQ(cam->preciseFrameRateValue, cam->FixPrecise(0));
  EXPECT_NE(cam->preciseFrameRateValue, 0u);
  // Drops whatever the start itself sent, so that 7000 can be expected as the single entry.
  cam->ClearCalls();
  ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 7000), BRISOMATCAM_S_OK);
  EXPECT_EQ(Args(kSlotExpoTime), std::vector<std::string>{"7000"});
}

TEST_F(Exposure, BothWithAndWithoutTheDeviceCapabilities) {
  const struct {
    uint64_t caps;
    // Expected argument texts per slot; an empty list means the slot must not be called.
    std::vector<std::string> both, time, gain, seqTime, seqGain;
  } cases[] = {
      {0, {}, {}, {"250"}, {}, {}},
      {kCapSequencer, {}, {}, {"250"}, {}, {"0, 250"}},
      {kCapBoth, {"10000, 250"}, {}, {}, {}, {}},
      {kCapBoth | kCapSequencer, {"10000, 250"}, {}, {}, {"0, 10000"}, {"0, 250"}},
  };
  for (const auto& c : cases) {
    // A newly opened camera per case brings back the default time of 10000 and a gain other than
    // 250, which the expected texts rely on.
    Open();
    MakePipeline();
    cam->deviceReady = 1;
    cam->SetCaps(c.caps);
    // Brings the device up to date first. The time is then unchanged in the measured call, which
    // is why the separate time column stays empty while the combined call still carries 10000.
    ASSERT_EQ(cam->CallExpoBoth(), BRISOMATCAM_S_OK);
    cam->ClearCalls();
    events = 0;
    // The controller moved the gain only.
    EXPECT_EQ(cam->ExpoBoth(250), BRISOMATCAM_S_OK) << c.caps;
    EXPECT_EQ(Args(kSlotExpoBoth), c.both) << c.caps;
    EXPECT_EQ(Args(kSlotExpoTime), c.time) << c.caps;
    EXPECT_EQ(Args(kSlotExpoGain), c.gain) << c.caps;
    EXPECT_EQ(Args(kSlotSeqExpoTime), c.seqTime) << c.caps;
    EXPECT_EQ(Args(kSlotSeqGain), c.seqGain) << c.caps;
    EXPECT_EQ(events, 1);
    // The same gain again finds neither value changed: S_FALSE, and the event count stays at one.
    EXPECT_EQ(cam->ExpoBoth(250), BRISOMATCAM_S_FALSE) << "nothing changed";
    EXPECT_EQ(events, 1);
  }
}

TEST_F(Exposure, LightFrequencyQuantisesTheRealTime) {
  cam->deviceReady = 1;
  const struct {
    int hz;
    unsigned set, real;
  } cases[] = {{1, 14999, 10000}, {1, 15000, 20000}, {0, 12500, 16666}, {0, 100, 8333}, {2, 14999, 14999}};
  // The time is rounded to the nearest whole step, with one step as the minimum. For hz 1 the step
  // is 10000: 14999 gives one step, 15000 gives two. For hz 0 it is about 8333: 12500 is one and a
  // half steps and becomes 16666, while 100 is raised to 8333. For hz 2 the time passes unchanged.
  for (const auto& c : cases) {
    // Some cases repeat the previous frequency, which may answer S_FALSE, so any non-negative
    // result is accepted.
    ASSERT_GE(Brisomatcam_put_HZ(h, c.hz), 0);
    ASSERT_EQ(Brisomatcam_put_ExpoTime(h, c.set), BRISOMATCAM_S_OK);
    unsigned real = 0, time = 0;
    ASSERT_EQ(Brisomatcam_get_RealExpoTime(h, &real), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_get_ExpoTime(h, &time), BRISOMATCAM_S_OK);
    EXPECT_EQ(real, c.real) << c.hz << " " << c.set;
    EXPECT_EQ(time, c.set) << "the pipeline keeps what was set";
    EXPECT_EQ(cam->ExposureUs(), c.real) << "the device gets the real time";
  }
  int hz = -1;
  EXPECT_EQ(Brisomatcam_put_HZ(h, 3), BRISOMATCAM_E_INVALIDARG);
  // 258 is 0x102, whose low byte 2 is the frequency the last case left behind, hence S_FALSE.
  EXPECT_EQ(Brisomatcam_put_HZ(h, 256 + 2), BRISOMATCAM_S_FALSE) << "only the low byte counts";
  ASSERT_EQ(Brisomatcam_get_HZ(h, &hz), BRISOMATCAM_S_OK);
  EXPECT_EQ(hz, 2);
}

TEST_F(Exposure, NoPipelineNoExposure) {
  DropPipeline();
  unsigned t = 0;
  EXPECT_EQ(Brisomatcam_put_ExpoTime(h, 5000), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_get_ExpoTime(h, &t), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_get_RealExpoTime(h, &t), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_put_ExpoAGain(h, 150), BRISOMATCAM_E_UNEXPECTED);
  // 5 lies below the minimum of 100, so it is refused for its range although the pipeline is
  // missing too.
  EXPECT_EQ(Brisomatcam_put_ExpoTime(h, 5), BRISOMATCAM_E_INVALIDARG) << "the range check comes first";
  unsigned lo = 0, hi = 0, def = 0;
  // The range query needs no pipeline and still answers.
  EXPECT_EQ(Brisomatcam_get_ExpTimeRange(h, &lo, &hi, &def), BRISOMATCAM_S_OK);
  EXPECT_EQ(lo, 100u);
  EXPECT_EQ(hi, 2000000u);
  EXPECT_EQ(def, 10000u);
}

TEST_F(Exposure, ModeTimesOfTriggerAndVideo) {
  ICam* icam = cam;
  IInternal* internal = cam;
  (void)icam;
  // First argument 1 selects the trigger time, 0 the video time.
  ASSERT_EQ(internal->put_ModeExpoTime(1, 9000), BRISOMATCAM_S_OK);
  unsigned t = 0;
  ASSERT_EQ(internal->get_ModeExpoTime(1, &t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 9000u);
  unsigned now = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(h, &now), BRISOMATCAM_S_OK);
  EXPECT_NE(now, 9000u) << "video mode: the trigger time waits for trigger mode";
  // Video mode is active, so its mode time becomes the current time at once.
  ASSERT_EQ(internal->put_ModeExpoTime(0, 4000), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_get_ExpoTime(h, &now), BRISOMATCAM_S_OK);
  EXPECT_EQ(now, 4000u);

  row.row.model.flag &= ~(MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL);
  Open();
  // Taken from cam again after the reopen; the earlier pointer belongs to the camera before it.
  IInternal* plain = cam;
  EXPECT_EQ(plain->put_ModeExpoTime(0, 4000), BRISOMATCAM_E_NOTIMPL);
  // The null check comes before the check for trigger support, so the result isn't E_NOTIMPL.
  EXPECT_EQ(plain->get_ModeExpoTime(0, nullptr), BRISOMATCAM_E_POINTER);
}

TEST(ExposureStore, ModeTimeReadBackOutOfRangeOnlyInEngineeringMode) {
  TempDir dir;
  const std::string ini = (dir.path() / "cam.ini").string();
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // OpenSim runs. One value lies above the maximum, the other below the minimum.
  std::ofstream(ini) << "VideoModeTime=3000000\nTriggerModeTime=50\n";
  for (const bool god : {false, true}) {
    sim::SimRow row;
    std::string options = "ini=" + ini + (god ? ";god=1" : "");
    std::basic_string<BrisomatcamChar> text(options.begin(), options.end());
    HVaskcam h = sim::OpenSim(row, text.c_str());
    ASSERT_NE(h, nullptr);
    sim::SimCamera* cam = sim::SimOf(h);
    ASSERT_EQ(cam->Cfg()->god, god);
    // 1234 is a marker: a refused read returns false and leaves it in place, while an engineering
    // read returns true with the value bounded to 2000000 or 100.
    uint32_t video = 1234, trigger = 1234;
    EXPECT_EQ(cam->ReadModeExpoTime(false, video), god);
    EXPECT_EQ(cam->ReadModeExpoTime(true, trigger), god);
    EXPECT_EQ(video, god ? 2000000u : 1234u);
    EXPECT_EQ(trigger, god ? 100u : 1234u);
    Brisomatcam_Close(h);
  }
}

// The auto-exposure lock is free whenever the device is called: a reader on
// another thread gets it while a (slow) device call is in progress.
TEST_F(Exposure, AutoExposureLockIsNeverHeldAcrossADeviceCall) {
  cam->deviceReady = 1;
  int probes = 0, blocked = 0;
  auto probe = [&] {
    ++probes;
    std::thread reader([&] {
      // The attempt needs a second thread, since a thread may not try a std::mutex it already
      // holds. It must not block either: the device call waits for this thread, so a held lock
      // would hang the test.
      std::unique_lock<std::mutex> hold(P().ae.lock, std::try_to_lock);
      if (!hold.owns_lock()) {
        ++blocked;
        return;
      }
      // Let go before the getters run, because std::mutex isn't recursive and a getter taking it
      // would deadlock.
      hold.unlock();
      int mode = 0;
      unsigned t = 0;
      EXPECT_EQ(Brisomatcam_get_AutoExpoEnable(h, &mode), BRISOMATCAM_S_OK);
      EXPECT_EQ(Brisomatcam_get_RealExpoTime(h, &t), BRISOMATCAM_S_OK);
    });
    // Joining inside the callback keeps the device call in progress while the reader works, and
    // orders the write to blocked before later reads.
    reader.join();
  };
  cam->onCall = [&](int slot) {
    if (slot == kSlotExpoTime || slot == kSlotExpoGain) probe();
  };
  P().device.hwAe = 1;
  // The parameter pack lets one lambda stand in for callbacks with different signatures.
  auto hw = [&](auto...) {
    probe();
    return BRISOMATCAM_S_OK;
  };
  P().hwCallbacks.enable = hw;
  P().hwCallbacks.target = hw;
  P().hwCallbacks.timeRange = hw;
  P().hwCallbacks.gainRange = hw;
  P().hwCallbacks.lightFrequency = hw;

  EXPECT_EQ(Brisomatcam_put_ExpoTime(h, 5000), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_ExpoAGain(h, 200), BRISOMATCAM_S_OK);
  EXPECT_GE(Brisomatcam_put_AutoExpoEnable(h, 1), 0);
  EXPECT_EQ(Brisomatcam_put_AutoExpoTarget(h, 100), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_AutoExpoRange(h, 100000, 1000, 250, 120), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_HZ(h, 1), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->ExpoBoth(150), BRISOMATCAM_S_OK);
  // The callback refers to locals of this test, so it is removed before they go out of scope.
  cam->onCall = nullptr;
  // Without a minimum number of probes, zero blocked readers would prove nothing.
  EXPECT_GE(probes, 9);
  EXPECT_EQ(blocked, 0);
}

}  // namespace
}  // namespace bcam::test
