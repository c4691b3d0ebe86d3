// The units behind the frame-gate bridge, on the simulated bridge and its
// sensor: CDALMO01's exposure, gain, speed and window programs and its
// start and stop as the bridge and sensor saw them, then the camera opened
// by its id through the C interface, its sensor filming the scene: the
// frames are the scene (cut at a region set while streaming), a doubled
// exposure doubles the signal, and the closed gate stops the frames.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models/exposure_timing.h"
#include "models/frame_gate/cdalmo01.h"
#include "models/frame_gate/cdalmo02.h"
#include "models/frame_gate/cqx04.h"
#include "models/frame_gate/cqx04_tables.h"
#include "models/frame_gate/dalmo02_tables.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_frame_gate.h"
#include "peers/usb_sim/sim_scene.h"
#include "support/log_capture.h"
#include "support/scene_checks.h"

namespace bcam::unittest {
namespace {

using usbsim::SimGateEvent;
using usbsim::SimGateKind;
using GateEvents = std::vector<SimGateEvent>;

constexpr uint16_t kDalmo01Pid = 0x1106, kDalmo02Pid = 0x1107, kDalmo02V2Pid = 0x1381, kQx04Pid = 0x1189;
// The revision's FPGA versions: below 259 old, from it new.
constexpr uint16_t kOldFpga = 0x0102, kNewFpga = 0x0103;

SimGateEvent BridgeCmd(uint16_t word, uint16_t value) { return {SimGateKind::Bridge, word, value}; }
SimGateEvent SensorSet(uint16_t reg, uint16_t value) { return {SimGateKind::Sensor, reg, value}; }

// The events of one kind.
GateEvents OfKind(const GateEvents& events, SimGateKind kind) {
  GateEvents out;
  for (const SimGateEvent& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// A unit on its bench, built by its factory as the open path builds it.
template <class Device>
class GateBench : public UnitBench<Device> {
 public:
  explicit GateBench(uint16_t pid, test::PeerOptions options = Quiet()) : UnitBench<Device>(pid, std::move(options)) {}
  static test::PeerOptions Quiet() {
    test::PeerOptions o;
    o.testScene = false;
    return o;
  }
  size_t Mark() const { return this->gate->EventCount(); }
  GateEvents Since(size_t from) const { return this->gate->Events(from); }
};

using Dalmo01Bench = GateBench<CDALMO01>;
using Dalmo02Bench = GateBench<CDALMO02>;

// ---- The shared frame-and-shutter step ----

TEST(FrameAndShutter, ShutterCountedFromTheLastLine) {
  struct Case {
    uint32_t lines;
    FrameShutter want;
  };
  // CDALMO01 at H = 1080: F0 = 1125, margin 7, the shutter one line nearer.
  const Case cases[] = {
      {1, {1125, 1123}}, {196, {1125, 928}}, {1117, {1125, 7}}, {1118, {1126, 7}}, {0xFFFFFFFFu, {0xFFFFFFFFu, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameAndShutterBack(c.lines, 1125, 7, 1), c.want) << c.lines;
  // Without the offset it is the plain step.
  EXPECT_EQ(FrameAndShutterBack(100, 1176, 12, 0), FrameAndShutter(100, 1176, 12));
  EXPECT_EQ(FrameAndShutterBack(5000, 1176, 12, 0), FrameAndShutter(5000, 1176, 12));
}

// ---- CDALMO01's programs ----

TEST(Dalmo01Unit, ExposureWritesTheShutterInsideTheHoldAndTheFrameLengthAfterIt) {
  Dalmo01Bench cam(kDalmo01Pid);
  ASSERT_NE(cam.Open(), nullptr);
  ASSERT_EQ(cam.Dev().bSetSpeed(2), BRISOMATCAM_S_OK);  // P = 3400
  struct Case {
    uint32_t us;
    uint32_t shutter, frame;
  };
  const Case cases[] = {
      {10000, 928, 1125},     // 195.6 + 0.5 -> 196 lines
      {0, 1123, 1125},        // no time is one line
      {57111, 7, 1125},       // 1117 lines: the last one below H + 38
      {57162, 7, 1126},       // 1118 lines: the frame grows
      {10000000, 7, 195596},  // 195588 lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.us);
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    const GateEvents want = {
        SensorSet(0x3001, 1),
        SensorSet(0x3020, c.shutter & 0xff),
        SensorSet(0x3021, (c.shutter >> 8) & 0xff),
        SensorSet(0x3022, (c.shutter >> 16) & 1),
        BridgeCmd(0x4000, uint16_t(c.frame >> 16)),
        BridgeCmd(0x5000, uint16_t(c.frame & 0xffff)),
        SensorSet(0x3001, 0),
    };
    EXPECT_EQ(cam.Since(from), want);
  }
}

TEST(Dalmo01Unit, GainSpeedAndTheLinePeriod) {
  Dalmo01Bench cam(kDalmo01Pid);
  ASSERT_NE(cam.Open(), nullptr);
  const std::pair<uint16_t, uint16_t> gains[] = {{100, 0}, {200, 20}, {400, 40}, {0, 0}};
  for (const auto& [gain, code] : gains) {
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoGain(gain), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Since(from), GateEvents{SensorSet(0x3014, code)}) << gain;
  }
  const std::pair<uint16_t, uint32_t> levels[] = {{0, 6800}, {1, 5100}, {2, 3400}, {3, 6800}, {9, 6800}};
  for (const auto& [level, period] : levels) {
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetSpeed(level), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Since(from), GateEvents{BridgeCmd(0x8000, uint16_t(period))}) << level;
    EXPECT_EQ(cam.Dev().GetLineLength(), period);
  }
}

TEST(Dalmo01Unit, RegionsAreAlignedToFourAndWidenedToTheMinimum) {
  Dalmo01Bench cam(kDalmo01Pid);
  ASSERT_NE(cam.Open(), nullptr);
  struct Case {
    CamRect in, want;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, 1920, 1080}},
      {{0, 0, 16, 16}, {0, 0, 368, 304}},
      {{5, 6, 403, 311}, {4, 4, 404, 312}},
      {{1900, 1000, 1910, 1010}, {1544, 708, 1912, 1012}},  // widened to the left and up at the edge
      {{0, 500, 0, 900}, {0, 500, 368, 900}},               // no width at all
  };
  for (const Case& c : cases) {
    CamRect out{};
    cam.Dev().bAdjustRoi(&out, &c.in);
    EXPECT_EQ(std::vector<int32_t>({out.left, out.top, out.right, out.bottom}),
              std::vector<int32_t>({c.want.left, c.want.top, c.want.right, c.want.bottom}))
        << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }
}

TEST(Dalmo01Unit, AWindowReachesSensorAndBridgeAndReappliesTheExposure) {
  Dalmo01Bench cam(kDalmo01Pid);
  ASSERT_NE(cam.Open(), nullptr);
  cam.Layer().deviceReady = 1;  // as after the open: the speed reaches the device
  const size_t from = cam.Mark();
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{100, 40, 500, 360}), BRISOMATCAM_S_OK);
  const GateEvents e = cam.Since(from);
  const GateEvents window = {
      SensorSet(0x303c, 48),  SensorSet(0x303d, 0),   SensorSet(0x303e, 320 & 0xff), SensorSet(0x303f, 1),
      SensorSet(0x3040, 112), SensorSet(0x3041, 0),   SensorSet(0x3042, 400 & 0xff), SensorSet(0x3043, 1),
      BridgeCmd(0x8200, 400), BridgeCmd(0x8400, 320), BridgeCmd(0x8600, 0),          BridgeCmd(0x8800, 13),
  };
  ASSERT_GE(e.size(), window.size());
  EXPECT_EQ(GateEvents(e.begin(), e.begin() + ptrdiff_t(window.size())), window);
  EXPECT_EQ(cam.Dev().WindowHeight(), 320);
  // The speed follows, then the exposure for the new height (F0 = 320 + 45).
  const GateEvents rest(e.begin() + ptrdiff_t(window.size()), e.end());
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.front().a, 0x8000);
  EXPECT_NE(std::find_if(rest.begin(), rest.end(), [](const SimGateEvent& g) { return g.a == 0x5000; }), rest.end());
  EXPECT_GE(cam.gate->Bridge(0x5000), 365);
  EXPECT_EQ(cam.gate->Window(), std::make_pair(400u, 320u));
  EXPECT_FALSE(cam.gate->GateOpen());  // nothing started it

  // A region without area or reaching outside the sensor writes nothing.
  for (const CamRect bad : {CamRect{10, 10, 10, 400}, CamRect{1600, 0, 2000, 400}, CamRect{0, 900, 400, 1200}}) {
    const size_t mark = cam.Mark();
    EXPECT_EQ(cam.Dev().ApplySensorRoi(bad), BRISOMATCAM_E_INVALIDARG);
    EXPECT_EQ(cam.Mark(), mark);
  }
}

