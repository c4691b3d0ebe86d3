// CNOXAL01 and CNOXAL02 against the simulated family-B bridge: the open with
// its chip-id poll, the start-up programs, exposure, gain, speed, window,
// depth, trigger and cooling programs as command words, and the differences
// between the two units.
#include <algorithm>
#include <string>

#include "foundation/log/log.h"
#include "models/chip_id_poll.h"
#include "models/family_b/noxal/cnoxal01_tables.h"
#include "models_usb/unit_bench.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

constexpr uint8_t kRaw12 = BRISOMATCAM_PIXELFORMAT_RAW12;

// Where `sub` starts as a contiguous run in `all` at or after `from`, or npos.
size_t Find(const WordPairs& all, const WordPairs& sub, size_t from = 0) {
  // An empty list is never found, so an expected run that came out empty fails the checks instead
  // of matching at 0. The `from` given must not be npos: npos + sub.size() wraps to a small number
  // and passes the loop test, so callers assert a found position before they search on from it.
  if (sub.empty() || all.size() < sub.size()) return std::string::npos;
  for (size_t i = from; i + sub.size() <= all.size(); ++i)
    if (std::equal(sub.begin(), sub.end(), all.begin() + std::ptrdiff_t(i))) return i;
  return std::string::npos;
}

// Joins the parts in order without gaps. Handed to Find, the result demands that the programs
// follow each other with no foreign word in between, which separate searches would not show.
WordPairs Cat(std::initializer_list<WordPairs> parts) {
  WordPairs out;
  for (const WordPairs& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The exposure list of a shutter S, frame length F and exposure word E.
WordPairs ExposureList(uint32_t s, uint32_t f, uint32_t e) {
  // The shutter goes out as three bytes, low byte first, between the two writes of register 0x34.
  // F and E follow after that, each as two words with the high half first: E = 419040 is 0x664e0
  // and becomes 0x0006, 0x64e0.
  return {BankPair(2, 0x34, 1),
          BankPair(4, 0x40, uint8_t(s)),
          BankPair(4, 0x41, uint8_t(s >> 8)),
          BankPair(4, 0x42, uint8_t(s >> 16)),
          BankPair(2, 0x34, 0),
          {0x4000, uint16_t(f >> 16)},
          {0x5000, uint16_t(f)},
          {0xec05, uint16_t(e >> 16)},
          {0xec06, uint16_t(e)}};
}

// The thirteen window pairs of a window.
WordPairs WindowList(uint16_t w, uint16_t h, uint16_t x, uint16_t y) {
  // The bank registers take a size 16 columns and 8 rows larger than the window, while 0xa200 and
  // 0xa400 take the window itself, the width in units of four. For 1600 x 1100: 1616 = 0x650 gives
  // 0x50, 0x06; 1108 = 0x454 gives 0x54, 0x04; then 400 and 1100.
  const uint16_t wp = uint16_t(w + 16), hp = uint16_t(h + 8);
  return {BankPair(3, 0x04, 0x03),
          BankPair(3, 0x20, uint8_t(x)),
          BankPair(3, 0x21, uint8_t((x >> 8) & 0x1f)),
          BankPair(3, 0x22, uint8_t(y)),
          BankPair(3, 0x23, uint8_t((y >> 8) & 0x0f)),
          BankPair(3, 0x24, uint8_t(wp)),
          BankPair(3, 0x25, uint8_t((wp >> 8) & 0x1f)),
          BankPair(3, 0x26, uint8_t(hp)),
          BankPair(3, 0x27, uint8_t((hp >> 8) & 0x0f)),
          {0xa200, uint16_t(w / 4)},
          {0xa400, h},
          {0xa600, 2},
          {0xa800, 0x23}};
}

TEST(NoxalOpen, ChipIdPollThenFpgaVersion) {
  struct Case {
    uint32_t misses;
    bool never;
    HRESULT hr;
    uint32_t idReads;  // two per poll
    size_t mismatchLines;
  } cases[] = {
      {0, false, BRISOMATCAM_S_OK, 2, 0},
      {2, false, BRISOMATCAM_S_OK, 6, 2},
      {0, true, kChipIdFailed, 0, 0},  // reads: as many as fit in 2 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.misses);
    // Must exist before Open, since the lines counted below are written while the device opens.
    test::LogCapture log;
    NoxalSim sim(kNoxal01,
                 usbsim::SimFamilyBConfig{.idMisses = c.misses, .neverIdentifies = c.never, .fpgaVersion = 0x0105});
    const int64_t t0 = sim.pump.NowMs();
    // The handle must exist even when the chip never identifies itself; the failure is carried by
    // hrOpen, and the later start of the stream returns that same code.
    ASSERT_NE(sim.Open(), nullptr);
    const int64_t took = sim.pump.NowMs() - t0;
    EXPECT_EQ(sim.Dev().hrOpen, c.hr);
    const std::vector<std::string> lines = log.Lines();
    const auto count = [&](const std::string& text) {
      return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; }));
    };
    // Each poll reads the id twice, so in the endless case half the reads is the number of misses,
    // and each miss must have left its line. The table's zeros for that case are not compared.
    EXPECT_EQ(count("OpenUSB: chipid mismatch, chipid = 0x1234, id = 0x432a"),
              c.never ? sim.bridge->IdReads() / 2 : c.mismatchLines);
    if (c.never) {
      EXPECT_EQ(count("OpenUSB: chipid timeout, chipid = 0x1234, id = 0x432a"), 1u);
      EXPECT_GE(took, 2000);
      // 130 is one poll's 100 ms wait and the 30 ms after its miss, for a poll begun just before
      // the 2000 ms limit; the last 50 is tolerance.
      EXPECT_LE(took, 2000 + 130 + 50);  // the start ends within its bound
      EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                    sim.h, [](unsigned, void*) {}, nullptr),
                c.hr);
      continue;
    }
    EXPECT_EQ(sim.bridge->IdReads(), c.idReads);
    // 100 ms before each poll, 30 more after each miss.
    EXPECT_GE(took, int64_t(100 * (c.misses + 1) + 30 * c.misses));
    uint16_t version = 0;
    EXPECT_EQ(sim.Dev().GetChipVersion(&version), BRISOMATCAM_S_OK);
    EXPECT_EQ(version, 0x0105);
  }
}

