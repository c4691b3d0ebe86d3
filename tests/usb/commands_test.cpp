// Command sets, the register and sensor writers, bulk writes, and the close
// sequence.
#include <cstring>

#include "usb/transport/request.h"
#include "usb_fixture.h"

namespace bcam::usbtest {
namespace {

using usbsim::SimCommand;
using usbsim::SimConfig;

// Checks which requests the USB object sends for commands, register access, bulk writes and
// closing, using simulated firmware that records them. A test creates the simulated set first,
// then a model row and a TestUsb that takes the row's address, and opens it. ClearTrace after the
// open drops the opening requests, so later comparisons see just the calls under test. The object
// is declared after the simulation because its destructor closes again and still needs the
// simulated device.
struct FormCase {
  uint16_t revision;
  uint64_t flags;
  bool newer;
};

TEST(UsbCommands, OlderAndNewerCommandSetsHaveTheirForms) {
  // The first two rows lie on both sides of the revision limit 0x0100. The last two have the low
  // revision 4 and become newer through a flag alone.
  const FormCase cases[] = {{0x00FF, 0, false},
                            {0x0100, 0, true},
                            {0x0004, MODEL_FLAG_USB32, true},
                            {0x0004, MODEL_FLAG_USB32_OVER_USB30, true}};
  for (const FormCase& c : cases) {
    SimConfig cfg;
    cfg.bcdDevice = c.revision;
    UsbSimSet sim(cfg);
    const ModelRow row = MakeRow(c.flags);
    TestUsb usb(&row);
    ASSERT_EQ(usb.Open(), 0);
    EXPECT_EQ(usb.IsNewProtocol(), c.newer);
    // The open ends with 0x87 on the newer set, with legacy init 1, 0, 1 on the older.
    const auto opens = RequestsWith(*sim.fw, USBREQ_NEW_OPEN);
    const auto legacy = RequestsWith(*sim.fw, USBREQ_LEGACY_INIT);
    EXPECT_EQ(opens.size(), c.newer ? 1u : 0u);
    ASSERT_EQ(legacy.size(), c.newer ? 0u : 3u);
    for (size_t i = 0; i < legacy.size(); ++i) {
      EXPECT_EQ(legacy[i].value, (i == 1 ? 0 : 1));
      EXPECT_EQ(legacy[i].index, 15);
    }
    sim.fw->ClearTrace();
    EXPECT_EQ(usb.WriteCmd(0xB2, 0, 1), 0);
    EXPECT_EQ(usb.StreamReset(), 0);
    const auto reqs = sim.fw->Requests();
    ASSERT_EQ(reqs.size(), 2u);
    for (const auto& r : reqs) {
      // The older set sends a command as an IN request of one byte, the newer one as an OUT
      // request without data.
      EXPECT_EQ(r.in, !c.newer) << r.request;
      EXPECT_EQ(r.length, c.newer ? 0 : 1) << r.request;
    }
    EXPECT_EQ(reqs[1].request, USBREQ_STREAM_RESET);
    // The stream reset was sent last, yet the last command is still the 0xB2 write: a reset is
    // recorded as a request but not as a command.
    EXPECT_EQ(sim.fw->Commands().back(), (SimCommand{0x0B, !c.newer, 0xB2, 0, 1}));
  }
}

TEST(UsbCommands, ListsWaitAndStopAtTheFirstFailure) {
  UsbSimSet sim;
  const ModelRow row = MakeRow(0);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  sim.fw->ClearTrace();
  // A pair that starts with 0xFFFF is a pause in milliseconds, so this list waits 30 + 20 = 50 ms
  // and sends nothing.
  const uint16_t waits[] = {0xFFFF, 30, 0xFFFF, 20};
  const int64_t t0 = sim.pump.NowMs();
  EXPECT_EQ(usb.WriteCmdList(waits, 4), 0);
  EXPECT_GE(sim.pump.NowMs() - t0, 50);
  EXPECT_TRUE(sim.fw->Requests().empty());
  const uint16_t pairs[] = {0x1001, 7, 0x1002, 8};
  EXPECT_EQ(usb.WriteCmdList(pairs, 2), 0);  // count in words: one pair
  // The first word is split into its bytes: 0x1001 becomes 0x10 and 0x01, followed by the value 7.
  EXPECT_EQ(sim.fw->Commands(), (std::vector<SimCommand>{{0x0B, false, 0x10, 0x01, 7}}));

  // An 8-bit sensor write fits in one command: 0x3012 with 0x5A sends the address high byte 0x30
  // and the word 0x125A, made of the address low byte and the data. The 0xFFFF pair is again a
  // pause and leaves no command.
  const uint16_t regs8[] = {0x3012, 0x5A, 0xFFFF, 1, 0x0107, 0x01};
  EXPECT_EQ(usb.WriteSensorRegs8(regs8, 6), 0);
  // A 16-bit write needs two commands with the same data, first 0x10 with the address low byte
  // 0x12, then 0x11 with the high byte 0x30.
  EXPECT_EQ(usb.WriteSensorReg16(0x3012, 0xBEEF), 0);
  // The trace was not cleared after the pair list, so its single command still stands first.
  const std::vector<SimCommand> want = {{0x0B, false, 0x10, 0x01, 7},
                                        {0x0B, false, 0x10, 0x30, 0x125A},
                                        {0x0B, false, 0x10, 0x01, 0x0701},
                                        {0x0B, false, 0x10, 0x12, 0xBEEF},
                                        {0x0B, false, 0x11, 0x30, 0xBEEF}};
  EXPECT_EQ(sim.fw->Commands(), want);

  sim.fw->SetGone(true);
  EXPECT_LT(usb.WriteCmdList(pairs, 4), 0);
  // The count must stay at five: nothing from the failed list may be recorded.
  EXPECT_EQ(sim.fw->Commands().size(), want.size());
}

TEST(UsbCommands, RegisterReadsAreScrambledAndSentTwice) {
  UsbSimSet sim;
  const ModelRow row = MakeRow(0);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  sim.fw->Registers()[0x0123] = 0xA55A;
  sim.fw->FpgaRegisters()[0x0040] = 0x1234;
  sim.fw->ClearTrace();
  uint16_t v = 0;
  const int64_t t0 = sim.pump.NowMs();
  EXPECT_EQ(usb.ReadReg(0x0123, &v), 0);
  EXPECT_GE(sim.pump.NowMs() - t0, 1);
  EXPECT_EQ(v, 0xA55A);
  const auto reads = RequestsWith(*sim.fw, USBREQ_READ_REG);
  // One register read sends the request twice, with at least 1 ms spent in between or around them.
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].value, usb.SessionKey());
  // The value field carries the session key and the index the address XORed with it, so the
  // receiver gets the address back by a second XOR. The cast is needed because XOR on 16-bit
  // operands yields an int.
  EXPECT_EQ(reads[0].index, uint16_t(0x0123 ^ usb.SessionKey()));