TEST(Dalmo01Unit, StartProgramsTheSensorThenOpensTheGateAndStopClosesIt) {
  Dalmo01Bench cam(kDalmo01Pid);
  ASSERT_NE(cam.Open(), nullptr);
  const size_t from = cam.Mark();
  ASSERT_EQ(cam.Dev().HookStartStream(0, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
  const GateEvents e = cam.Since(from);
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e.front(), (SimGateEvent{SimGateKind::Read, 0x301e, 0xb2}));  // the check passes at once
  EXPECT_EQ(e[1], SensorSet(0x3003, 1));
  const GateEvents sensor = OfKind(e, SimGateKind::Sensor);
  // 7 clock pairs, 41 start-up pairs and 11 mode pairs, each register once.
  ASSERT_GT(sensor.size(), 1u + 7 + 41 + 11);
  EXPECT_EQ(sensor[1], SensorSet(0x305c, 0x18));
  EXPECT_EQ(sensor[7], SensorSet(0x3480, 0x49));
  EXPECT_EQ(sensor[8], SensorSet(0x300f, 0x00));
  EXPECT_EQ(sensor[48], SensorSet(0x33b3, 0x04));
  EXPECT_EQ(sensor[49], SensorSet(0x3005, 0x01));
  EXPECT_EQ(sensor[59], SensorSet(0x31ec, 0x0e));
  const GateEvents bridge = OfKind(e, SimGateKind::Bridge);
  ASSERT_GE(bridge.size(), 4u);
  EXPECT_EQ(bridge.front(), BridgeCmd(0x0200, 0));
  EXPECT_EQ(bridge[1], BridgeCmd(0x8200, 1920));
  EXPECT_EQ(GateEvents(e.end() - 3, e.end()),
            (GateEvents{SensorSet(0x3000, 0), BridgeCmd(0x0A00, 0), BridgeCmd(0x0A00, 0xffff)}));
  EXPECT_EQ(cam.gate->Window(), std::make_pair(1920u, 1080u));

  const size_t stop = cam.Mark();
  EXPECT_EQ(cam.Dev().HookStopStream(), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Since(stop), (GateEvents{BridgeCmd(0x0A00, 0), BridgeCmd(0x0A00, 0), SensorSet(0x3003, 1)}));
  EXPECT_FALSE(cam.gate->GateOpen());
}

TEST(Dalmo01Unit, AWrongSensorIsProgrammedAnywayAndLoggedOnce) {
  test::PeerOptions o = Dalmo01Bench::Quiet();
  o.gate.wrongSensor = true;
  Dalmo01Bench cam(kDalmo01Pid, o);
  ASSERT_NE(cam.Open(), nullptr);
  test::LogCapture log;
  const size_t from = cam.Mark();
  const int64_t before = port::NowMs();
  ASSERT_EQ(cam.Dev().HookStartStream(0, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
  EXPECT_GE(port::NowMs() - before, 30 * 30);
  EXPECT_EQ(OfKind(cam.Since(from), SimGateKind::Read).size(), 30u);
  EXPECT_TRUE(cam.gate->GateOpen());
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "InitSensor: chipid timeout, chipid = 0x0000, id = 0xb200"), 1);
}

TEST(Dalmo01Unit, AFailingTableWriteEndsTheStartWithTheGateClosed) {
  for (const uint16_t reg : {uint16_t(0x305e), uint16_t(0x3119), uint16_t(0x3129)}) {
    SCOPED_TRACE(reg);
    Dalmo01Bench cam(kDalmo01Pid);
    ASSERT_NE(cam.Open(), nullptr);
    cam.gate->FailSensorWrite(reg);
    const size_t from = cam.Mark();
    EXPECT_LT(cam.Dev().HookStartStream(0, BRISOMATCAM_S_OK), 0);
    const GateEvents e = cam.Since(from);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back(), SensorSet(reg, e.back().b));  // nothing after the failing write
    EXPECT_FALSE(cam.gate->GateOpen());
  }
}

// ---- CDALMO02's programs ----

// The exposure program of CDALMO02's sensor: inside the hold, the frame
// length F, then the 17-bit shutter line S.
GateEvents Dalmo02Exposure(uint32_t shutter, uint32_t frame) {
  return {
      SensorSet(0x3001, 1),
      BridgeCmd(0x4000, uint16_t(frame >> 16)),
      BridgeCmd(0x5000, uint16_t(frame & 0xffff)),
      SensorSet(0x301e, shutter & 0xff),
      SensorSet(0x301f, (shutter >> 8) & 0xff),
      SensorSet(0x3020, (shutter >> 16) & 1),
      SensorSet(0x3001, 0),
  };
}

TEST(Dalmo02Unit, ExposureWritesTheFrameLengthThenTheShutterInsideTheHold) {
  Dalmo02Bench cam(kDalmo02Pid);
  ASSERT_NE(cam.Open(), nullptr);
  struct Case {
    uint8_t mode;
    uint32_t us;
    uint32_t shutter, frame;
  };
  // P = 3480 (level 2 of mode 0) throughout; H = 1536.
  const Case cases[] = {
      {0, 1000000, 10, 18401},  // 18391 lines, past F - 10 = 1671
      {0, 0, 1680, 1681},       // one line
      {1, 0, 1124, 1125},       // mode 1 starts from 1125 whatever H is
      {1, 100000, 10, 1389},    // 1379.3 lines at k = 48
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.us));
    cam.Layer().resolutionIndex = 0;
    ASSERT_EQ(cam.Dev().bSetSpeed(2), BRISOMATCAM_S_OK);
    cam.Layer().resolutionIndex = c.mode;
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Since(from), Dalmo02Exposure(c.shutter, c.frame));
  }
}

TEST(Dalmo02Unit, GainAndTheSpeedTableByLevelAndMode) {
  Dalmo02Bench cam(kDalmo02Pid);
  ASSERT_NE(cam.Open(), nullptr);
  const std::pair<uint16_t, uint16_t> gains[] = {{100, 0}, {200, 60}, {1000, 200}};
  for (const auto& [gain, code] : gains) {
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoGain(gain), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Since(from), (GateEvents{SensorSet(0x3001, 1), SensorSet(0x3014, code & 0xff),
                                           SensorSet(0x3015, code >> 8), SensorSet(0x3001, 0)}))
        << gain;
  }
  struct Case {
    uint8_t mode;
    uint16_t level;
    uint32_t period;
  };
  const Case cases[] = {{0, 0, 9720}, {1, 1, 5520}, {2, 0, 7920}, {0, 5, 3480},
                        {1, 5, 2760}, {2, 2, 2640}, {3, 0, 3480}};
  for (const Case& c : cases) {
    cam.Layer().resolutionIndex = c.mode;
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Since(from), GateEvents{BridgeCmd(0x8000, uint16_t(c.period))}) << int(c.mode) << " " << c.level;
    EXPECT_EQ(cam.Dev().GetLineLength(), c.period);
  }
}

