// The slots of CWERTO01 and CJOLVI01 on the unit bench against what the
// simulated sensor and bridge were told: the exposure's lines and the doubled
// line length (and where doubling must stop), the frame length written with
// the exposure, the speed tables by row, FPGA and K, the gain code, the
// temperature, the address window counted from the right and the regions
// refused; the ids of the open and a sensor that never answers.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "brisomatcam.h"
#include "models/werto/cjolvi01.h"
#include "models/werto/cwerto01.h"
#include "models_usb/unit_bench.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

// The product id picks the USB 2 or USB 3 row of a model, and the expected numbers hang on it:
// with K = 1 and FPGA 0x0600, level 4 of CWERTO01 is 9000 long on the USB 3 id and 30000 on the
// USB 2 id.
constexpr uint16_t kWerto01Usb3 = 0x1142, kWerto01Usb2 = 0x1143, kJolvi01Usb3 = 0x3018, kJolvi01Usb2 = 0x4018;
// The two words fall on the same side of each rule tested here. 0x1000, used in some rows below,
// does not: on USB 2 it counts as new for the exposure clock but as old for the speed table, so
// the two rules cannot share one test of the version.
constexpr uint16_t kWertoNewFpga = 0x0600, kWertoOldFpga = 0x0100;

// The defaults give a sensor that answers and has K set, so a case names just the field it
// changes.
struct WertoSensorSetup {
  bool halfClock = true;  // K, bit 13 of 0x3064
  uint16_t rawTemperature = 400;
  bool neverIdentifies = false;
};

// Both registers are loaded before the device exists, because the start reads K from the sensor. K
// = 1 is 1 << 13, which is 0x2000.
test::PeerOptions WertoPeer(const WertoSensorSetup& s) {
  usbsim::SimSensorConfig c;
  c.initial = {{0x3064, s.halfClock ? 0x2000 : 0x0000}, {0x30b2, s.rawTemperature}};
  c.neverIdentifies = s.neverIdentifies;
  return FixturePeer(&test::PeerOptions::sensor, c);
}

// A unit opened on its bench with the FPGA word `fpga` (`open` false: the
// test opens it after changing the peer).
template <class Device>
class WertoBench : public UnitBench<Device> {
 public:
  WertoBench(uint16_t pid, uint16_t fpga, const WertoSensorSetup& setup = {}, bool open = true)
      : UnitBench<Device>(pid, WertoPeer(setup)) {
    // Both models look for the FPGA word at 0xfeff, but in different register maps of the
    // simulated bridge. It has to be there before Open, which reads it into chipVersion.
    if constexpr (std::is_same_v<Device, CWERTO01>)
      this->fw->Registers()[0xfeff] = fpga;
    else
      this->fw->FpgaRegisters()[0xfeff] = fpga;
    if (!open) return;
    // EXPECT is used because the fatal ASSERT forms contain a return and do not compile in a
    // constructor. A failed open therefore does not stop the test by itself.
    EXPECT_NE(this->Open(), nullptr);
    EXPECT_EQ(this->Dev().hrOpen, BRISOMATCAM_S_OK);
  }
  // The start-up (K read) in `mode`, then the line length of speed `level`.
  void Start(uint8_t mode, uint16_t level) {
    // The mode comes first because the speed tables differ by mode, and InitSensor comes before
    // bSetSpeed because K decides whether a line length is doubled. A failed ASSERT leaves just
    // this function, so callers wrap Start in ASSERT_NO_FATAL_FAILURE.
    this->Layer().resolutionIndex = mode;
    ASSERT_GE(this->Dev().InitSensor(), 0);
    ASSERT_GE(this->Dev().bSetSpeed(level), 0);
  }
  Pairs Since(size_t from) const { return this->sensor->Pairs(from); }
  // The bridge words sent from command `from` on, in order.
  std::vector<std::pair<uint16_t, uint16_t>> BridgeWords(size_t from, uint8_t request) const {
    std::vector<std::pair<uint16_t, uint16_t>> words;
    const std::vector<usbsim::SimCommand> all = this->fw->Commands();
    // Code and sub are joined into one 16-bit address, code in the high byte: code 0xa2 with sub 0
    // becomes 0xa200. Commands with another request are skipped and the order is kept.
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].request == request) words.emplace_back(uint16_t(all[i].code << 8 | all[i].sub), all[i].value);
    return words;
  }
};

