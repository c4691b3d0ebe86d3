// CNOXAL01V4, CNOXAL02V4, CNOXAL03 and CNOXAL03V4 on the unit bench: the
// start-up tables the engine derives from the sensors' own tables, the V4
// bulk with its sleep triples (data to the device, no wait on the host),
// the frame layout, bandwidth and exposure programs, the modes of the
// 3200 x 2200 sensor (the still switch, the binned crop, the frame rules),
// the loop-trigger branches from FPGA 0x040b on, and what a failure or a
// degenerate request gives.
#include <algorithm>

#include "models/family_b/noxal/cnoxal01_tables.h"
#include "models/family_b/noxal/cnoxal01v4.h"
#include "models/family_b/noxal/cnoxal03.h"
#include "models/family_b/noxal/cnoxal03v4.h"
#include "models/family_b/noxal/noxal_programs.h"
#include "models/family_b/sony_command_port.h"
#include "models_usb/unit_bench.h"
#include "port/clock.h"

namespace bcam::unittest {
namespace {

constexpr uint16_t kNox01V4 = 0x14F3, kNox01V4Usb2 = 0x14F4, kNox02V4 = 0x14F1, kNox03 = 0x1247, kNox03V4 = 0x13E6;

bool SamePair(const RegPair& a, const RegPair& b) { return a.reg == b.reg && a.value == b.value; }
bool Has(std::span<const RegPair> t, RegPair p) {
  return std::any_of(t.begin(), t.end(), [&](const RegPair& q) { return SamePair(p, q); });
}
std::vector<RegPair> Vec(std::span<const RegPair> t) { return {t.begin(), t.end()}; }
bool Equal(std::span<const RegPair> a, std::span<const RegPair> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SamePair);
}
std::vector<RegPair> Drop(std::span<const RegPair> t, RegPair p) {
  std::vector<RegPair> out;
  for (const RegPair& q : t)
    if (!SamePair(p, q)) out.push_back(q);
  return out;
}

// The entries of the bulk triples from write `from` on.
std::vector<usbsim::SimBridgeWrite> Triples(const usbsim::SimFamilyB& bridge, size_t from) {
  std::vector<usbsim::SimBridgeWrite> out;
  for (const usbsim::SimBridgeWrite& w : bridge.Writes(from))
    if (w.request == 0x22) out.push_back(w);
  return out;
}
// The triples a pair program goes out as on the V4 bridge.
std::vector<usbsim::SimBridgeWrite> AsTriples(std::span<const RegPair> t) {
  std::vector<usbsim::SimBridgeWrite> out;
  for (const RegPair& p : t)
    out.push_back(p.reg == kSleepReg ? usbsim::SimBridgeWrite{0x22, 0xffff, 0xffff, p.value}
                                     : usbsim::SimBridgeWrite{0x22, 0x02ba, p.reg, p.value});
  return out;
}
uint32_t Bank24(const usbsim::SimFamilyB& b, uint8_t bank, uint8_t reg) {
  return b.BankReg(bank, reg) | b.BankReg(bank, uint8_t(reg + 1)) << 8 |
         uint32_t(b.BankReg(bank, uint8_t(reg + 2))) << 16;
}

TEST(NoxalTables, EachDerivedTableFollowsItsRule) {
  const NoxalTables& t = NoxalDerivedTables();
  // Table A3: 153 bank writes in A's banks by ascending register, then 5 ms.
  ASSERT_EQ(kNoxalTableA3.size(), 154u);
  EXPECT_TRUE(SamePair(kNoxalTableA3.front(), Bank(0x04, 0x00, 0x05)));
  EXPECT_TRUE(SamePair(kNoxalTableA3.back(), {kSleepReg, 5}));
  EXPECT_TRUE(Has(kNoxalTableA3, Bank(0x04, 0x30, 0x21)));
  std::vector<uint16_t> banksOfA;
  for (const RegPair& p : kNoxalTableA)
    if (p.reg != kSleepReg) banksOfA.push_back(p.reg);
  for (size_t i = 0; i + 1 < kNoxalTableA3.size(); ++i) {
    const RegPair& p = kNoxalTableA3[i];
    EXPECT_NE(std::find(banksOfA.begin(), banksOfA.end(), p.reg), banksOfA.end()) << i;
    if (i > 0) EXPECT_GT(p.value >> 8, kNoxalTableA3[i - 1].value >> 8) << i;
  }
  struct Rule {
    const char* name;
    std::span<const RegPair> got;
    std::vector<RegPair> want;
  };
  std::vector<RegPair> c3 = Vec(kNoxalTableC);
  c3[4] = Bank(0x06, 0x44, 0x01);
  c3[5] = Bank(0x06, 0x45, 0x01);
  std::vector<RegPair> c02 = Vec(kNoxalTableC), c3v4 = c3;
  c02[8] = c3v4[8] = Bank(0x07, 0xc0, 0x10);
  const std::vector<RegPair> eBanks = Vec(kNoxalTableE.first(4));
  auto plus = [](std::vector<RegPair> v, std::initializer_list<RegPair> more) {
    v.insert(v.end(), more);
    return v;
  };
  std::vector<RegPair> a3v4 = {{kSleepReg, 10}};
  const std::vector<RegPair> a3 = Drop(kNoxalTableA3, Bank(0x04, 0x30, 0x21));
  a3v4.insert(a3v4.end(), a3.begin(), a3.end());
  const Rule rules[] = {
      {"A'", t.aV4, Drop(kNoxalTableA, Bank(0x04, 0x30, 0x31))},
      {"B'", t.bV4, Vec(kNoxalTableB)},
      {"C' of CNOXAL01V4", t.c01V4, Vec(kNoxalTableC.first(8))},
      {"C' of CNOXAL02V4", t.c02V4, c02},
      {"D'", t.dV4, plus(Vec(kNoxalTableD), {{0x0400, 0}})},
      {"E'", t.eV4, plus(eBanks, {{kSleepReg, 25}})},
      {"C3", t.c3, c3},
      {"E3", t.e3, plus(eBanks, {{kSleepReg, 10}})},
      {"A3'", t.a3V4, a3v4},
      {"C3'", t.c3V4, c3v4},
      {"E3'", t.e3V4, eBanks},
  };
  for (const Rule& r : rules) EXPECT_TRUE(Equal(r.got, r.want)) << r.name;
  EXPECT_EQ(t.aV4.size(), 165u);  // 164 bank writes and the sleep
  EXPECT_EQ(t.a3V4.size(), 154u);
  EXPECT_FALSE(Has(t.aV4, Bank(0x04, 0x30, 0x31)));
}

TEST(NoxalOpenRevisions, IdPollVersionByteAndFpgaWord) {
  struct Case {
    uint16_t pid;
    int64_t perMissMs;  // what each wrong id adds to the open
    uint16_t fpga;      // the version the unit answers (0: read when asked, not at open)
    uint8_t versionByte;
  } cases[] = {
      {kNox01V4, 100, 0x040b, 7},  // polled again at once: only the poll's own 100 ms
      {kNox03V4, 100, 0x040b, 7},
      {kNox03, 130, 0, 0},  // the plain bridge waits 30 ms more after a miss; no version byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    int64_t took[2] = {};
    for (const uint32_t misses : {0u, 3u}) {
      FamilyBBench<FamilyBDevice> cam(
          c.pid, usbsim::SimFamilyBConfig{.idMisses = misses, .fpgaVersion = 0x040b, .versionByte = 7});
      const int64_t before = port::NowMs();
      ASSERT_NE(cam.Open(), nullptr);
      took[misses != 0] = port::NowMs() - before;
      EXPECT_EQ(cam.Dev().hrOpen, BRISOMATCAM_S_OK);
      EXPECT_EQ(cam.bridge->IdReads(), 2 * (misses + 1));
      EXPECT_EQ(cam.Dev().deviceVersion, c.versionByte);
      EXPECT_EQ(cam.Dev().chipVersion, c.fpga);
    }
    // The id reads themselves take a few ms of the bench's clock (below
    // the plain bridge's further 30 ms), and the pumped clock may give either
    // open a millisecond or two more.
    EXPECT_GE(took[1] - took[0], 3 * c.perMissMs - 4);
    EXPECT_LT(took[1] - took[0], 3 * (c.perMissMs + 25));
  }
}

TEST(NoxalV4, StartUpBulksCarryTheSleepTriplesAndTheHostDoesNotWait) {
  FamilyBOpened<CNOXAL02V4> cam(kNox02V4);
  const NoxalTables& t = NoxalDerivedTables();
  // Each sleep pair reaches the device as {0xffff, 0xffff, n}; the host's clock does not move.
  for (const std::vector<RegPair>* table : {&t.aV4, &t.bV4, &t.eV4}) {
    const size_t from = cam.Mark();
    uint32_t sleeps = 0;
    for (const RegPair& p : *table)
      if (p.reg == kSleepReg) sleeps += p.value;
    const int64_t before = port::NowMs();
    ASSERT_EQ(cam.Dev().Bulk(*table), BRISOMATCAM_S_OK);
    EXPECT_LT(port::NowMs() - before, int64_t(sleeps));
    EXPECT_EQ(Triples(*cam.bridge, from), AsTriples(*table));
  }
  // The plain bridge waits on the host instead.
  const int64_t before = port::NowMs();
  ASSERT_EQ(SendNoxalProgram(cam.Dev(), NoxalBridge::Pairs, t.e3), BRISOMATCAM_S_OK);
  EXPECT_GE(port::NowMs() - before, 10);

  // The whole start-up: A', B', C' with the black level of CNOXAL02V4,
  // D', the window, E', then the image processor and the start word.
  const size_t from = cam.Mark();
  ASSERT_EQ(cam.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const std::vector<usbsim::SimBridgeWrite> all = cam.bridge->Writes(from);
  auto at = [&](const std::vector<usbsim::SimBridgeWrite>& run) {
    return std::search(all.begin(), all.end(), run.begin(), run.end()) - all.begin();
  };
  const auto a = at(AsTriples(t.aV4)), c = at(AsTriples(t.c02V4)), e = at(AsTriples(t.eV4));
  EXPECT_LT(a, c);
  EXPECT_LT(c, e);
  EXPECT_LT(e, std::ptrdiff_t(all.size()));
  EXPECT_EQ(all.back().word, 0xee00);
}

TEST(NoxalV4, AStepThatEndsTheStartLeavesTheRestUnsent) {
  struct Case {
    uint16_t pid;
    uint16_t word;  // its first write fails
    bool ends;
  } cases[] = {
      {kNox01V4, 0x0200, true},   // the depth word
      {kNox01V4, 0x0400, false},  // D' is not checked
      {kNox03V4, 0x0200, true},
      {kNox03V4, 0xee00, true},  // the closing bulk is the result
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.pid << " " << c.word);
    FamilyBOpened<CNoxalV4Sensor> cam(c.pid);
    cam.bridge->FailWrite(c.word);
    const size_t from = cam.Mark();
    EXPECT_EQ(cam.Dev().InitSensor() < 0, c.ends);
    const std::vector<usbsim::SimBridgeWrite> sent = cam.bridge->Writes(from);
    const bool started = std::any_of(sent.begin(), sent.end(), [](const auto& w) { return w.word == 0xee00; });
    EXPECT_EQ(started, !c.ends);
  }
}

TEST(NoxalV4, FrameLayoutBandwidthAndFrameRates) {
  FamilyBOpened<CNOXAL01V4> cam(kNox01V4);
  ASSERT_GE(cam.SetDeep(0), 0);
  ASSERT_EQ(cam.Dev().SetWindow(1600, 1100, 0, 0), BRISOMATCAM_S_OK);
  // 1,760,000 samples: slots of 1,764,096 bytes, 289 of them; q = 110,004.
  const std::pair<uint16_t, uint16_t> words[] = {
      {0xb600, 289},
      {0xb800, 0xeb00},
      {0xba00, 1764096 >> 16},
      {0xbc00, uint16_t(289u * 1764096u)},
      {0xbe00, uint16_t((289u * 1764096u) >> 16)},
      {0x5a00, 0x3400},
      {0x5c00, 1718},
      {0x5e00, 0},
  };
  for (const auto& [w, v] : words) EXPECT_EQ(cam.bridge->Bridge(w), v) << std::hex << w;

  struct Case {
    uint16_t pid;
    uint32_t deep;
    uint8_t percent;
    uint32_t line;
  } cases[] = {{kNox01V4, 0, 100, 436}, {kNox01V4, 0, 33, 1322}, {kNox01V4Usb2, 1, 1, 0xfffe}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.percent));
    FamilyBOpened<CNOXAL01V4> unit(c.pid);
    ASSERT_GE(unit.SetDeep(c.deep), 0);
    ASSERT_EQ(unit.Dev().bSetBandwidth(c.percent, 0), BRISOMATCAM_S_OK);
    EXPECT_EQ(unit.Dev().GetLineLength(), c.line);
    EXPECT_EQ(unit.bridge->Bridge(0x0700), c.line);
    EXPECT_EQ(unit.Dev().GetMinFrameRate(), 1u);
  }
  ASSERT_EQ(cam.Dev().bSetBandwidth(100, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Dev().GetMaxFrameRate(), 500000000u / (1176u * 436u));
  // The line-length word's failure is the answer now.
  cam.bridge->FailWrite(0x0700);
  EXPECT_LT(cam.Dev().bSetBandwidth(50, 0), 0);
}