TEST(Dalmo02Unit, RegionsByMode) {
  Dalmo02Bench cam(kDalmo02Pid);
  ASSERT_NE(cam.Open(), nullptr);
  struct Case {
    uint8_t mode;
    CamRect in, want;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}, {0, 0, 2048, 1536}},
      {0, {1900, 0, 2000, 400}, {1632, 0, 2000, 400}},  // 104 wide at the right edge: widened to the left
      {0, {3, 5, 101, 9}, {0, 4, 368, 308}},
      {1, {0, 0, 0, 0}, {0, 0, 0, 0}},  // mode 1 only aligns
      {1, {3, 5, 101, 9}, {0, 4, 104, 10}},
      {2, {0, 0, 16, 16}, {0, 0, 368, 304}},
      {2, {0, 0, 0, 0}, {0, 0, 1600, 1200}},
  };
  for (const Case& c : cases) {
    cam.Layer().resolutionIndex = c.mode;
    CamRect out{};
    cam.Dev().bAdjustRoi(&out, &c.in);
    EXPECT_EQ(std::vector<int32_t>({out.left, out.top, out.right, out.bottom}),
              std::vector<int32_t>({c.want.left, c.want.top, c.want.right, c.want.bottom}))
        << int(c.mode) << ": " << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }
}

TEST(Dalmo02Unit, WindowsInTheSensorOrInTheBridgeOnly) {
  Dalmo02Bench cam(kDalmo02Pid);
  ASSERT_NE(cam.Open(), nullptr);
  // Mode 2: the sensor window at the centred offsets, then the bridge.
  cam.Layer().resolutionIndex = 2;
  size_t from = cam.Mark();
  ASSERT_EQ(cam.Dev().SetWindow(400, 300, 16, 10), BRISOMATCAM_S_OK);
  GateEvents e = cam.Since(from);
  const GateEvents sensorWindow = {
      SensorSet(0x3001, 1),          SensorSet(0x3036, 0x0c), SensorSet(0x3038, 186), SensorSet(0x3039, 0),
      SensorSet(0x303a, 300 & 0xff), SensorSet(0x303b, 1),    SensorSet(0x303c, 248), SensorSet(0x303d, 0),
      SensorSet(0x303e, 400 & 0xff), SensorSet(0x303f, 1),    BridgeCmd(0x8200, 100), BridgeCmd(0x8400, 300),
      BridgeCmd(0x8600, 0),          BridgeCmd(0x8800, 13),   SensorSet(0x3001, 0),
  };
  ASSERT_GE(e.size(), sensorWindow.size());
  EXPECT_EQ(GateEvents(e.begin(), e.begin() + ptrdiff_t(sensorWindow.size())), sensorWindow);
  EXPECT_EQ(cam.Dev().WindowHeight(), 300);
  // Mode 1: the bridge alone.
  cam.Layer().resolutionIndex = 1;
  from = cam.Mark();
  ASSERT_EQ(cam.Dev().SetWindow(640, 480, 96, 40), BRISOMATCAM_S_OK);
  e = cam.Since(from);
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(GateEvents(e.begin(), e.begin() + 4),
            (GateEvents{BridgeCmd(0x8200, 160), BridgeCmd(0x8400, 480), BridgeCmd(0x8600, 26), BridgeCmd(0x8800, 61)}));
  EXPECT_TRUE(OfKind(e, SimGateKind::Sensor).empty());
}

TEST(Dalmo02Unit, StartProgramsTheTablesTheStartRequestAndOpensTheGate) {
  Dalmo02Bench cam(kDalmo02Pid);
  ASSERT_NE(cam.Open(), nullptr);
  const size_t from = cam.Mark();
  ASSERT_EQ(cam.Dev().HookStartStream(0, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
  const GateEvents e = cam.Since(from);
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e.front(), (SimGateEvent{SimGateKind::Read, 0x3016, 0x09}));
  const GateEvents sensor = OfKind(e, SimGateKind::Sensor);
  ASSERT_GT(sensor.size(), 1u + 6 + 70 + 7);
  EXPECT_EQ(sensor[0], SensorSet(0x3003, 1));
  EXPECT_EQ(sensor[1], SensorSet(0x3061, 0xa1));
  EXPECT_EQ(sensor[7], SensorSet(0x3012, 0x0e));
  EXPECT_EQ(sensor[76], SensorSet(0x333d, 0x03));
  EXPECT_EQ(sensor[77], SensorSet(0x3000, 0x01));
  const auto plain = std::find(e.begin(), e.end(), SimGateEvent{SimGateKind::Plain, 0x22, 1});
  ASSERT_NE(plain, e.end());
  EXPECT_EQ(*(plain - 1), SensorSet(0x333d, 0x03));  // after the start-up table
  EXPECT_EQ(*(plain + 1), SensorSet(0x3000, 0x01));
  EXPECT_EQ(GateEvents(e.end() - 5, e.end()),
            (GateEvents{SensorSet(0x3000, 0), SensorSet(0x3044, 0xe5), SensorSet(0x3044, 0xa5), BridgeCmd(0x0A00, 0),
                        BridgeCmd(0x0A00, 0xffff)}));
  EXPECT_EQ(cam.gate->Window(), std::make_pair(2048u, 1536u));
  EXPECT_TRUE(cam.gate->GateOpen());
}

// ---- CDALMO02V2's programs ----

// The revision's bench on an FPGA of `version`.
class Dalmo02V2Bench : public GateBench<CDALMO02V2> {
 public:
  explicit Dalmo02V2Bench(uint16_t version) : GateBench<CDALMO02V2>(kDalmo02V2Pid, Options(version)) {}
  static test::PeerOptions Options(uint16_t version) {
    test::PeerOptions o = Quiet();
    o.gate.fpgaVersion = version;
    return o;
  }
};

TEST(Dalmo02V2Unit, TheStartUpTableIsTheFirstDesignsWithTwelvePairsPutIn) {
  // Each put in after the register named.
  const std::pair<uint16_t, RegPair> inserted[] = {
      {0x3013, {0x3016, 0x09}}, {0x3016, {0x3017, 0x00}}, {0x3017, {0x301d, 0x00}}, {0x301d, {0x3048, 0x2d}},
      {0x309d, {0x309e, 0x71}}, {0x3126, {0x3131, 0x00}}, {0x3131, {0x3132, 0x00}}, {0x3141, {0x3142, 0x00}},
      {0x3142, {0x3143, 0x00}}, {0x3149, {0x314a, 0x1c}}, {0x333d, {0x3427, 0x10}}, {0x3427, {0x3004, 0x10}},
  };
  std::vector<std::pair<uint16_t, uint16_t>> rest;
  for (size_t i = 0; i < kDalmo02V2Startup.size(); ++i) {
    const RegPair& p = kDalmo02V2Startup[i];
    const auto it =
        std::find_if(std::begin(inserted), std::end(inserted), [&](const auto& x) { return x.second.reg == p.reg; });
    if (it == std::end(inserted)) {
      rest.emplace_back(p.reg, p.value);
      continue;
    }
    EXPECT_EQ(p.value, it->second.value) << std::hex << p.reg;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(kDalmo02V2Startup[i - 1].reg, it->first) << std::hex << p.reg;
  }
  std::vector<std::pair<uint16_t, uint16_t>> first;
  for (const RegPair& p : kDalmo02Startup) first.emplace_back(p.reg, p.value);
  EXPECT_EQ(rest, first);
  EXPECT_EQ(kDalmo02V2Startup.back().reg, 0x3004);
}

TEST(Dalmo02V2Unit, ExposureAtTwentySevenTicksFromTheModesFrameLength) {
  Dalmo02V2Bench cam(kOldFpga);
  ASSERT_NE(cam.Open(), nullptr);
  struct Case {
    uint8_t mode;
    uint32_t us;
    uint32_t shutter, frame;
  };
  // P = 1380 (level 2 of mode 0, old FPGA); H = 1536, 768 in mode 3.
  const Case cases[] = {
      {0, 0, 1680, 1681},       // one line below H + 145
      {0, 50000, 703, 1681},    // 978 lines
      {0, 100000, 10, 1967},    // 1957 lines, past F - 10
      {1, 0, 1224, 1225},       // mode 1 starts from 1225
      {3, 0, 1680, 1681},       // 2H + 145
      {3, 1000000, 10, 19575},  // 19565 lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.us));
    cam.Layer().resolutionIndex = c.mode;
    ASSERT_EQ(cam.Dev().SetWindow(c.mode == 3 ? 1024 : 2048, c.mode == 3 ? 768 : 1536, 0, 0), BRISOMATCAM_S_OK);
    cam.Layer().resolutionIndex = 0;
    ASSERT_EQ(cam.Dev().bSetSpeed(2), BRISOMATCAM_S_OK);
    ASSERT_EQ(cam.Dev().GetLineLength(), 1380u);
    cam.Layer().resolutionIndex = c.mode;
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Since(from), Dalmo02Exposure(c.shutter, c.frame));
  }
}