TEST(NoxalOpen, CapabilityBitFollowsTheFpgaVersion) {
  struct Case {
    uint16_t fpga;
    uint64_t bit;
  } cases[] = {{0x0101, 0}, {0x0102, 0x1}, {0x0200, 0x1}};
  for (const Case& c : cases) {
    NoxalSim sim(kNoxal02, usbsim::SimFamilyBConfig{.fpgaVersion = c.fpga});
    ASSERT_NE(sim.Open(), nullptr);
    EXPECT_EQ(sim.Dev().GetCaps() & 0x1, c.bit) << c.fpga;
    // Set after the open and read by the next GetCaps. The black balance bit is expected with each
    // FPGA version of the table, 0x0101 included, so it does not depend on bit 0.
    sim.Dev().deviceVersion = 56;
    EXPECT_NE(sim.Dev().GetCaps() & CAM_CAP_BLACK_BALANCE_RECT, 0u);
  }
}

// googletest builds a new fixture for each test, so fields set by hand, such as lineLength, and
// armed write failures do not reach the next one. If the open fails, the ASSERT in SetUp keeps the
// test body from running.
class NoxalUnit : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(sim.Open(), nullptr); }
  NoxalSim sim;
};

TEST(NoxalStart, ProgramsInOrderAndTheEndDiffersBetweenTheUnits) {
  struct Case {
    const NoxalModel* model;
    bool trigger;
    WordPairs tail;  // after the last exposure list
  } cases[] = {
      {&kNoxal01, false, {{0x0a00, 0}, {0x0a00, 0xffff}, {0xee00, 1}}},
      {&kNoxal01, true, {{0x0a00, 0}, {0x0a00, 0xffff}, {0x0a00, 0}, {0x0a00, 0}, {0xee00, 1}}},
      {&kNoxal02, false, {{0x0a00, 0}, {0x0a00, 0xffff}, {0xee00, 1}}},
      {&kNoxal02, true, {{0xee00, 1}}},
  };
  // The tail is compared over its own length. For NOXAL02 in trigger mode this checks just the
  // closing 0xee00, whereas NOXAL01 must show the gate opened and then the two zero writes of its
  // trigger mode before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model->name << (c.trigger ? " trigger" : " video"));
    NoxalSim sim(*c.model);
    ASSERT_NE(sim.Open(), nullptr);
    sim.Dev().triggerMode = c.trigger ? 1 : 0;
    for (int run = 0; run < 2; ++run) {  // every start runs the whole program
      const size_t from = sim.Mark();
      ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
      const WordPairs all = sim.Since(from);
      // Read from the layer, not fixed here, because the start writes the conversion gain that is
      // currently selected.
      const uint16_t cg = sim.Layer().GetCG();
      const WordPairs head = Cat({Written(kNoxalTableA),
                                  Written(kNoxalTableB),
                                  {{0x0200, 0}},
                                  Written(kNoxalTableC),
                                  {BankPair(7, 0x10, cg)},
                                  Written(kNoxalTableD),
                                  WindowList(1600, 1100, 0, 0)});
      ASSERT_EQ(Find(all, head), 0u);
      EXPECT_EQ(all.front(), BankPair(4, 0x00, 0x05));
      // The search begins behind the head, so rows of table E that also occur earlier cannot
      // match, and other words may stand between the window list and table E.
      const size_t e = Find(all, Written(kNoxalTableE), head.size());
      ASSERT_NE(e, std::string::npos);
      // Then the 1000 us exposure: (995 x 20 + L / 2) / L lines.
      const uint32_t l = sim.Dev().lineLength;
      // 995 is the exposure less the 5 us offset, and L / 2 rounds to the nearest line. With L =
      // 360 this is 20080 / 360 = 55 lines, so the shutter is 1176 - 55 = 1121.
      const uint32_t lines = (19900 + l / 2) / l;
      const WordPairs expo = ExposureList(1176 - lines, 1176, 19900);
      // Equality with the end of table E, not just a hit, proves that the exposure list follows it
      // directly.
      EXPECT_EQ(Find(all, expo, e), e + Written(kNoxalTableE).size());
      const WordPairs tail(all.end() - std::ptrdiff_t(c.tail.size()), all.end());
      EXPECT_EQ(tail, c.tail);
      EXPECT_EQ(sim.bridge->BankReg(2, 0x00), 0);  // out of standby
    }
  }
}

