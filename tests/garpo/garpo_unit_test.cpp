// The GARPO units with bridge frame timing (CGARPO01, CGARPO03, CGARPO04,
// CGARPO04V2, CGARPO08, CGARPO09) on the unit bench against the simulated family-B
// bridge: the exposure, gain, speed, window and region programs as the
// bridge received them, the start-up by FPGA version, the set-up tables,
// the sensor temperature read, the open's id poll and the failures of the
// start-up tables.
#include <algorithm>
#include <string>

#include "foundation/log/log.h"
#include "models/chip_id_poll.h"
#include "models/family_b/garpo_bank/cgarpo01.h"
#include "models/family_b/garpo_bank/cgarpo03.h"
#include "models/family_b/garpo_bank/cgarpo08.h"
#include "models/family_b/garpo_bank/cgarpo09.h"
#include "models/family_b/garpo_bank/garpo03_tables.h"
#include "models/family_b/garpo_bank/garpo08_tables.h"
#include "models/family_b/garpo_bank/garpo09_tables.h"
#include "models_usb/unit_bench.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

// Product ids choose which model the bench opens. The Usb2 ids share the device class of their
// partner but take other line lengths: CGARPO01 at speed level 0 programs 520 under 0x11C0 and
// 4160 under 0x11C1.
constexpr uint16_t kGarpo01 = 0x11C0, kGarpo01Usb2 = 0x11C1, kGarpo03 = 0x1138, kGarpo03Usb2 = 0x1139;
constexpr uint16_t kGarpo04 = 0x111C, kGarpo04V2 = 0x114C, kGarpo09 = 0x13AD;
constexpr uint16_t kGarpo08 = 0x1256, kGarpo08Usb2 = 0x1257;

// The bank-write pairs of a window list as words.
WordPairs Pairs(std::span<const RegPair> list) {
  // The entries are copied unchanged because a RegPair in these set-up lists already has the
  // packed form of a bank write: the bank in the low byte of the word, then the register and its
  // value in the two bytes of the data. Bank 2 register 0x14 = 0xe4 is {0x1002, 0x14e4}.
  WordPairs out;
  for (const RegPair& p : list) out.emplace_back(p.reg, p.value);
  return out;
}

// The entries of the bulk pairs (request 0xda) from write `from` on.
WordPairs BulkSince(const usbsim::SimFamilyB& bridge, size_t from) {
  // Reads the raw write log, which keeps the request number, because Since() leaves the 0xda
  // writes out. The CGARPO09 tests rely on both views: bulk pairs here, command writes there.
  WordPairs out;
  for (const usbsim::SimBridgeWrite& w : bridge.Writes(from))
    if (w.request == 0xda) out.emplace_back(w.word, w.data);
  return out;
}

// The last n entries, or the whole list when it holds fewer, so a program that sent too little
// shows up as a failed comparison and not as an iterator before the beginning.
WordPairs Tail(const WordPairs& all, size_t n) {
  return all.size() < n ? all : WordPairs(all.end() - std::ptrdiff_t(n), all.end());
}

// The value of 0xBBRR as the bank write it is.
std::pair<uint16_t, uint16_t> Reg16(uint16_t address, uint8_t value) {
  // The high byte is the bank and the low byte the register, so Reg16(0x1c02, v) is BankPair(0x1c,
  // 0x02, v).
  return BankPair(uint8_t(address >> 8), uint8_t(address), value);
}

// A bench whose device is already open when the constructor returns, so a test can take its mark
// at once and see only what its own calls send. Tests that must arm a failure before the open, or
// that expect the open to fail, use FamilyBBench directly.
template <class Device>
struct Garpo : FamilyBBench<Device> {
  explicit Garpo(uint16_t pid, const usbsim::SimFamilyBConfig& c = {}) : FamilyBBench<Device>(pid, c) {
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor. The this-> is needed to find Open in a base class that depends on the
    // template argument.
    EXPECT_NE(this->Open(), nullptr);
  }
};

// ---- CGARPO01 ----

TEST(Garpo01, ExposureGivesFrameLengthAndShutterInsideTheHold) {
  // The shutter register counts from the frame's end: the exposed lines are F - S. At 10000 us
  // that is 1120 - 407 = 713 lines inside the normal frame. At 100000 us the 7133 lines no longer
  // fit, so F grows to 7141 and S rests at 8. At 1 us one line remains, 1120 - 1119.
  Garpo<CGARPO01> cam(kGarpo01);
  ASSERT_EQ(cam.Dev().bSetSpeed(0), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Dev().GetLineLength(), 520u);
  const struct { uint32_t us, f, s; } cases[] = {{10000, 1120, 407}, {100000, 7141, 8}, {1, 1120, 1119}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.us);
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    // Shutter and frame length must both lie between setting and clearing bank 2 register 0x01, so
    // that the sensor does not run a frame with one new and one old value. The shutter has 17 bits
    // over three registers; the frame length is split into its high word at 0x4000 and its low
    // word at 0x5000.
    const WordPairs want = {BankPair(2, 0x01, 1),
                            BankPair(2, 0x20, uint8_t(c.s)),
                            BankPair(2, 0x21, uint8_t(c.s >> 8)),
                            BankPair(2, 0x22, uint8_t((c.s >> 16) & 1)),
                            {0x4000, uint16_t(c.f >> 16)},
                            {0x5000, uint16_t(c.f)},
                            BankPair(2, 0x01, 0)};
    EXPECT_EQ(cam.Since(mark), want);
  }
}

TEST(Garpo01, GainCodesAndLineLengths) {
  Garpo<CGARPO01> cam(kGarpo01);
  // The code is 12 plus ten times the gain in decibels: gain 100 is 0 dB and gives 12, gain 200 is
  // 6.02 dB and gives 72, gain 1000 is 20 dB and gives 212.
  for (const auto& [gain, code] : {std::pair{100, 12}, {200, 72}, {1000, 212}}) {
    ASSERT_EQ(cam.Dev().bSetExpoGain(uint16_t(gain)), BRISOMATCAM_S_OK);
    EXPECT_EQ((cam.bridge->BankReg(2, 0x15) << 8) | cam.bridge->BankReg(2, 0x14), code) << gain;
  }
  Garpo<CGARPO01> usb2(kGarpo01Usb2);
  // The line length does not simply shrink as the level rises: level 5 gives 8640, longer than the
  // 4160 of level 0. The device's own GetLineLength must agree with the bridge word, since the two
  // describe the same line.
  for (const auto& [level, line] : {std::pair{0, 4160}, {1, 2880}, {2, 2080}, {5, 8640}}) {
    ASSERT_EQ(usb2.Dev().bSetSpeed(uint16_t(level)), BRISOMATCAM_S_OK);
    EXPECT_EQ(usb2.bridge->Bridge(0x8000), line) << level;
    EXPECT_EQ(usb2.Dev().GetLineLength(), uint32_t(line));
  }
}