TEST(Dalmo02V2Unit, SpeedByFpgaAfterTheRealTimeAndFrameSizeWords) {
  struct Case {
    uint16_t fpga;
    uint8_t mode;
    uint16_t level;
    uint32_t period;
  };
  const Case cases[] = {{kOldFpga, 0, 0, 5220}, {kOldFpga, 1, 1, 2720}, {kOldFpga, 3, 7, 550},  {kNewFpga, 1, 0, 4800},
                        {kNewFpga, 2, 1, 2200}, {kNewFpga, 3, 2, 544},  {kNewFpga, 0, 5, 1336}, {kNewFpga, 4, 0, 3480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fpga) + " " + std::to_string(c.mode) + " " + std::to_string(c.level));
    Dalmo02V2Bench cam(c.fpga);
    ASSERT_NE(cam.Open(), nullptr);
    uint16_t version = 0;
    EXPECT_EQ(cam.Dev().GetChipVersion(&version), BRISOMATCAM_S_OK);
    EXPECT_EQ(version, c.fpga);
    cam.Layer().resolutionIndex = c.mode;
    size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    // N = (2048 / 8) x 1536 = 393216.
    EXPECT_EQ(cam.Since(from), (GateEvents{BridgeCmd(0xb600, 1), BridgeCmd(0x5a00, 0), BridgeCmd(0x5c00, 12288),
                                           BridgeCmd(0x5e00, 0), BridgeCmd(0x8000, uint16_t(c.period))}));
    EXPECT_EQ(cam.Dev().GetLineLength(), c.period);
    // Real time: the word's bit 0 inverted, and the next speed keeps it.
    from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetRealtime(1), BRISOMATCAM_S_OK);
    ASSERT_EQ(cam.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    const GateEvents e = cam.Since(from);
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e[0], BridgeCmd(0xb600, 0));
    EXPECT_EQ(e[1], BridgeCmd(0xb600, 0));
  }
}

TEST(Dalmo02V2Unit, RegionsOnSixteensWithTheMinimumInEveryMode) {
  Dalmo02V2Bench cam(kOldFpga);
  ASSERT_NE(cam.Open(), nullptr);
  struct Case {
    uint8_t mode;
    CamRect in, want;
  };
  const Case cases[] = {
      {1, {0, 0, 0, 0}, {0, 0, 1920, 1080}},  // the full window in mode 1 too
      {3, {0, 0, 0, 0}, {0, 0, 1024, 768}},  {0, {1900, 0, 2000, 400}, {1632, 0, 2000, 400}},
      {0, {3, 5, 101, 9}, {0, 0, 368, 304}}, {1, {17, 33, 500, 401}, {16, 32, 512, 416}},
  };
  for (const Case& c : cases) {
    cam.Layer().resolutionIndex = c.mode;
    CamRect out{};
    cam.Dev().bAdjustRoi(&out, &c.in);
    EXPECT_EQ(std::vector<int32_t>({out.left, out.top, out.right, out.bottom}),
              std::vector<int32_t>({c.want.left, c.want.top, c.want.right, c.want.bottom}))
        << int(c.mode) << ": " << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }
}

TEST(Dalmo02V2Unit, WindowsByFpgaAndModeThenAFlush) {
  struct Case {
    uint16_t fpga;
    uint8_t mode;
    GateEvents want;  // the window's writes, from the first
  };
  // SetWindow (400, 300, 16, 10) in modes 2 and 3, (640, 480, 96, 40) in mode 1.
  const Case cases[] = {
      {kOldFpga,
       2,
       {SensorSet(0x3001, 1), SensorSet(0x3036, 24), SensorSet(0x3038, 186), SensorSet(0x3039, 0),
        SensorSet(0x303a, 44), SensorSet(0x303b, 1), SensorSet(0x303c, 248), SensorSet(0x303d, 0),
        SensorSet(0x303e, 144), SensorSet(0x303f, 1), BridgeCmd(0xa200, 100), BridgeCmd(0xa400, 300),
        BridgeCmd(0xa600, 0), BridgeCmd(0xa800, 12), SensorSet(0x3001, 0)}},
      {kNewFpga,
       2,
       {SensorSet(0x3001, 1), SensorSet(0x3036, 26), SensorSet(0x3038, 186), SensorSet(0x3039, 0),
        SensorSet(0x303a, 54), SensorSet(0x303b, 1), SensorSet(0x303c, 248), SensorSet(0x303d, 0),
        SensorSet(0x303e, 144), SensorSet(0x303f, 1), BridgeCmd(0xa200, 100), BridgeCmd(0xa400, 300),
        BridgeCmd(0xa600, 0), BridgeCmd(0xa800, 27), SensorSet(0x3001, 0)}},
      // Mode 3: the sensor at twice the size (y = 28, v = 610, x = 40, u = 800).
      {kNewFpga,
       3,
       {SensorSet(0x3001, 1), SensorSet(0x3036, 26), SensorSet(0x3038, 28), SensorSet(0x3039, 0),
        SensorSet(0x303a, 0x62), SensorSet(0x303b, 2), SensorSet(0x303c, 40), SensorSet(0x303d, 0),
        SensorSet(0x303e, 0x20), SensorSet(0x303f, 3), BridgeCmd(0xa200, 100), BridgeCmd(0xa400, 300),
        BridgeCmd(0xa600, 0), BridgeCmd(0xa800, 15), SensorSet(0x3001, 0)}},
      {kOldFpga,
       3,
       {SensorSet(0x3001, 1), SensorSet(0x3036, 24), SensorSet(0x3038, 28), SensorSet(0x3039, 0),
        SensorSet(0x303a, 0x58), SensorSet(0x303b, 2), SensorSet(0x303c, 40), SensorSet(0x303d, 0),
        SensorSet(0x303e, 0x20), SensorSet(0x303f, 3), BridgeCmd(0xa200, 100), BridgeCmd(0xa400, 300),
        BridgeCmd(0xa600, 0), BridgeCmd(0xa800, 6), SensorSet(0x3001, 0)}},
      {kOldFpga, 1, {BridgeCmd(0xa200, 160), BridgeCmd(0xa400, 480), BridgeCmd(0xa600, 24), BridgeCmd(0xa800, 54)}},
      {kNewFpga, 1, {BridgeCmd(0xa200, 160), BridgeCmd(0xa400, 480), BridgeCmd(0xa600, 24), BridgeCmd(0xa800, 61)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fpga) + " " + std::to_string(c.mode));
    Dalmo02V2Bench cam(c.fpga);
    ASSERT_NE(cam.Open(), nullptr);
    cam.Layer().resolutionIndex = c.mode;
    const size_t from = cam.Mark();
    const bool readout = c.mode == 1;
    ASSERT_EQ(cam.Dev().SetWindow(readout ? 640 : 400, readout ? 480 : 300, readout ? 96 : 16, readout ? 40 : 10),
              BRISOMATCAM_S_OK);
    const GateEvents e = cam.Since(from);
    ASSERT_GE(e.size(), c.want.size() + 2);
    EXPECT_EQ(GateEvents(e.begin(), e.begin() + ptrdiff_t(c.want.size())), c.want);
    if (readout) EXPECT_TRUE(OfKind(e, SimGateKind::Sensor).empty());
    // The speed and exposure again, then the flush.
    EXPECT_EQ(e.back(), BridgeCmd(0xb200, 0));
    EXPECT_NE(std::find(e.begin(), e.end(), BridgeCmd(0xb200, 1)), e.end());
    EXPECT_EQ(cam.Dev().WindowHeight(), readout ? 480 : 300);
  }
}

