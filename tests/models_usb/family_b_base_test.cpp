// The family-B base: the exposure, gain and transfer arithmetic, the frame
// trailer, the bulk writes with their chunking, and the CSonyCmos slots
// (fan, TEC voltage) and shared reads (temperature) against the simulated
// bridge.
#include <cstring>

#include "foundation/log/log.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b_trailer.h"
#include "models_usb/unit_bench.h"

namespace bcam::unittest {
namespace {

TEST(FamilyBTiming, ExposureTicksAndLineCounts) {
  struct Case {
    uint32_t us, offset, clock;
    uint64_t ticks;
  } ticks[] = {
      {1000, 5, 20, 19900}, {5, 5, 20, 0},
      {3, 5, 20, 0},  // below the offset: the shortest exposure, not a wrapped one
      {0, 5, 20, 0},        {0xFFFFFFFFu, 5, 20, uint64_t(0xFFFFFFFAu) * 20},
  };
  for (const Case& c : ticks) EXPECT_EQ(ExposureTicks(c.us, c.offset, c.clock), c.ticks) << c.us;

  struct Lines {
    uint64_t ticks;
    uint32_t line, lines;
  } lines[] = {
      {19900, 360, 55},          // 55.27
      {180 + 360 * 9, 360, 10},  // exactly half a line over 9 rounds up
      {179 + 360 * 9, 360, 9},
      {0, 360, 1},  // 0 lines count as 1
      {100, 360, 1},
      {uint64_t(1) << 40, 1, 1},  // 2^32 or more counts as 1
      {0xFFFFFFFFull, 1, 0xFFFFFFFFu},
      {5000, 0, 1},  // no line length
  };
  for (const Lines& c : lines) EXPECT_EQ(NearestLineCount(c.ticks, c.line), c.lines) << c.ticks << " / " << c.line;
}

TEST(FamilyBTiming, FrameAndShutterAroundTheMargin) {
  // F0 = 1100 + 76, margin 12, limit 0xfffffff3.
  struct Case {
    uint32_t lines;
    FrameShutter want;
  } cases[] = {
      {1164, {1176, 12}},  // exactly F0 - m lines
      {1163, {1176, 13}},  // one line less: F0 and S = m + 1
      {1, {1176, 1175}},
      {5000, {5012, 12}},
      {0xfffffff2u, {0xfffffffeu, 12}},
      {0xfffffff3u, {0xfffffff3u, 12}},  // saturated
      {0xffffffffu, {0xfffffff3u, 12}},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameAndShutter(c.lines, 1176, 12, 0xfffffff3u), c.want) << c.lines;
  EXPECT_EQ(ExposureWord(19900), 19900u);
  EXPECT_EQ(ExposureWord(uint64_t(0xFFFFFFFAu) * 20), 0xFFFFFFFFu);  // saturated, not wrapped
}

TEST(FamilyBTiming, GainAndTransferBlocks) {
  struct Gain {
    uint16_t percent;
    int32_t tenths;
  } gains[] = {{100, 0}, {200, 60}, {1000, 200}, {5000, 339}, {50, -60}, {0, 0}};
  for (const Gain& g : gains) EXPECT_EQ(GainTenthDb(g.percent), g.tenths) << g.percent;

  struct Blocks {
    uint16_t w, h;
    bool deep;
    TransferBlocks want;
  } blocks[] = {
      {1600, 1100, false, {0x0803, 4 * 1100}},  // 1600 bytes: 3 blocks and 8 x 8 bytes
      {1600, 1100, true, {0x1006, 7 * 1100}},   // 3200 bytes: 6 blocks and 16 x 8 bytes
      {1024, 100, false, {0x0002, 200}},        // whole blocks only
      {64, 64, false, {0x0800, 64}},
      {1600, 60000, true, {0x1006, uint16_t(7u * 60000)}},  // truncated to 16 bits
  };
  for (const Blocks& b : blocks) EXPECT_EQ(CalcTransferBlocks(b.w, b.h, b.deep), b.want) << b.w << " x " << b.h;
}

TEST(FamilyBTrailer, SequenceAndTimeStampFromTheFrameEnd) {
  struct Case {
    uint64_t ticks;
    double rate;
    uint32_t seqFromEnd;
  } cases[] = {
      {0x0000001234567891ull, 49.553, 20},
      {0, 49.553, 20},
      {0xFFFFFFFFFFFFFFFFull, 49.553, 20},  // the largest counter still gives a time stamp
      {123456789, 100.0, 4},
  };
  for (const Case& c : cases) {
    uint8_t frame[200] = {};
    uint8_t* end = frame + sizeof frame;
    for (int i = 0; i < 8; ++i) end[-12 + i] = uint8_t(c.ticks >> (8 * i));
    const uint32_t seq = 0xA1B2C3D4u;
    for (int i = 0; i < 4; ++i) end[-int(c.seqFromEnd) + i] = uint8_t(seq >> (8 * i));
    FrameHeader header{};
    DecodeFrameTrailer(end, FrameTrailer{68, c.seqFromEnd, c.rate}, header);
    EXPECT_EQ(header.timestamp, uint64_t(double(c.ticks) / c.rate)) << c.ticks;
    EXPECT_EQ(header.seq, seq);
    EXPECT_EQ(header.flag & (FRAME_FLAG_SEQ | FRAME_FLAG_TIMESTAMP), FRAME_FLAG_SEQ | FRAME_FLAG_TIMESTAMP);
  }
}

class FamilyBDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(sim.Open(), nullptr); }
  // The data lengths of the OUT requests of `request` from request `from` on.
  std::vector<size_t> Lengths(uint8_t request, size_t from) const {
    std::vector<size_t> out;
    const std::vector<usbsim::SimRequest> all = sim.fw->Requests();
    for (size_t i = from; i < all.size(); ++i)
      if (!all[i].in && all[i].request == request) out.push_back(all[i].data.size());
    return out;
  }
  NoxalSim sim;
};