TEST(Garpo01, RegionsAreAlignedWidenedAndCountedFromTheBottom) {
  Garpo<CGARPO01> cam(kGarpo01);
  // Left and top round down, right and bottom round up: {13, 101, 801, 701} becomes {8, 100, 808,
  // 702}. What is then smaller than 400 x 304 is widened to the right and downward if the frame
  // has room. Otherwise it grows the other way: right edge 1904 gives left 1504, and bottom 1070
  // gives top 766. An all-zero rectangle stands for the full 1920 x 1080.
  const struct {
    CamRect in, out;
  } adjust[] = {
      {{0, 100, 0, 200}, {0, 100, 400, 404}},
      {{0, 0, 0, 0}, {0, 0, 1920, 1080}},
      {{13, 101, 801, 701}, {8, 100, 808, 702}},
      {{1800, 1000, 1900, 1070}, {1504, 766, 1904, 1070}},
  };
  for (const auto& c : adjust) {
    CamRect got;
    cam.Dev().bAdjustRoi(&got, &c.in);
    EXPECT_EQ(got, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }
  const size_t mark = cam.Mark();
  // The sensor's row start is counted from the bottom of the 1080 rows: 1080 - 700 = 380, and with
  // the offset of 8 that makes 388. The bridge gets the plain size, with the width in units of 8
  // pixels: 800 / 8 = 100.
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{8, 100, 808, 700}), BRISOMATCAM_S_OK);
  // SetWindow (800, 600, 8, 380): y + 8, h + 8, x and w + 32 in bank 2.
  const WordPairs window = {BankPair(2, 0x38, 388 & 0xff),
                            BankPair(2, 0x39, 388 >> 8),
                            BankPair(2, 0x3a, 608 & 0xff),
                            BankPair(2, 0x3b, 608 >> 8),
                            BankPair(2, 0x3c, 8),
                            BankPair(2, 0x3d, 0),
                            BankPair(2, 0x3e, 832 & 0xff),
                            BankPair(2, 0x3f, 832 >> 8),
                            {0xa200, 100},
                            {0xa400, 600},
                            {0xa600, 2},
                            {0xa800, 0x15}};
  const WordPairs sent = cam.Since(mark);
  // More writes may follow the window program, so only the beginning of the log is compared, after
  // a size check that keeps the iterator range valid.
  ASSERT_GE(sent.size(), window.size());
  EXPECT_EQ(WordPairs(sent.begin(), sent.begin() + std::ptrdiff_t(window.size())), window);
  // A rectangle without area or past the frame is refused before any write.
  for (const CamRect bad : {CamRect{8, 100, 8, 700}, CamRect{0, 0, 1928, 1080}, CamRect{-8, 0, 400, 400}}) {
    const size_t before = cam.Mark();
    // In turn: no width, a right edge past 1920, and a left edge below zero. The coordinates are
    // multiples of 8 or 4, so the refusal cannot be put down to alignment. An unchanged mark shows
    // the check comes ahead of the first write.
    EXPECT_EQ(cam.Dev().ApplySensorRoi(bad), BRISOMATCAM_E_INVALIDARG);
    EXPECT_EQ(cam.Mark(), before);
  }
}

TEST(Garpo01, TheFpgaVersionDecidesTheStartDoneWord) {
  // The versions sit on both edges of the range that gets the start-done word: 0x0202 is the first
  // inside, 0x0fff is still inside, and 0x0201 and 0x1000 are outside. A plain "at least 0x0202"
  // test would wrongly take in 0x1000.
  for (const auto& [fpga, done] : {std::pair{0x0201, false}, {0x0202, true}, {0x0fff, true}, {0x1000, false}}) {
    SCOPED_TRACE(fpga);
    Garpo<CGARPO01> cam(kGarpo01, usbsim::SimFamilyBConfig{.fpgaVersion = uint16_t(fpga)});
    uint16_t version = 0;
    ASSERT_EQ(cam.Dev().GetChipVersion(&version), BRISOMATCAM_S_OK);
    EXPECT_EQ(version, fpga);
    // The mark comes after the open and the version read, so the counts below cover the writes of
    // this one InitSensor call.
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
    const WordPairs sent = cam.Since(mark);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::pair<uint16_t, uint16_t>{0xee00, 1}), done ? 1 : 0);
    EXPECT_EQ(DataOf(sent, 0xf400), std::vector<uint16_t>{8});  // Bayer code
    EXPECT_EQ(DataOf(sent, 0xf600), std::vector<uint16_t>{2});  // demosaic code
    // The flag must follow the same version decision as the 0xee00 word, or the device would
    // expect a bridge behaviour that the start-up did not ask for.
    EXPECT_EQ(cam.Dev().TrailerBridge(), done);
  }
}

TEST(Garpo01, TemperatureComesFromTheTemperatureSensor) {
  // The word holds 1/256 degree per count: 0x1940 is 6464, and 6464 / 256 = 25.25. The answer is
  // in tenths with the rest cut off, so 252.5 becomes 252.
  Garpo<CGARPO01> cam(kGarpo01, usbsim::SimFamilyBConfig{.tempSensorWord = uint16_t(0x1940)});  // 25.25 degC
  int16_t t = 0;
  ASSERT_EQ(cam.Dev().bGetSensorTemperature(&t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 252);
}

// ---- CGARPO03, CGARPO04, CGARPO04V2 ----

TEST(GarpoBank, RegionsInBothModes) {
  Garpo<CGarpoBankSensor> cam(kGarpo03);
  CamRect got;
  const CamRect small{100, 10, 200, 20};
  cam.Dev().bAdjustRoi(&got, &small);
  // Mode 0 aligns first and then widens to 272 x 64: left 100 goes to 96 and top 10 to 8, after
  // which the right edge is 96 + 272 = 368 and the bottom 8 + 64 = 72.
  EXPECT_EQ(got, (CamRect{96, 8, 368, 72}));
  size_t mark = cam.Mark();
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{0, 100, 2048, 600}), BRISOMATCAM_S_OK);
  // SetWindow (2048, 500, 0, 936).
  const WordPairs mode0 = {BankPair(5, 0x10, 0),
                           BankPair(5, 0x11, 0),
                           BankPair(5, 0x12, 936 & 0xff),
                           BankPair(5, 0x13, 936 >> 8),
                           BankPair(5, 0x14, 2064 & 0xff),
                           BankPair(5, 0x15, 2064 >> 8),
                           BankPair(5, 0x16, 508 & 0xff),
                           BankPair(5, 0x17, 508 >> 8),
                           {0xa200, 512},
                           {0xa400, 500},
                           {0xa600, 2},
                           {0xa800, 12}};
  WordPairs sent = cam.Since(mark);
  ASSERT_GE(sent.size(), mode0.size());
  EXPECT_EQ(WordPairs(sent.begin(), sent.begin() + std::ptrdiff_t(mode0.size())), mode0);

  // Setting the index in the layer directly changes the mode that the next calls work with,
  // without running a mode switch and its writes.
  cam.Layer().resolutionIndex = 1;
  cam.Dev().bAdjustRoi(&got, &small);
  EXPECT_EQ(got, (CamRect{96, 8, 200, 20}));  // aligned only
  mark = cam.Mark();
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{0, 100, 1024, 600}), BRISOMATCAM_S_OK);
  sent = cam.Since(mark);
  // In mode 1 the log must start with the four bridge words, so no bank 5 window registers go out
  // ahead of them as they do in mode 0. The width is again divided by 4: 1024 / 4 = 256.
  const WordPairs mode1 = {{0xa200, 256}, {0xa400, 500}, {0xa600, 1}, {0xa800, 112}};
  ASSERT_GE(sent.size(), mode1.size());
  EXPECT_EQ(WordPairs(sent.begin(), sent.begin() + 4), mode1);
}

