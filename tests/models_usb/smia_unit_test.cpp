// The slots of CWERTO01V2 and CWERTO02, the two records of the family-B
// engine of the standard sensor register layout, on the unit bench against
// what the simulated bridge was told: the exposure's line count at the base
// line length, the stretched line of a long exposure and its return; the
// longest line the register holds; speed tables by bridge; gains, black
// level; the address windows of every mode (x from the right); the region
// rule; the main list in one request, each triple logged, and a failing one
// ending the start; what a stop leaves; the open that never finds the sensor.
#include "models/family_b/smia/smia_sensor.h"
#include "models_usb/unit_bench.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

constexpr uint16_t kWerto01V2 = 0x15FF, kWerto02 = 0x1501;

template <class Device>
struct SmiaBench : FamilyBBench<Device> {
  explicit SmiaBench(uint16_t pid, uint16_t fpga = 0x0502)
      : FamilyBBench<Device>(pid, usbsim::SimFamilyBConfig{.fpgaVersion = fpga}) {
    EXPECT_NE(this->Open(), nullptr);
    EXPECT_EQ(this->Dev().hrOpen, BRISOMATCAM_S_OK);
    EXPECT_GE(Brisomatcam_put_Option(this->h, BRISOMATCAM_OPTION_RAW, 1), 0);
  }
  void Deep(bool deep) {
    EXPECT_GE(Brisomatcam_put_Option(this->h, BRISOMATCAM_OPTION_PIXEL_FORMAT,
                                     deep ? BRISOMATCAM_PIXELFORMAT_RAW12 : BRISOMATCAM_PIXELFORMAT_RAW8),
              0);
  }
  uint16_t Reg(uint16_t reg) const { return this->bridge->SensorReg(reg); }
  // The writes of sensor register `reg` from write `from` on.
  size_t WritesOf(uint16_t reg, size_t from) const {
    size_t n = 0;
    for (const usbsim::SimBridgeWrite& w : this->bridge->Writes(from)) n += w.target == 0x026c && w.word == reg;
    return n;
  }
};

TEST(Smia, ExposureStretchesTheLineAndComesBack) {
  struct Unit {
    uint16_t pid;
    uint32_t frame;  // mode 0
  } units[] = {{kWerto01V2, 3900}, {kWerto02, 3840 + 60}};
  for (const Unit& u : units) {
    SCOPED_TRACE(u.pid);
    SmiaBench<CSmiaSensor> cam(u.pid);
    cam.Layer().resolutionIndex = 0;
    cam.Deep(false);
    ASSERT_GE(cam.Dev().bSetSpeed(0), 0);  // USB 3 row, new bridge: 33800
    ASSERT_EQ(cam.Dev().GetLineLength(), 33800u);
    size_t mark = cam.Mark();
    ASSERT_GE(cam.Dev().bSetExpoTime(10000), 0);
    EXPECT_EQ(cam.Reg(0x0202), 364u);
    EXPECT_EQ(cam.Reg(0x0340), u.frame);
    EXPECT_EQ(cam.WritesOf(0x0342, mark), 0u);  // the line stays
    ASSERT_GE(cam.Dev().bSetExpoTime(u.pid == kWerto01V2 ? 2000000 : 3000000), 0);
    EXPECT_EQ(cam.Reg(0x0202), 65530u);
    EXPECT_EQ(cam.Reg(0x0342), u.pid == kWerto01V2 ? 37601u : 56402u);
    mark = cam.Mark();
    ASSERT_GE(cam.Dev().bSetExpoTime(10000), 0);  // back to the base line
    EXPECT_EQ(cam.Reg(0x0342), 33800u);
    EXPECT_EQ(cam.Reg(0x0202), 364u);
    EXPECT_EQ(cam.WritesOf(0x0342, mark), 1u);
    // Beyond what the 16-bit line holds: the longest exposure it allows.
    ASSERT_GE(cam.Dev().bSetExpoTime(10000000), 0);
    EXPECT_EQ(cam.Reg(0x0342), 0xffffu);
    EXPECT_EQ(cam.Reg(0x0202), 65530u);
  }
}

TEST(Smia, SpeedLinesGainsAndBlackLevel) {
  struct Speed {
    uint16_t fpga;
    bool deep;
    uint8_t mode;
    uint16_t level, line;
  } speeds[] = {{0x0501, false, 0, 0, 42000}, {0x0502, false, 0, 0, 33800}, {0x0501, true, 0, 2, 38600},
                {0x0502, true, 0, 2, 34900},  {0x0502, false, 1, 2, 9900},  {0x0501, false, 1, 2, 12000},
                {0x0502, false, 0, 3, 20000}};
  for (const Speed& c : speeds) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.fpga << std::dec << " mode " << int(c.mode) << " level "
                                      << c.level << (c.deep ? " deep" : ""));
    SmiaBench<CSmiaSensor> cam(kWerto01V2, c.fpga);
    cam.Layer().resolutionIndex = c.mode;
    cam.Deep(c.deep);
    ASSERT_GE(cam.Dev().bSetSpeed(c.level), 0);
    EXPECT_EQ(cam.Reg(0x0342), c.line);
    EXPECT_EQ(cam.Dev().BaseLineLength(), c.line);
  }
  SmiaBench<CSmiaSensor> cam(kWerto02);
  for (const auto& [gain, code] : {std::pair{100, 0u}, {200, 16u}, {1000, 53u}}) {
    ASSERT_GE(cam.Dev().bSetExpoGain(uint16_t(gain)), 0);
    EXPECT_EQ(cam.Reg(0x3062), code) << gain;
  }
  for (const auto& [deep, value] : {std::pair{false, 256u}, {true, 16u}}) {
    cam.Deep(deep);
    ASSERT_GE(cam.Dev().bSetBlackLevel(16), 0);
    EXPECT_EQ(cam.Reg(0x36de), value) << deep;
    EXPECT_EQ(cam.Reg(0x301a), 0x0008u);
  }
}