TEST_F(FamilyBDeviceTest, BulkWritesGoOutInChunksAsDataWithoutHostSleeps) {
  // 700 triples: one request of 682 triples (4092 bytes) and one of 18.
  std::vector<uint16_t> triples;
  for (uint16_t i = 0; i < 700; ++i) {
    triples.insert(triples.end(), {0x02ba, uint16_t(0x1004), uint16_t((i & 0xff) << 8 | 0x5a)});
  }
  triples[3 * 10 + 0] = triples[3 * 10 + 1] = 0xffff;  // a sleep entry is data to the device
  triples[3 * 10 + 2] = 5000;
  size_t from = sim.fw->Requests().size();
  size_t writes = sim.Mark();
  const int64_t before = sim.pump.NowMs();
  ASSERT_EQ(sim.Dev().bWriteHwBulk(uint32_t(triples.size() * 2), triples.data()), BRISOMATCAM_S_OK);
  EXPECT_LT(sim.pump.NowMs() - before, 100);
  EXPECT_EQ(Lengths(0x22, from), (std::vector<size_t>{4092, 108}));
  const std::vector<usbsim::SimBridgeWrite> seen = sim.bridge->Writes(writes);
  ASSERT_EQ(seen.size(), 700u);
  EXPECT_EQ(seen[10], (usbsim::SimBridgeWrite{0x22, 0xffff, 0xffff, 5000}));
  EXPECT_EQ(seen[699], (usbsim::SimBridgeWrite{0x22, 0x02ba, 0x1004, uint16_t((699 & 0xff) << 8 | 0x5a)}));
  EXPECT_EQ(sim.bridge->BankReg(0x04, 699 & 0xff), 0x5a);

  // 1024 pairs: one request of 4096 bytes; 1025 pairs: 4096 + 4.
  for (const auto& [count, want] : {std::pair<size_t, std::vector<size_t>>{1024, {4096}}, {1025, {4096, 4}}}) {
    std::vector<uint16_t> pairs;
    for (size_t i = 0; i < count; ++i) pairs.insert(pairs.end(), {uint16_t(0xb600), uint16_t(i)});
    from = sim.fw->Requests().size();
    ASSERT_EQ(sim.Dev().bWriteRegBulk(uint32_t(pairs.size() * 2), pairs.data()), BRISOMATCAM_S_OK);
    EXPECT_EQ(Lengths(0xda, from), want) << count;
    EXPECT_EQ(sim.bridge->Bridge(0xb600), uint16_t(count - 1));
  }
}