TEST(GarpoBank, ExposureGainAndSpeed) {
  Garpo<CGarpoBankSensor> cam(kGarpo03);
  // The speed is set before any exposure because the time is turned into lines with the current
  // line length.
  ASSERT_EQ(cam.Dev().bSetSpeed(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.bridge->Bridge(0x8000), 1160);
  // Mode 0 after open: F0 = 2048 + 46; far beyond it S = 10.
  const uint32_t f0 = 2048 + 46;
  // The shutter is a 20-bit value over three registers, and only the low four bits of the last one
  // belong to it.
  auto shutter = [&] {
    return uint32_t(cam.bridge->BankReg(2, 0x8d) | cam.bridge->BankReg(2, 0x8e) << 8 |
                    (cam.bridge->BankReg(2, 0x8f) & 0x0f) << 16);
  };
  auto frame = [&] { return uint32_t(cam.bridge->Bridge(0x4000) << 16 | cam.bridge->Bridge(0x5000)); };
  // Cutting to whole microseconds loses less than 0.05 of a line, so the device must still arrive
  // at the wanted count: 10 lines are 236.4 us, and the 236 us passed on are 9.98 lines, which
  // must count as 10.
  auto usOf = [&](uint32_t lines) { return uint32_t(lines * 1160.0 / 49.078); };  // within the line
  // The frame is the larger of F0 and lines + 10, and the shutter is the frame less the lines. F0
  // - 11 lines leave S = 11, F0 - 10 lines reach the least shutter of 10 with the frame still at
  // F0 = 2094, and F0 + 500 = 2594 lines stretch the frame to 2604.
  for (const auto& [lines, f, s] :
       {std::tuple{10u, f0, f0 - 10}, {f0 - 11, f0, 11u}, {f0 - 10, f0, 10u}, {f0 + 500, f0 + 510, 10u}}) {
    SCOPED_TRACE(lines);
    ASSERT_EQ(cam.Dev().bSetExpoTime(usOf(lines)), BRISOMATCAM_S_OK);
    EXPECT_EQ(frame(), f);
    EXPECT_EQ(shutter(), s);
    EXPECT_EQ(cam.bridge->BankReg(2, 0x08), 0) << "hold released";
  }
  // Mode 1: F0 is the fixed mode-1 length whatever the window.
  cam.Layer().resolutionIndex = 1;
  // The line length depends on the mode, so the speed has to be programmed again after the mode
  // change; the word goes from 1160 to 1400.
  ASSERT_EQ(cam.Dev().bSetSpeed(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.bridge->Bridge(0x8000), 1400);
  ASSERT_EQ(cam.Dev().bSetExpoTime(1), BRISOMATCAM_S_OK);
  EXPECT_EQ(frame(), 814u);
  // The shortest time still exposes one line: 814 - 813.
  EXPECT_EQ(shutter(), 813u);
  // The code is ten times the gain in decibels, cut to a whole number: gain 200 is 60.2 and gives
  // 60, gain 5000 is 339.8 and gives 339. Gain 200 comes after 5000 on purpose for the high byte:
  // 339 sets it to 1, and 60 must bring it back to 0.
  for (const auto& [gain, code] : {std::pair{100, 0}, {5000, 339}, {200, 60}}) {
    ASSERT_EQ(cam.Dev().bSetExpoGain(uint16_t(gain)), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.bridge->BankReg(4, 0x04), code & 0xff) << gain;
    EXPECT_EQ(cam.bridge->BankReg(4, 0x05), code >> 8) << gain;
  }
}

TEST(GarpoBank, LineLengthsOfTheRowsAndDepths) {
  // The line length depends on the product id, the sample depth and the speed level together. On
  // the Usb2 id at level 0 the deep format needs 12000, twice the 6000 of the 8-bit format, while
  // the other CGARPO03 id needs 1160.
  const struct {
    uint16_t pid;
    bool deep;
    uint16_t level;
    uint16_t line;
  } cases[] = {
      {kGarpo03Usb2, true, 0, 12000}, {kGarpo03, true, 0, 1160},  {kGarpo03Usb2, false, 0, 6000},
      {kGarpo03Usb2, true, 7, 1320},  {kGarpo04, false, 1, 456},  {kGarpo04, true, 1, 616},
      {kGarpo04, false, 9, 736},      {kGarpo04V2, true, 2, 920}, {kGarpo04V2, false, 0, 1320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << std::dec << " deep " << c.deep << " level " << c.level);
    Garpo<CGarpoBankSensor> cam(c.pid);
    // The pixel format is set ahead of the speed, because the speed program picks its line length
    // by depth. Any code that is not negative is accepted as success.
    ASSERT_GE(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_PIXEL_FORMAT,
                                     c.deep ? BRISOMATCAM_PIXELFORMAT_RAW12 : BRISOMATCAM_PIXELFORMAT_RAW8),
              0);
    ASSERT_EQ(cam.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.bridge->Bridge(0x8000), c.line);
  }
}

TEST(GarpoBank, TheFpgaVersionDecidesIspCodesStartDoneAndModeSelect) {
  // The versions 0x0200 to 0x0500 swap the two ISP codes from 4/2 to 2/4 and add the start-done
  // word. The mode select at 0x2000 needs more: 0x0400 does not have it, 0x0500 does. Version
  // 0x1000 behaves like 0x01ff again, so the newer behaviour has an upper bound as well.
  const struct {
    uint16_t fpga;
    uint16_t bayer, demosaic;
    bool done, modeSelect, fields;
  } cases[] = {
      {0x01ff, 4, 2, false, false, false}, {0x0200, 2, 4, true, false, true},   {0x0400, 2, 4, true, false, true},
      {0x0500, 2, 4, true, true, true},    {0x1000, 4, 2, false, false, false},
  };
  for (const uint16_t pid : {kGarpo03, kGarpo04V2})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << std::hex << pid << " fpga " << c.fpga);
      Garpo<CGarpoBankSensor> cam(pid, usbsim::SimFamilyBConfig{.fpgaVersion = c.fpga});
      const size_t mark = cam.Mark();
      ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
      const WordPairs sent = cam.Since(mark);
      EXPECT_EQ(DataOf(sent, 0xf400), std::vector<uint16_t>{c.bayer});
      EXPECT_EQ(DataOf(sent, 0xf600), std::vector<uint16_t>{c.demosaic});
      EXPECT_EQ(DataOf(sent, 0xee00).size(), c.done ? 1u : 0u);
      EXPECT_EQ(DataOf(sent, 0x2000), c.modeSelect ? std::vector<uint16_t>{0} : std::vector<uint16_t>{});
      EXPECT_EQ(cam.Dev().NewBridge(), c.fields);
    }
  // CGARPO04 never reads the word at open: bIspInit 4/2, no start-done word,
  // the version read live.
  Garpo<CGarpoBankSensor> cam(kGarpo04, usbsim::SimFamilyBConfig{.fpgaVersion = 0x0500});
  const size_t mark = cam.Mark();
  ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const WordPairs sent = cam.Since(mark);
  EXPECT_EQ(DataOf(sent, 0xf400), std::vector<uint16_t>{4});
  EXPECT_EQ(DataOf(sent, 0xf600), std::vector<uint16_t>{2});
  EXPECT_TRUE(DataOf(sent, 0xee00).empty());
  EXPECT_TRUE(DataOf(sent, 0x2000).empty());
  EXPECT_FALSE(cam.Dev().NewBridge());
  uint16_t version = 0;
  // The count of id reads is taken before the version call and must stand still across it, so
  // fetching the version does not poll the sensor's id again.
  const uint32_t reads = cam.bridge->IdReads();
  ASSERT_EQ(cam.Dev().GetChipVersion(&version), BRISOMATCAM_S_OK);
  EXPECT_EQ(version, 0x0500);
  EXPECT_EQ(cam.bridge->IdReads(), reads);
}

TEST(GarpoBank, StartUpTablesInOrderAndTheirFailures) {
  // CGARPO04V2 uses tables A and C of CGARPO03 and differs in its set-up list alone. CGARPO04 has
  // three tables of its own.
  const struct {
    uint16_t pid;
    std::span<const RegPair> a, b, c;
  } cases[] = {
      {kGarpo03, kGarpo03TableA, kGarpo03SetUp, kGarpo03TableC},
      {kGarpo04, kGarpo04TableA, kGarpo04SetUp, kGarpo04TableC},
      {kGarpo04V2, kGarpo03TableA, kGarpo04V2SetUp, kGarpo03TableC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid);
    Garpo<CGarpoBankSensor> cam(c.pid);
    size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
    const WordPairs sent = cam.Since(mark);
    // The expected order is table A, the set-up list, the word 0x0200 = 0, then table C. The word
    // in the middle is part of the order, so moving it before or after both lists would fail the
    // comparison.
    WordPairs want = Written(c.a);
    const WordPairs b = Written(c.b), tc = Written(c.c);
    want.insert(want.end(), b.begin(), b.end());
    want.push_back({0x0200, 0});
    want.insert(want.end(), tc.begin(), tc.end());
    ASSERT_GE(sent.size(), want.size());
    EXPECT_EQ(WordPairs(sent.begin(), sent.begin() + std::ptrdiff_t(want.size())), want);
    // A failing pair of any table ends the start with its code.
    for (const std::span<const RegPair> t : {c.a, c.b, c.c}) {
      const RegPair& last = t.back();
      // The failure is used up by the first matching write, so each pass arms a new one and the
      // same open device can start again. No write to 0x0a00 may appear in the failed attempt,
      // because opening the gate would stream from a sensor that is only partly set up.
      cam.bridge->FailWrite(last.reg);
      // The failing word is the first of its kind the program sends at or
      // after that table: fail the table's own pair by its word.
      mark = cam.Mark();
      const HRESULT hr = cam.Dev().InitSensor();
      EXPECT_LT(hr, 0);
      const WordPairs tried = cam.Since(mark);
      EXPECT_TRUE(DataOf(tried, 0x0a00).empty()) << "the gate stays shut";
    }
  }
}