bool Logged(const test::LogCapture& log, const std::string& text) {
  const std::vector<std::string> lines = log.Lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// ---- Exposure ----

TEST(Werto, ExposureLinesDoubleTheLineLengthWhileTheyPassSixteenBits) {
  // The lines are us * c / line length, rounded to nearest, with c = 267 on USB 3 here: 100000 *
  // 267 / 9000 = 2966.67 gives 2967. For 3 s the result is 89000, past 65535, so the line length
  // doubles to 18000 and the lines halve to 44500. In the third row one doubling still leaves
  // 69531 lines, and the next line length would itself pass 16 bits, so the count is held.
  struct Case {
    const char* what;
    uint16_t pid, fpga;
    bool halfClock;
    uint8_t mode;
    uint16_t level;  // 4: the line length 9000
    uint32_t us;
    uint16_t lines;
    uint32_t doubled;  // 0x300c written (0: none)
  } cases[] = {
      {"9000, no doubling", kWerto01Usb3, kWertoNewFpga, true, 0, 4, 100000, 2967, 0},
      {"9000 doubled once", kWerto01Usb3, kWertoNewFpga, true, 0, 4, 3000000, 44500, 18000},
      // 139,063 lines at 19200: a second doubling (76,800) would not fit.
      {"19200, held at 0xffff", kWerto01Usb3, kWertoNewFpga, true, 0, 0, 10000000, 0xffff, 38400},
      // A USB 2 row halves c from version 1281 on, beyond 4095 too.
      {"USB 2, new FPGA: c = 133 at 30000", kWerto01Usb2, kWertoNewFpga, true, 0, 4, 100000, 443, 0},
      {"USB 2, version 0x1000: c = 133", kWerto01Usb2, 0x1000, true, 0, 4, 100000, 1478, 0},
      {"USB 2, old FPGA: c = 66", kWerto01Usb2, kWertoOldFpga, true, 0, 4, 100000, 733, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LogCapture log;
    WertoBench<CWERTO01> cam(c.pid, c.fpga, {.halfClock = c.halfClock});
    ASSERT_NO_FATAL_FAILURE(cam.Start(c.mode, c.level));
    // Kept to show later that a doubling for the exposure does not alter the line length the speed
    // set.
    const uint32_t line = cam.Dev().GetLineLength();
    // Taken after Start, so the register writes of the start-up and the speed are not counted as
    // the exposure's.
    size_t mark = cam.sensor->WriteCount();
    ASSERT_GE(cam.Dev().bSetExpoTime(c.us), 0);
    Pairs got = cam.Since(mark);
    // Comparing whole vectors also checks the number of writes: a second write of 0x3012, even
    // with the same value, fails.
    EXPECT_EQ(ValuesOf(got, 0x3012), std::vector<uint16_t>{c.lines});
    EXPECT_EQ(ValuesOf(got, 0x300c),
              c.doubled != 0 ? std::vector<uint16_t>{uint16_t(c.doubled)} : std::vector<uint16_t>{});
    EXPECT_EQ(ValuesOf(got, 0x0340).size(), 1u);  // the frame length, first
    EXPECT_EQ(got.front().first, 0x0340);
    EXPECT_EQ(cam.Dev().GetLineLength(), line);  // LL stays the speed's
    // Checked both ways: the message must appear when the count is held at 0xffff and must be
    // absent in the other rows.
    EXPECT_EQ(Logged(log, "held at 65535"), c.lines == 0xffff);
    // The doubled line length is remembered: the same exposure writes the
    // lines only.
    mark = cam.sensor->WriteCount();
    ASSERT_GE(cam.Dev().bSetExpoTime(c.us), 0);
    got = cam.Since(mark);
    EXPECT_TRUE(ValuesOf(got, 0x300c).empty());
    EXPECT_EQ(ValuesOf(got, 0x3012), std::vector<uint16_t>{c.lines});
  }
}

TEST(Werto, JolviExposureClockAndFrameLengthByFpga) {
  struct Case {
    // K halves both the clock and the line length, so the lines stay the same: 100000 * 420 /
    // 36000 and 100000 * 210 / 18000 are both 1166.67, giving 1167. On the new FPGA 100000 * 267 /
    // 24000 is exactly 1112.5 and gives 1113, so a half rounds up.
    uint16_t fpga;
    bool halfClock;
    uint32_t line;   // level 0, mode 0
    uint16_t lines;  // of 100,000 us
    bool frameLength;
  } cases[] = {
      {kWertoOldFpga, false, 36000, 1167, false},  // c = 420
      {kWertoOldFpga, true, 18000, 1167, false},   // c = 210
      {kWertoNewFpga, true, 24000, 1113, true},    // c = 267
      {kWertoNewFpga, false, 48000, 1113, true},   // c = 534
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.fpga << " K " << c.halfClock);
    WertoBench<CJOLVI01> cam(kJolvi01Usb3, c.fpga, {.halfClock = c.halfClock});
    ASSERT_NO_FATAL_FAILURE(cam.Start(0, 0));
    // Fatal, because the expected lines are worked out from this line length and mean nothing with
    // another one.
    ASSERT_EQ(cam.Dev().GetLineLength(), c.line);
    const size_t mark = cam.sensor->WriteCount();
    ASSERT_GE(cam.Dev().bSetExpoTime(100000), 0);
    const Pairs got = cam.Since(mark);
    EXPECT_EQ(ValuesOf(got, 0x3012), std::vector<uint16_t>{c.lines});
    // On the new FPGA the frame length, the window height plus 100, must be the first write of the
    // exposure. On the old one 0x0340 must not be written at all.
    if (c.frameLength) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.front(), (std::pair<uint16_t, uint16_t>{0x0340, uint16_t(cam.Dev().WindowHeight() + 100)}));
    } else {
      EXPECT_TRUE(ValuesOf(got, 0x0340).empty());
    }
  }
}