TEST(NoxalStart, AFailingTableEndsTheStartWithItsResult) {
  struct Case {
    uint16_t word;  // the first write of this word fails
    bool ends;      // the start fails (else it goes on)
  } cases[] = {
      {0x1004, true},   // table A's first row
      {0x0200, false},  // the depth command is not checked
      {0x1003, false},  // the window's failure ends its list only
      {0x2000, true},   // table E
      {0xee00, true},   // the last command is the result
  };
  for (const Case& c : cases) {
    NoxalSim sim(kNoxal01);
    ASSERT_NE(sim.Open(), nullptr);
    // Armed after the open, so that the failure meets a write of the start. Each case has its own
    // simulator, and a failure that was not used up goes away with it.
    sim.bridge->FailWrite(c.word);
    const size_t from = sim.Mark();
    const HRESULT hr = sim.Dev().InitSensor();
    EXPECT_EQ(hr < 0, c.ends) << std::hex << c.word;
    // The trace records the failing write too, hence one entry and not none.
    if (c.word == 0x1004) EXPECT_EQ(sim.Since(from).size(), 1u);  // nothing after the failing write
  }
}

TEST_F(NoxalUnit, ExposureProgramAroundTheMarginAndAtTheEnds) {
  // Line length and frame height are fixed by hand so that the numbers in the table do not depend
  // on the speed chosen at the open.
  sim.Dev().lineLength = 360;
  sim.Dev().frameHeight = 1100;
  struct Case {
    uint32_t us;
    WordPairs want;
  } cases[] = {
      {20957, ExposureList(12, 1176, 419040)},  // 1164 lines = F0 - m
      {20939, ExposureList(13, 1176, 418680)},  // 1163 lines
      {3, ExposureList(1175, 1176, 0)},         // below the 5 us offset: no wrap
      {5, ExposureList(1175, 1176, 0)},
      {0xFFFFFFFFu, ExposureList(12, uint32_t((uint64_t(0xFFFFFFFAu) * 20 + 180) / 360 + 12), 0xFFFFFFFFu)},
  };
  for (const Case& c : cases) {
    const size_t from = sim.Mark();
    EXPECT_EQ(sim.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(from), c.want) << c.us;
  }
  // A line length of 0 counts one line.
  sim.Dev().lineLength = 0;
  // The length is a divisor in the line count, so zero needs its own path. The shutter moves by
  // one line, to 1175, while the exposure word is still 995 x 20 = 19900.
  const size_t from = sim.Mark();
  EXPECT_EQ(sim.Dev().bSetExpoTime(1000), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Since(from), ExposureList(1175, 1176, 19900));
}