TEST(GarpoBank, SetUpListsKeepTheirNamedRowsAndRelations) {
  // CGARPO03: 200 pairs by bank, then register, first the named rows.
  ASSERT_EQ(kGarpo03SetUp.size(), 200u);
  // Sort key with the bank above the register: {0x1002, 0x144e} gives 0x0214. The value byte is
  // left out, so the check concerns the order of the addresses only.
  auto key = [](const RegPair& p) { return uint32_t(p.reg & 0xff) << 8 | p.value >> 8; };
  EXPECT_TRUE(std::is_sorted(kGarpo03SetUp.begin(), kGarpo03SetUp.end(),
                             [&](const RegPair& a, const RegPair& b) { return key(a) < key(b); }));
  const WordPairs first = {BankPair(2, 0x01, 0xd0), BankPair(2, 0x02, 0xaa), BankPair(2, 0x10, 0x28),
                           BankPair(2, 0x11, 0x06), BankPair(2, 0x14, 0x4e)};
  EXPECT_EQ(Pairs(std::span(kGarpo03SetUp).first(5)), first);
  const uint8_t banks[] = {0x02, 0x03, 0x04, 0x07, 0x09, 0x0a, 0x0b, 0x0f, 0x10, 0x11, 0x12};
  for (const RegPair& p : kGarpo03SetUp) EXPECT_TRUE(std::count(std::begin(banks), std::end(banks), p.reg & 0xff));

  auto has = [](std::span<const RegPair> list, uint16_t bankWord, uint8_t reg) {
    return std::find_if(list.begin(), list.end(),
                        [&](const RegPair& p) { return p.reg == bankWord && (p.value >> 8) == reg; }) != list.end();
  };
  // A register that is not in the list gives -1, which no value byte can equal, so a missing entry
  // cannot pass for one with the expected value.
  auto value = [](std::span<const RegPair> list, uint16_t bankWord, uint8_t reg) {
    for (const RegPair& p : list)
      if (p.reg == bankWord && (p.value >> 8) == reg) return int(p.value & 0xff);
    return -1;
  };
  // CGARPO04V2: 198, the two registers gone, bank 2 register 0x14 = 0xe4,
  // the rest as CGARPO03 in its order.
  ASSERT_EQ(kGarpo04V2SetUp.size(), 198u);
  EXPECT_FALSE(has(kGarpo04V2SetUp, 0x1002, 0x11));
  EXPECT_FALSE(has(kGarpo04V2SetUp, 0x1012, 0x0d));
  EXPECT_EQ(value(kGarpo04V2SetUp, 0x1002, 0x14), 0xe4);
  // Builds the expected list from that of CGARPO03 by dropping bank 2 register 0x11 and bank 0x12
  // register 0x0d and changing one value from 0x4e to 0xe4. An edit to a shared row in just one of
  // the two lists therefore fails here.
  WordPairs rest;
  for (const RegPair& p : kGarpo03SetUp)
    if (!(p.reg == 0x1002 && (p.value >> 8) == 0x11) && !(p.reg == 0x1012 && (p.value >> 8) == 0x0d))
      rest.emplace_back(p.reg, (p.reg == 0x1002 && (p.value >> 8) == 0x14) ? 0x14e4 : p.value);
  EXPECT_EQ(Pairs(kGarpo04V2SetUp), rest);

  // CGARPO04: 186 by register with the banks interleaved, bank 2 register
  // 0x01 = 0xc0 first, the 15 lacking, bank 2 register 0x79 added.
  ASSERT_EQ(kGarpo04SetUp.size(), 186u);
  // The size follows from the relation to CGARPO03: 200 pairs, less the 15 lacking, plus one
  // added, is 186.
  EXPECT_EQ(Pairs(std::span(kGarpo04SetUp).first(1)), (WordPairs{BankPair(2, 0x01, 0xc0)}));
  EXPECT_TRUE(std::is_sorted(kGarpo04SetUp.begin(), kGarpo04SetUp.end(), [](const RegPair& a, const RegPair& b) {
    return (a.value >> 8) != (b.value >> 8) ? (a.value >> 8) < (b.value >> 8) : a.reg < b.reg;
  }));
  // A lacking row must exist in the CGARPO03 list, or naming it would say nothing, and must be
  // missing from the CGARPO04 list. The loop at the end checks the opposite way: whatever is not
  // named as lacking has to be present, so the list of lacking rows is complete.
  for (const RegPair& l : kGarpo04Lacks) {
    EXPECT_TRUE(has(kGarpo03SetUp, l.reg, uint8_t(l.value >> 8)));
    EXPECT_FALSE(has(kGarpo04SetUp, l.reg, uint8_t(l.value >> 8)));
  }
  EXPECT_FALSE(has(kGarpo03SetUp, 0x1002, 0x79));
  EXPECT_EQ(value(kGarpo04SetUp, 0x1002, 0x79), 0x08);
  EXPECT_EQ(value(kGarpo04SetUp, 0x100f, 0x36), 0x10);
  EXPECT_EQ(value(kGarpo04SetUp, 0x100f, 0x3a), 0x11);
  EXPECT_EQ(value(kGarpo04SetUp, 0x100f, 0x47), 0x3f);
  for (const RegPair& p : kGarpo03SetUp) {
    const bool lacking = std::any_of(kGarpo04Lacks.begin(), kGarpo04Lacks.end(), [&](const RegPair& l) {
      return l.reg == p.reg && (l.value >> 8) == (p.value >> 8);
    });
    EXPECT_EQ(has(kGarpo04SetUp, p.reg, uint8_t(p.value >> 8)), !lacking);
  }
}

TEST(GarpoBank, SensorTemperatureThroughTheLatchedWords) {
  // The temperature falls as the raw word rises, by about 3.04 tenths of a degree per count: 0
  // gives 246.3 degrees, 768 gives 12.8 and 1000 gives -57.6. The last case makes sure the sign
  // survives the calculation.
  const struct {
    uint16_t raw;
    int16_t tenths;
  } cases[] = {{768, 128}, {1000, -576}, {0, 2463}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    Garpo<CGarpoBankSensor> cam(kGarpo04V2, usbsim::SimFamilyBConfig{.sensorTempRaw = c.raw});
    const size_t mark = cam.Mark();
    int16_t t = 0;
    ASSERT_EQ(cam.Dev().bGetSensorTemperature(&t), BRISOMATCAM_S_OK);
    EXPECT_EQ(t, c.tenths);
    // Register 0x1d is set before the read and cleared after it. The exact comparison also shows
    // that the latch is not left set and that nothing else is written.
    EXPECT_EQ(cam.Since(mark), (WordPairs{BankPair(2, 0x1d, 1), BankPair(2, 0x1d, 0)}));
  }
  // A failing transfer answers its code and stores nothing.
  Garpo<CGarpoBankSensor> cam(kGarpo03);
  // The first pass fails the latch write itself; in the second that write goes through and the
  // read of the word fails. The 77 stored beforehand shows that the caller's variable stays
  // untouched in both.
  for (const bool failWrite : {true, false}) {
    if (failWrite)
      cam.bridge->FailWrite(0x1002);
    else
      cam.bridge->FailRead(0x121f);
    int16_t t = 77;
    EXPECT_LT(cam.Dev().bGetSensorTemperature(&t), 0);
    EXPECT_EQ(t, 77);
  }
}

// ---- The open ----