// ---- Speed ----

TEST(Werto, SpeedLineLengthsByRowFpgaAndClock) {
  // On the new FPGA over USB 2 the table value is limited to 30000 first and doubled for K = 0
  // afterwards: 111,360 becomes 30000, then 60000. Doubling before the limit would give 30000. On
  // the old FPGA over USB 2 neither step is applied: 40000 stays as it is, and twice that would
  // not fit 16 bits.
  struct Case {
    const char* what;
    uint16_t pid, fpga;
    bool halfClock, deep;
    uint8_t mode;
    uint16_t level;
    uint32_t line;
  } cases[] = {
      {"new, USB 2: 111,360 limited", kWerto01Usb2, kWertoNewFpga, true, false, 0, 0, 30000},
      {"new, USB 2, K = 0: limited, doubled", kWerto01Usb2, kWertoNewFpga, false, false, 0, 0, 60000},
      {"new, USB 2, mode 2: x 14 / 10", kWerto01Usb2, kWertoNewFpga, true, false, 2, 1, 11760},
      {"new, USB 3, deep level 3", kWerto01Usb3, kWertoNewFpga, true, true, 0, 3, 7000},
      {"new, USB 3, 8-bit level 3", kWerto01Usb3, kWertoNewFpga, true, false, 0, 3, 5400},
      {"old, USB 3, K = 0: doubled", kWerto01Usb3, kWertoOldFpga, false, false, 1, 0, 32000},
      {"old, USB 2, K = 0: never doubled", kWerto01Usb2, kWertoOldFpga, false, false, 0, 0, 40000},
      {"old, USB 2, deep", kWerto01Usb2, kWertoOldFpga, true, true, 0, 0, 65000},
      {"version 0x1000 is old here", kWerto01Usb2, 0x1000, true, false, 2, 3, 5000},
      {"level 4", kWerto01Usb3, kWertoNewFpga, false, false, 0, 4, 18000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WertoBench<CWERTO01> cam(c.pid, c.fpga, {.halfClock = c.halfClock});
    // The pixel format is set before the start because bit depth picks the table column: level 3
    // over USB 3 is 7000 deep but 5400 with 8 bits.
    if (c.deep)
      ASSERT_GE(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_PIXEL_FORMAT, BRISOMATCAM_PIXELFORMAT_RAW12), 0);
    // The start uses level 4, so the last row asks for the level already set. It expects the same
    // three writes, so bSetSpeed must not skip an unchanged level.
    ASSERT_NO_FATAL_FAILURE(cam.Start(c.mode, 4));
    const size_t mark = cam.sensor->WriteCount();
    ASSERT_GE(cam.Dev().bSetSpeed(c.level), 0);
    // The whole list is compared: the line length must stand between the two writes of 0x0104 with
    // nothing else around it.
    EXPECT_EQ(cam.Since(mark), (Pairs{{0x0104, 0x0100}, {0x0342, uint16_t(c.line)}, {0x0104, 0}}));
    EXPECT_EQ(cam.Dev().GetLineLength(), c.line);
  }
}