  EXPECT_EQ(usb.bReadFPGA(0x0040, &v), 0);
  EXPECT_EQ(v, 0x1234);
  sim.fw->fpgaStatus = 3;
  // A bad status byte must fail the read even though the register still holds a value.
  EXPECT_EQ(usb.bReadFPGA(0x0040, &v), BRISOMATCAM_E_FAIL);
}

TEST(UsbCommands, C2630IgnoresTheFpgaStatusByte) {
  SimConfig cfg;
  // Both ends must be told: this setting changes the simulated firmware, the second argument of
  // TestUsb the object.
  cfg.c2630 = true;
  UsbSimSet sim(cfg);
  const ModelRow row = MakeRow(0);
  TestUsb usb(&row, true);
  ASSERT_EQ(usb.Open(), 0);
  sim.fw->fpgaStatus = 0;
  sim.fw->FpgaRegisters()[7] = 0x0102;
  uint16_t v = 0;
  EXPECT_EQ(usb.bReadFPGA(7, &v), 0);
  EXPECT_EQ(v, 0x0102);
}

TEST(UsbCommands, BulkWritesGoUnscrambledInTheirChunks) {
  UsbSimSet sim;
  const ModelRow row = MakeRow(0);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  std::vector<uint16_t> words(6000);
  for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(i * 3 + 1);
  EXPECT_EQ(usb.bWriteRegBulk(uint32_t(words.size() * 2), words.data()), 0);
  EXPECT_EQ(usb.bWriteHwBulk(uint32_t(words.size() * 2), words.data()), 0);
  EXPECT_EQ(sim.fw->BulkWords(USBREQ_REG_BULK), words);
  EXPECT_EQ(sim.fw->BulkWords(USBREQ_HW_BULK), words);
  std::vector<uint16_t> pairsLen, triplesLen;
  for (const auto& r : RequestsWith(*sim.fw, USBREQ_REG_BULK)) pairsLen.push_back(r.length);
  for (const auto& r : RequestsWith(*sim.fw, USBREQ_HW_BULK)) triplesLen.push_back(r.length);
  // 6000 words are 12000 bytes: 4096 + 4096 + 3808.
  EXPECT_EQ(pairsLen, (std::vector<uint16_t>{4096, 4096, 3808}));
  // The chunk here is 4092 because it is a multiple of 6, so no group of three words is split
  // between two requests; 4096 would split one. 4092 + 4092 + 3816 is again 12000.
  EXPECT_EQ(triplesLen, (std::vector<uint16_t>{4092, 4092, 3816}));
  const uint8_t mem[3] = {9, 8, 7};
  EXPECT_EQ(usb.VenReqMem(mem, 3, 0x12345), 0);
  const auto m = RequestsWith(*sim.fw, USBREQ_MEMORY);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].value, 0);
  // The index field has 16 bits, so 0x12345 is sent as 0x2345, and the upper part does not appear
  // in the value field.
  EXPECT_EQ(m[0].index, 0x2345);
}

