// CGARPO02 and CGARPO06, whose sensor keeps its own timing, on the unit
// bench against the simulated family-B bridge: the exposure with the halved
// count of long exposures, the gain, speed, window and region programs as
// the sensor received them (request 0x26 writes), the start-ups with their
// orientation and the tables' shapes, the still switch and the failures
// that end the start-up.
#include <algorithm>
#include <set>
#include <string>

#include "foundation/store/implcfg.h"
#include "models/family_b/cmos26/cgarpo02.h"
#include "models/family_b/cmos26/cgarpo06.h"
#include "models/family_b/cmos26/garpo26_tables.h"
#include "models_usb/unit_bench.h"

namespace bcam::unittest {
namespace {

// The Usb2 ids name the same sensors with other line lengths: CGARPO02 below FPGA 0x500 runs 644
// clocks at 8 bits and level 0, its Usb2 id 2352 at level 1. Register addresses depend on the
// sensor alone, so both ids of a unit share them.
constexpr uint16_t kGarpo02 = 0x1304, kGarpo02Usb2 = 0x1305, kGarpo06 = 0x1388, kGarpo06Usb2 = 0x1389;

// The sensor writes (request 0x26) from write `from` on.
WordPairs SensorSince(const usbsim::SimFamilyB& bridge, size_t from) {
  // The order of arrival is kept and every other request is dropped, so a bridge command sent
  // between two sensor writes does not show here. Tests take `from` from Mark() just before the
  // call they examine.
  WordPairs out;
  for (const usbsim::SimBridgeWrite& w : bridge.Writes(from))
    if (w.request == 0x26) out.emplace_back(w.word, w.data);
  return out;
}

// Device fixes the type that Dev() answers. Tests that run both units through one table use the
// common Garpo26Device, the others the unit's own class. The members of the base need `this->`
// because the base depends on the template parameter.
template <class Device>
struct Garpo26 : FamilyBOpened<Device> {
  explicit Garpo26(uint16_t pid, const usbsim::SimFamilyBConfig& c = {}) : FamilyBOpened<Device>(pid, c) {}
  // The 10-bit raw output (deep) or 8 bits, and the unit's depth program.
  HRESULT SetDeep(uint32_t deep) {
    // A refused option is recorded as a test failure but does not stop the helper; the caller sees
    // the result of bSetHighDepth alone.
    EXPECT_GE(Brisomatcam_put_Option(this->h, BRISOMATCAM_OPTION_RAW, 1), 0);
    EXPECT_GE(Brisomatcam_put_Option(this->h, BRISOMATCAM_OPTION_PIXEL_FORMAT,
                                     deep != 0 ? BRISOMATCAM_PIXELFORMAT_RAW10 : BRISOMATCAM_PIXELFORMAT_RAW8),
              0);
    return this->Dev().bSetHighDepth(deep);
  }
  // A sensor register pair (low byte, masked high byte) as the sensor holds it.
  int Pair(uint16_t low, int highMask = 0xff) const {
    // The shift binds tighter than the or, so the high byte is masked first, then moved up. A
    // width of 3888 (0x0f30) is held as 0x30 and 0x0f; the mask 0x1f leaves 13 bits, the mask 3
    // leaves 10.
    return this->bridge->SensorReg(low) | (this->bridge->SensorReg(uint16_t(low + 1)) & highMask) << 8;
  }
};

// The exposure program: inside the hold, the shutter, the frame length and
// the written line length.
WordPairs ExposureWrites(uint16_t frameReg, uint16_t lineReg, uint32_t s, uint32_t f, uint32_t line) {
  // Shutter and frame length are 20-bit values in three bytes, lowest first, the line length 16
  // bits in two. The saturated frame length 0xffffe goes out as 0xfe, 0xff, 0x0f. The writes to
  // 0x3001 must enclose all the others, as the comparison covers their order too.
  return {{0x3001, 1},
          {0x3050, uint16_t(s & 0xff)},
          {0x3051, uint16_t((s >> 8) & 0xff)},
          {0x3052, uint16_t((s >> 16) & 0x0f)},
          {frameReg, uint16_t(f & 0xff)},
          {uint16_t(frameReg + 1), uint16_t((f >> 8) & 0xff)},
          {uint16_t(frameReg + 2), uint16_t((f >> 16) & 0x0f)},
          {lineReg, uint16_t(line & 0xff)},
          {uint16_t(lineReg + 1), uint16_t(line >> 8)},
          {0x3001, 0}};
}

// The exposed count is the frame length less the shutter: 2250 - 2024 = 226 lines. Once the count
// no longer fits the frame, the shutter stays at 8 (CGARPO06) or 6 (CGARPO02) and the frame grows
// instead: 679116 + 8 = 679124. A count too large for 20 bits is halved while the written line
// doubles, which keeps the exposure time. Four doublings of 3280 give 52480; a fifth would pass
// 65535, so there the count saturates.
TEST(Garpo26, ExposureHalvesTheCountAndDoublesOnlyTheWrittenLine) {
  const struct {
    uint16_t pid, fpga;
    uint16_t level;
    uint32_t line, us, s, f, written;
  } cases[] = {
      // CGARPO06 mode 0, L = 3280, H = 2160: 226 lines.
      {kGarpo06, 0x0100, 0, 3280, 10000, 2024, 2250, 3280},
      // 1,358,232 lines halved once.
      {kGarpo06, 0x0100, 0, 3280, 60000000, 8, 679124, 6560},
      // Beyond what 16 bits of line length can halve: four halvings, then saturated.
      {kGarpo06, 0x0100, 0, 3280, 4000000000u, 8, 0xffff6 + 8, 52480},
      // No line: the least count (2).
      {kGarpo06, 0x0100, 0, 3280, 0, 2248, 2250, 3280},
      // CGARPO02, L = 644 below FPGA 0x500 (69.518 per us): 1079 lines.
      {kGarpo02, 0x0400, 0, 644, 10000, 1171, 2250, 644},
      // L = 636 from FPGA 0x500 (60 per us): 943 lines.
      {kGarpo02, 0x0500, 0, 636, 10000, 1307, 2250, 636},
      // The least count (6); the count just past F0 - m.
      {kGarpo02, 0x0500, 0, 636, 1, 2244, 2250, 636},
      {kGarpo02, 0x0500, 0, 636, 23850, 6, 2256, 636},
      // Level 2 below FPGA 0x500, L = 322: 5 s halves once to L' = 644.
      {kGarpo02, 0x0400, 2, 322, 5000000, 6, 539736 + 6, 644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << std::dec << " " << c.us << " us");
    Garpo26<Garpo26Device> cam(c.pid, usbsim::SimFamilyBConfig{.fpgaVersion = c.fpga});
    // Mode and speed come before the exposure, because the exposure count is worked out from the
    // line length they select.
    cam.Layer().resolutionIndex = 0;
    ASSERT_EQ(cam.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    ASSERT_EQ(cam.Dev().GetLineLength(), c.line);
    // Marked after bSetSpeed, whose own line-length writes would otherwise stand in front of the
    // expected program.
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    const bool six = c.pid == kGarpo06;
    // The register bases differ by unit and overlap: 0x3028 begins the frame length on CGARPO06
    // but the line length on CGARPO02.
    EXPECT_EQ(SensorSince(*cam.bridge, mark),
              ExposureWrites(six ? 0x3028 : 0x3024, six ? 0x302c : 0x3028, c.s, c.f, c.written));
    // After a halved exposure this must still answer 3280 although 6560 was written. The doubled
    // line belongs to that one program, not to the speed setting.
    EXPECT_EQ(cam.Dev().GetLineLength(), c.line) << "L itself stays";
  }
}

// The numbers fit the rows the sensor reads plus 90. CGARPO06 reads 400 rows as 400, giving 490;
// CGARPO02 counts each row twice, giving 2 * 400 + 90 = 890. The full heights give 2250 on both.
TEST(Garpo26, MinimumFrameLengthFollowsTheWindowAndMode) {
  Garpo26<CGARPO06> six(kGarpo06);
  six.Layer().resolutionIndex = 0;
  ASSERT_EQ(six.Dev().SetWindow(512, 400, 0, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(six.Dev().MinFrame(), 490u);
  // The 400-row window is still set, but in mode 1 the bridge does the cropping and the sensor
  // reads its full height, so the minimum returns to 2250.
  six.Layer().resolutionIndex = 1;
  EXPECT_EQ(six.Dev().MinFrame(), 2250u);
  Garpo26<CGARPO02> two(kGarpo02);
  ASSERT_EQ(two.Dev().SetWindow(480, 400, 0, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(two.Dev().MinFrame(), 890u);
}

// A gain of 100 is unity. The codes fit steps of 0.3 dB cut to a whole number: 200 is 6.02 dB,
// code 20; 5000 is 33.98 dB, 113.3 steps, code 113. With the conversion gain on, unity gain gives
// code 14 instead of 0.
TEST(Garpo26, GainCodesInsideTheHold) {
  const struct {
    uint16_t pid;
    bool cg;
    uint16_t gain;
    int code;
  } cases[] = {
      {kGarpo02, false, 100, 0}, {kGarpo02, false, 200, 20}, {kGarpo02, false, 5000, 113},
      {kGarpo06, false, 100, 0}, {kGarpo06, false, 200, 20}, {kGarpo06, true, 100, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << std::dec << " gain " << c.gain << " cg " << c.cg);
    // Before a stream the conversion gain is the row's default.
    ModelRow row = *RowOf(FindModelByPid(c.pid));
    // The default is changed in a local copy, so the shared model table stays as it is for other
    // tests. It has to be set before Open, which is why this test uses the plain bench. The row is
    // declared ahead of the bench and so outlives it.
    row.cg_def = c.cg ? 1 : 0;
    FamilyBBench<Garpo26Device> cam(c.pid);
    ASSERT_NE(cam.Open(&row.model), nullptr);
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoGain(c.gain), BRISOMATCAM_S_OK);
    const uint16_t reg = c.pid == kGarpo06 ? 0x306c : 0x3084;
    // The code is 11 bits wide, low byte first and three bits in the next register. Both bytes are
    // expected even when the high one is 0.
    const WordPairs want = {
        {0x3001, 1}, {reg, uint16_t(c.code & 0xff)}, {uint16_t(reg + 1), uint16_t((c.code >> 8) & 7)}, {0x3001, 0}};
    EXPECT_EQ(SensorSince(*cam.bridge, mark), want);
  }
}

// The line length depends on the id, the FPGA version, the mode, the depth and the speed level
// together. On the Usb2 id of CGARPO02 at level 1, 10-bit output takes exactly twice the 8-bit
// line: 4704 against 2352.
TEST(Garpo26, LineLengthsByFpgaRowModeAndDepth) {
  const struct {
    uint16_t pid, fpga;
    uint8_t mode;
    bool deep;
    uint16_t level;
    uint32_t line;
  } cases[] = {
      {kGarpo02, 0x0400, 0, false, 0, 644},
      {kGarpo02, 0x0400, 0, true, 0, 680},
      {kGarpo02, 0x0400, 0, true, 7, 500},
      {kGarpo02Usb2, 0x0400, 0, true, 1, 4704},
      {kGarpo02Usb2, 0x0400, 0, false, 1, 2352},
      {kGarpo02, 0x0500, 0, true, 2, 318},
      {kGarpo02Usb2, 0x0500, 0, true, 0, 6076},
      {kGarpo02Usb2, 0x0500, 0, true, 3, 1000},
      {kGarpo06, 0x0100, 0, false, 0, 3280},
      {kGarpo06, 0x0100, 0, true, 4, 1460},
      {kGarpo06, 0x0100, 1, true, 2, 826},
      {kGarpo06, 0x0100, 1, false, 9, 500},
      {kGarpo06Usb2, 0x0100, 0, false, 3, 8200},
      {kGarpo06Usb2, 0x0100, 1, true, 1, 14824},
      // 65,600 is beyond the sensor's 16 bits: the longest line it holds.
      {kGarpo06Usb2, 0x0100, 0, true, 0, 0xffff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << " fpga " << c.fpga << std::dec << " mode " << int(c.mode)
                                      << " deep " << c.deep << " level " << c.level);
    Garpo26<Garpo26Device> cam(c.pid, usbsim::SimFamilyBConfig{.fpgaVersion = c.fpga});
    // Mode and depth are set first because bSetSpeed picks the line length from them. The mark
    // follows both, so that only the writes of the speed call are compared.
    cam.Layer().resolutionIndex = c.mode;
    ASSERT_EQ(cam.SetDeep(c.deep ? 1 : 0), BRISOMATCAM_S_OK);
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    // The limit applies to the stored length as well as to the registers: 65,600 is 0x10040 and
    // needs a 17th bit, so both the getter and the two bytes hold 0xffff.
    EXPECT_EQ(cam.Dev().GetLineLength(), c.line);
    const uint16_t reg = c.pid == kGarpo06 || c.pid == kGarpo06Usb2 ? 0x302c : 0x3028;
    const WordPairs want = {
        {0x3001, 1}, {reg, uint16_t(c.line & 0xff)}, {uint16_t(reg + 1), uint16_t(c.line >> 8)}, {0x3001, 0}};
    EXPECT_EQ(SensorSince(*cam.bridge, mark), want);
  }
}

TEST(Garpo26, DepthBlackLevelAndConversionGain) {
  Garpo26<CGARPO06> six(kGarpo06);
  // The same black level of 16 reaches the sensor as 64 at 8 bits and as 4 at 10 bits. The level
  // is therefore set again after each change of depth.
  for (const auto& [deep, value] : {std::pair{0u, 64}, {1u, 4}}) {
    ASSERT_EQ(six.SetDeep(deep), BRISOMATCAM_S_OK);
    EXPECT_EQ(six.bridge->Bridge(0x0200), deep);
    ASSERT_EQ(six.Dev().bSetBlackLevel(16), BRISOMATCAM_S_OK);
    EXPECT_EQ(six.Pair(0x30dc, 3), value) << "deep " << deep;
  }
  // CGARPO06: the sensor's switch (the gain follows through the layer).
  size_t mark = six.Mark();
  ASSERT_EQ(six.Dev().bSetConversionGain(1), BRISOMATCAM_S_OK);
  const WordPairs sent = SensorSince(*six.bridge, mark);
  // front() on an empty list is undefined, so this must end the test first. Just the first write
  // is compared, since gain writes may follow it.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), (std::pair<uint16_t, uint16_t>{0x3030, 1}));
  // CGARPO02: the bridge command, then the sensor's register; its result answers.
  Garpo26<CGARPO02> two(kGarpo02);
  mark = two.Mark();
  // The argument is 7 on purpose: the value that goes out is 1, not the number passed in.
  ASSERT_EQ(two.Dev().bSetConversionGain(7), BRISOMATCAM_S_OK);
  EXPECT_EQ(two.Since(mark), (WordPairs{{0x8400, 1}}));
  EXPECT_EQ(SensorSince(*two.bridge, mark), (WordPairs{{0x3034, 1}}));
  // The sensor write comes last in the switch, and its failure has to reach the caller as a
  // negative result.
  two.bridge->FailWrite(0x3034);
  EXPECT_LT(two.Dev().bSetConversionGain(0), 0);
}

// Left and top are rounded down, right and bottom up, then a region below the unit's least size is
// widened. CGARPO02's least is 120 x 64: {25, 6, 50, 30} starts at 24, 4 and ends at 144, 68. At
// the far corner the end is held at 1920 x 1080 and the start moves back to 1920 - 120 = 1800 and
// 1080 - 64 = 1016.
TEST(Garpo26, RegionsAdjustToEachUnitsSteps) {
  const struct {
    uint16_t pid;
    uint8_t mode;
    CamRect in, out;
  } cases[] = {
      {kGarpo06, 1, {3, 5, 101, 99}, {0, 4, 104, 100}},  // no widening in mode 1
      {kGarpo06, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},         // and no full-window default
      {kGarpo06, 0, {0, 0, 0, 0}, {0, 0, 3840, 2160}},
      {kGarpo06, 0, {17, 3, 100, 99}, {16, 0, 272, 372}},
      {kGarpo02, 0, {0, 0, 0, 0}, {0, 0, 1920, 1080}},
      {kGarpo02, 0, {25, 6, 50, 30}, {24, 4, 144, 68}},
      {kGarpo02, 0, {1900, 1070, 1910, 1078}, {1800, 1016, 1920, 1080}},  // widened toward the origin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << std::dec << " mode " << int(c.mode));
    Garpo26<Garpo26Device> cam(c.pid);
    cam.Layer().resolutionIndex = c.mode;
    CamRect got{};
    // The result is the first argument and the request the second; the request is left unchanged.
    cam.Dev().bAdjustRoi(&got, &c.in);
    EXPECT_EQ(got, c.out) << c.in.left << ", " << c.in.top << ", " << c.in.right << ", " << c.in.bottom;
  }
}

// Bridge word 0xa200 is a quarter of the width and 0xa400 the height: 600 x 400 gives 150 and 400.
// CGARPO06 adds 48 to both sensor sizes, so 512 x 400 becomes 560 x 448. In mode 1 the crop's
// origin goes into the bridge's last two words: 100 / 4 + 1 = 26 and 40 + 18 = 58.
TEST(Garpo26, WindowsOnTheSensorAndTheBridge) {
  const struct {
    uint16_t pid;
    uint8_t mode;
    bool flips;
    CamRect rect;
    int x, w, y, h;      // the sensor's window registers (-1: not written)
    int a2, a4, a6, a8;  // the bridge's words
  } cases[] = {
      // CGARPO02: 2x + 10 from the right edge, 2w + 48, 2y + 10, 2h + 20.
      {kGarpo02, 0, false, {240, 100, 840, 500}, 2 * 1080 + 10, 2 * 600 + 48, 210, 820, 150, 400, 2, 2},
      {kGarpo02, 0, true, {0, 0, 0, 0}, 10, 3888, 10, 2180, 480, 1080, 2, 2},
      // CGARPO06 mode 0: x from the right, or, with both flips, from the left with y from the bottom.
      {kGarpo06, 0, false, {256, 100, 768, 500}, 3072, 560, 100, 448, 128, 400, 11, 34},
      {kGarpo06, 0, true, {256, 100, 768, 500}, 256, 560, 1660, 448, 128, 400, 11, 34},
      // Mode 1: the bridge crops the binned frame; nothing on the sensor.
      {kGarpo06, 1, false, {100, 40, 500, 340}, -1, -1, -1, -1, 100, 300, 26, 58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << std::dec << " mode " << int(c.mode) << " flips "
                                      << c.flips);
    Garpo26<Garpo26Device> cam(c.pid);
    // The flips are stored before the call because ApplySensorRoi reads them to choose the edge it
    // counts from. For CGARPO06, x is 3840 - 768 = 3072 without flips and 256 with both, where y
    // becomes 2160 - 500 = 1660.
    cam.Layer().store->hflip = cam.Layer().store->vflip = c.flips;
    cam.Layer().resolutionIndex = c.mode;
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().ApplySensorRoi(c.rect), BRISOMATCAM_S_OK);
    const WordPairs sensor = SensorSince(*cam.bridge, mark);
    if (c.x < 0) {
      // Other sensor writes are allowed in mode 1. The range reaches 0x3047 to include the high
      // byte of the last window pair.
      for (const auto& [reg, value] : sensor) EXPECT_FALSE(reg >= 0x303c && reg <= 0x3047) << std::hex << reg;
    } else {
      EXPECT_EQ(cam.Pair(0x303c, 0x1f), c.x);
      EXPECT_EQ(cam.Pair(0x303e, 0x1f), c.w);
      EXPECT_EQ(cam.Pair(0x3044, 0x1f), c.y);
      EXPECT_EQ(cam.Pair(0x3046, 0x1f), c.h);
    }
    EXPECT_EQ(cam.bridge->Bridge(0xa200), c.a2);
    EXPECT_EQ(cam.bridge->Bridge(0xa400), c.a4);
    EXPECT_EQ(cam.bridge->Bridge(0xa600), c.a6);
    EXPECT_EQ(cam.bridge->Bridge(0xa800), c.a8);
  }
  // Without area or outside the mode: refused before any write.
  Garpo26<CGARPO06> cam(kGarpo06);
  cam.Layer().resolutionIndex = 1;
  // The first rectangle is wider than mode 1's 1920 columns though it would fit mode 0, the second
  // has no width, and the third ends at row 1084 of 1080. The all-zero rectangle is different:
  // CGARPO02 takes it above as the full window.
  for (const CamRect r : {CamRect{0, 0, 1924, 100}, CamRect{10, 10, 10, 20}, CamRect{0, 1000, 64, 1084}}) {
    const size_t mark = cam.Mark();
    EXPECT_EQ(cam.Dev().ApplySensorRoi(r), BRISOMATCAM_E_INVALIDARG);
    EXPECT_TRUE(cam.bridge->Writes(mark).empty());
  }
}

TEST(Garpo26, TheTablesShapes) {
  const struct {
    std::span<const RegPair> table;
    size_t count;
    uint16_t first, last;
  } mains[] = {{kGarpo02Main, 93, 0x3160, 0x3a53}, {kGarpo06Main, 216, 0x3460, 0x5226}};
  for (const auto& m : mains) {
    // The size is asserted before front() and back(), which need a table that is not empty.
    ASSERT_EQ(m.table.size(), m.count);
    EXPECT_EQ(m.table.front().reg, m.first);
    EXPECT_EQ(m.table.back().reg, m.last);
    EXPECT_TRUE(std::is_sorted(m.table.begin(), m.table.end(), [](const RegPair& a, const RegPair& b) {
      return a.reg <= b.reg;
    })) << "ascending, each once";
  }
  EXPECT_EQ(kGarpo02Output.size(), 41u);
  // Each entry holds one value per mode, indexed by the resolution. The order matters as well as
  // the content, since the start-up sends the entries as they stand.
  ASSERT_EQ(kGarpo06Mode.size(), 19u);
  EXPECT_EQ(kGarpo06Mode[5].reg, 0x30a4);
  EXPECT_EQ(kGarpo06Mode[5].value[0], 0xaa);
  EXPECT_EQ(kGarpo06Mode[6].value[1], 0x00);
  // The shared tables, one copy each.
  EXPECT_EQ(std::vector<uint16_t>({Garpo26Device::kStop[0].reg, Garpo26Device::kStop[1].reg}),
            (std::vector<uint16_t>{0x3002, 0x3000}));
  EXPECT_EQ(Garpo26Device::kStandbyExit.size(), 3u);
  EXPECT_EQ(Garpo26Device::kRestart.size(), 4u);
}

TEST(Garpo26, Garpo02StartUp) {
  Garpo26<CGARPO02> cam(kGarpo02);
  const size_t mark = cam.Mark();
  ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const WordPairs sensor = SensorSince(*cam.bridge, mark);
  // The first table is the sensor's mode-1 start table.
  const std::vector<RegPair> first = ModePairs(kSensor4kStartMode, 1);
  // This keeps the indexing below within the list. The start table counts one less than its size
  // because its last entry leaves no sensor write.
  ASSERT_GE(sensor.size(), first.size() - 1 + kGarpo02Main.size());
  for (size_t i = 0; i + 1 < first.size(); ++i)
    EXPECT_EQ(sensor[i], (std::pair<uint16_t, uint16_t>{first[i].reg, first[i].value})) << i;
  // As that last entry is absent, the main table's first register already stands at index
  // first.size() - 1.
  EXPECT_EQ(sensor[first.size() - 1], (std::pair<uint16_t, uint16_t>{0x3160, kGarpo02Main[0].value}));
  const WordPairs commands = cam.Since(mark);
  EXPECT_EQ(DataOf(commands, 0x2000), std::vector<uint16_t>{0});
  EXPECT_EQ(DataOf(commands, 0xf400), std::vector<uint16_t>{1});  // Bayer code
  EXPECT_EQ(DataOf(commands, 0xf600), std::vector<uint16_t>{1});  // demosaic code
  EXPECT_EQ(commands.back(), (std::pair<uint16_t, uint16_t>{0xee00, 1}));
  // These read the registers' final state, whatever was written to them on the way: both must be 0
  // for the sensor to run.
  EXPECT_EQ(cam.bridge->SensorReg(0x3000), 0) << "out of standby";
  EXPECT_EQ(cam.bridge->SensorReg(0x3002), 0);
  EXPECT_EQ(cam.Pair(0x303e, 0x1f), 2 * 1920 + 48);
  // The checked steps end the start-up; the unchecked ones do not stop it.
  const struct {
    uint16_t word;
    bool ends;
  } steps[] = {{0x2000, true},  {0x3008, true},  {0x3a53, true},  {0x3000, true}, {0xee00, true},
               {0x0200, false}, {0x30dd, false}, {0x3d29, false}, {0x303c, false}};
  for (const auto& c : steps) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.word);
    Garpo26<CGARPO02> failing(kGarpo02);
    failing.bridge->FailWrite(c.word);
    const size_t at = failing.Mark();
    const HRESULT hr = failing.Dev().InitSensor();
    if (c.ends) {
      EXPECT_LT(hr, 0);
    } else {
      EXPECT_EQ(hr, BRISOMATCAM_S_OK);
      // A good result alone would not show that the start-up went on, so the last command, 0xee00,
      // must also have been sent exactly once.
      EXPECT_EQ(DataOf(failing.Since(at), 0xee00), std::vector<uint16_t>{1});
    }
  }
}

TEST(Garpo26, Garpo06StartUpAndOrientation) {
  for (const bool flips : {false, true}) {
    SCOPED_TRACE(flips);
    Garpo26<CGARPO06> cam(kGarpo06);
    cam.Layer().store->hflip = cam.Layer().store->vflip = flips;
    cam.Layer().resolutionIndex = 1;
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
    const WordPairs sensor = SensorSince(*cam.bridge, mark);
    ASSERT_GE(sensor.size(), 2 + kGarpo06Main.size() + 2);
    EXPECT_EQ(sensor[0], (std::pair<uint16_t, uint16_t>{0x3014, 0}));
    EXPECT_EQ(sensor[1], (std::pair<uint16_t, uint16_t>{0x3015, 3}));
    EXPECT_EQ(sensor[2].first, 0x3460);
    // The main table follows the two opening writes, so its 216 entries fill indices 2 to 217.
    EXPECT_EQ(sensor[1 + kGarpo06Main.size()].first, 0x5226);
    // This takes the two writes after the main table. With both flips they are the orientation
    // pair; without flips the orientation is a single write and the second one already belongs to
    // the mode table.
    const WordPairs orientation(sensor.begin() + 2 + std::ptrdiff_t(kGarpo06Main.size()),
                                sensor.begin() + 4 + std::ptrdiff_t(kGarpo06Main.size()));
    if (flips)
      EXPECT_EQ(orientation, (WordPairs{{0x3020, 0}, {0x3021, 1}}));
    else
      EXPECT_EQ(orientation.front(), (std::pair<uint16_t, uint16_t>{0x3020, 1}));
    // The mode table in its order, mode 1's column.
    const size_t at = 3 + kGarpo06Main.size() + (flips ? 1 : 0);
    for (size_t i = 0; i < kGarpo06Mode.size(); ++i)
      EXPECT_EQ(sensor[at + i], (std::pair<uint16_t, uint16_t>{kGarpo06Mode[i].reg, kGarpo06Mode[i].value[1]}));
    const WordPairs commands = cam.Since(mark);
    EXPECT_EQ(DataOf(commands, 0x2000), std::vector<uint16_t>{1});
    EXPECT_EQ(DataOf(commands, 0xf400), std::vector<uint16_t>{4});
    EXPECT_EQ(cam.bridge->Bridge(0xa600), 1) << "mode 1's full crop";
    EXPECT_EQ(commands.back(), (std::pair<uint16_t, uint16_t>{0xee00, 1}));
  }
  for (const uint16_t word : {uint16_t(0x3015), uint16_t(0x5226), uint16_t(0x3020), uint16_t(0x3002)}) {
    Garpo26<CGARPO06> failing(kGarpo06);
    failing.bridge->FailWrite(word);
    EXPECT_LT(failing.Dev().InitSensor(), 0) << std::hex << word;
  }
  Garpo26<CGARPO06> going(kGarpo06);
  // 0x3014 may fail although its neighbour 0x3015, written right after it, ends the start-up. Both
  // failures are set on one unit, so the start-up has to pass over the two in a single run.
  going.bridge->FailWrite(0x3014);
  going.bridge->FailWrite(0x3018);
  EXPECT_EQ(going.Dev().InitSensor(), BRISOMATCAM_S_OK) << "the unchecked writes";
}

TEST(Garpo26, StopAndStillSwitch) {
  Garpo26<CGARPO06> cam(kGarpo06);
  size_t mark = cam.Mark();
  // The stop sets 0x3002 before 0x3000; the restart below clears them in the reverse order.
  ASSERT_EQ(cam.Dev().HookStopStream(), BRISOMATCAM_S_OK);
  EXPECT_EQ(SensorSince(*cam.bridge, mark), (WordPairs{{0x3002, 1}, {0x3000, 1}}));
  // One unit goes to mode 0 and then to mode 1, so the second pass starts from what the first left
  // behind, as a still followed by the return to video does.
  for (const unsigned to : {0u, 1u}) {
    SCOPED_TRACE(to);
    mark = cam.Mark();
    ASSERT_EQ(cam.Dev().HookSwitchStillRes(to, 1, 0), BRISOMATCAM_S_OK);
    const WordPairs sensor = SensorSince(*cam.bridge, mark);
    EXPECT_EQ(cam.Layer().resolutionIndex, to);
    // The two-element ranges taken from the front and the back need at least four writes to be
    // valid and not overlap.
    ASSERT_GE(sensor.size(), 4u);
    EXPECT_EQ(WordPairs(sensor.begin(), sensor.begin() + 2), (WordPairs{{0x3002, 1}, {0x3000, 1}}));
    EXPECT_EQ(WordPairs(sensor.end() - 2, sensor.end()), (WordPairs{{0x3000, 0}, {0x3002, 0}}));
    EXPECT_EQ(cam.bridge->Bridge(0x2000), to);
    EXPECT_EQ(cam.bridge->SensorReg(0x3018), to == 0 ? 0x14 : 0x10);
    // The switch also programs the full window of the new mode, 2160 or 1080 rows; a height left
    // from the mode before would show here.
    EXPECT_EQ(cam.bridge->Bridge(0xa400), to == 0 ? 2160 : 1080);
  }
}

}  // namespace
}  // namespace bcam::unittest