TEST_F(FamilyBDeviceTest, FanSequences) {
  struct Case {
    uint16_t speed;
    WordPairs commands;
    int64_t minMs;  // the sequence's waits
    uint8_t mode;   // sensor-mode byte afterwards
  } cases[] = {
      {1, {{0xb000, 0}}, 20, 1},
      {0, {{0x2700, 0}, {0xe000, 0}, {0xf000, 0}}, 20 + 20 + 100 + 20 + 20, 0},
  };
  for (const Case& c : cases) {
    sim.Dev().sensorMode = 1;
    const size_t from = sim.Mark();
    const int64_t before = sim.pump.NowMs();
    EXPECT_EQ(sim.Dev().bSetFanSpeed(c.speed), BRISOMATCAM_S_OK);
    EXPECT_GE(sim.pump.NowMs() - before, c.minMs);
    EXPECT_EQ(sim.Since(from), c.commands) << c.speed;
    EXPECT_EQ(sim.Dev().sensorMode, c.mode);
  }
  // A failing sensor-mode command is the answer; the fan-off list stops at its first failure.
  sim.bridge->FailWrite(0x2700);
  EXPECT_LT(sim.Dev().bSetFanSpeed(0), 0);
  sim.bridge->FailWrite(0xe000);
  const size_t from = sim.Mark();
  EXPECT_EQ(sim.Dev().bSetFanSpeed(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Since(from), (WordPairs{{0x2700, 0}, {0xe000, 0}}));
}

TEST(FamilyBTecVoltage, OldAndNewDevicesReadTheirRegister) {
  struct Case {
    uint16_t revision;
    uint16_t reg;
  } cases[] = {{0x00FF, 0x7200}, {0x0100, 0x4600}};
  for (const Case& c : cases) {
    NoxalSim sim(kNoxal01, usbsim::SimFamilyBConfig{.registers = {{0x7200, 0x0321}, {0x4600, 0x0456}}}, c.revision);
    ASSERT_NE(sim.Open(), nullptr);
    const HRESULT want = c.reg == 0x7200 ? 0x0321 : 0x0456;
    // With the sensor-mode byte 0 the address is latched (two writes) first.
    sim.Dev().sensorMode = 0;
    size_t from = sim.Mark();
    EXPECT_EQ(sim.Dev().bGetTecVoltage(), want) << c.revision;
    EXPECT_EQ(sim.Since(from), (WordPairs{{c.reg, 0}, {c.reg, 0}})) << c.revision;
    sim.Dev().sensorMode = 1;
    from = sim.Mark();
    EXPECT_EQ(sim.Dev().bGetTecVoltage(), want) << c.revision;
    EXPECT_TRUE(sim.Since(from).empty());
    sim.bridge->FailRead(c.reg);
    EXPECT_EQ(sim.Dev().bGetTecVoltage(), HRESULT(-1));
  }
}

TEST_F(FamilyBDeviceTest, TemperatureReadsAndItsFailure) {
  struct Case {
    int16_t raw;
    int16_t tenths;
  } cases[] = {{253, 253}, {-150, -150}, {0, 0}, {7, 7}, {-27299, -27299}};
  for (const Case& c : cases) {
    NoxalSim s(kNoxal01, usbsim::SimFamilyBConfig{.temperature = c.raw});
    ASSERT_NE(s.Open(), nullptr);
    s.Dev().sensorMode = 0;
    const size_t from = s.Mark();
    int16_t t = 0;
    EXPECT_EQ(s.Dev().bGetSensorTemperature(&t), BRISOMATCAM_S_OK) << c.raw;
    EXPECT_EQ(t, c.tenths);
    EXPECT_EQ(s.Since(from), (WordPairs{{0x6000, 0}, {0x6000, 0}}));  // the latch while the mode byte is 0
  }
  // A failed latch or read: E_FAIL, nothing stored.
  for (const bool latch : {true, false}) {
    sim.Dev().sensorMode = 0;
    if (latch)
      sim.bridge->FailWrite(0x6000);
    else
      sim.bridge->FailRead(0x6000);
    int16_t t = 77;
    EXPECT_EQ(sim.Dev().bGetSensorTemperature(&t), BRISOMATCAM_E_FAIL) << latch;
    EXPECT_EQ(t, 77);
  }
}

TEST(FamilyBReads, TemperatureSensorFpgaFormsAndSensorWrites) {
  struct Case {
    uint16_t word;
    float degC;
  } cases[] = {{0xFFE0, -0.125f}, {0x1900, 25.0f}, {0x7FE0, 127.875f}, {0x8000, -128.0f}, {0x0020, 0.125f}};
  for (const Case& c : cases) {
    NoxalSim sim(kNoxal01, usbsim::SimFamilyBConfig{.tempSensorWord = c.word});
    ASSERT_NE(sim.Open(), nullptr);
    EXPECT_EQ(sim.Dev().ReadTempSensor(), c.degC) << std::hex << c.word;
  }
  NoxalSim sim(kNoxal01, usbsim::SimFamilyBConfig{.fpgaVersion = 0x0203, .tempSensorFails = true});
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.Dev().ReadTempSensor(), CSonyCmos::kNoTemperature);

  // Form 1 answers the word read at open, form 2 reads it now.
  uint16_t v = 0;
  EXPECT_EQ(sim.Dev().GetChipVersion(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 0x0203);
  sim.bridge->FailRead(0xfeff);
  v = 0;
  EXPECT_LT(sim.Dev().ReadFpgaVersionLive(&v), 0);
  EXPECT_EQ(sim.Dev().GetChipVersion(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 0x0203);
  EXPECT_EQ(sim.Dev().ReadFpgaVersionLive(&v), BRISOMATCAM_S_OK);

  // Sensor writes of request 0x26 and bank writes, unscrambled by the bridge.
  const size_t from = sim.Mark();
  EXPECT_EQ(sim.Dev().SensorWrite(0x3001, 0x01), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().BankWrite(0x07, 0x14, 0x3c), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.bridge->Writes(from),
            (std::vector<usbsim::SimBridgeWrite>{{0x26, 0, 0x3001, 0x01}, {0x0b, 0, 0x1007, 0x143c}}));
  EXPECT_EQ(sim.bridge->BankReg(0x07, 0x14), 0x3c);
}

}  // namespace
}  // namespace bcam::unittest