TEST(GarpoOpen, IdsAndTheirTimeOut) {
  // CGARPO03 and CGARPO04V2 take 0x264b, and CGARPO03 takes 0x264a too, while CGARPO04 refuses
  // 0x264a and wants 0x250a. The CGARPO08 row with 0x1256 shows that its own USB product id does
  // not count as the sensor's id, which is 0x1254.
  const struct {
    uint16_t pid;
    uint16_t answer;  // 0: the sensor never answers
    HRESULT hr;
    const char* timeout;  // the log line's tail, "" when it passes
  } cases[] = {
      {kGarpo03, 0x264a, BRISOMATCAM_S_OK, ""},
      {kGarpo03, 0x264b, BRISOMATCAM_S_OK, ""},
      {kGarpo04V2, 0x264b, BRISOMATCAM_S_OK, ""},
      {kGarpo03, 0x250a, kChipIdFailed, "id = 0x264a, 0x264b"},
      {kGarpo04, 0x264a, kChipIdFailed, "id = 0x250a"},
      {kGarpo01, 0, kChipIdFailed, "id = 0x250a"},
      {kGarpo09, 0, kChipIdFailed, "id = 0x511a"},
      {kGarpo09, 0x511a, BRISOMATCAM_S_OK, ""},
      {kGarpo08, 0, kChipIdFailed, "id = 0x1254"},
      {kGarpo08, 0x1256, kChipIdFailed, "id = 0x1254"},
      {kGarpo08, 0x1254, BRISOMATCAM_S_OK, ""},
      // CGARPO02 takes either of its ids, and names both.
      {0x1304, 0x334b, BRISOMATCAM_S_OK, ""},
      {0x1304, 0x334c, BRISOMATCAM_S_OK, ""},
      {0x1304, 0x585c, kChipIdFailed, "id = 0x334b, 0x334c"},
      {0x1388, 0, kChipIdFailed, "id = 0x585c"},
      {0x1388, 0x585c, BRISOMATCAM_S_OK, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << " answers " << c.answer);
    test::LogCapture log;
    FamilyBBench<FamilyBDevice> cam(
        c.pid, usbsim::SimFamilyBConfig{.neverIdentifies = c.answer == 0, .otherChipId = c.answer});
    const int64_t start = cam.pump.NowMs();
    // The open hands back a handle even when the id poll fails; the failure is found in hrOpen,
    // and IsOpen then answers false.
    ASSERT_NE(cam.Open(), nullptr);
    EXPECT_EQ(cam.Dev().hrOpen, c.hr);
    if (c.hr >= 0) continue;
    // Measured on the bench's own clock: the poll has to give up after about two seconds and may
    // not wait for the sensor without end.
    EXPECT_LE(cam.pump.NowMs() - start, 2100);
    const std::vector<std::string> lines = log.Lines();
    // The log line names the id that was read. A sensor that never answered is expected to appear
    // as 0x1234, not as zero; any other answer is printed with four hex digits, followed by the
    // ids the model accepts.
    const std::string want = std::string("OpenUSB: chipid timeout, chipid = 0x") +
                             (c.answer == 0 ? std::string("1234") : [&] {
                               char t[8];
                               std::snprintf(t, sizeof t, "%04x", unsigned(c.answer));
                               return std::string(t);
                             }()) +
                             ", " + c.timeout;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), want), 1) << want;
    EXPECT_FALSE(cam.Dev().IsOpen());
  }
}

// ---- CGARPO09 ----

TEST(Garpo09, TransferBlocksOfTheWindow) {
  Garpo<CGARPO09> cam(kGarpo09);
  // The size goes out as a low and a high word. For 8-bit samples 49280 fits into the low word;
  // RAW10 needs twice that, 98560 = 65536 + 33024, hence high 1 and low 33024. The word at 0x5a00
  // changes with the depth too.
  for (const auto& [deep, blocks, low, high] : {std::tuple{false, 0x2809, 49280, 0}, {true, 0x1013, 33024, 1}}) {
    SCOPED_TRACE(deep);
    ASSERT_GE(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_PIXEL_FORMAT,
                                     deep ? BRISOMATCAM_PIXELFORMAT_RAW10 : BRISOMATCAM_PIXELFORMAT_RAW8),
              0);
    ASSERT_EQ(cam.Dev().SetTransferBlocks(4928, 4928), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.bridge->Bridge(0x5a00), blocks);
    EXPECT_EQ(cam.bridge->Bridge(0x5c00), low);
    EXPECT_EQ(cam.bridge->Bridge(0x5e00), high);
  }
}

TEST(Garpo09, ExposureAroundTheFrameLength) {
  Garpo<CGARPO09> cam(kGarpo09);
  ASSERT_EQ(cam.Dev().bSetSpeed(0), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Dev().GetLineLength(), 4760u);
  const uint32_t f0 = 4928 / 2 + 55, line = 4760;
  // At 72 clocks per microsecond a time rounds to `lines` once it reaches half a line below it.
  // Subtracting line / 2 and adding 71 before the division gives the first whole microsecond at or
  // above that point, so the cases stand right at the step from one line count to the next.
  auto usOf = [&](uint32_t lines) { return (lines * line - line / 2 + 71) / 72; };  // the least t of `lines`
  // The shutter goes to two register pairs, 0x10/0x11 and 0x18/0x19, with the same 15-bit value,
  // followed by the frame length. Both copies are compared, so updating just one of them fails.
  auto expect = [](uint32_t s, uint32_t f) {
    return WordPairs{Reg16(0x0010, uint8_t(s)),   Reg16(0x0011, uint8_t((s >> 8) & 0x7f)),
                     Reg16(0x0018, uint8_t(s)),   Reg16(0x0019, uint8_t((s >> 8) & 0x7f)),
                     {0x4000, uint16_t(f >> 16)}, {0x5000, uint16_t(f)}};
  };
  const struct {
    // F0 is 2464 + 55 = 2519. 10000 us are 151 lines, so S = 2519 - 151 = 2368 = 0x940. F0 - 10 =
    // 2509 lines reach S = 10 in the normal frame. With one line more the frame grows to 2522 and
    // S to 12, which again leaves 2510 exposed lines. 1 us exposes a single line.
    uint32_t us, s, f;
  } cases[] = {{10000, 0x940, 2519}, {usOf(f0 - 10), 10, f0}, {usOf(f0 - 9), 12, f0 + 3}, {1, f0 - 1, f0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.us);
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(BulkSince(*cam.bridge, mark), expect(c.s, c.f));
    EXPECT_TRUE(cam.Since(mark).empty()) << "bulk pairs only";
  }
}

TEST(Garpo09, WindowGainSpeedAndBlackLevel) {
  Garpo<CGARPO09> cam(kGarpo09);
  cam.Layer().resolutionIndex = 1;
  size_t mark = cam.Mark();
  // An empty rectangle at the origin selects the mode's whole frame, here 2464 x 2464 in mode 1,
  // and is not refused. The bridge width is again in units of 4 pixels: 2464 / 4 = 616.
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{0, 0, 0, 0}), BRISOMATCAM_S_OK);
  const WordPairs window = {Reg16(0x0036, 1),
                            Reg16(0x0086, 1),
                            Reg16(0x0089, 4),
                            Reg16(0x008a, 0),
                            Reg16(0x008b, 4),
                            Reg16(0x008c, 0),
                            Reg16(0x008d, 1368 & 0xff),
                            Reg16(0x008e, 1368 >> 8),
                            Reg16(0x0037, 44),
                            Reg16(0x0038, 0),
                            Reg16(0x0039, 1240 & 0xff),
                            Reg16(0x003a, 1240 >> 8),
                            {0xa200, 616},
                            {0xa400, 2464},
                            {0xa600, 4},
                            {0xa800, 54}};
  WordPairs bulk = BulkSince(*cam.bridge, mark);
  ASSERT_GE(bulk.size(), window.size());
  EXPECT_EQ(WordPairs(bulk.begin(), bulk.begin() + std::ptrdiff_t(window.size())), window);
  // A region counts x from the right edge: {16, 8, 2064, 1032} in mode 1.
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{16, 8, 2064, 1032}), BRISOMATCAM_S_OK);
  // With the right edge at 2064 the start is (2464 - 2064 + 8) / 2 = 204, where the whole frame
  // above gave 4. The rows are counted from the top: 8 / 2 + 44 = 48.
  EXPECT_EQ(cam.bridge->BankReg(0, 0x8b) | cam.bridge->BankReg(0, 0x8c) << 8, (2464 - 2064 + 8) / 2);
  EXPECT_EQ(cam.bridge->BankReg(0, 0x37), 8 / 2 + 44);

  // The value in bank 0x1c follows the line length up to 1500 and stops there: 1224 is written as
  // it is, while 1628 and 2448 both give 1500. The bridge still gets the full line length at
  // 0x8000.
  for (const auto& [level, c, line] : {std::tuple{2, 1224, 1224}, {0, 1500, 2448}, {1, 1500, 1628}}) {
    mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetSpeed(uint16_t(level)), BRISOMATCAM_S_OK);
    // Only the last four bulk pairs are compared, since the speed program may send others ahead of
    // them.
    EXPECT_EQ(Tail(BulkSince(*cam.bridge, mark), 4),
              (WordPairs{
                  Reg16(0x1c02, uint8_t(c)), Reg16(0x1c03, uint8_t(c >> 8)), {0x1e00, 6000}, {0x8000, uint16_t(line)}}))
        << level;
  }
  // The code is 1024 less the whole part of 102400 / gain: gain 2200 gives 1024 - 46 = 978, gain
  // 5000 gives 1024 - 20 = 1004 and gain 100 gives 0. The same code has to be in both register
  // pairs of bank 6.
  for (const auto& [gain, code] : {std::pair{2200, 978}, {100, 0}, {5000, 1004}}) {
    ASSERT_EQ(cam.Dev().bSetExpoGain(uint16_t(gain)), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.bridge->BankReg(6, 0x00) | (cam.bridge->BankReg(6, 0x01) << 8), code) << gain;
    EXPECT_EQ(cam.bridge->BankReg(6, 0x02) | (cam.bridge->BankReg(6, 0x03) << 8), code) << gain;
  }
  ASSERT_EQ(cam.Dev().bSetBlackLevel(12), BRISOMATCAM_S_OK);
  // The level is scaled by four before it is written: 12 becomes 48.
  EXPECT_EQ(cam.bridge->BankReg(0, 0x80), 48);
}

