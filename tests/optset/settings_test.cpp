// The settings the option families reach: the trigger-mode rules, the timed
// trigger halves and their date record, HDR, the sequencer, the self
// trigger, cooling with its fan coupling and busy mark, heat and light, the
// sensor switches, and the edge values of the sensor-mode options.
#include "optset/optset_fixture.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "camera/buffers/frame_stamps.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/config/option_ids.h"
#include "support/log_capture.h"
#include "usb/device/cam.h"

namespace bcam::test {
namespace {

// The calls the simulated device (and its layer's stand-ins) received under a name.
std::vector<std::string> ArgsOf(sim::SimCamera& cam, const std::string& name) {
  std::vector<std::string> out;
  for (const sim::SimCall& c : cam.Calls())
    if (c.name == name) out.push_back(c.args);
  return out;
}

TEST(TriggerOption, ModesFollowTheModelAndTheDevice) {
  const uint64_t kSoft = MODEL_FLAG_TRIGGER_SOFTWARE, kExt = MODEL_FLAG_TRIGGER_EXTERNAL;
  const struct Case {
    uint64_t triggers;  // the row's trigger flags
    uint32_t ioLines;
    uint64_t caps;
    int32_t value;
    HRESULT answer;
    int32_t reads;  // OPTION_TRIGGER afterwards
  } cases[] = {
      {kSoft, 0, 0, 1, OK, 1},
      {kSoft, 0, 0, 2, NI, 0},  // no external trigger
      {kExt, 0, 0, 1, NI, 0},   // no software trigger
      {kSoft | kExt, 0, 0, 2, OK, 2},
      {kSoft | kExt, 0, CAM_CAP_TRIGGER_MIX, 3, NI, 0},  // no I/O lines
      {kSoft | kExt, 2, 0, 3, NI, 0},                    // no mixing device
      {kSoft | kExt, 2, CAM_CAP_TRIGGER_MIX, 3, OK, 3},
      {0, 0, 0, 1, OK, 1},  // neither trigger: simulated
      {0, 0, 0, 2, NI, 0},
      {kSoft, 0, 0, 4, IA, 0},  // self trigger needs its flag
      {kSoft | MODEL_FLAG_SELFTRIGGER, 0, 0, 4, OK, 4},
      {kSoft, 0, 0, 5, IA, 0},
      {kSoft, 0, 0, 0, SF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.triggers << ", lines " << c.ioLines << ", value " << c.value);
    OptCam cam(0, c.caps, [&](ModelRow& r) {
      r.model.flag = (r.model.flag & ~(kSoft | kExt)) | c.triggers;
      r.model.ioctrol = c.ioLines;
    });
    LogCapture log;
    EXPECT_EQ(cam.Put(OPTION_TRIGGER, c.value), c.answer);
    EXPECT_EQ(cam.Read(OPTION_TRIGGER), c.reads);
    if (c.value == 3 && c.answer == OK) {
      EXPECT_EQ(cam.cam->triggerMode, 2);
      EXPECT_EQ(cam.cam->triggerMix, 1);
      EXPECT_EQ(cam.Put(OPTION_TRIGGER, 3), SF);
      EXPECT_EQ(cam.Put(OPTION_TRIGGER, 2), OK);  // the mix flag changes alone
      EXPECT_EQ(cam.Read(OPTION_TRIGGER), 2);
    }
    if (c.value == 4 && c.answer == IA) {  // refused without a line of its own
      for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("putOption"), std::string::npos) << line;
    }
    if (c.triggers == 0 && c.value == 1) {
      const auto lines = log.Lines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), "putOption: simulated trigger"), lines.end());
    }
  }
}