TEST(Smia, AddressWindowsOfEveryModeCountXFromTheRight) {
  struct Case {
    uint16_t pid;
    uint8_t mode;
    CamRect rect;  // 0, 0, 0, 0: the mode's full window
    uint16_t xs, xe, ys, ye, w, h;
  } cases[] = {
      {kWerto01V2, 2, {0, 0, 0, 0}, 1332, 3793, 998, 2855, 1232, 930},
      {kWerto02, 1, {0, 0, 0, 0}, 0, 5125, 0, 3853, 2564, 1928},
      {kWerto02, 0, {0, 0, 1024, 512}, 4096, 5123, 0, 519, 1028, 520},  // 4096 from the right edge
      {kWerto01V2, 0, {16, 4, 1040, 516}, 3872 + 104, 3872 + 104 + 1027, 82, 82 + 519, 1028, 520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pid << " mode " << int(c.mode) << " " << c.rect.left);
    SmiaBench<CSmiaSensor> cam(c.pid);
    cam.Layer().resolutionIndex = c.mode;
    ASSERT_GE(cam.Dev().ApplySensorRoi(c.rect), 0);
    EXPECT_EQ(cam.Reg(0x0344), c.xs);
    EXPECT_EQ(cam.Reg(0x0348), c.xe);
    EXPECT_EQ(cam.Reg(0x0346), c.ys);
    EXPECT_EQ(cam.Reg(0x034a), c.ye);
    EXPECT_EQ(cam.Reg(0x034c), c.w);
    EXPECT_EQ(cam.Reg(0x034e), c.h);
    EXPECT_EQ(cam.bridge->Bridge(0x0800), (c.w - 4) / 4);
    EXPECT_EQ(cam.bridge->Bridge(0x0900), c.h - 8);
  }
  SmiaBench<CSmiaSensor> cam(kWerto02);
  cam.Layer().resolutionIndex = 0;
  const CamRect request{20, 10, 100, 100};
  CamRect out{};
  cam.Dev().bAdjustRoi(&out, &request);
  EXPECT_EQ(out, (CamRect{16, 8, 328, 380}));
  EXPECT_EQ(cam.Dev().ApplySensorRoi(CamRect{0, 0, 6000, 100}), BRISOMATCAM_E_INVALIDARG);  // outside the mode
}

TEST(Smia, StartUpSendsTheMainListInOneRequestAndStopLeavesTheSensorStreaming) {
  SmiaBench<CSmiaSensor> cam(kWerto02);
  const size_t mark = cam.Mark();
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                cam.h, [](unsigned, void*) {}, nullptr),
            BRISOMATCAM_S_OK);
  const std::vector<usbsim::SimBridgeWrite> writes = cam.bridge->Writes(mark);
  // The main list: its named first and last entries, 672 triples apart.
  auto first = std::find(writes.begin(), writes.end(), usbsim::SimBridgeWrite{0x22, 0x026c, 0x4000, 0x0114});
  ASSERT_NE(first, writes.end());
  ASSERT_GE(size_t(writes.end() - first), size_t(672));
  EXPECT_EQ(first[671], (usbsim::SimBridgeWrite{0x22, 0x026c, 0x44e6, 0x503f}));
  EXPECT_EQ(cam.Reg(0x0100), 1u);
  ASSERT_EQ(Brisomatcam_Stop(cam.h), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Reg(0x0100), 1u);
}

TEST(Smia, AFailingMainListEndsTheStartWithItsCodeAndEachTripleIsLogged) {
  test::LogCapture log;
  LogFlags |= LOG_GATE_DEBUG | LOG_DETAIL;
  SmiaBench<CSmiaSensor> cam(kWerto01V2);
  cam.fw->AddExtension([](const UsbSetup& s, uint8_t*, usbsim::SimXfer& x) {
    if (s.request != 0x22 || s.length != 672 * 6) return false;
    x = {UsbIoStatus::Stall, 0};
    return true;
  });
  const size_t mark = cam.Mark();
  const HRESULT hr = cam.Dev().InitSensor();
  EXPECT_LT(hr, 0);
  EXPECT_EQ(cam.Dev().InitSensor(), hr);  // the same code each time
  // Nothing of the start-up after the list: no mode, no stream.
  for (const usbsim::SimBridgeWrite& w : cam.bridge->Writes(mark)) {
    EXPECT_NE(w.word, 0x0400);
    EXPECT_FALSE(w.word == 0x0100 && w.data == 1);
  }
  const std::vector<std::string> lines = log.Lines();
  for (const char* line : {"bWriteHwBulk: 0x026c, 0x4000, 0x0114", "bWriteHwBulk: 0x026c, 0x44e6, 0x503f"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST(Smia, ASensorThatNeverAnswersFailsTheOpen) {
  FamilyBBench<CSmiaSensor> cam(kWerto01V2, usbsim::SimFamilyBConfig{.neverIdentifies = true});
  ASSERT_NE(cam.Open(), nullptr);
  EXPECT_EQ(cam.Dev().hrOpen, HRESULT(0x8007001F));
}

}  // namespace
}  // namespace bcam::unittest