TEST(Werto, JolviSpeedLineLengthsByRowFpgaAndClock) {
  // Limit and doubling follow the same order as for CWERTO01: 76,800 is limited to 30000, then
  // doubled to 60000. In mode 2 the last row is 8000 * 14 / 10 = 11200.
  struct Case {
    const char* what;
    uint16_t pid, fpga;
    bool halfClock;
    uint8_t mode;
    uint16_t level;
    uint32_t line;
  } cases[] = {
      {"new, USB 2, K = 0: 76,800 limited, doubled", kJolvi01Usb2, kWertoNewFpga, false, 0, 0, 60000},
      {"old, USB 2, K = 0: 57,600, no limit, not doubled", kJolvi01Usb2, kWertoOldFpga, false, 0, 0, 57600},
      {"old, USB 3, K = 0: doubled", kJolvi01Usb3, kWertoOldFpga, false, 0, 0, 36000},
      {"new, USB 3, mode 1 level 2", kJolvi01Usb3, kWertoNewFpga, true, 1, 2, 10000},
      {"new, USB 2, mode 2 x 14 / 10", kJolvi01Usb2, kWertoNewFpga, true, 2, 3, 11200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WertoBench<CJOLVI01> cam(c.pid, c.fpga, {.halfClock = c.halfClock});
    ASSERT_NO_FATAL_FAILURE(cam.Start(c.mode, c.level));
    // The sensor register and the length the device remembers are checked apart, because the
    // exposure is worked out from the remembered one.
    EXPECT_EQ(cam.sensor->Reg(0x0342), c.line);
    EXPECT_EQ(cam.Dev().GetLineLength(), c.line);
  }
}

// ---- Gain, temperature, FPGA version, frame bytes ----

TEST(Werto, GainCodesOfTheSharedSensor) {
  // The written-out codes rely on integer division from left to right: 250 * 64 / 200 = 80, so
  // gain 200 gives 80 * 128 + 10 = 10250, and 180 * 64 / 100 is cut to 115, so gain 300 in mode 2
  // gives 115 * 128 + 9 = 14729.
  struct Case {
    uint16_t gain;
    uint8_t mode;
    uint16_t code;
  } cases[] = {{100, 0, 11401},
               {100, 1, 5641},
               {400, 0, 9722},
               {200, 0, 250 * 64 / 200 * 128 + 10},
               {300, 2, 180 * 64 / 100 * 128 + 9}};
  for (const Case& c : cases) EXPECT_EQ(CWertoSensor::GainCode(c.gain, c.mode), c.code) << c.gain << " " << int(c.mode);
  WertoBench<CJOLVI01> cam(kJolvi01Usb3, kWertoNewFpga);
  // The slot takes its mode from the layer's index: mode 1 must give 5641 for gain 100, where mode
  // 0 would give 11401.
  cam.Layer().resolutionIndex = 1;
  const size_t mark = cam.sensor->WriteCount();
  ASSERT_EQ(cam.Dev().bSetExpoGain(100), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Since(mark), (Pairs{{0x0104, 0x0100}, {0x305e, 5641}, {0x0104, 0}}));
}

// The slot gives what the sensor read; the interface gives it too where it
// is a plausible temperature (the layer takes nothing beyond 100 degC).
template <class Device>
void CheckTemperature(uint16_t pid, uint16_t raw, short tenths) {
  WertoBench<Device> cam(pid, kWertoNewFpga, {.rawTemperature = raw});
  int16_t slot = 0;
  ASSERT_EQ(cam.Dev().bGetSensorTemperature(&slot), BRISOMATCAM_S_OK);
  EXPECT_EQ(slot, tenths);
  // Reading the temperature must also have left 0x0011 in 0x30b4.
  EXPECT_EQ(cam.sensor->Reg(0x30b4), 0x0011);
  short t = 0;
  // The limit is 1000 tenths, so the raw value 0x0200, which the slot reports as 1468, takes the
  // failing branch.
  if (tenths > 1000 || tenths < -1000) {
    EXPECT_LT(Brisomatcam_get_Temperature(cam.h, &t), 0);
  } else {
    ASSERT_EQ(Brisomatcam_get_Temperature(cam.h, &t), BRISOMATCAM_S_OK);
    EXPECT_EQ(t, tenths);
  }
}

TEST(Werto, TemperatureOfTheSharedSensor) {
  // 331 and 332 lie on either side of zero, so the sign has to survive the conversion: one raw
  // step lower turns 0 into -7.
  struct Case {
    uint16_t raw;
    short tenths;
  } cases[] = {{0x0200, 1468}, {331, -7}, {332, 0}, {360, 229}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    CheckTemperature<CWERTO01>(kWerto01Usb3, c.raw, c.tenths);
    CheckTemperature<CJOLVI01>(kJolvi01Usb3, c.raw, c.tenths);
  }
}

TEST(Werto, JolviFpgaVersionAndFrameBytesByFpga) {
  // 4912 x 3684 is 18,095,808 bytes at one byte a pixel. The old FPGA adds 52 bytes to that and
  // the new one 4.
  struct Case {
    uint16_t fpga;
    HRESULT hr;
    const char* version;
    uint32_t bytes;  // 4912 x 3684
  } cases[] = {{kWertoOldFpga, BRISOMATCAM_E_NOTIMPL, "", 18095860}, {kWertoNewFpga, BRISOMATCAM_S_OK, "6.0", 18095812}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fpga);
    WertoBench<CJOLVI01> cam(kJolvi01Usb3, c.fpga);
    char version[16] = {};
    EXPECT_EQ(Brisomatcam_get_FpgaVersion(cam.h, version), c.hr);
    if (c.hr == BRISOMATCAM_S_OK) EXPECT_STREQ(version, c.version);
    EXPECT_EQ(cam.Dev().FrameBytesOf(4912, 3684), c.bytes);
  }
}