// The still switch re-scales the exposure by the modes' factors (2 in mode
// 1, 1 in modes 0 and 2): the last exposure it programs is what the
// exposure slot writes for the scaled time in the new mode.
TEST(Garpo09, StillSwitchScalesTheExposureByTheModeFactors) {
  Garpo<CGARPO09> cam(kGarpo09);
  // Auto exposure is turned off so that it cannot replace the fixed 10000 us while the modes
  // change.
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(cam.h, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_ExpoTime(cam.h, 10000), BRISOMATCAM_S_OK);
  // The switch runs on this thread: no stream, whose grab thread reads the
  // mode the switch sets.
  auto lastExposure = [&](size_t from) {
    const WordPairs bulk = BulkSince(*cam.bridge, from);
    for (size_t i = bulk.size(); i-- > 5;)
      if (bulk[i].first == 0x5000)
        return WordPairs(bulk.begin() + std::ptrdiff_t(i - 5), bulk.begin() + std::ptrdiff_t(i + 1));
    return WordPairs{};
  };
  const struct {
    unsigned to;
    uint32_t programmed;
  } steps[] = {{1, 5000}, {0, 20000}, {2, 10000}, {0, 10000}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.to);
    size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().HookSwitchStillRes(c.to, 1, 0), BRISOMATCAM_S_OK);
    const WordPairs switched = lastExposure(mark);
    ASSERT_FALSE(switched.empty());
    EXPECT_EQ(cam.bridge->Bridge(0x2000), c.to);
    EXPECT_EQ(cam.bridge->BankReg(0, 0x00), 0) << "out of standby";
    EXPECT_EQ(cam.bridge->Bridge(0x0a00), 0xffff) << "gate open again";
    mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.programmed), BRISOMATCAM_S_OK);
    // The time is programmed again through the ordinary slot in the mode just reached. Comparing
    // the two sets of writes avoids working out the registers here, and also shows that the switch
    // used the new mode's line and frame length.
    EXPECT_EQ(switched, BulkSince(*cam.bridge, mark));
  }
}

TEST(Garpo09, StartListsAndModeListsAsTheyArrive) {
  // Each mode list: the 53 registers in ascending order, the differing ones
  // at their mode's value, the others shared.
  for (unsigned m = 0; m < 3; ++m) {
    const std::span<const RegPair> list = Garpo09ModeList(m);
    ASSERT_EQ(list.size(), 53u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& a, auto& b) { return a.reg < b.reg; }));
    // Checks the content both ways: the rows that differ must hold the value of column m, and the
    // shared rows their single value. A count of exactly 1 also rules out a register listed twice.
    for (const Garpo09ModeRow& r : kGarpo09ModeRows)
      EXPECT_EQ(std::count_if(list.begin(), list.end(),
                              [&](const RegPair& p) { return p.reg == r.reg && p.value == r.value[m]; }),
                1)
          << std::hex << r.reg;
    for (const RegPair& c : kGarpo09ModeCommon)
      EXPECT_EQ(std::count_if(list.begin(), list.end(),
                              [&](const RegPair& p) { return p.reg == c.reg && p.value == c.value; }),
                1);
  }
  // A mode number past the table gets the very list of mode 0, not a copy and not an access
  // outside the table.
  EXPECT_EQ(Garpo09ModeList(7).data(), Garpo09ModeList(0).data());

  Garpo<CGARPO09> cam(kGarpo09);
  const size_t mark = cam.Mark();
  ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
  // The raw log is needed here because the order runs across both kinds of write: bulk pairs with
  // request 0xda and the scrambled one with request 0x0b. Since() and BulkSince() would each show
  // half of it.
  const std::vector<usbsim::SimBridgeWrite> writes = cam.bridge->Writes(mark);
  // List 1 (38 bulk pairs), 0x1f00 = 1 scrambled, list 2 (10), mode 0, its mode list.
  WordPairs want;
  for (const RegPair& p : kGarpo09StartOne) want.push_back(Reg16(p.reg, uint8_t(p.value)));
  // This size check must stay fatal, because the loops below index the log directly up to entry
  // 102.
  ASSERT_GE(writes.size(), 38u + 1 + 10 + 1 + 53);
  for (size_t i = 0; i < 38; ++i) {
    EXPECT_EQ(writes[i].request, 0xda) << i;
    EXPECT_EQ((std::pair{writes[i].word, writes[i].data}), want[i]) << i;
  }
  EXPECT_EQ(writes[38].request, 0x0b);
  EXPECT_EQ((std::pair{writes[38].word, writes[38].data}), Reg16(0x1f00, 1));
  for (size_t i = 39; i < 49; ++i) EXPECT_EQ(writes[i].request, 0xda);
  EXPECT_EQ((std::pair{writes[49].word, writes[49].data}), (std::pair<uint16_t, uint16_t>{0x2000, 0}));
  for (size_t i = 0; i < 53; ++i) {
    const RegPair& p = Garpo09ModeList(0)[i];
    EXPECT_EQ((std::pair{writes[50 + i].word, writes[50 + i].data}), Reg16(p.reg, uint8_t(p.value))) << i;
  }
  // The command writes without the bulk pairs. The start-done word has to be the last of them,
  // after the ISP codes.
  const WordPairs cmds = cam.Since(mark);
  EXPECT_EQ(DataOf(cmds, 0xf400), std::vector<uint16_t>{4});
  EXPECT_EQ(DataOf(cmds, 0xf600), std::vector<uint16_t>{4});
  EXPECT_EQ(cmds.back(), (std::pair<uint16_t, uint16_t>{0xee00, 1}));
}

// ---- CGARPO08 ----

// The sensor register 0xBBRR's value as the bridge holds it.
int Reg08(const usbsim::SimFamilyB& bridge, uint16_t address) {
  return bridge.BankReg(uint8_t(address >> 8), uint8_t(address));
}
// Two registers as one value: the low byte, then the masked high byte.
int Pair08(const usbsim::SimFamilyB& bridge, uint16_t low, int highMask) {
  // The mask is applied before the shift, so unrelated bits in the upper half of the high register
  // do not reach the result.
  return Reg08(bridge, low) | (Reg08(bridge, uint16_t(low + 1)) & highMask) << 8;
}

TEST(Garpo08, WindowsInEveryModeAndTheirRefusals) {
  Garpo<CGARPO08> cam(kGarpo08);
  const struct {
    uint8_t mode;
    CamRect rect;
    int a2, a4, a6, a8, top, rows;
  } cases[] = {
      {1, {0, 0, 0, 0}, 988, 3952, 183, 23, 51, 3956},
      {0, {100, 200, 1100, 1200}, 250, 1000, 1062, 23, 251, 1002},
      {0, {0, 0, 0, 0}, 1320, 3954, 17, 23, 51, 3956},
      {4, {0, 10, 64, 74}, 16, 64, 130, 9, 141, 66},
      {2, {0, 10, 64, 74}, 16, 64, 651, 17, 71, 66},
      {3, {1696, 4, 1760, 1316}, 16, 1312, 4, 9, 63, 1314},
      {7, {0, 0, 64, 64}, 16, 64, (5280 - 64 + 68) / 4, 23, 51, 66},  // past the modes: mode 0's values
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " " << c.rect.left << ", " << c.rect.top);
    cam.Layer().resolutionIndex = c.mode;
    ASSERT_EQ(cam.Dev().ApplySensorRoi(c.rect), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.bridge->Bridge(0xa200), c.a2);
    EXPECT_EQ(cam.bridge->Bridge(0xa400), c.a4);
    EXPECT_EQ(cam.bridge->Bridge(0xa600), c.a6);
    EXPECT_EQ(cam.bridge->Bridge(0xa800), c.a8);
    EXPECT_EQ(Pair08(*cam.bridge, 0x020e, 0x0f), c.top);
    EXPECT_EQ(Pair08(*cam.bridge, 0x0210, 0x0f), c.rows);
  }
  // Without area or outside the mode: refused before any write.
  cam.Layer().resolutionIndex = 4;
  // The first reaches past the right edge of mode 4, the second has no width, and the third
  // reaches below its last row. The whole write log is checked, so bulk writes would be noticed as
  // well as commands.
  for (const CamRect r : {CamRect{0, 0, 588, 100}, CamRect{10, 10, 10, 20}, CamRect{0, 400, 64, 440}}) {
    const size_t mark = cam.Mark();
    EXPECT_EQ(cam.Dev().ApplySensorRoi(r), BRISOMATCAM_E_INVALIDARG);
    EXPECT_TRUE(cam.bridge->Writes(mark).empty());
  }
}