TEST(NoxalV4, ExposureProgramOfEighteenTriples) {
  FamilyBOpened<CNOXAL01V4> cam(kNox01V4);
  ASSERT_GE(cam.SetDeep(0), 0);
  ASSERT_EQ(cam.Dev().SetWindow(1600, 1100, 0, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Dev().bSetBandwidth(100, 0), BRISOMATCAM_S_OK);  // L = 436, F0min = 1176
  struct Case {
    uint32_t precise, us;
    uint32_t lines, f, s;
  } cases[] = {
      {0, 10000, 1146, 1176, 30},         // no precise rate: the shortest frame
      {10, 10000, 1146, 114678, 113532},  // 1 frame per second: 500,000,000 / 4360
      {0, 1000000, 114678, 114694, 16},   // longer than the frame
      {0, 3, 1, 1176, 1175},              // below the offset: the offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.us);
    cam.Layer().preciseFrameRateValue = c.precise;
    const size_t from = cam.Mark();
    ASSERT_EQ(cam.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(Triples(*cam.bridge, from).size(), 18u);
    const usbsim::SimFamilyB& b = *cam.bridge;
    EXPECT_EQ(Bank24(b, 4, 0x40), c.s);
    EXPECT_EQ(uint32_t(b.Bridge(0x0500)) << 16 | b.Bridge(0x0600), c.f);
    EXPECT_EQ(uint32_t(b.Bridge(0xec30)) << 16 | b.Bridge(0xec31), 436 * c.s);
    const uint64_t ticks = uint64_t(c.us > 5 ? c.us - 5 : 0) * 50;
    EXPECT_EQ(uint64_t(b.Bridge(0xec05)) << 32 | uint64_t(b.Bridge(0xec06)) << 16 | b.Bridge(0xec10), ticks);
    EXPECT_EQ(uint64_t(b.Bridge(0xec24)) << 32 | uint64_t(b.Bridge(0xec0c)) << 16 | b.Bridge(0xec25), 1176u * 436u);
    EXPECT_EQ(uint32_t(b.Bridge(0xec62)) << 16 | b.Bridge(0xec63), c.lines + 1);
    EXPECT_EQ(b.Bridge(0xec66), 1176);
  }
}

TEST(NoxalV4, RegionBlackLevelTecVoltageAndTrigger) {
  FamilyBOpened<CNOXAL01V4> cam(kNox01V4);
  struct Case {
    CamRect in, out;
  } cases[] = {
      {{0, 0, 100, 10}, {0, 0, 256, 32}},
      {{0, 0, 0, 0}, {0, 0, 1600, 1100}},
      {{1590, 1090, 1600, 1100}, {1344, 1068, 1600, 1100}},
  };
  for (const Case& c : cases) {
    CamRect out;
    cam.Dev().bAdjustRoi(&out, &c.in);
    EXPECT_EQ(out, c.out) << c.in.left << ", " << c.in.top;
  }
  EXPECT_EQ(cam.Dev().ApplySensorRoi(CamRect{10, 10, 10, 20}), BRISOMATCAM_E_INVALIDARG);  // no area

  // Black level: 8-bit steps are 16 of the sensor's.
  ASSERT_GE(cam.SetDeep(0), 0);
  ASSERT_EQ(cam.Dev().bSetBlackLevel(20), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.bridge->BankReg(7, 0xc0) | cam.bridge->BankReg(7, 0xc1) << 8, 320);
  ASSERT_GE(cam.SetDeep(1), 0);
  ASSERT_EQ(cam.Dev().bSetBlackLevel(20), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.bridge->BankReg(7, 0xc0), 20);
  FamilyBOpened<CNOXAL02V4> colour(kNox02V4);
  const size_t mark = colour.Mark();
  (void)colour.Dev().bSetBlackLevel(20);
  EXPECT_EQ(colour.bridge->BankReg(7, 0xc0), 0) << "not the colour unit's slot";
  EXPECT_TRUE(colour.bridge->Writes(mark).empty());

  // The TEC voltage register on every device.
  FamilyBOpened<CNOXAL01V4> tec(kNox01V4, usbsim::SimFamilyBConfig{.registers = {{0x4600, 1234}}});
  EXPECT_EQ(tec.Dev().bGetTecVoltage(), 1234);

  // A burst whose pulse fails answers the failure; 0xffff outside a trigger is harmless.
  cam.Dev().triggerMode = 1;
  cam.Dev().triggerSource = 5;
  cam.bridge->FailWrite(0xec0a);
  EXPECT_LT(cam.Dev().bSoftTrigger(5), 0);
  EXPECT_EQ(cam.bridge->Bridge(0xec03), 5);
  cam.Dev().triggerMode = 0;
  EXPECT_EQ(cam.Dev().bSoftTrigger(0xffff), BRISOMATCAM_S_OK);
}

TEST(Noxal03, StillSwitchScalesTheExposureByFour) {
  FamilyBOpened<CNOXAL03> cam(kNox03);
  cam.Layer().resolutionIndex = 0;
  auto programmed = [&] {
    const uint32_t word = uint32_t(cam.bridge->Bridge(0xec05)) << 16 | cam.bridge->Bridge(0xec06);
    return word / 20 + 5;
  };
  ASSERT_EQ(cam.Dev().bSetExpoTime(40000), BRISOMATCAM_S_OK);
  const struct {
    unsigned mode;
    uint32_t us;
  } steps[] = {{1, 10000}, {0, 40000}, {1, 10000}, {1, 10000}};
  for (const auto& s : steps) {
    ASSERT_EQ(cam.Dev().HookSwitchStillRes(s.mode, 1, 0), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.Layer().resolutionIndex, s.mode);
    EXPECT_EQ(programmed(), s.us) << "to mode " << s.mode;
    EXPECT_EQ(cam.bridge->BankReg(2, 0x3c), s.mode == 1 ? 0x02 : 0x00);
    EXPECT_EQ(cam.bridge->Bridge(0x0a00), 0xffff);  // the gate open again
  }
  // A slow row settles 500 ms more (the pumped clock's steps make each
  // measurement a few ms long or short).
  int64_t took[2] = {};
  for (const uint16_t pid : {kNox03, uint16_t(0x1248)}) {
    FamilyBOpened<CNOXAL03> row(pid);
    const int64_t before = port::NowMs();
    ASSERT_EQ(row.Dev().HookSwitchStillRes(1, 1, 0), BRISOMATCAM_S_OK);
    took[pid != kNox03] = port::NowMs() - before;
  }
  EXPECT_GE(took[1] - took[0], 480);
  EXPECT_LT(took[1] - took[0], 580);
}

TEST(Noxal03, ModeRulesOfFrameRegionCropAndLineLength) {
  FamilyBOpened<CNOXAL03> cam(kNox03);
  cam.Layer().resolutionIndex = 1;
  struct Frame {
    uint32_t lines;
    FrameShutter fs;
  } frames[] = {{1141, {1156, 15}}, {1142, {1156, 14}}, {0xfffffff1u, {0xfffffff1u, 14}}};
  for (const Frame& f : frames) EXPECT_EQ(cam.Dev().FrameFor(f.lines), f.fs) << f.lines;
  cam.Layer().resolutionIndex = 0;
  cam.Dev().frameHeight = 2200;
  EXPECT_EQ(cam.Dev().FrameFor(2243), (FrameShutter{2256, 13}));
  EXPECT_EQ(cam.Dev().FrameFor(2244), (FrameShutter{2256, 12}));

  struct Region {
    uint8_t mode;
    CamRect in, out;
  } regions[] = {
      {1, {16, 4, 32, 8}, {16, 4, 32, 8}},   // binned: aligned only
      {0, {16, 4, 32, 8}, {16, 4, 80, 68}},  // the sensor's minimum 64 x 64
  };
  for (const Region& r : regions) {
    cam.Layer().resolutionIndex = r.mode;
    CamRect out;
    cam.Dev().bAdjustRoi(&out, &r.in);
    EXPECT_EQ(out, r.out) << int(r.mode);
  }
  cam.Layer().resolutionIndex = 1;
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{8, 8, 808, 608}), BRISOMATCAM_S_OK);
  const std::pair<uint16_t, uint16_t> crop[] = {{0xa200, 200}, {0xa400, 600}, {0xa600, 4}, {0xa800, 26}};
  for (const auto& [w, v] : crop) EXPECT_EQ(cam.bridge->Bridge(w), v) << std::hex << w;
  EXPECT_EQ(cam.bridge->BankReg(3, 0x04), 0x00);

  ASSERT_GE(cam.SetDeep(1), 0);
  EXPECT_EQ(cam.Dev().LineLengthFor(0), 360);
  FamilyBOpened<CNOXAL03> slow(0x1248);  // the USB 2 row, deep: doubled
  slow.Layer().resolutionIndex = 0;
  ASSERT_GE(slow.SetDeep(1), 0);
  EXPECT_EQ(slow.Dev().LineLengthFor(0), 6192);
  // The FPGA version is read when asked, not at open.
  uint16_t v = 0;
  ASSERT_EQ(cam.Dev().GetChipVersion(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 0x0102);
  EXPECT_EQ(cam.Dev().GetCaps() & CAM_CAP_RELOAD, 0u);
}

TEST(Noxal03V4, SensorTimingAndTheLoopTriggerBranches) {
  FamilyBOpened<CNOXAL03V4> cam(kNox03V4);
  cam.Layer().resolutionIndex = 0;
  ASSERT_GE(cam.SetDeep(0), 0);
  ASSERT_EQ(cam.Dev().SetWindow(3200, 2200, 0, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Dev().bSetBandwidth(100, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.Dev().GetLineLength(), 640u);
  EXPECT_EQ(cam.bridge->BankReg(2, 0xd8) | cam.bridge->BankReg(2, 0xd9) << 8, 640);
  // P = 100: F0 = 742,500,000 / 64,000 = 11,601, Tf = 100,000 x 50.
  cam.Layer().preciseFrameRateValue = 100;
  const size_t from = cam.Mark();
  ASSERT_EQ(cam.Dev().bSetExpoTime(1000), BRISOMATCAM_S_OK);
  EXPECT_EQ(Triples(*cam.bridge, from).size(), 17u);
  EXPECT_EQ(Bank24(*cam.bridge, 2, 0xd4), 11601u);
  EXPECT_EQ(uint32_t(cam.bridge->Bridge(0xec35)) << 16 | cam.bridge->Bridge(0xec36), 5000000u);
  EXPECT_EQ(cam.bridge->Bridge(0xec26), 250);
  // Above 100 s the lines count in 20000 clocks whatever the bandwidth.
  ASSERT_EQ(cam.Dev().bSetExpoTime(200000005), BRISOMATCAM_S_OK);
  EXPECT_EQ(Bank24(*cam.bridge, 2, 0xd4), 742500u + 16u);
  EXPECT_EQ(Bank24(*cam.bridge, 4, 0x40), 16u);
  // No precise rate counts as the highest one.
  cam.Layer().preciseFrameRateValue = 0;
  ASSERT_EQ(cam.Dev().bSetExpoTime(1000), BRISOMATCAM_S_OK);
  EXPECT_EQ(Bank24(*cam.bridge, 2, 0xd4), 2256u);

  // Mode 0 counts rows from the bottom.
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{0, 0, 1600, 1000}), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.bridge->BankReg(3, 0x22) | cam.bridge->BankReg(3, 0x23) << 8, 1200);
  cam.Layer().resolutionIndex = 1;
  ASSERT_EQ(cam.Dev().ApplySensorRoi(CamRect{8, 8, 808, 608}), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.bridge->Bridge(0x0a00), 3);
  EXPECT_EQ(cam.bridge->Bridge(0x0b00), 24);

  struct Fpga {
    uint16_t version;
    bool loop;
  } fpgas[] = {{0x040a, false}, {0x040b, true}};
  for (const Fpga& f : fpgas) {
    SCOPED_TRACE(f.version);
    FamilyBOpened<CNOXAL03V4> unit(kNox03V4, usbsim::SimFamilyBConfig{.fpgaVersion = f.version});
    EXPECT_EQ((unit.Dev().GetCaps() & CAM_CAP_LOOP_TRIGGER) != 0, f.loop);
    unit.Dev().triggerMode = 1;
    unit.Dev().triggerSource = 5;
    ASSERT_EQ(unit.Dev().SetSensorTriggerMode(1), BRISOMATCAM_S_OK);
    EXPECT_EQ(unit.bridge->BankReg(6, 0x00), 1);
    EXPECT_EQ(unit.bridge->BankReg(4, 0x30), 0x3b);
    const size_t mark = unit.Mark();
    ASSERT_EQ(unit.Dev().bSoftTrigger(0xffff), BRISOMATCAM_S_OK);
    const WordPairs after = unit.Since(mark);
    EXPECT_EQ(DataOf(after, 0xec03), f.loop ? std::vector<uint16_t>{0xffff} : std::vector<uint16_t>{});
    EXPECT_EQ(unit.bridge->BankReg(6, 0x00), f.loop ? 1 : 0) << "trigger mode left";
    EXPECT_EQ(unit.bridge->Bridge(0xec00), f.loop ? 1 : 0);
    ASSERT_EQ(unit.Dev().bSetBandwidth(100, 0), BRISOMATCAM_S_OK);
    EXPECT_EQ(unit.Dev().GetMinFrameRate(), f.loop ? 0u : 1u);
    const uint32_t max = f.loop ? uint32_t(1e7 / (2300.0 * 640 / 74.25 + 1.0)) : 742500000u / (2256u * 640u);
    EXPECT_EQ(unit.Dev().GetMaxFrameRate(), max);
  }
}

}  // namespace
}  // namespace bcam::unittest
