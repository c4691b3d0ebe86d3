// The camera's own image processor, hardware level range, UART and ST4 port
// of a family-A unit, seen from the simulated firmware and its processor.
#include <numeric>

#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_isp.h"

namespace bcam::unittest {
namespace {

using C = usbsim::SimCommand;

// A unit whose firmware models the processor.
struct IspSim : UnitSim {
  // The processor is attached before the open, so it is there for whatever the open sends, and the
  // trace is cleared afterwards, so a test sees its own commands only.
  IspSim() {
    isp.Attach(*fw);
    EXPECT_NE(Open(), nullptr);
    fw->ClearTrace();
  }
  std::vector<C> Commands() const { return fw->Commands(); }
  usbsim::SimIsp isp;
};

TEST(CCmosIsp, StatisticsRectanglesAreScrambledUpToVersion50AndOneBulkWriteAbove) {
  IspSim sim;
  sim.Dev().deviceVersion = 50;
  EXPECT_EQ(sim.Dev().bIspSetAWBRect(100, 200, 50, 80), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().bIspSetAERect(8, 64, 4, 32), BRISOMATCAM_S_OK);
  // The order on the wire differs from the arguments: first / 4, third, second / 4, fourth. For
  // (100, 200, 50, 80) that is 25, 50, 50, 80, and for (8, 64, 4, 32) it is 2, 4, 16, 32.
  const std::vector<C> scrambled = {{0x0b, true, 0x32, 0, 25}, {0x0b, true, 0x34, 0, 50}, {0x0b, true, 0x36, 0, 50},
                                    {0x0b, true, 0x38, 0, 80}, {0x0b, true, 0x72, 0, 2},  {0x0b, true, 0x74, 0, 4},
                                    {0x0b, true, 0x76, 0, 16}, {0x0b, true, 0x78, 0, 32}};
  EXPECT_EQ(sim.Commands(), scrambled);
  EXPECT_TRUE(sim.isp.Pairs().empty());

  sim.fw->ClearTrace();
  // Version 50 is the last with single register writes. At 51 the four pairs of a rectangle go in
  // one transfer of 4 x 4 = 16 bytes, with the register number moved to the high byte (0x32
  // becomes 0x3200), and nothing appears among the register commands.
  sim.Dev().deviceVersion = 51;
  EXPECT_EQ(sim.Dev().bIspSetAWBRect(100, 200, 50, 80), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().bIspSetAERect(8, 64, 4, 32), BRISOMATCAM_S_OK);
  EXPECT_TRUE(sim.Commands().empty());
  const std::vector<usbsim::SimRequest> bulk = RequestsWith(*sim.fw, 0xDA);
  ASSERT_EQ(bulk.size(), 2u);
  EXPECT_EQ(bulk[0].length, 16);
  const Pairs want = {{0x3200, 25}, {0x3400, 50}, {0x3600, 50}, {0x3800, 80},
                      {0x7200, 2},  {0x7400, 4},  {0x7600, 16}, {0x7800, 32}};
  EXPECT_EQ(sim.isp.Pairs(), want);
  // The black-balance rectangle and offsets are no USB device's.
  EXPECT_EQ(sim.Dev().bIspSetABBRect(1, 2, 3, 4), BRISOMATCAM_E_NOTIMPL);
  const uint16_t offsets[3] = {1, 2, 3};
  EXPECT_EQ(sim.Dev().bIspSetBB(offsets), BRISOMATCAM_E_NOTIMPL);
}

TEST(CCmosIsp, ToneTableGoesOutInBlocksOf1024Entries) {
  IspSim sim;
  struct Case {
    uint8_t depth;
    std::vector<uint16_t> indices;
  };
  std::vector<uint16_t> sixteen(64);
  std::iota(sixteen.begin(), sixteen.end(), uint16_t(0x2200));
  // A table has 2^depth entries, so 10 bits fill one block, 12 bits four and 16 bits 64. The index
  // starts at 0x2200 and steps by 0x200 up to 12 bits, but by 1 at 16 bits, which ends at 0x223F.
  const Case cases[] = {{12, {0x2200, 0x2400, 0x2600, 0x2800}}, {16, sixteen}, {10, {0x2200}}, {11, {0x2200, 0x2400}}};
  for (const Case& c : cases) {
    sim.fw->ClearTrace();
    std::vector<uint16_t> table(size_t(1) << c.depth);
    // Falling values make every entry of a table different, so a block sent twice or taken from a
    // wrong offset shows up.
    for (size_t i = 0; i < table.size(); ++i) table[i] = uint16_t(table.size() - 1 - i);
    EXPECT_EQ(sim.Dev().bIspSetGamma(table.data(), c.depth), BRISOMATCAM_S_OK);
    std::vector<uint16_t> got;
    for (const auto& r : RequestsWith(*sim.fw, 0xD9)) {
      EXPECT_EQ(r.length, 2048);
      EXPECT_FALSE(r.in);
      got.push_back(r.index);
    }
    EXPECT_EQ(got, c.indices) << "depth " << int(c.depth);
    // Block k holds entries 1024 k on.
    const auto blocks = sim.isp.GammaBlocks();
    for (size_t k = 0; k < c.indices.size(); ++k)
      EXPECT_EQ(blocks.at(c.indices[k]),
                std::vector<uint16_t>(table.begin() + 1024 * k, table.begin() + 1024 * (k + 1)))
          << "depth " << int(c.depth) << " block " << k;
  }
}

TEST(CCmosIsp, ShortToneTablesArePaddedAndBadOnesRefused) {
  IspSim sim;
  // 8 bits: 256 bytes widened into a zeroed block; 9 bits: 512 entries.
  std::vector<uint8_t> bytes(256);
  // At 8 bits the table is read as bytes, and from 9 bits on as 16-bit entries. Either way one
  // whole block goes out, and its tail must be zero rather than leftovers of an earlier table.
  for (int i = 0; i < 256; ++i) bytes[i] = uint8_t(255 - i);
  ASSERT_EQ(sim.Dev().bIspSetGamma(bytes.data(), 8), BRISOMATCAM_S_OK);
  std::vector<uint16_t> want(1024, 0);
  for (int i = 0; i < 256; ++i) want[i] = uint16_t(255 - i);
  EXPECT_EQ(sim.isp.GammaBlocks().at(0x2200), want);
  std::vector<uint16_t> nine(512, 0x1FF);
  ASSERT_EQ(sim.Dev().bIspSetGamma(nine.data(), 9), BRISOMATCAM_S_OK);
  std::vector<uint16_t> want9(1024, 0);
  std::fill_n(want9.begin(), 512, uint16_t(0x1FF));
  EXPECT_EQ(sim.isp.GammaBlocks().at(0x2200), want9);

  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Dev().bIspSetGamma(nullptr, 12), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(sim.Dev().bIspSetGamma(bytes.data(), 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Dev().bIspSetGamma(bytes.data(), 17), BRISOMATCAM_E_INVALIDARG);
  // The refusals come before the first transfer, so a bad call leaves the table in the camera as
  // it was.
  EXPECT_TRUE(RequestsWith(*sim.fw, 0xD9).empty());
}

TEST(CCmosIsp, MatrixElementsOutsideTheFieldAreHeldAtItsEnds) {
  IspSim sim;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An element is multiplied by 1023, cut towards zero and held within -32768 to 32767: -0.5 gives
  // -511.5 and so -511, 32.04 gives 32776 and so 32767, 0.9999 gives 1022. The limit has to come
  // before the conversion, since converting a double outside the integer's range is undefined. NaN
  // becomes 0.
  const double m[9] = {1.0, -0.5, 32.04, -33.0, 1e300, -1e300, nan, 0.9999, -0.0009};
  ASSERT_EQ(sim.Dev().bIspSetMatrix(m), BRISOMATCAM_S_OK);
  std::vector<uint16_t> values;
  for (const C& c : sim.Commands()) values.push_back(c.value);
  const std::vector<uint16_t> want = {1023, uint16_t(-511), 32767, uint16_t(-32768), 32767, uint16_t(-32768),
                                      0,    1022,           0};
  EXPECT_EQ(values, want);
}

TEST(CCmosIsp, SwitchesPatternAndMethodCommands) {
  IspSim sim;
  EXPECT_EQ(sim.Dev().IspEnGamma(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().IspSetBayer(3), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().IspSetDebayer(0x102), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().bSetLed(2, 1, 500), BRISOMATCAM_S_OK);
  // The method goes out as the full 0x102, not its low byte. The LED call is absent from this list
  // because it has a request of its own, with the first two arguments packed into the index: 2 x
  // 256 + 1 = 513.
  const std::vector<C> want = {{0x0b, true, 0xFA, 0, 1}, {0x0b, true, 0xF4, 0, 3}, {0x0b, true, 0xF6, 0, 0x102}};
  EXPECT_EQ(sim.Commands(), want);
  const auto led = RequestsWith(*sim.fw, 0xED);
  ASSERT_EQ(led.size(), 1u);
  EXPECT_EQ(led[0].value, 500);
  EXPECT_EQ(led[0].index, 2 * 256 + 1);
  const std::pair<uint32_t, const char*> names[] = {{0, "rgb24"},  {1, "rgb48"}, {2, "rgb32"}, {3, "gray8"},
                                                    {4, "gray16"}, {5, "rgb64"}, {6, "bad"},   {0xFFFFFFFF, "bad"}};
  for (const auto& [v, name] : names) EXPECT_STREQ(CUsb::RgbFormatName(v), name) << v;
}

TEST(CCmosPorts, St4PulsesAndStateAndUart) {
  IspSim sim;
  uint8_t state = 0;
  // Answers the device-to-host request 0x81 and returns false for the rest, which it leaves to
  // others. The state is captured by reference, so assigning to it later changes the next answer.
  sim.fw->AddExtension([&](const UsbSetup& s, uint8_t* data, usbsim::SimXfer& x) {
    if (s.request != 0x81 || !(s.requestType & 0x80)) return false;
    data[0] = state;
    x = {UsbIoStatus::Ok, 1};
    return true;
  });
  struct Pulse {
    uint8_t direction;
    uint32_t ms;
    uint8_t request;
    uint16_t value, index;
  };
  // The request is 0x82 plus the direction. The time is split into units of 30 ms and a rest: 100
  // = 3 x 30 + 10 sends value 3 and index 10, 29 sends 0 and 29, and 30 sends 1 and 0.
  const Pulse pulses[] = {{0, 100, 0x82, 3, 10}, {3, 29, 0x85, 0, 29}, {1, 30, 0x83, 1, 0}, {2, 0, 0x84, 0, 0}};
  for (const Pulse& p : pulses) {
    sim.fw->ClearTrace();
    EXPECT_EQ(sim.Dev().bST4Guide(p.direction, p.ms), BRISOMATCAM_S_OK);
    const auto r = sim.fw->Requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].request, p.request);
    EXPECT_EQ(r[0].value, p.value);
    EXPECT_EQ(r[0].index, p.index);
  }
  EXPECT_EQ(sim.Dev().bST4Guide(4, 100), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Dev().bST4GuideState(), 0);
  state = 7;
  EXPECT_EQ(sim.Dev().bST4GuideState(), 1);

  sim.fw->ClearTrace();
  const uint8_t out[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(sim.Dev().bWriteUart(out, 5), 5);
  uint8_t in[8];
  EXPECT_EQ(sim.Dev().bReadUart(in, 8), 8);
  const auto r = sim.fw->Requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].request, 0xEC);
  EXPECT_EQ(r[0].data, std::vector<uint8_t>(out, out + 5));
  EXPECT_EQ(r[1].request, 0xEB);
  EXPECT_TRUE(r[1].in);
  // A gone device: the state reads 0, the pulse and UART answer the failure.
  sim.fw->SetGone(true);
  EXPECT_EQ(sim.Dev().bST4GuideState(), 0);
  EXPECT_LT(sim.Dev().bST4Guide(0, 30), 0);
  EXPECT_LT(sim.Dev().bWriteUart(out, 5), 0);
}

// ---- Hardware level range ----

// The value of every pair of the last level-range write (17 pairs).
Pairs LastLevelWrite(const usbsim::SimIsp& isp) {
  // One level-range write is 17 pairs, or 68 bytes. With fewer pairs the result is empty, since
  // end() - 17 would lie before the start of the vector.
  const Pairs all = isp.Pairs();
  return all.size() >= 17 ? Pairs(all.end() - 17, all.end()) : Pairs{};
}

TEST(CCmosLevelRange, RegionIsAlignedAndAllZeroMeansTheResolution) {
  IspSim sim;
  sim.Dev().modelFlags |= MODEL_FLAG_MONO | MODEL_FLAG_LEVELRANGE_HARDWARE;
  struct Case {
    CamRect region;
    CamRect requested;  // the device's requested ROI
    uint16_t left, top, width, height;
  };
  // Resolution 0 of the unit's row is 3264 x 2448.
  sim.SetState(0, false, 0);
  // The left edge is rounded up to a multiple of 4 and the width down: 6 becomes 8, and 1023 - 8 =
  // 1015 becomes 1012. Top and height stay as given, 767 - 2 = 765. An all-zero region falls back
  // to the requested ROI and, if that is zero too, to the whole resolution. A region that is set
  // wins over the requested one.
  const Case cases[] = {
      {{6, 2, 1023, 767}, {}, 8, 2, 1012, 765},
      {{}, {}, 0, 0, 3264, 2448},
      {{}, {100, 10, 900, 610}, 100, 10, 800, 600},
      {{4, 0, 8, 4}, {100, 10, 900, 610}, 4, 0, 4, 4},
  };
  for (const Case& c : cases) {
    sim.Dev().roi = c.requested;
    ASSERT_EQ(sim.Dev().bWriteLevelRange(1, c.region, nullptr, nullptr), BRISOMATCAM_S_OK);
    const Pairs p = LastLevelWrite(sim.isp);
    ASSERT_EQ(p.size(), 17u);
    const Pairs region(p.begin() + 9, p.begin() + 13);
    EXPECT_EQ(region, (Pairs{{0x3c00, c.left}, {0x3e00, c.top}, {0x3800, c.width}, {0x3a00, c.height}}))
        << c.region.left << ", " << c.region.right;
  }
}

TEST(CCmosLevelRange, MonochromeWritesTheLuminanceLevelsColourLeavesAddressesZero) {
  IspSim sim;
  sim.Dev().modelFlags |= MODEL_FLAG_MONO | MODEL_FLAG_LEVELRANGE_HARDWARE;
  // Monochrome takes the fourth level of each array, so 40 goes out four times and 200 four times,
  // and the other six values are not sent.
  const uint16_t low[4] = {1, 2, 3, 40}, high[4] = {5, 6, 7, 200};
  ASSERT_EQ(sim.Dev().bWriteLevelRange(0, CamRect{0, 0, 64, 32}, low, high), BRISOMATCAM_S_OK);
  const auto bulk = RequestsWith(*sim.fw, 0xDA);
  ASSERT_EQ(bulk.size(), 1u);
  EXPECT_EQ(bulk[0].length, 68);
  const Pairs want = {{0x4e00, 0},   {0x4a00, 40},  {0x4a00, 40},  {0x4a00, 40}, {0x4a00, 40}, {0x4c00, 200},
                      {0x4c00, 200}, {0x4c00, 200}, {0x4c00, 200}, {0x3c00, 0},  {0x3e00, 0},  {0x3800, 64},
                      {0x3a00, 32},  {0x4400, 0},   {0x4200, 0},   {0x4800, 0},  {0x4600, 0}};
  EXPECT_EQ(LastLevelWrite(sim.isp), want);
  // Without levels the level pairs stay 0.
  ASSERT_EQ(sim.Dev().bWriteLevelRange(2, CamRect{0, 0, 64, 32}, low, nullptr), BRISOMATCAM_S_OK);
  // One null array is enough to leave out both sets, although low is given here.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(LastLevelWrite(sim.isp)[i].second, 0) << i;

  // A colour model: no register table, the values low 0, high 0, low 1, ...
  sim.Dev().modelFlags &= ~MODEL_FLAG_MONO;
  ASSERT_EQ(sim.Dev().bWriteLevelRange(0, CamRect{0, 0, 64, 32}, low, high), BRISOMATCAM_S_OK);
  const Pairs colour = LastLevelWrite(sim.isp);
  // The levels alternate by channel, so colour sends all four of each array, with 40 and 200 last.
  const uint16_t values[8] = {1, 5, 2, 6, 3, 7, 40, 200};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(colour[1 + i], (std::pair<uint16_t, uint16_t>{0, values[i]})) << i;
  EXPECT_EQ(colour[0].first, 0);
  EXPECT_EQ(sim.Dev().LevelRangeRegs(), nullptr);
}

TEST(CCmosLevelRange, SwitchTakesTheLowByte) {
  IspSim sim;
  ASSERT_EQ(sim.Dev().bEnableLevelRange(uint8_t(0x101)), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.isp.Pairs(), (Pairs{{0x4000, 1}}));
}

// The region writers of a hardware level-range model: off, the sensor
// window, the level range re-sent and on again, then event 11 whatever the
// sensor answered.
TEST(CCmosLevelRange, RegionWritersWrapTheSensorWriteAndAlwaysRaiseTheEvent) {
  for (const bool multi : {false, true}) {
    for (const bool sensorFails : {false, true}) {
      IspSim sim;
      sim.Dev().modelFlags |= MODEL_FLAG_MONO | MODEL_FLAG_LEVELRANGE_HARDWARE;
      std::vector<uint32_t> events;
      sim.Dev().eventSink = [&](uint32_t e, const void*, uint32_t) { events.push_back(e); };
      sim.Dev().roi = CamRect{16, 8, 656, 488};
      // Makes one write of the sensor window fail. The result must still be BRISOMATCAM_S_OK and
      // the level range must still be switched on again, or it would stay off after a single bad
      // sensor write.
      if (sensorFails) sim.sensor->FailWrite(0x034C, true);
      const size_t before = sim.sensor->WriteCount();
      const CamRect r{16, 8, 656, 488};
      const HRESULT hr = multi ? sim.Dev().bWriteRoiN(&r, 1, &r) : sim.Dev().bWriteRoi(r);
      EXPECT_EQ(hr, BRISOMATCAM_S_OK);
      EXPECT_EQ(events, std::vector<uint32_t>{CAM_EVENT_ROI_CHANGED});
      const Pairs p = sim.isp.Pairs();
      // Switch off, 17 level-range pairs, switch on: 19 in all. The level-range pairs are shifted
      // by one here, so p[10] is pair 9, left 16, and p[12] is pair 11, width 656 - 16 = 640.
      ASSERT_EQ(p.size(), 1u + 17u + 1u) << multi;
      EXPECT_EQ(p.front(), (std::pair<uint16_t, uint16_t>{0x4000, 0}));
      EXPECT_EQ(p[1], (std::pair<uint16_t, uint16_t>{0x4e00, 0xFFFF}));
      EXPECT_EQ(p[10], (std::pair<uint16_t, uint16_t>{0x3c00, 16}));
      EXPECT_EQ(p[12], (std::pair<uint16_t, uint16_t>{0x3800, 640}));
      EXPECT_EQ(p.back(), (std::pair<uint16_t, uint16_t>{0x4000, 1}));
      if (!multi && !sensorFails) EXPECT_GT(sim.sensor->WriteCount(), before);
    }
  }
  // Without the flag nothing of the level range is written.
  IspSim plain;
  plain.Dev().bWriteRoi(CamRect{0, 0, 640, 480});
  EXPECT_TRUE(plain.isp.Pairs().empty());
}

}  // namespace
}  // namespace bcam::unittest