TEST_F(NoxalUnit, GainInTenthsOfADecibelInsideTheHold) {
  struct Case {
    uint16_t gain;
    uint16_t v;
  } cases[] = {{100, 0}, {200, 60}, {5000, 339}, {1000, 200}};
  for (const Case& c : cases) {
    const size_t from = sim.Mark();
    EXPECT_EQ(sim.Dev().bSetExpoGain(c.gain), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(from), (WordPairs{BankPair(2, 0x34, 1), BankPair(7, 0x14, uint8_t(c.v)),
                                          BankPair(7, 0x15, uint8_t((c.v >> 8) & 1)), BankPair(2, 0x34, 0)}))
        << c.gain;
  }
}

TEST(NoxalSpeed, LineLengthsOfFastAndSlowRows) {
  struct Case {
    const NoxalModel* model;
    bool deep;
    uint32_t lines[4];  // speed levels 0 .. 3
  } cases[] = {
      {&kNoxal01, false, {360, 240, 180, 2000}},
      {&kNoxal01, true, {360, 240, 180, 2000}},  // fast rows are not doubled
      {&kNoxal02, false, {1040, 720, 520, 2000}},
      {&kNoxal01Usb2, false, {1800, 1200, 900, 2000}},
      {&kNoxal01Usb2, true, {3600, 2400, 1800, 4000}},
      {&kNoxal02Usb2, true, {3600, 2400, 1800, 4000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model->name << (c.deep ? " deep" : ""));
    NoxalSim sim(*c.model);
    ASSERT_NE(sim.Open(), nullptr);
    // Set straight on the layer, without bSetHighDepth, so no depth program runs; bSetSpeed must
    // look at the format itself when it picks the line length.
    if (c.deep) sim.Layer().pixelFormat = kRaw12;
    for (uint16_t level = 0; level < 4; ++level) {
      const size_t from = sim.Mark();
      sim.Dev().bSetSpeed(level);
      EXPECT_EQ(sim.Dev().GetLineLength(), c.lines[level]) << level;
      const WordPairs w = sim.Since(from);
      ASSERT_FALSE(w.empty());
      EXPECT_EQ(w.front(), (std::pair<uint16_t, uint16_t>{0x8000, uint16_t(c.lines[level])}));
      // The exposure is counted in lines, so a new line length makes the old shutter wrong and the
      // nine exposure words must be sent again after it.
      EXPECT_EQ(w.size(), 1u + 9u);  // the line length, then the exposure for it
    }
  }
}

TEST_F(NoxalUnit, RegionAdjustAndWindow) {
  struct Case {
    CamRect in, out;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 1600, 1100}},
      {{1590, 10, 1600, 20}, {1536, 8, 1600, 72}},
      {{3, 5, 70, 9}, {0, 4, 72, 68}},
      {{0, 100, 0, 300}, {0, 100, 64, 300}},  // left and right both 0
      {{1500, 1050, 1599, 1099}, {1496, 1036, 1600, 1100}},
      {{-5, -7, 30, 30}, {0, -4, 64, 60}},
  };
  for (const Case& c : cases) {
    CamRect out{};
    sim.Dev().bAdjustRoi(&out, &c.in);
    EXPECT_EQ(out, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }

  struct Window {
    CamRect rect;
    bool deep;
    uint16_t w, h, x, y;
    // In these cases the low byte of `blocks` is the number of whole 512-byte pieces in a row and
    // the high byte the rest in units of 8: 1600 = 3 x 512 + 64 gives 0x0803. `total` counts the
    // started pieces over all rows, here 4 x 1100; in 16-bit samples a row has 3200 bytes and 7
    // pieces.
    uint16_t blocks, total;
  } windows[] = {
      {{0, 0, 0, 0}, false, 1600, 1100, 0, 0, 0x0803, 4 * 1100},
      {{0, 0, 0, 0}, true, 1600, 1100, 0, 0, 0x1006, 7 * 1100},
      {{520, 300, 1032, 556}, false, 512, 256, 520, 300, 0x0001, 256},
  };
  for (const Window& c : windows) {
    sim.Layer().pixelFormat = c.deep ? kRaw12 : BRISOMATCAM_PIXELFORMAT_RAW8;
    const size_t from = sim.Mark();
    EXPECT_EQ(sim.Dev().ApplySensorRoi(c.rect), BRISOMATCAM_S_OK);
    const WordPairs all = sim.Since(from);
    EXPECT_EQ(Find(all, WindowList(c.w, c.h, c.x, c.y)), 0u);
    // These four words must be the last ones written, so the block counts are loaded after the
    // window they belong to.
    EXPECT_EQ(Find(all, {{0xb200, 1}, {0x5c00, c.blocks}, {0x5e00, c.total}, {0xb200, 0}}), all.size() - 4);
    EXPECT_EQ(sim.bridge->WindowSize(), (std::pair<uint32_t, uint32_t>{c.w, c.h}));
    EXPECT_EQ(sim.Dev().frameHeight, c.h);
  }
  // A rectangle with no area reaches nothing.
  const size_t from = sim.Mark();
  EXPECT_EQ(sim.Dev().ApplySensorRoi(CamRect{100, 100, 100, 200}), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(sim.Since(from).empty());
}

TEST_F(NoxalUnit, DepthTriggerRealtimeAndConversionGain) {
  sim.Dev().SetWindow(800, 600, 16, 8);
  sim.Layer().pixelFormat = kRaw12;
  size_t from = sim.Mark();
  // The stream reset is a USB request and not a command word, so it does not show in Since. The
  // count taken here keeps requests from the open out of the search below.
  size_t requests = sim.fw->Requests().size();
  sim.Dev().bSetHighDepth(1);
  WordPairs all = sim.Since(from);
  EXPECT_EQ(Find(all, {{0x0a00, 0}, {0xb200, 1}, {0x0200, 1}}), 0u);
  EXPECT_NE(Find(all, WindowList(800, 600, 16, 8)), std::string::npos);
  // The gate opens again as the very last step, after the depth, the window and the closing
  // 0xb200, so no frame starts under a half-changed format.
  EXPECT_EQ(Find(all, {{0xb200, 0}, {0x0a00, 0xffff}}), all.size() - 2);
  const std::vector<usbsim::SimRequest> req = sim.fw->Requests();
  EXPECT_TRUE(std::any_of(req.begin() + std::ptrdiff_t(requests), req.end(),
                          [](const usbsim::SimRequest& r) { return r.request == 0x2a; }));  // stream reset

  struct Trigger {
    uint8_t mode;
    WordPairs gate;
  } triggers[] = {{1, {{0x0a00, 0}, {0x0a00, 0}}}, {0, {{0x0a00, 0}, {0x0a00, 0xffff}}}};
  for (const Trigger& t : triggers) {
    sim.Dev().triggerMode = t.mode;
    from = sim.Mark();
    // The argument is 0 in both cases; what the gate gets follows the triggerMode field.
    sim.Dev().bSetTrigger(0);
    EXPECT_EQ(sim.Since(from), t.gate) << int(t.mode);
  }
  from = sim.Mark();
  EXPECT_EQ(sim.Dev().bSoftTrigger(3), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().bSetRealtime(1), BRISOMATCAM_S_OK);
  // A software trigger closes the gate and then writes the frame count into the same word, where
  // 0xffff means free running.
  EXPECT_EQ(sim.Since(from), (WordPairs{{0x0a00, 0}, {0x0a00, 3}, {0xb600, 0x01}}));
  sim.bridge->FailWrite(0x0a00);
  EXPECT_LT(sim.Dev().bSoftTrigger(3), 0);

  from = sim.Mark();
  EXPECT_EQ(sim.Dev().bSetConversionGain(1), BRISOMATCAM_S_OK);
  all = sim.Since(from);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), BankPair(7, 0x10, 1));
  // 0x1007 is the word through which bank 7 is written, as 0x1004 is for bank 4, so this fails the
  // gain switch itself.
  sim.bridge->FailWrite(0x1007);
  EXPECT_LT(sim.Dev().bSetConversionGain(0), 0);  // a lost switch is not reported as done
}