TEST(Dalmo02V2Unit, StartProgramsTheTablesByFpgaAndOpensTheGate) {
  struct Case {
    uint16_t fpga;
    uint16_t modeA, modeB;  // 0x3061 and 0x3171 of the mode table (mode 0)
    GateEvents release;
  };
  const Case cases[] = {
      {kOldFpga,
       0x31,
       0x1a,
       {SensorSet(0x3044, 0x02), SensorSet(0x3504, 0x0c), SensorSet(0x3505, 0x0c), SensorSet(0x350b, 0x01),
        SensorSet(0x3000, 0x00)}},
      {kNewFpga, 0xb1, 0x18, {SensorSet(0x3000, 0), SensorSet(0x3044, 0xe5), SensorSet(0x3044, 0xa5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fpga);
    Dalmo02V2Bench cam(c.fpga);
    ASSERT_NE(cam.Open(), nullptr);
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().HookStartStream(0, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
    const GateEvents e = cam.Since(from);
    const GateEvents sensor = OfKind(e, SimGateKind::Sensor);
    ASSERT_GT(sensor.size(), 1u + 8 + 82 + 9);
    EXPECT_EQ(sensor[0], SensorSet(0x3003, 1));
    const GateEvents modeTable = {SensorSet(0x3061, c.modeA), SensorSet(0x3062, 0),    SensorSet(0x316c, 0x2c),
                                  SensorSet(0x316d, 0x09),    SensorSet(0x3170, 0x60), SensorSet(0x3171, c.modeB),
                                  SensorSet(0x3516, 0),       SensorSet(0x3517, 0x1b)};
    EXPECT_EQ(GateEvents(sensor.begin() + 1, sensor.begin() + 9), modeTable);
    for (size_t i = 0; i < kDalmo02V2Startup.size(); ++i)
      EXPECT_EQ(sensor[9 + i], SensorSet(kDalmo02V2Startup[i].reg, kDalmo02V2Startup[i].value)) << i;
    const auto plain = std::find(e.begin(), e.end(), SimGateEvent{SimGateKind::Plain, 0x22, 1});
    ASSERT_NE(plain, e.end());
    EXPECT_EQ(*(plain - 1), SensorSet(0x3004, 0x10));  // after the start-up table
    const GateEvents start = {SensorSet(0x3000, 0x01), SensorSet(0x3005, 0x02), SensorSet(0x3006, 0x00),
                              SensorSet(0x3007, 0x40), SensorSet(0x3008, 0x01), SensorSet(0x3009, 0x02),
                              SensorSet(0x300a, 0x00), SensorSet(0x300b, 0x00), SensorSet(0x3010, 0x01)};
    ASSERT_GT(e.end() - plain, ptrdiff_t(start.size() + 1));
    EXPECT_EQ(GateEvents(plain + 1, plain + 1 + ptrdiff_t(start.size())), start);
    EXPECT_EQ(*(plain + 1 + ptrdiff_t(start.size())), BridgeCmd(0xb200, 1));  // the flush
    GateEvents tail = c.release;
    tail.push_back(BridgeCmd(0x0A00, 0));
    tail.push_back(BridgeCmd(0x0A00, 0xffff));
    ASSERT_GE(e.size(), tail.size());
    EXPECT_EQ(GateEvents(e.end() - ptrdiff_t(tail.size()), e.end()), tail);
    EXPECT_EQ(cam.gate->Window(), std::make_pair(2048u, 1536u));
    EXPECT_TRUE(cam.gate->GateOpen());
  }
}

TEST(Dalmo02V2Unit, FailuresThatEndTheStartAndOneThatOnlyEndsItsTable) {
  struct Case {
    uint16_t reg;
    bool ends;  // the start answers the failure, nothing written after it
  };
  const Case cases[] = {
      {0x3061, true},   // the mode table
      {0x3048, true},   // a pair of the start-up table the revision puts in
      {0x3008, true},   // the start table
      {0x3504, true},   // the release of an old FPGA
      {0x351c, false},  // the mode program: its table ends, the start goes on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reg);
    Dalmo02V2Bench cam(kOldFpga);
    ASSERT_NE(cam.Open(), nullptr);
    cam.gate->FailSensorWrite(c.reg);
    const size_t from = cam.Mark();
    const HRESULT hr = cam.Dev().HookStartStream(0, BRISOMATCAM_S_OK);
    const GateEvents e = cam.Since(from);
    ASSERT_FALSE(e.empty());
    if (c.ends) {
      EXPECT_LT(hr, 0);
      EXPECT_EQ(e.back(), SensorSet(c.reg, e.back().b));
      EXPECT_FALSE(cam.gate->GateOpen());
    } else {
      EXPECT_EQ(hr, BRISOMATCAM_S_OK);
      const auto failed = std::find_if(e.begin(), e.end(), [&](const SimGateEvent& x) { return x.a == c.reg; });
      ASSERT_NE(failed, e.end());
      EXPECT_EQ(*(failed + 1), SensorSet(0x3007, 0x40));  // the rest of the table skipped
      EXPECT_TRUE(cam.gate->GateOpen());
    }
  }
}

// ---- Through the C interface ----

// Waits for a frame of w x h, skipping up to 8 of another size (those
// before a change took effect).
HRESULT GateFrame(HVaskcam h, std::vector<uint8_t>& pixels, uint32_t w, uint32_t height, VaskcamFrameInfoV4& info) {
  HRESULT hr = BRISOMATCAM_E_PENDING;
  for (int i = 0; i < 8; ++i) {
    hr = test::AwaitImage(h, 20000, pixels.data(), 0, 8, 0, &info);
    if (hr != BRISOMATCAM_S_OK || (info.width == w && info.height == height)) break;
  }
  return hr;
}

template <class Device>
class GateRoad {
 public:
  explicit GateRoad(uint16_t pid, test::PeerOptions options = {}) : sim(pid, std::move(options)) {}
  // Opens by id, films the scene (raw or modelled) and asks for raw frames.
  void Open(bool raw) {
    ASSERT_NE(sim.OpenById(), nullptr);
    ASSERT_TRUE(sim.road.Film({.raw = raw}));
    ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  }
  // Starts pull mode, counting the stills announced (event 5).
  HRESULT Start() {
    return Brisomatcam_StartPullModeWithCallback(
        sim.h,
        [](unsigned code, void* ctx) {
          if (code == 5) static_cast<std::atomic<int>*>(ctx)->fetch_add(1);
        },
        &stills);
  }
  // The still of w x h once the camera announced it, equal to the scene
  // of its whole frame.
  void PullStill(uint32_t w, uint32_t h) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    VaskcamFrameInfoV4 info{};
    std::vector<uint8_t> scratch(size_t(4096) * 4096);
    while (stills.load() < 1 && std::chrono::steady_clock::now() < end)
      Brisomatcam_PullImageV4(sim.h, scratch.data(), 0, 8, 0, &info);
    ASSERT_EQ(stills.load(), 1);
    pixels.assign(size_t(w) * h, 0);
    HRESULT hr = BRISOMATCAM_E_PENDING;
    while ((hr = Brisomatcam_PullImageV4(sim.h, pixels.data(), 1, 8, 0, &info)) == BRISOMATCAM_E_PENDING &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(hr, BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, h);
    const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(usbsim::SceneView::Raw(pixels.data(), w, h, 1));
    ASSERT_TRUE(counter.has_value());
    EXPECT_TRUE(pixels == sim.road.scene->Frame(*counter, w, h)) << "frame " << *counter;
  }
  // A frame of w x h equal to the scene of fullW x fullH cut at (x, y),
  // outside the cut's own counter.
  void PullChecked(uint32_t w, uint32_t h, uint32_t fullW, uint32_t fullH, uint32_t x = 0, uint32_t y = 0) {
    VaskcamFrameInfoV4 info{};
    pixels.resize(size_t(fullW) * fullH);
    ASSERT_EQ(GateFrame(sim.h, pixels, w, h, info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, h);
    uint32_t counter = 0;
    const std::optional<size_t> mismatches =
        test::CutRowMismatches(*sim.road.scene, pixels.data(), w, h, fullW, fullH, x, y, counter);
    ASSERT_TRUE(mismatches.has_value());
    EXPECT_EQ(*mismatches, 0u) << w << " x " << h << " at " << x << ", " << y << ", frame " << counter;
  }
  // The samples of one frame of w x h.
  std::vector<uint8_t> Pull(uint32_t w, uint32_t h) {
    VaskcamFrameInfoV4 info{};
    std::vector<uint8_t> frame(size_t(w) * h);
    EXPECT_EQ(GateFrame(sim.h, frame, w, h, info), BRISOMATCAM_S_OK);
    return frame;
  }

  // The rows of the sensor's whole frame that a window's row y shows.
  uint32_t SensorRow(uint32_t y, uint32_t h, uint32_t fullH) { return sim.Layer().upsideDown != 0 ? fullH - y - h : y; }

  // Resolution r, a window at (m.x, m.y) of the whole frame m.fullW x
  // m.fullH, streams its scene twice; then a region of rw x rh at column x
  // does, its row `row` the user's (deviceRow false) or the device's; then
  // the whole window again is asked for and stop closes the gate.
  struct Mode {
    uint32_t fullW, fullH, x, y;
  };
  void StreamModeAndRegion(unsigned r, const Mode& m, unsigned x, unsigned row, bool deviceRow, unsigned rw,
                           unsigned rh) {
    const uint32_t w = sim.Model()->res[r].width, h = sim.Model()->res[r].height;
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, r), BRISOMATCAM_S_OK);
    ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
    for (int i = 0; i < 2; ++i)
      ASSERT_NO_FATAL_FAILURE(PullChecked(w, h, m.fullW, m.fullH, m.x, SensorRow(m.y, h, m.fullH)));
    const bool flipped = sim.Layer().upsideDown != 0;
    const unsigned y = deviceRow && flipped ? h - rh - row : row;
    const unsigned top = !deviceRow && flipped ? h - row - rh : row;
    ASSERT_EQ(Brisomatcam_put_Roi(sim.h, x, y, rw, rh), BRISOMATCAM_S_OK);
    for (int i = 0; i < 2; ++i)
      ASSERT_NO_FATAL_FAILURE(PullChecked(rw, rh, m.fullW, m.fullH, m.x + x, SensorRow(m.y, h, m.fullH) + top));
    ASSERT_EQ(Brisomatcam_put_Roi(sim.h, 0, 0, 0, 0), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
    EXPECT_FALSE(sim.gate->GateOpen());
  }

  // A still of the whole sensor (2048 x 1536) from the 1920 x 1080
  // read-out (resolution 1), after which the read-out streams again (at
  // its own line length when `sameLine`).
  void StillThenReadOut(bool sameLine) {
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 1), BRISOMATCAM_S_OK);
    ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
    ASSERT_NO_FATAL_FAILURE(PullChecked(1920, 1080, 1920, 1080));
    const uint32_t video = sim.Dev().GetLineLength();
    ASSERT_EQ(Brisomatcam_SnapR(sim.h, 0, 1), BRISOMATCAM_S_OK);
    ASSERT_NO_FATAL_FAILURE(PullStill(2048, 1536));
    ASSERT_NO_FATAL_FAILURE(PullChecked(1920, 1080, 1920, 1080));
    if (sameLine) EXPECT_EQ(sim.Dev().GetLineLength(), video);  // the video speed again
    ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
  }

  UnitBench<Device> sim;
  std::atomic<int> stills{0};
  std::vector<uint8_t> pixels;
};

TEST(Dalmo01Road, StreamsTheSceneAndARegionWhileStreamingIsTheSceneCutThere) {
  GateRoad<CDALMO01> cam(kDalmo01Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open(true));
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullChecked(1920, 1080, 1920, 1080));

  const unsigned x = 400, y = 200, w = 640, h = 480;
  ASSERT_EQ(Brisomatcam_put_Roi(cam.sim.h, x, y, w, h), BRISOMATCAM_S_OK);
  const uint32_t sensorY = cam.SensorRow(y, h, 1080);
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullChecked(w, h, 1920, 1080, x, sensorY));
  EXPECT_EQ(cam.sim.gate->Window(), std::make_pair(uint32_t(w), uint32_t(h)));

  // Stop closes the gate: no frame flows until the next start.
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
  EXPECT_FALSE(cam.sim.gate->GateOpen());
  uint32_t bytes = 0, block = 0;
  EXPECT_FALSE(cam.sim.gate->Streaming(bytes, block));
}