// ---- Window and region ----

TEST(Werto, AddressWindowsCountXFromTheRightAndBadRegionsAreRefused) {
  // In mode 0 the x start is 4912 - 1100 = 3812. Mode 2 works on a 1228 wide image scaled by 4, so
  // it starts at 4 * (1228 - 800) = 4 * 428, while y is still counted from the top: 4 * 200 = 800.
  struct Case {
    uint8_t mode;
    CamRect rect;  // all 0: the mode's whole window
    uint16_t xs, xe, ys, ye, w, h;
  } cases[] = {
      {0, {100, 100, 1100, 900}, 3812, 3812 + 1000 + 3, 100, 100 + 800 + 7, 1000, 800},
      {1, {0, 0, 0, 0}, 0, 2 * 2456 + 5, 0, 2 * 1842 + 13, 2456, 1842},
      {2, {400, 200, 800, 520}, 4 * 428, 4 * 428 + 4 * 400 + 9, 800, 800 + 4 * 320 + 25, 400, 320},
  };
  WertoBench<CWERTO01> cam(kWerto01Usb3, kWertoNewFpga);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " at " << c.rect.left);
    cam.Layer().resolutionIndex = c.mode;
    const size_t mark = cam.sensor->WriteCount(), commands = cam.fw->Commands().size();
    ASSERT_GE(cam.Dev().ApplySensorRoi(c.rect), 0);
    const Pairs got = cam.Since(mark);
    // The output size carries a margin of 4 columns and 8 rows, so a 1000 x 800 region is written
    // as 1004 x 808. Just the front of the list is compared, since more writes may follow the
    // window.
    const Pairs window = {{0x0104, 0x0100},
                          {0x0344, c.xs},
                          {0x0348, c.xe},
                          {0x0346, c.ys},
                          {0x034a, c.ye},
                          {0x034c, uint16_t(c.w + 4)},
                          {0x034e, uint16_t(c.h + 8)}};
    ASSERT_GE(got.size(), window.size());
    EXPECT_EQ(Pairs(got.begin(), got.begin() + ptrdiff_t(window.size())), window);
    // The bridge gets the region without the sensor's margin, and its width in units of 4 pixels:
    // 1000 becomes 250.
    EXPECT_EQ(cam.BridgeWords(commands, 0x0b),
              (std::vector<std::pair<uint16_t, uint16_t>>{
                  {0xa200, uint16_t(c.w / 4)}, {0xa400, c.h}, {0xa600, 0}, {0xa800, 2}}));
  }
  // Back to mode 0, because the regions below are judged against its 4912 x 3684 window.
  cam.Layer().resolutionIndex = 0;
  // In order: no width, no height, right edge past 4912, bottom past 3684, and left and right
  // swapped.
  for (const CamRect bad : {CamRect{100, 100, 100, 900}, CamRect{100, 900, 1100, 900}, CamRect{0, 0, 5000, 320},
                            CamRect{0, 3400, 400, 3700}, CamRect{1100, 100, 100, 900}}) {
    SCOPED_TRACE(::testing::Message() << bad.left << ", " << bad.top << ", " << bad.right << ", " << bad.bottom);
    const size_t mark = cam.sensor->WriteCount(), commands = cam.fw->Commands().size();
    EXPECT_EQ(cam.Dev().ApplySensorRoi(bad), BRISOMATCAM_E_INVALIDARG);
    // A refusal has to come before the first write; otherwise sensor and bridge could be left with
    // different windows.
    EXPECT_EQ(cam.sensor->WriteCount(), mark);
    EXPECT_EQ(cam.fw->Commands().size(), commands);
  }
}