TEST_F(NoxalUnit, CoolerOnAndOffSequences) {
  struct Case {
    uint8_t on;
    uint16_t failing;  // 0: none
    WordPairs want;
    uint8_t mode;
  } cases[] = {
      {1, 0, {{0x2700, 0}, {0xb000, 0}, {0xd000, 0}, {0xa000, 0x30}, {0x2700, 1}}, 1},
      {0, 0, {{0x2700, 0}, {0xf000, 0}}, 0},
      {1, 0xd000, {{0x2700, 0}, {0xb000, 0}, {0xd000, 0}, {0x2700, 1}}, 1},  // the table ends; still S_OK
      {0, 0xf000, {{0x2700, 0}, {0xf000, 0}}, 0},
  };
  // A failing step ends the rest of the cooler's table, here 0xa000, but the final enable 0x2700
  // is still sent and sensorMode still takes the requested state.
  for (const Case& c : cases) {
    test::LogCapture log;
    if (c.failing != 0) sim.bridge->FailWrite(c.failing, true);
    const size_t from = sim.Mark();
    EXPECT_EQ(sim.Dev().bSetTecEnable(c.on), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(from), c.want) << int(c.on) << " " << c.failing;
    EXPECT_EQ(sim.Dev().sensorMode, c.mode);
    // S_OK whatever the cooler did, but a failure leaves its line.
    const std::vector<std::string> lines = log.Lines();
    // Lines are matched by this prefix alone, which leaves the result code after 0x open.
    const std::string mark = std::string("bSetTecEnable: ") + (c.on ? "on" : "off") + ", hr = 0x";
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(mark, 0) == 0; }),
              c.failing != 0);
    sim.bridge->FailWrite(c.failing, false);
    // Without this the failure left armed for 0xf000 would hit the stop sequence at the end of the
    // test, which writes that word again. It runs before the next mark, so it is not in any
    // compared trace.
    if (c.failing != 0) sim.Dev().Command(c.failing, 0);  // uses up the failure
  }
  size_t from = sim.Mark();
  EXPECT_EQ(sim.Dev().bSetTecTarget(-50), BRISOMATCAM_S_OK);
  // The target is sent as a 16-bit two's complement number: 65536 - 50 = 65486 = 0xffce.
  EXPECT_EQ(sim.Since(from), (WordPairs{{0x2600, 0xffce}}));
  from = sim.Mark();
  sim.Dev().HookStopStream();
  // Stopping the stream closes the gate first and then shuts the cooler down, with 0xe000 between
  // the two words that a plain switch-off sends.
  EXPECT_EQ(sim.Since(from), (WordPairs{{0x0a00, 0}, {0x2700, 0}, {0xe000, 0}, {0xf000, 0}}));
  EXPECT_EQ(sim.Dev().sensorMode, 0);
}

}  // namespace
}  // namespace bcam::unittest
