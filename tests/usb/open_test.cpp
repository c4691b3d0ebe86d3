// Opening CUsb on the simulated camera: session values, both device-check
// variants, firmware with other constants, readiness waits on the clock.
#include "usb/transport/host_os.h"
#include "usb/transport/protocol_constants.h"
#include "usb/transport/request.h"
#include "usb_fixture.h"

namespace bcam::usbtest {
namespace {

using usbsim::SimCommand;
using usbsim::SimConfig;
using usbsim::SimConstants;

TEST(UsbOpen, OpensWithRandomSessionsAndTheFirmwareDecodesEveryCommandAlike) {
  // TestUsb takes a pointer into this row, so the row is declared ahead of the loops and outlives
  // each device built from it.
  const ModelRow row = MakeRow(0);
  for (bool c2630 : {false, true}) {
    std::vector<uint16_t> sessions, rawIndexes;
    // Within one variant the clock's starting time is the only input that changes between the four
    // opens.
    for (int64_t start : {1000, 2777, 91234, 5555555}) {
      SimConfig cfg;
      cfg.c2630 = c2630;
      // The simulator must be in place before the device opens, because it supplies both the clock
      // and the transport. Being declared first, it is also destroyed last.
      UsbSimSet sim(cfg, SimConstants::Shared(), start);
      TestUsb usb(&row, c2630);
      ASSERT_EQ(usb.Open(), 0) << "c2630 " << c2630 << " start " << start;
      EXPECT_TRUE(usb.IsOpen());
      EXPECT_EQ(sim.fw->Session(), usb.SessionValue());
      sessions.push_back(usb.SessionValue());
      ASSERT_EQ(usb.WriteCmd(0x72, 0x03, 0x1234), 0);
      // Six words make three pairs of register word and value. The register word splits into its
      // high and low bytes, so 0xD402 with 0x0180 is decoded as 0xD4, 0x02, 0x0180. The pair
      // starting with 0xFFFF yields no command, which leaves two from the list.
      const uint16_t list[] = {0xF200, 1, 0xFFFF, 5, 0xD402, 0x0180};
      ASSERT_EQ(usb.WriteCmdList(list, 6), 0);
      const std::vector<SimCommand> want = {
          {0x0B, false, 0x72, 0x03, 0x1234}, {0x0B, false, 0xF2, 0x00, 1}, {0x0B, false, 0xD4, 0x02, 0x0180}};
      EXPECT_EQ(sim.fw->Commands(), want);
      // Commands() gives the decoded form, while this keeps the index word as it crossed the
      // transport. The first command is the same in each round, so differing raw words come from
      // the scrambling alone.
      rawIndexes.push_back(RequestsWith(*sim.fw, USBREQ_COMMAND).at(0).index);
    }
    std::sort(sessions.begin(), sessions.end());
    // Sorting comes first because std::unique merges only neighbouring equal values. Three
    // distinct values out of four leave room for one chance repeat.
    EXPECT_GE(std::unique(sessions.begin(), sessions.end()) - sessions.begin(), 3) << "sessions are drawn";
    std::sort(rawIndexes.begin(), rawIndexes.end());
    EXPECT_GE(std::unique(rawIndexes.begin(), rawIndexes.end()) - rawIndexes.begin(), 3) << "words are scrambled";
  }
}

TEST(UsbOpen, DetailLogFlagKeepsTheSessionValueZero) {
  const ModelRow row = MakeRow(0);
  UsbSimSet sim;
  const uint32_t old = LogFlagsUpdate(0, LOG_DETAIL);
  TestUsb usb(&row);
  // EXPECT instead of ASSERT, since an early return here would leave the detail flag set for the
  // tests that follow.
  EXPECT_EQ(usb.Open(), 0);
  LogFlagsUpdate(~0u, old);
  EXPECT_EQ(usb.SessionValue(), 0);
  EXPECT_EQ(usb.WriteCmd(0x10, 1, 2), 0);
  EXPECT_EQ(sim.fw->Commands().back(), (SimCommand{0x0B, false, 0x10, 1, 2}));
}

struct CheckCase {
  const char* name;
  bool c2630;
  // Alters only the simulator's side. A changed constant therefore makes the firmware disagree
  // with the device class, which keeps its own values.
  void (*change)(SimConfig&, SimConstants&);
  HRESULT expected;
  int64_t minMs, maxMs;  // time the open took on the clock
};

TEST(UsbOpen, DeviceChecksFailWithTheirCodesAfterTheirTimes) {
  // Three not-ready answers raise the lower bound from 10 to 610 ms, about 200 ms for each repeat.
  // Polling gives up after about 2000 ms with ACCESSDENIED. Wrong c2630 words end the same way as
  // a device that is never ready, whereas a wrong mixer, permutation or key fails at once with the
  // CRC code.
  const CheckCase cases[] = {
      {"ready at once", false, [](SimConfig&, SimConstants&) {}, 0, 10, 80},
      {"ready after three asks", false, [](SimConfig& c, SimConstants&) { c.notReadyAnswers = 3; }, 0, 610, 700},
      {"never ready", false, [](SimConfig& c, SimConstants&) { c.neverReady = true; }, BRISOMATCAM_E_ACCESSDENIED, 2000,
       2300},
      {"other mixer", false, [](SimConfig&, SimConstants& k) { k.mixSalt[1] ^= 0x40; }, BRISOMATCAM_E_CRC, 10, 80},
      {"other permutation", false,
       [](SimConfig&, SimConstants& k) { std::swap(k.mixPermutation[0], k.mixPermutation[1]); }, BRISOMATCAM_E_CRC, 10,
       80},
      {"c2630 ready", true, [](SimConfig&, SimConstants&) {}, 0, 10, 80},
      {"c2630 other words", true, [](SimConfig&, SimConstants& k) { k.c2630Word1Mask ^= 1; },
       BRISOMATCAM_E_ACCESSDENIED, 2000, 2300},
      {"c2630 other key", true, [](SimConfig&, SimConstants& k) { k.c2630KeySeed[16] ^= 0x80; }, BRISOMATCAM_E_CRC, 10,
       80},
      {"c2630 never ready", true, [](SimConfig& c, SimConstants&) { c.neverReady = true; }, BRISOMATCAM_E_ACCESSDENIED,
       2000, 2300},
  };
  const ModelRow row = MakeRow(0);
  for (const CheckCase& c : cases) {
    SimConfig cfg;
    cfg.c2630 = c.c2630;
    // A copy, so one case's change cannot reach the shared constants used by the next.
    SimConstants k = SimConstants::Shared();
    c.change(cfg, k);
    UsbSimSet sim(cfg, k);
    TestUsb usb(&row, c.c2630);
    // Read after construction, so the measured span covers Open alone.
    const int64_t start = sim.pump.NowMs();
    EXPECT_EQ(usb.Open(), c.expected) << c.name;
    const int64_t took = sim.pump.NowMs() - start;
    EXPECT_GE(took, c.minMs) << c.name;
    EXPECT_LE(took, c.maxMs) << c.name;
    EXPECT_EQ(usb.IsOpen(), c.expected == 0) << c.name;
  }
}

TEST(UsbOpen, ChallengeCodesComeFromTheirSetsAndVerboseFixesTheFirst) {
  const ModelRow row = MakeRow(0);
  for (bool verbose : {false, true}) {
    UsbSimSet sim;
    const uint32_t old = LogFlagsUpdate(0, verbose ? LOG_VERBOSE : 0);
    TestUsb usb(&row);
    EXPECT_EQ(usb.Open(), 0);
    // The flags act during Open, so they can be restored before the trace is examined and before
    // an ASSERT can leave the test.
    LogFlagsUpdate(~0u, old);
    const auto reqs = sim.fw->Requests();
    // descriptor-free trace: 0x16, challenge, answer, then the open command
    ASSERT_GE(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].request, USBREQ_CHECK_SELF);
    EXPECT_TRUE(
        std::count(std::begin(usbproto::kChallengeCodes), std::end(usbproto::kChallengeCodes), reqs[1].request));
    EXPECT_TRUE(std::count(std::begin(usbproto::kAnswerCodes), std::end(usbproto::kAnswerCodes), reqs[2].request));
    // Checked apart from membership, as being in the answer set does not by itself rule out the
    // reserved code.
    EXPECT_NE(reqs[2].request, usbproto::kReservedAnswerCode);
    if (verbose) {
      EXPECT_EQ(reqs[1].request, usbproto::kChallengeCodes[0]);
      EXPECT_EQ(reqs[2].request, usbproto::kAnswerCodes[0]);
    }
  }
}

TEST(UsbOpen, C2630SendsTheHostOsVersionAfterTheChecks) {
  const ModelRow row = MakeRow(0);
  SimConfig cfg;
  cfg.c2630 = true;
  UsbSimSet sim(cfg);
  auto previous = SetUsbHostOsSource([] { return UsbHostOsWord{0x4C41, 0x0603}; });
  TestUsb usb(&row, true);
  EXPECT_EQ(usb.Open(), 0);
  // The source is process-wide state. It goes back before the ASSERT below, which could otherwise
  // return with the fake version still installed.
  SetUsbHostOsSource(previous);
  const auto os = RequestsWith(*sim.fw, USBREQ_OS_VERSION);
  ASSERT_EQ(os.size(), 1u);
  EXPECT_FALSE(os[0].in);
  EXPECT_EQ(os[0].value, 0x4C41);
  EXPECT_EQ(os[0].index, 0x0603);
  // Major goes to the high byte and minor to the low byte, so 6 and 1 give 0x0601. A release text
  // without a third component is not accepted and gives 0.
  EXPECT_EQ(UsbOsIndexFromRelease("6.1.0-18-amd64"), 0x0601);
  EXPECT_EQ(UsbOsIndexFromRelease("6.1"), 0);
}

TEST(UsbOpen, BlockSizeScalesByTheStorePercent) {
  EXPECT_EQ(UsbBlockSizeFor(1000000, 100, false), 1000000u);  // unchanged, not rounded
  // 150 percent of 1000000 is 1500000, or 2929.7 units of 512 bytes, rounded up to 2930 units =
  // 1500160.
  EXPECT_EQ(UsbBlockSizeFor(1000000, 150, false), 1500160u);
  // With the last argument true the unit is 1024 bytes: 1500 rounds up to 2048, where units of 512
  // would give 1536.
  EXPECT_EQ(UsbBlockSizeFor(1000, 150, true), 2048u);
  EXPECT_EQ(UsbBlockSizeFor(600, 10, false), 512u);  // rounds up to one unit
  EXPECT_EQ(UsbBlockSizeFor(9, 10, false), 9u);      // Q = 0 keeps the default
}

TEST(UsbOpen, BootLoaderOpensWithoutChecksAndClosesSilently) {
  SimConfig cfg;
  cfg.vendorId = 0x04B4;
  cfg.productId = 0x00E1;
  UsbSimSet sim(cfg);
  const ModelRow row = MakeRow(0);
  {
    TestUsb usb(&row);
    EXPECT_EQ(usb.Open(), 0);
    EXPECT_TRUE(sim.fw->Requests().empty());
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(usb.VenReqMem(data, 4, 0x1234), 0);
    usb.CloseUSB();
  }
  const auto reqs = sim.fw->Requests();
  // Counted after the inner scope has ended, so one request in total means that neither the open,
  // CloseUSB nor the destructor sent anything.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].request, USBREQ_BOOT_MEMORY);
  // The memory address 0x1234 travels with its top bit set: 0x1234 | 0x8000 = 0x9234.
  EXPECT_EQ(reqs[0].value, 0x9234);
  EXPECT_EQ(reqs[0].index, 0x1000);
  EXPECT_EQ(reqs[0].data, (std::vector<uint8_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace bcam::usbtest