// The calls are the cooler and fan actions noted by the object itself; the requests are the codes
// the firmware received, in order.
struct CloseCase {
  const char* name;
  uint16_t revision;
  uint64_t flags;
  uint8_t fanOff;
  std::vector<std::string> calls;
  std::vector<uint8_t> requests;  // after the open
};

TEST(UsbClose, CloseSendsItsSequenceOnceAndFreesOnce) {
  const CloseCase cases[] = {
      {"newer, cooler and fan", 0x0100, MODEL_FLAG_TEC | MODEL_FLAG_FAN, 1, {"tec 0", "fan 0"}, {USBREQ_NEW_CLOSE}},
      {"newer, fan stays", 0x0100, MODEL_FLAG_FAN, 0, {}, {USBREQ_NEW_CLOSE}},
      {"older", 0x0010, 0, 1, {}, {USBREQ_LEGACY_INIT, USBREQ_LEGACY_FINI}},
      {"older, revision 4", 0x0004, 0, 1, {}, {USBREQ_LEGACY_INIT, USBREQ_LEGACY_FINI}},
  };
  for (const CloseCase& c : cases) {
    SimConfig cfg;
    cfg.bcdDevice = c.revision;
    UsbSimSet sim(cfg);
    ModelRow row = MakeRow(c.flags);
    // The fan is switched off only if the model has one and this field is set: the second row has
    // the flag but 0 here, the older rows have 1 but no flag.
    row.fan_off_at_close = c.fanOff;
    TestUsb usb(&row);
    ASSERT_EQ(usb.Open(), 0) << c.name;
    sim.fw->ClearTrace();
    // Nonzero values, so that the zeros expected after the close prove a reset.
    usb.exposurePreDelay = 5;
    usb.packetCount = 3;
    const int64_t t0 = sim.pump.NowMs();
    usb.CloseUSB();
    // Switching the cooler off has to be followed by a wait before the close is over.
    if (c.flags & MODEL_FLAG_TEC) EXPECT_GE(sim.pump.NowMs() - t0, 50) << c.name;
    EXPECT_EQ(usb.calls, c.calls) << c.name;
    std::vector<uint8_t> got;
    for (const auto& r : sim.fw->Requests()) got.push_back(r.request);
    EXPECT_EQ(got, c.requests) << c.name;
    auto reqs = sim.fw->Requests();
    if (c.revision <= 4) EXPECT_TRUE(reqs.back().in && reqs.back().length == 2) << c.name;
    // The closing legacy init carries 0, where the open ended with 1.
    if (!reqs.empty() && reqs[0].request == USBREQ_LEGACY_INIT) EXPECT_EQ(reqs[0].value, 0);
    EXPECT_EQ(usb.hrOpen, BRISOMATCAM_E_UNEXPECTED);
    EXPECT_FALSE(usb.IsOpen());
    EXPECT_EQ(usb.exposurePreDelay, 0u);
    EXPECT_EQ(usb.packetCount.load(), 0u);
    // A second close sends nothing (and the destructor closes a third time).
    sim.fw->ClearTrace();
    usb.CloseUSB();
    EXPECT_TRUE(sim.fw->Requests().empty()) << c.name;
    EXPECT_EQ(usb.calls, c.calls) << c.name;
  }
}

TEST(UsbClose, AccessoryWithoutLegacyCloseAndNeverOpenedObjectsSendNothing) {
  UsbSimSet sim(SimConfig{.bcdDevice = 0x0010});
  const ModelRow row = MakeRow(MODEL_FLAG_FILTERWHEEL);
  {
    // The inner block destroys this object before the next one opens the same simulated device.
    TestUsb never(&row);
    never.CloseUSB();
  }
  TestUsb usb(&row);
  EXPECT_TRUE(usb.Trivial());
  ASSERT_EQ(usb.Open(), 0);
  // Revision 0x0010 belongs to the older set, which otherwise closes with two legacy requests;
  // clearing this field must suppress both.
  usb.legacyClose = 0;
  sim.fw->ClearTrace();
  usb.CloseUSB();
  EXPECT_TRUE(sim.fw->Requests().empty());
}

}  // namespace
}  // namespace bcam::usbtest