// The ratio of the signal at twice an exposure to the signal at it, over
// the samples below saturation and above black, in resolution `r`.
template <class Device>
void ExpectDoubledSignal(uint16_t pid, unsigned r, SimGateEvent programmedBy = SensorSet(0x3001, 0)) {
  GateRoad<Device> cam(pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open(false));
  const uint32_t w = cam.sim.Model()->res[r].width, h = cam.sim.Model()->res[r].height;
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, r), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(cam.sim.h, 0), BRISOMATCAM_S_OK);
  const unsigned base = RowOf(cam.sim.Model())->expo_def / 4;
  ASSERT_EQ(Brisomatcam_put_ExpoTime(cam.sim.h, base), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  (void)cam.Pull(w, h);  // a frame under the earlier exposure may still arrive
  const std::vector<uint8_t> once = cam.Pull(w, h);
  // The new exposure is programmed once the hold is released after it;
  // frames read before may still have the old one.
  const size_t mark = cam.sim.gate->EventCount();
  ASSERT_EQ(Brisomatcam_put_ExpoTime(cam.sim.h, 2 * base), BRISOMATCAM_S_OK);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto programmed = [&] {
    const GateEvents e = cam.sim.gate->Events(mark);
    return std::find_if(e.begin(), e.end(), [&](const SimGateEvent& x) {
             return x.kind == programmedBy.kind && x.a == programmedBy.a;
           }) != e.end();
  };
  while (!programmed() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(programmed());
  for (int i = 0; i < 3; ++i) (void)cam.Pull(w, h);  // those the host held or read meanwhile
  const std::vector<uint8_t> twice = cam.Pull(w, h);
  double a = 0, b = 0;
  for (size_t i = 0; i < once.size(); ++i) {
    if (twice[i] >= 240 || once[i] < 8) continue;
    a += once[i];
    b += twice[i];
  }
  ASSERT_GT(a, 0);
  EXPECT_NEAR(b / a, 2.0, 0.1);
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

TEST(Dalmo01Road, ADoubledExposureDoublesTheSignal) { ExpectDoubledSignal<CDALMO01>(kDalmo01Pid, 0); }

// Mode 1 counts its lines at another clock than modes 0 and 2.
TEST(Dalmo02Road, ADoubledExposureDoublesTheSignalInEveryClock) {
  for (const unsigned r : {0u, 1u}) {
    SCOPED_TRACE(r);
    ExpectDoubledSignal<CDALMO02>(kDalmo02Pid, r);
  }
}

// Modes 0 and 2 are windows of the sensor's whole frame (mode 2 centred at
// 224, 168), mode 1 its 1920 x 1080 read-out; a region while streaming is
// cut there in the sensor (modes 0, 2) or in the bridge (mode 1).
TEST(Dalmo02Road, EveryResolutionStreamsTheSceneAndARegionIsCutThere) {
  GateRoad<CDALMO02> cam(kDalmo02Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open(true));
  const GateRoad<CDALMO02>::Mode modes[] = {{2048, 1536, 0, 0}, {1920, 1080, 0, 0}, {2048, 1536, 224, 168}};
  for (unsigned r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    ASSERT_NO_FATAL_FAILURE(cam.StreamModeAndRegion(r, modes[r], 96, 60, false, 640, 480));
  }
}

TEST(Dalmo02Road, AStillAtTheWholeSensorThenTheReadOutStreamsAgain) {
  GateRoad<CDALMO02> cam(kDalmo02Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open(true));
  ASSERT_NO_FATAL_FAILURE(cam.StillThenReadOut(true));
}

// The revision on both FPGA forms: every mode streams the scene (mode 3
// the binned 1024 x 768 frame), a region is cut there, and the gate closes
// at stop.
TEST(Dalmo02V2Road, EveryResolutionStreamsTheSceneOnBothFpgasAndARegionIsCutThere) {
  const GateRoad<CDALMO02V2>::Mode modes[] = {
      {2048, 1536, 0, 0}, {1920, 1080, 0, 0}, {2048, 1536, 224, 168}, {1024, 768, 0, 0}};
  for (const uint16_t fpga : {kOldFpga, kNewFpga}) {
    SCOPED_TRACE(fpga);
    test::PeerOptions options;
    options.gate.fpgaVersion = fpga;
    GateRoad<CDALMO02V2> cam(kDalmo02V2Pid, options);
    ASSERT_NO_FATAL_FAILURE(cam.Open(true));
    for (unsigned r = 0; r < 4; ++r) {
      SCOPED_TRACE(r);
      // A region whose window lies on the unit's rows of 16 on the device
      // (the layer turns the user's rows into the sensor's first), so that
      // no host cut remains, below the whole frame's counter: the device's
      // top row is 256.
      ASSERT_NO_FATAL_FAILURE(cam.StreamModeAndRegion(r, modes[r], 96, 256, true, 640, 480));
    }
  }
}

TEST(Dalmo02V2Road, ADoubledExposureDoublesTheSignal) {
  for (const unsigned r : {0u, 3u}) {
    SCOPED_TRACE(r);
    ExpectDoubledSignal<CDALMO02V2>(kDalmo02V2Pid, r);
  }
}

TEST(Dalmo02V2Road, AStillAtTheWholeSensorThenTheReadOutStreamsAgain) {
  GateRoad<CDALMO02V2> cam(kDalmo02V2Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open(true));
  ASSERT_NO_FATAL_FAILURE(cam.StillThenReadOut(false));
}

// ---- CQX04 ----

using Qx04Bench = GateBench<CQX04>;

// The sensor's 16-bit register as the bridge's two sensor commands set it.
int Qx04Reg(const usbsim::SimFrameGate& gate, uint16_t reg) { return gate.SensorReg(reg); }

TEST(Qx04Unit, ExposurePlacesTheShutterBeforeTheFrameEnd) {
  struct Case {
    uint8_t mode;
    uint16_t level;
    uint32_t us, period, s, f;
  };
  const Case cases[] = {
      {0, 0, 10000, 14832, 3584, 3620},  // 36 lines
      {0, 2, 1000000, 7416, 10, 7292},   // 7282 lines: not below 3610
      {0, 0, 0, 14832, 3619, 3620},      // no line: 1
      {1, 1, 10000, 3848, 2275 - 140, 2275}, {2, 0, 10000, 4800, 1226 - 113, 1226},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << ", " << c.us << " us");
    Qx04Bench cam(kQx04Pid);
    ASSERT_NE(cam.Open(), nullptr);
    cam.Layer().resolutionIndex = c.mode;
    ASSERT_EQ(cam.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    ASSERT_EQ(cam.Dev().GetLineLength(), c.period);
    EXPECT_EQ(cam.gate->Bridge(kLinePeriodWord), c.period);
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    const GateEvents want = {SensorSet(0x63, 0), SensorSet(0x64, uint16_t(c.s)), BridgeCmd(0x4000, uint16_t(c.f >> 16)),
                             BridgeCmd(0x5000, uint16_t(c.f))};
    EXPECT_EQ(cam.Since(mark), want);
  }
}

TEST(Qx04Unit, GainCodesAndLinePeriods) {
  Qx04Bench cam(kQx04Pid);
  ASSERT_NE(cam.Open(), nullptr);
  const std::pair<uint16_t, int> gains[] = {{100, 0x610C}, {200, 0x614D}, {500, 0x61A2},  {1000, 0x61E2},
                                            {0, 0x6080},   {10, 0x6080},  {60000, 0x61FF}};
  for (const auto& [gain, code] : gains) {
    ASSERT_EQ(cam.Dev().bSetExpoGain(gain), BRISOMATCAM_S_OK);
    EXPECT_EQ(Qx04Reg(*cam.gate, 0x61), code) << gain;
  }
  const struct {
    uint8_t mode;
    uint16_t level;
    uint32_t period;
  } speeds[] = {{1, 1, 3848}, {0, 5, 7416}, {2, 0, 4800}, {7, 1, 9360}};  // past the modes: mode 0's
  for (const auto& c : speeds) {
    cam.Layer().resolutionIndex = c.mode;
    ASSERT_EQ(cam.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.gate->Bridge(kLinePeriodWord), c.period) << int(c.mode) << ", " << c.level;
  }
}

TEST(Qx04Unit, StartLoadsTheTablesTheGeometryAndOpensTheGate) {
  EXPECT_EQ(kQx04StartUp.size(), 269u);
  EXPECT_EQ(kQx04StartUp[0].reg, 0x21);
  EXPECT_EQ(kQx04StartUp[4].value, 0x8382);
  EXPECT_EQ(kQx04StartUp[267].reg, 0x30A);
  EXPECT_EQ(kQx04StartUp[268].reg, kSleepReg);
  std::set<uint16_t> once;
  for (size_t i = 0; i < 268; ++i) once.insert(kQx04StartUp[i].reg);
  EXPECT_EQ(once.size(), 268u) << "each register once";
  for (const uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    Qx04Bench cam(kQx04Pid);
    ASSERT_NE(cam.Open(), nullptr);
    size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().HookStartStream(mode, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
    const GateEvents sensor = OfKind(cam.Since(mark), SimGateKind::Sensor);
    ASSERT_GE(sensor.size(), 6u + 2 + 12 + 268);
    EXPECT_EQ(sensor[6], SensorSet(0x04, mode == 0 ? 135 : 131));
    EXPECT_EQ(sensor[7], SensorSet(0x06, mode == 0 ? 0x1104 : 0x11DC));
    EXPECT_EQ(sensor[20], SensorSet(0x21, 0x1012));
    EXPECT_EQ(sensor[20 + 267], SensorSet(0x30A, 0));
    EXPECT_EQ(sensor[20 + 268], SensorSet(0x3B, 0));
    const GateEvents bridge = OfKind(cam.Since(mark), SimGateKind::Bridge);
    const uint16_t a200[] = {579, 580, 384}, a800[] = {87, 51, 37};
    ASSERT_GE(bridge.size(), 6u);
    EXPECT_EQ(bridge[0], BridgeCmd(0xA200, a200[mode]));
    EXPECT_EQ(bridge[3], BridgeCmd(0xA800, a800[mode]));
    EXPECT_EQ(bridge[4], BridgeCmd(0x2000, mode));
    EXPECT_EQ(bridge[5], BridgeCmd(0x1200, uint16_t(mode + 2)));
    EXPECT_EQ(bridge.back(), BridgeCmd(kGateWord, 1));
    EXPECT_TRUE(cam.gate->GateOpen());
    mark = cam.Mark();
    ASSERT_EQ(cam.Dev().HookStopStream(), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Since(mark), (GateEvents{BridgeCmd(kGateWord, 0), SensorSet(0x00, 0)}));
  }
  // A failing table B or start-up pair ends the start with the gate closed.
  for (const uint16_t reg : {uint16_t(0x08), uint16_t(0x30A)}) {
    Qx04Bench cam(kQx04Pid);
    ASSERT_NE(cam.Open(), nullptr);
    cam.gate->FailSensorWrite(reg, reg == 0x08);
    EXPECT_LT(cam.Dev().HookStartStream(0, BRISOMATCAM_S_OK), 0) << std::hex << reg;
    EXPECT_FALSE(cam.gate->GateOpen());
  }
}

// The open polls the bridge's id: a wrong one or an invalid reply is never
// taken, and the poll ends after two seconds with its log lines.
TEST(Qx04Unit, OpenPollsTheBridgeIdForTwoSeconds) {
  const struct {
    uint16_t answer;
    bool invalid;
    HRESULT hr;
    const char* timeout;
  } cases[] = {
      {0x1600, false, BRISOMATCAM_S_OK, ""},
      {0x1601, false, kChipIdFailed, "OpenUSB: chipid timeout, chipid = 0x1601, id = 0x1600"},
      {0x1600, true, kChipIdFailed, "OpenUSB: chipid timeout, chipid = 0x0000, id = 0x1600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.answer << " invalid " << c.invalid);
    test::LogCapture log;
    test::PeerOptions o = Qx04Bench::Quiet();
    o.gate.fpgaAnswer = c.answer;
    o.gate.fpgaInvalid = c.invalid;
    Qx04Bench cam(kQx04Pid, o);
    const int64_t start = cam.pump.NowMs();
    ASSERT_NE(cam.Open(), nullptr);
    EXPECT_EQ(cam.Dev().hrOpen, c.hr);
    if (c.hr >= 0) continue;
    const int64_t spent = cam.pump.NowMs() - start;
    EXPECT_GE(spent, 2000);
    EXPECT_LE(spent, 2200);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.timeout)), 1);
    const std::string other =
        c.invalid ? "bReadFPGA: err, 0x16" : "OpenUSB: chipid mismatch, chipid = 0x1601, id = 0x1600";
    const auto n = std::count(lines.begin(), lines.end(), other);
    EXPECT_GE(n, 18);
    EXPECT_LE(n, 21);
  }
  // The version word is read live.
  test::PeerOptions o = Qx04Bench::Quiet();
  o.gate.fpgaVersion = 0x0203;
  Qx04Bench cam(kQx04Pid, o);
  ASSERT_NE(cam.Open(), nullptr);
  uint16_t version = 0;
  ASSERT_EQ(cam.Dev().GetChipVersion(&version), BRISOMATCAM_S_OK);
  EXPECT_EQ(version, 0x0203);
}

// Every resolution streams the scene of its whole frame; a region is the
// host's cut of it (the device keeps its geometry); a doubled exposure
// doubles the signal; a still at the whole sensor comes between video
// frames with the exposure scaled to its mode; the gate stops frames.
TEST(Qx04Road, EveryResolutionStreamsTheSceneAndTheHostCutsARegion) {
  GateRoad<CQX04> cam(kQx04Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open(true));
  for (unsigned r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const uint32_t w = cam.sim.Model()->res[r].width, h = cam.sim.Model()->res[r].height;
    ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, r), BRISOMATCAM_S_OK);
    ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
    ASSERT_NO_FATAL_FAILURE(cam.PullChecked(w, h, w, h));
    // The host cuts the whole frame: a region at the sensor's origin that
    // holds the whole frame's counter, which tells the frame it was cut from.
    const usbsim::SceneLayout layout = usbsim::SimScene::Layout(w, h);
    const unsigned rw = (layout.counterX + usbsim::SimScene::kCounterBits * layout.block + 64) & ~15u;
    const unsigned rh = (layout.counterY + 2 * layout.block + 64) & ~15u;
    const unsigned y = cam.sim.Layer().upsideDown != 0 ? h - rh : 0;
    ASSERT_EQ(Brisomatcam_put_Roi(cam.sim.h, 0, y, rw, rh), BRISOMATCAM_S_OK);
    for (int i = 0; i < 2; ++i) {
      const std::vector<uint8_t> cut = cam.Pull(rw, rh);
      const std::optional<uint32_t> counter =
          usbsim::ReadSceneCounter(usbsim::SceneView{cut.data(), w, h, rw, 1, 1, false});
      ASSERT_TRUE(counter.has_value());
      const std::vector<uint8_t> whole = cam.sim.road.scene->Frame(*counter, w, h);
      size_t mismatches = 0;
      for (uint32_t row = 0; row < rh; ++row)
        if (!std::equal(cut.begin() + std::ptrdiff_t(size_t(row) * rw),
                        cut.begin() + std::ptrdiff_t(size_t(row + 1) * rw),
                        whole.begin() + std::ptrdiff_t(size_t(row) * w)))
          ++mismatches;
      EXPECT_EQ(mismatches, 0u) << rw << " x " << rh << ", frame " << *counter;
    }
    EXPECT_EQ(cam.sim.gate->Window(), std::make_pair(w, h)) << "the device keeps its geometry";
    ASSERT_EQ(Brisomatcam_put_Roi(cam.sim.h, 0, 0, 0, 0), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
    EXPECT_FALSE(cam.sim.gate->GateOpen());
    uint32_t bytes = 0, block = 0;
    EXPECT_FALSE(cam.sim.gate->Streaming(bytes, block));
  }
}