TEST(Garpo08, RegionsAdjustToTheStepsAndTheLeastSize) {
  Garpo<CGARPO08> cam(kGarpo08);
  const struct {
    uint8_t mode;
    CamRect in, out;
  } cases[] = {
      {0, {1, 3, 2, 5}, {0, 2, 32, 34}},
      {0, {5, 7, 103, 99}, {4, 6, 104, 100}},
      {3, {0, 0, 0, 0}, {0, 0, 1760, 1316}},
      {4, {570, 430, 583, 437}, {552, 406, 584, 438}},  // widened toward the left and the top
  };
  for (const auto& c : cases) {
    cam.Layer().resolutionIndex = c.mode;
    CamRect got{};
    cam.Dev().bAdjustRoi(&got, &c.in);
    EXPECT_EQ(got, c.out) << c.in.left << ", " << c.in.top << ", " << c.in.right << ", " << c.in.bottom;
  }
}

TEST(Garpo08, ExposureAroundTheFrameLength) {
  Garpo<CGARPO08> cam(kGarpo08);
  ASSERT_EQ(cam.Dev().bSetSpeed(0), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Dev().GetLineLength(), 1060u);
  // With a line of 1060, 10000 us are 339.6 lines, rounded to 340. S stays between 2 and F0 - 2,
  // so at least two lines are exposed even for 1 us. Up to 3984 lines fit the normal frame of
  // 3986; beyond that the frame is the lines plus 2, and at 3396228 the high word at 0x4000 is 51.
  const uint32_t f0 = 3954 + 32;
  const struct {
    uint32_t us, s, f;
  } cases[] = {
      {10000, f0 - 340, f0},        // 340 lines
      {117277, f0 - 3983, f0},      // 3983 lines: the last below F0 - 2
      {117307, 2, 3986},            // 3984 lines
      {1, f0 - 2, f0},              // no line: 2
      {30, f0 - 2, f0},             // 1 line: 2
      {100000000, 2, 3396226 + 2},  // beyond 16 bits of frame length
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.us);
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    // The shutter has 12 bits, which is enough because S goes no higher than F0 - 2 = 3984. The
    // exact comparison shows that the program starts with the shutter itself, with no hold around
    // it.
    const WordPairs want = {Reg16(0x0207, uint8_t(c.s)),
                            Reg16(0x0208, uint8_t((c.s >> 8) & 0x0f)),
                            {0x4000, uint16_t(c.f >> 16)},
                            {0x5000, uint16_t(c.f)}};
    EXPECT_EQ(cam.Since(mark), want) << "no register hold";
  }
}

TEST(Garpo08, GainCodesLineLengthsAndBlackLevel) {
  Garpo<CGARPO08> cam(kGarpo08);
  // The code is 4096 * (1 - 100 / gain), cut to a whole number: gain 200 gives 2048 and gain 3000
  // gives 3959. A gain below 100 would come out negative and is held at 0. Two register pairs
  // receive the same code.
  for (const auto& [gain, code] : {std::pair{100, 0}, {3000, 3959}, {200, 2048}, {50, 0}}) {
    SCOPED_TRACE(gain);
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoGain(uint16_t(gain)), BRISOMATCAM_S_OK);
    const WordPairs want = {Reg16(0x0275, uint8_t(code)), Reg16(0x0276, uint8_t(code >> 8)),
                            Reg16(0x0277, uint8_t(code)), Reg16(0x0278, uint8_t(code >> 8))};
    EXPECT_EQ(cam.Since(mark), want);
  }
  // The level is given in units of the output depth, while the register keeps a 12-bit scale: 16
  // in 8-bit output is written as 16 * 16 = 0x0100, and 16 in 12-bit output stays 0x0010.
  for (const auto& [deep, level, low, high] : {std::tuple{false, 16, 0x00, 0x01}, {true, 16, 0x10, 0x00}}) {
    ASSERT_GE(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_PIXEL_FORMAT,
                                     deep ? BRISOMATCAM_PIXELFORMAT_RAW12 : BRISOMATCAM_PIXELFORMAT_RAW8),
              0);
    ASSERT_EQ(cam.Dev().bSetBlackLevel(uint16_t(level)), BRISOMATCAM_S_OK);
    EXPECT_EQ(Reg08(*cam.bridge, 0x024a), low) << deep;
    EXPECT_EQ(Reg08(*cam.bridge, 0x024b), high) << deep;
  }

  const struct {
    uint16_t pid;
    bool deep;
    uint8_t mode;
    uint16_t level, line;
  } speeds[] = {
      {kGarpo08Usb2, true, 0, 0, 32000}, {kGarpo08Usb2, false, 2, 1, 5974}, {kGarpo08Usb2, false, 4, 3, 584},
      {kGarpo08, false, 1, 0, 1060},     {kGarpo08, true, 2, 2, 792},       {kGarpo08, false, 3, 5, 396},
      {kGarpo08, false, 9, 0, 792},  // past the modes: the mode-4 column
  };
  for (const auto& c : speeds) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << std::dec << " mode " << int(c.mode) << " level "
                                      << c.level << (c.deep ? " deep" : ""));
    Garpo<CGARPO08> row(c.pid);
    ASSERT_GE(Brisomatcam_put_Option(row.h, BRISOMATCAM_OPTION_PIXEL_FORMAT,
                                     c.deep ? BRISOMATCAM_PIXELFORMAT_RAW12 : BRISOMATCAM_PIXELFORMAT_RAW8),
              0);
    row.Layer().resolutionIndex = c.mode;
    ASSERT_EQ(row.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    EXPECT_EQ(row.bridge->Bridge(0x8000), c.line);
    // The exposure is worked out from the device's own line length, so it has to equal the word
    // the bridge received; otherwise exposure times would be wrong while the picture looked
    // normal.
    EXPECT_EQ(row.Dev().GetLineLength(), c.line);
  }
}