TEST(Werto, RegionAdjustmentStepsAndMinimum) {
  // Edges move outward: right 1101 goes to 1104 and bottom 901 to 902. The smallest region is 360
  // x 320, so 101..201 becomes 100..460, and at the far corner the left edge moves back instead,
  // 4912 - 360 = 4552. Four zeros mean the whole window; in the last row bottom is 100, so it gets
  // the minimum size.
  struct Case {
    uint8_t mode;
    CamRect in, out;
  } cases[] = {
      {0, {0, 0, 0, 0}, {0, 0, 4912, 3684}},
      {1, {0, 0, 0, 0}, {0, 0, 2456, 1842}},
      {0, {101, 101, 1101, 901}, {100, 100, 1104, 902}},
      {0, {101, 101, 201, 201}, {100, 100, 460, 420}},          // widened to the right and down
      {0, {4800, 3600, 4912, 3684}, {4552, 3364, 4912, 3684}},  // widened to the left and up
      {2, {0, 0, 0, 100}, {0, 0, 360, 320}},                    // left and right 0
  };
  WertoBench<CWERTO01> cam(kWerto01Usb3, kWertoNewFpga);
  for (const Case& c : cases) {
    cam.Layer().resolutionIndex = c.mode;
    CamRect out{};
    cam.Dev().bAdjustRoi(&out, &c.in);
    EXPECT_EQ(out, c.out) << c.in.left << ", " << c.in.top << ", " << c.in.right << ", " << c.in.bottom;
  }
}

// ---- Ids ----