TEST(TimedTrigger, HalvesMakeOneInstantAndTheDeviceGetsItsDate) {
  OptCam cam(0, CAM_CAP_TIMED_TRIGGER | CAM_CAP_SEQ_TIMESTAMP);
  EXPECT_EQ(cam.Put(OPTION_TIMED_TRIGGER_NUM, -1), IA);
  ASSERT_EQ(cam.Put(OPTION_TIMED_TRIGGER_NUM, 2), OK);
  EXPECT_EQ(ArgsOf(*cam.cam, "SetTimedTriggerNum"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(cam.Read(OPTION_TIMED_TRIGGER_NUM), 2);
  EXPECT_EQ(cam.Put(OPTION_TIMED_TRIGGER_LOW | 2, 1), IA);  // beyond the table
  // 2025-01-01 00:00:00.000000123 UTC in nanoseconds.
  const uint64_t ns = 1735689600ull * 1000000000ull + 123;
  // A high half written first is cleared by the low half after it.
  ASSERT_EQ(cam.Put(OPTION_TIMED_TRIGGER_HIGH | 1, int32_t(ns >> 32)), OK);
  EXPECT_EQ(cam.Read(OPTION_TIMED_TRIGGER_HIGH | 1), int32_t(ns >> 32));
  ASSERT_EQ(cam.Put(OPTION_TIMED_TRIGGER_LOW | 1, int32_t(uint32_t(ns))), OK);
  EXPECT_EQ(cam.Read(OPTION_TIMED_TRIGGER_HIGH | 1), 0);
  EXPECT_EQ(cam.cam->Layer()->timedTriggers[1], uint64_t(uint32_t(ns)));
  cam.cam->ClearCalls();
  LogCapture log;
  ASSERT_EQ(cam.Put(OPTION_TIMED_TRIGGER_HIGH | 1, int32_t(ns >> 32)), OK);
  EXPECT_EQ(cam.cam->Layer()->timedTriggers[1], ns);
  EXPECT_EQ(uint32_t(cam.Read(OPTION_TIMED_TRIGGER_LOW | 1)), uint32_t(ns));
  EXPECT_EQ(ArgsOf(*cam.cam, "SetTimedTrigger"), (std::vector<std::string>{"1, 25, 1, 1, 0, 0, 0, 0, 0, 123"}));
  const auto lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SetTimedTriggerHigh: [1] = 20250101T00:00:00.000.000.123"),
            lines.end());
  // An empty entry is sent as all zero.
  cam.cam->ClearCalls();
  ASSERT_EQ(cam.Put(OPTION_TIMED_TRIGGER_HIGH, 0), OK);
  EXPECT_EQ(ArgsOf(*cam.cam, "SetTimedTrigger"), (std::vector<std::string>{"0, 0, 0, 0, 0, 0, 0, 0, 0, 0"}));
}

TEST(HdrAndSequencer, RangesAndDefaults) {
  OptCam cam(MODEL_FLAG_CGHDR, CAM_CAP_HDR | CAM_CAP_SEQUENCER, [](ModelRow& r) {
    r.hdr_k_def = 40;
    r.hdr_b_def = 7;
    r.hdr_threshold_def = 900;
  });
  PlBase& l = *cam.cam->Layer();
  EXPECT_EQ(l.SetHdrKb(25501 << 16), IA);
  EXPECT_EQ(l.SetHdrKb(0 << 16 | 5), IA);
  EXPECT_NE(l.SetHdrKb(25500 << 16 | 5), IA);
  EXPECT_EQ(cam.Read(OPTION_HDR_KB), 25500 << 16 | 5);
  l.SetHdrKb(-1);
  EXPECT_EQ(cam.Read(OPTION_HDR_KB), 40 << 16 | 7);
  EXPECT_EQ(l.SetHdrThreshold(4095), IA);
  l.SetHdrThreshold(-1);
  EXPECT_EQ(cam.Read(OPTION_HDR_THRESHOLD), 900);

  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_NUMBER, 0), IA);
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_NUMBER, 256), IA);
  ASSERT_EQ(cam.Put(OPTION_SEQUENCER_NUMBER, 4), OK);
  for (uint32_t i = 1; i <= 3; ++i) EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOTIME | i, 1000 * i), OK) << i;
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOTIME | 4, 1000), IA);
  EXPECT_EQ(cam.Read(OPTION_SEQUENCER_EXPOTIME | 3), 3000);
  // Shrinking drops the surplus entries.
  ASSERT_EQ(cam.Put(OPTION_SEQUENCER_NUMBER, 2), OK);
  int32_t v = 0;
  EXPECT_EQ(cam.Get(OPTION_SEQUENCER_EXPOTIME | 2, &v), IA);
  EXPECT_EQ(cam.Read(OPTION_SEQUENCER_EXPOTIME | 1), 1000);
}