TEST(Garpo08, ConversionGainByModeAndItsFailures) {
  Garpo<CGARPO08> cam(kGarpo08);
  const WordPairs only = {{0x0600, 1}};
  // Modes 0 and 1 send the bridge word and then the sensor's register list, while modes 2 to 4
  // send the word alone.
  WordPairs high = only;
  for (const RegPair& p : Garpo08GainList(true)) high.push_back(Reg16(p.reg, uint8_t(p.value)));
  for (uint8_t mode = 0; mode < 5; ++mode) {
    SCOPED_TRACE(int(mode));
    cam.Layer().resolutionIndex = mode;
    const size_t mark = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetConversionGain(1), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Since(mark), mode <= 1 ? high : only);
  }
  // A failing bridge word or list entry is the answer (mode 0).
  cam.Layer().resolutionIndex = 0;
  // Bank 5 stands for the list here: Reg16(0x050a, 0).first is the word that writes to that bank.
  // Each armed failure is spent on one write, so the call after the loop succeeds and leaves 0x84
  // in register 0x03de.
  for (const uint16_t word : {uint16_t(0x0600), Reg16(0x050a, 0).first}) {
    cam.bridge->FailWrite(word);
    EXPECT_LT(cam.Dev().bSetConversionGain(0), 0) << std::hex << word;
  }
  EXPECT_EQ(cam.Dev().bSetConversionGain(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(Reg08(*cam.bridge, 0x03de), 0x84);
}

TEST(Garpo08, ModeListsStartUpAndItsFailures) {
  for (unsigned m = 0; m < 5; ++m) {
    SCOPED_TRACE(m);
    // Modes 0 and 1 share the first value column, and modes 2, 3 and 4 use the columns 1, 2 and 3.
    // A row marked kGarpo08Absent has no entry in that mode's list, which is why modes 2 to 4 have
    // 51 entries and not 53.
    const unsigned column = m <= 1 ? 0 : m - 1;
    const std::span<const RegPair> list = Garpo08ModeList(m);
    ASSERT_EQ(list.size(), m <= 1 ? 53u : 51u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& a, auto& b) { return a.reg < b.reg; }));
    auto count = [&](uint16_t reg, int value) {
      return std::count_if(list.begin(), list.end(),
                           [&](const RegPair& p) { return p.reg == reg && p.value == value; });
    };
    for (const Garpo08ModeRow& r : kGarpo08ModeRows)
      if (r.value[column] != kGarpo08Absent) EXPECT_EQ(count(r.reg, r.value[column]), 1) << std::hex << r.reg;
    for (const RegPair& c : kGarpo08ModeCommon) EXPECT_EQ(count(c.reg, c.value), 1) << std::hex << c.reg;
  }
  EXPECT_EQ(Garpo08ModeList(1).data(), Garpo08ModeList(0).data());
  // Mode 8 is past the table and falls back to the list of mode 0.
  EXPECT_EQ(Garpo08ModeList(8).data(), Garpo08ModeList(0).data());

  Garpo<CGARPO08> cam(kGarpo08);
  size_t mark = cam.Mark();
  ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const WordPairs cmds = cam.Since(mark);
  WordPairs want;
  for (const RegPair& p : kGarpo08StartOne) want.push_back(Reg16(p.reg, uint8_t(p.value)));
  for (const RegPair& p : kGarpo08StartTwo) want.push_back(Reg16(p.reg, uint8_t(p.value)));
  want.emplace_back(0x2000, 0);
  for (const RegPair& p : Garpo08ModeList(0)) want.push_back(Reg16(p.reg, uint8_t(p.value)));
  ASSERT_GE(cmds.size(), want.size());
  EXPECT_EQ(WordPairs(cmds.begin(), cmds.begin() + std::ptrdiff_t(want.size())), want);
  // Then depth, conversion gain with its list, output, run state, frames, ISP, gamma off, in that order.
  const bool cg = cam.Layer().GetCG() != 0;
  WordPairs tail = {{0x0200, 0}, {0x0600, uint16_t(cg ? 1 : 0)}};
  for (const RegPair& p : Garpo08GainList(cg)) tail.push_back(Reg16(p.reg, uint8_t(p.value)));
  tail.insert(tail.end(), {{0x0800, 1}, Reg16(0x0200, 0x04), {0x0a00, 1}, {0xf400, 2}, {0xf600, 8}, {0xfa00, 0}});
  // Looks for the expected writes one after another, starting where the previous one was found.
  // Other writes may lie between them, but one that arrives too early is not accepted.
  auto next = cmds.begin() + std::ptrdiff_t(want.size());
  for (const auto& w : tail) {
    next = std::find(next, cmds.end(), w);
    ASSERT_NE(next, cmds.end()) << std::hex << w.first << " " << w.second;
  }
  EXPECT_EQ(DataOf(cmds, 0xf400), std::vector<uint16_t>{2});
  EXPECT_EQ(cmds.back(), (std::pair<uint16_t, uint16_t>{0xee00, 1}));
  EXPECT_EQ(cam.bridge->Bridge(0xfa00), 0) << "the bridge's gamma off";
  EXPECT_NE(cam.Dev().GetCaps() & CAM_CAP_HOST_TONE_TABLE, 0u);

  // The checked steps end the start-up with their failure; the others do not
  // stop it. A bank word serves a whole bank: its first write fails (list 1
  // for bank 2, list 2 for bank 4), or every one (bank 5: the mode list
  // goes on, the conversion-gain list ends the start-up).
  const struct {
    uint16_t word;
    bool sticky, ends;
  } steps[] = {
      {0x1002, false, true},  {0x1004, false, true},  {0x1005, true, true},   {0x2000, false, false},
      {0x0600, false, false}, {0xa600, false, false}, {0x0800, false, false},
  };
  for (const auto& c : steps) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.word);
    Garpo<CGARPO08> failing(kGarpo08);
    // Armed after the constructor has opened the device, so the open's own writes cannot use up a
    // failure meant for InitSensor.
    failing.bridge->FailWrite(c.word, c.sticky);
    mark = failing.Mark();
    const HRESULT hr = failing.Dev().InitSensor();
    const WordPairs sent = failing.Since(mark);
    if (c.ends) {
      EXPECT_LT(hr, 0);
      // A start-up that was broken off may not send the start-done word, as that would report a
      // sensor that is only partly set up as ready.
      EXPECT_TRUE(DataOf(sent, 0xee00).empty());
    } else {
      EXPECT_EQ(hr, BRISOMATCAM_S_OK);
      EXPECT_EQ(DataOf(sent, 0xee00), std::vector<uint16_t>{1});
    }
  }
}

TEST(Garpo08, StopAndStillSwitch) {
  Garpo<CGARPO08> cam(kGarpo08);
  size_t mark = cam.Mark();
  ASSERT_EQ(cam.Dev().HookStopStream(), BRISOMATCAM_S_OK);
  // The bridge gate shuts before the sensor register 0x0200 goes to 0x01, so the bridge no longer
  // passes data when the sensor stops.
  EXPECT_EQ(cam.Since(mark), (WordPairs{{0x0a00, 0}, Reg16(0x0200, 0x01)}));
  // The order 4, then 1, makes both steps real mode changes. Mode 1 selects 0 at 0x2000, like mode
  // 0, so that word alone does not tell the two modes apart; the layer's index does.
  for (const unsigned to : {4u, 1u}) {
    SCOPED_TRACE(to);
    mark = cam.Mark();
    ASSERT_EQ(cam.Dev().HookSwitchStillRes(to, 1, 0), BRISOMATCAM_S_OK);
    const WordPairs sent = cam.Since(mark);
    EXPECT_EQ(cam.Layer().resolutionIndex, to);
    // The whole switch has to lie between shutting and opening the gate, so that no frame of a
    // half-changed mode gets through.
    EXPECT_EQ(sent.front(), (std::pair<uint16_t, uint16_t>{0x0a00, 0}));
    EXPECT_EQ(sent.back(), (std::pair<uint16_t, uint16_t>{0x0a00, 1}));
    EXPECT_EQ(cam.bridge->Bridge(0x2000), to == 4 ? 4 : 0);
    EXPECT_EQ(Reg08(*cam.bridge, 0x0200), 0x04) << "running again";
    EXPECT_EQ(DataOf(sent, 0x0600).size(), 0u);
    EXPECT_EQ(DataOf(sent, 0x5000).size(), 0u) << "no exposure re-written";
    // Matches the conversion-gain rule above: the entry 0x03de = 0x84 is sent when the new mode is
    // 0 or 1 and is left out for the others, while the bridge word 0x0600 is not repeated in
    // either case.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Reg16(0x03de, 0x84)), to <= 1 ? 1 : 0);
  }
}

// The open reads no FPGA version (a failing read does not stop it); slot
// 172 reads it live.
TEST(Garpo08, FpgaVersionReadLiveNotAtOpen) {
  // The plain bench is used because the read failure has to be armed before the open. It is spent
  // on the first read of 0xfeff: had the open read that word, the first GetChipVersion below would
  // succeed and the test would fail.
  FamilyBBench<CGARPO08> cam(kGarpo08, usbsim::SimFamilyBConfig{.fpgaVersion = 0x0321});
  cam.bridge->FailRead(0xfeff);
  ASSERT_NE(cam.Open(), nullptr);
  EXPECT_EQ(cam.Dev().hrOpen, BRISOMATCAM_S_OK);
  uint16_t version = 0;
  EXPECT_LT(cam.Dev().GetChipVersion(&version), 0) << "the failing read comes at the slot";
  ASSERT_EQ(cam.Dev().GetChipVersion(&version), BRISOMATCAM_S_OK);
  EXPECT_EQ(version, 0x0321);
}

}  // namespace
}  // namespace bcam::unittest