TEST(Qx04Road, ADoubledExposureDoublesTheSignal) { ExpectDoubledSignal<CQX04>(kQx04Pid, 2, BridgeCmd(0x5000, 0)); }

TEST(Qx04Road, AStillAtTheWholeSensorWithTheExposureScaled) {
  GateRoad<CQX04> cam(kQx04Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open(true));
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(cam.sim.h, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_ExpoTime(cam.sim.h, 10000), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullChecked(1536, 1160, 1536, 1160));
  const uint32_t video = cam.sim.Dev().GetLineLength();
  const size_t mark = cam.sim.gate->EventCount();
  ASSERT_EQ(Brisomatcam_SnapR(cam.sim.h, 0, 1), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullStill(4632, 3488));
  // 90000 us at the still's period 14832: 328 lines before the frame's end.
  const GateEvents e = cam.sim.gate->Events(mark);
  const auto period = std::find(e.begin(), e.end(), BridgeCmd(kLinePeriodWord, 14832));
  ASSERT_NE(period, e.end());
  EXPECT_NE(std::find(period, e.end(), SensorSet(0x64, 3620 - 328)), e.end());
  ASSERT_NO_FATAL_FAILURE(cam.PullChecked(1536, 1160, 1536, 1160));
  EXPECT_EQ(cam.sim.Dev().GetLineLength(), video);  // the video speed again
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::unittest