TEST(SelfTrigger, ChecksTheRegionExposureGainAndCounts) {
  OptCam cam;
  PlBase& l = *cam.cam->Layer();
  VaskcamSelfTrigger s{};
  s.x = 4;
  s.y = 8;
  s.width = 60;   // ends at the frame's right edge (64)
  s.height = 40;  // and at its bottom (48)
  s.expoTime = l.expoMin;
  s.expoGain = 300;
  s.count[0] = 1;
  s.count[1] = 1000;
  EXPECT_EQ(l.SetSelfTrigger(s), OK);
  EXPECT_EQ(ArgsOf(*cam.cam, "SetSelfTrigger"), (std::vector<std::string>{"4, 8, 60, 40"}));
  EXPECT_EQ(l.SetSelfTrigger(s), SF);  // unchanged: the device is not called again
  EXPECT_EQ(ArgsOf(*cam.cam, "SetSelfTrigger").size(), 1u);
  const struct Bad {
    const char* what;
    void (*spoil)(VaskcamSelfTrigger&, const PlBase&);
  } bad[] = {
      {"one pixel wider", [](VaskcamSelfTrigger& t, const PlBase&) { t.width = 61; }},
      {"one row lower", [](VaskcamSelfTrigger& t, const PlBase&) { t.y = 9; }},
      {"wrapping region", [](VaskcamSelfTrigger& t, const PlBase&) { t.x = 0xFFFFFFF0u; }},
      {"exposure above", [](VaskcamSelfTrigger& t, const PlBase& p) { t.expoTime = p.expoMax + 1; }},
      {"gain below", [](VaskcamSelfTrigger& t, const PlBase&) { t.expoGain = 99; }},
      {"count 0", [](VaskcamSelfTrigger& t, const PlBase&) { t.count[0] = 0; }},
      {"count 1001", [](VaskcamSelfTrigger& t, const PlBase&) { t.count[1] = 1001; }},
  };
  for (const Bad& b : bad) {
    VaskcamSelfTrigger t = s;
    b.spoil(t, l);
    EXPECT_EQ(l.SetSelfTrigger(t), IA) << b.what;
  }
  EXPECT_EQ(ArgsOf(*cam.cam, "SetSelfTrigger").size(), 1u);
}

constexpr uint64_t kCooling = MODEL_FLAG_TEC | MODEL_FLAG_TEC_CONTROL | MODEL_FLAG_FAN;