TEST(Werto, TheBridgeIdDecidesTheOpenUnlessLenient) {
  // The id is read from bridge register 0xffff. A wrong one fails the open with a log line, while
  // under LOG_LENIENT the same id passes and the FPGA word is still read.
  struct Case {
    uint16_t id;
    bool lenient;
    HRESULT hr;
    const char* line;
  } cases[] = {
      {0x1820, false, BRISOMATCAM_S_OK, nullptr},
      {0x1234, false, HRESULT(0x8007001F), "OpenUSB: chipid timeout"},
      {0x1234, true, BRISOMATCAM_S_OK, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.id << (c.lenient ? " lenient" : ""));
    test::LogCapture log;
    if (c.lenient) LogFlags |= LOG_LENIENT;
    // Left unopened so that the id can be replaced first; the open is where it is checked.
    WertoBench<CWERTO01> cam(kWerto01Usb3, 0x0602, {}, false);
    cam.fw->Registers()[0xffff] = c.id;
    // Open gives an object even when the device part failed. The failure is found in hrOpen, so
    // the pointer alone says nothing about success.
    ASSERT_NE(cam.Open(), nullptr);
    EXPECT_EQ(cam.Dev().hrOpen, c.hr);
    if (c.line != nullptr) EXPECT_TRUE(Logged(log, c.line));
    if (c.hr == BRISOMATCAM_S_OK) EXPECT_EQ(cam.Dev().chipVersion, 0x0602);
  }
}

TEST(Werto, JolviOpenFailsWithEitherFpgaRead) {
  // The number is the index of the read that stalls. -1 matches none and serves as the control run
  // that must succeed.
  for (const int failing : {-1, 0, 1}) {
    SCOPED_TRACE(failing);
    WertoBench<CJOLVI01> cam(kJolvi01Usb3, 0x0603, {}, false);
    int reads = 0;
    cam.fw->AddExtension([&](const UsbSetup& s, uint8_t*, usbsim::SimXfer& x) {
      // Just device-to-host transfers with request 0x0c are counted; the high bit of requestType
      // marks that direction. Returning false leaves the transfer to the normal simulation.
      if (s.request != 0x0c || !(s.requestType & 0x80)) return false;
      if (reads++ != failing) return false;
      x = {UsbIoStatus::Stall, 0};
      return true;
    });
    ASSERT_NE(cam.Open(), nullptr);
    if (failing == 0) EXPECT_EQ(reads, 1);  // the second read is never asked
    if (failing < 0) {
      EXPECT_EQ(cam.Dev().hrOpen, BRISOMATCAM_S_OK);
      EXPECT_EQ(cam.Dev().chipVersion, 0x0603);
    } else {
      EXPECT_LT(cam.Dev().hrOpen, 0);
    }
  }
}

TEST(Werto, ASensorThatNeverAnswersFailsTheStartInItsTime) {
  // Each model has its own waiting time, about 1 s and 3 s, so the limits cannot be merged.
  struct Case {
    uint16_t pid;
    bool werto01;
    int64_t limitMs;
  } cases[] = {{kWerto01Usb3, true, 1000}, {kJolvi01Usb3, false, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    test::LogCapture log;
    const WertoSensorSetup silent{.neverIdentifies = true};
    HRESULT hr = BRISOMATCAM_S_OK;
    int64_t elapsed = 0;
    // A generic lambda, because the two benches are unrelated types. The results live outside it,
    // since each bench is gone before they are checked.
    const auto run = [&](auto& cam) {
      const int64_t from = port::NowMs();
      hr = cam.Dev().InitSensor();
      elapsed = port::NowMs() - from;
    };
    if (c.werto01) {
      WertoBench<CWERTO01> cam(c.pid, kWertoNewFpga, silent);
      run(cam);
    } else {
      WertoBench<CJOLVI01> cam(c.pid, kWertoNewFpga, silent);
      run(cam);
    }
    EXPECT_EQ(hr, HRESULT(0x8007001F));
    // Both bounds matter: giving up early would fail a slow sensor, and 200 ms is the slack for
    // the last try.
    EXPECT_GT(elapsed, c.limitMs);
    EXPECT_LE(elapsed, c.limitMs + 200);
    EXPECT_TRUE(Logged(log, "InitSensor: chipid timeout"));
  }
}

}  // namespace
}  // namespace bcam::unittest