TEST(Cooling, FanAndCoolerAreCoupled) {
  OptCam cam(kCooling, 0, [](ModelRow& r) { r.model.maxfanspeed = 3; });
  cam.cam->hrOpen = OK;
  ASSERT_EQ(cam.Put(OPTION_FAN, 3), OK);
  EXPECT_EQ(cam.Put(OPTION_FAN, 4), IA);  // above the model's maximum
  ASSERT_EQ(cam.Put(OPTION_TEC, 1), OK);
  EXPECT_EQ(cam.Read(OPTION_TEC), 1);
  cam.cam->ClearCalls();
  // A stopped fan switches the cooler off first.
  ASSERT_EQ(cam.Put(OPTION_FAN, 0), OK);
  EXPECT_EQ(cam.Read(OPTION_TEC), 0);
  EXPECT_EQ(ArgsOf(*cam.cam, "bSetTecEnable"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(ArgsOf(*cam.cam, "bSetFanSpeed"), (std::vector<std::string>{"0"}));
  // The cooler switched on with the fan stopped runs the fan at full speed.
  cam.cam->ClearCalls();
  ASSERT_EQ(cam.Put(OPTION_TEC, 1), OK);
  EXPECT_EQ(cam.Read(OPTION_FAN), 3);
  EXPECT_EQ(ArgsOf(*cam.cam, "bSetFanSpeed"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(ArgsOf(*cam.cam, "bSetTecEnable"), (std::vector<std::string>{"1"}));
}

TEST(Cooling, OneCoolerCallTalksToTheDeviceAtATime) {
  OptCam cam(kCooling, 0, [](ModelRow& r) { r.model.maxfanspeed = 3; });
  cam.cam->hrOpen = OK;
  ASSERT_EQ(cam.Put(OPTION_FAN, 3), OK);
  std::atomic<int> inside{0}, most{0}, calls{0};
  cam.cam->onCall = [&](int slot) {
    if (slot != 33) return;
    const int now = ++inside;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --inside;
    ++calls;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) cam.cam->Layer()->SetTec(uint32_t((t + i) & 1));
    });
  for (std::thread& t : threads) t.join();
  cam.cam->onCall = nullptr;
  EXPECT_EQ(calls.load(), 20);
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(cam.cam->Layer()->coolingBusyMark.load(), 0);
}

TEST(Cooling, TargetLimitsHeatAndLight) {
  OptCam cam(kCooling | MODEL_FLAG_HEAT | MODEL_FLAG_LIGHTSOURCE, 0, [](ModelRow& r) {
    r.heat_max = 10;
    r.light_source_max = 20;
  });
  cam.cam->hrOpen = OK;
  DllSettings& g = Settings();
  const DllSettings saved = g;
  g.MinTecTarget = -400;  // the model's minimum is -500
  EXPECT_EQ(cam.Put(OPTION_TECTARGET, -450), IA);
  EXPECT_EQ(cam.Put(OPTION_TECTARGET, -400), OK);
  EXPECT_EQ(cam.Read(OPTION_TECTARGET_RANGE), int32_t(400u << 16 | (uint32_t(-400) & 0xFFFF)));
  g.MinTecTarget = -2731;  // unset: the model's own minimum
  EXPECT_EQ(cam.Read(OPTION_TECTARGET_RANGE), int32_t(400u << 16 | (uint32_t(-500) & 0xFFFF)));
  g = saved;
  EXPECT_EQ(cam.Read(OPTION_HEAT_MAX), 10);
  EXPECT_EQ(cam.Put(OPTION_HEAT, 10), OK);
  EXPECT_EQ(cam.Put(OPTION_HEAT, 11), IA);
  EXPECT_EQ(cam.Put(OPTION_HEAT, -1), IA);
  EXPECT_EQ(cam.Read(OPTION_HEAT), 10);
  {
    LogCapture log;
    EXPECT_EQ(cam.cam->Layer()->SetHeat(11), IA);
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SetHeat: val = 11, max = 10"), lines.end());
  }
  EXPECT_EQ(cam.Put(OPTION_LIGHTSOURCE, 20), OK);
  EXPECT_EQ(cam.Put(OPTION_LIGHTSOURCE, 21), IA);
  EXPECT_EQ(ArgsOf(*cam.cam, "bSetHeat"), (std::vector<std::string>{"10"}));
  EXPECT_EQ(ArgsOf(*cam.cam, "bSetLightSource"), (std::vector<std::string>{"20"}));
  // A closed device: the value is recorded and 1 answered.
  cam.cam->SetOpen(false);
  EXPECT_EQ(cam.cam->Layer()->SetHeat(3), SF);
  EXPECT_EQ(cam.Read(OPTION_HEAT), 3);
}

TEST(SensorSwitches, RecordBeforeTheDeviceIsReady) {
  OptCam cam(MODEL_FLAG_HIGH_FULLWELL | MODEL_FLAG_LOW_NOISE, CAM_CAP_LOW_POWER, [](ModelRow& r) {
    r.low_power_time = 500000;
    r.low_noise_def = 2;
  });
  PlBase& l = *cam.cam->Layer();
  EXPECT_EQ(l.SetHighFullwell(1), SF);
  EXPECT_EQ(l.highFullwell, 1);
  l.deviceReady = 1;
  // A model with a low-power time switches by that time: recorded, not sent.
  EXPECT_EQ(l.SetLowPower(1), SF);
  EXPECT_EQ(l.lowPower, 1);
  EXPECT_EQ(l.SetMechanicalShutter(1), NI);
  // Without a pipeline the model's low-noise byte stands for the state.
  l.DeletePipeline();
  EXPECT_EQ(l.GetLowNoise(), 2);
  l.deviceReady = 0;
}

TEST(SensorModes, EdgeValues) {
  OptCam cam(MODEL_FLAG_PRECISE_FRAMERATE, CAM_CAP_CDS, [](ModelRow& r) { r.cds_def = 6; });
  EXPECT_EQ(cam.Put(OPTION_BANDWIDTH, 0), IA);
  EXPECT_EQ(cam.Put(OPTION_BANDWIDTH, 101), IA);
  EXPECT_EQ(cam.Put(OPTION_BANDWIDTH, 100), SF);  // the default
  EXPECT_EQ(cam.Put(OPTION_BANDWIDTH, 99), OK);
  // The simulated device reports 0 as both frame-rate bounds: 1 and 2 only.
  EXPECT_EQ(cam.Put(OPTION_PRECISE_FRAMERATE, 0), IA);
  EXPECT_EQ(cam.Put(OPTION_PRECISE_FRAMERATE, 3), IA);
  EXPECT_EQ(cam.Put(OPTION_PRECISE_FRAMERATE, 2), OK);
  EXPECT_EQ(cam.Read(OPTION_PRECISE_FRAMERATE), 2);
  EXPECT_EQ(cam.Put(OPTION_CDS, -1), SF);  // the model's default, recorded
  EXPECT_EQ(cam.Read(OPTION_CDS), 6);
  EXPECT_EQ(cam.Put(OPTION_FACTORY, 1), IA);
}

TEST(DemosaicOption, SetsBothMethodsAndReadsTheCommonOne) {
  OptCam cam;
  ASSERT_EQ(cam.Put(OPTION_DEMOSAIC_VIDEO, 2), OK);
  int32_t v = 0;
  EXPECT_EQ(cam.Get(OPTION_DEMOSAIC, &v), IA);  // video and still differ on a row with stills
  EXPECT_EQ(cam.Put(OPTION_DEMOSAIC, 2), OK);   // the still method changes alone
  EXPECT_EQ(cam.Read(OPTION_DEMOSAIC_STILL), 2);
  EXPECT_EQ(cam.Read(OPTION_DEMOSAIC), 2);
  EXPECT_EQ(cam.Put(OPTION_DEMOSAIC, 2), SF);
  cam.cam->Layer()->DeletePipeline();
  EXPECT_EQ(cam.Put(OPTION_DEMOSAIC, 3), UX);
  EXPECT_EQ(cam.Get(OPTION_DEMOSAIC, &v), UX);
}

}  // namespace
}  // namespace bcam::test
