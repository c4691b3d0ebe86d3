// The USB device's feature slots: the command words and requests each sends
// (decoded by the simulated firmware), the ISP set-up and the bilateral
// filter tables.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/store/implcfg.h"
#include "usb/usb_fixture.h"
#include "usb/transport/request.h"

namespace bcam::usbtest {
namespace {

using Cmd = usbsim::SimCommand;

struct Features {
  Features() : row(MakeRow(0)), usb(&row) {
    EXPECT_EQ(usb.Open(), 0);
    sim.fw->ClearTrace();
  }
  // The command words as (word, value).
  std::vector<std::pair<uint16_t, uint16_t>> Words() const {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (const Cmd& c : sim.fw->Commands()) out.emplace_back(uint16_t(c.code << 8 | c.sub), c.value);
    return out;
  }
  UsbSimSet sim;
  ModelRow row;
  TestUsb usb;
};

using Words = std::vector<std::pair<uint16_t, uint16_t>>;

TEST(CUsbFeatures, CommandWordsOfEachSlot) {
  struct Case {
    const char* name;
    std::function<HRESULT(CUsb&)> call;
    Words words;
  };
  const Case cases[] = {
      {"dynamic defect off", [](CUsb& d) { return d.CUsb::bSetDynamicDefect(0, 0); }, {{0x6100, 0}}},
      {"dynamic defect 3, 7",
       [](CUsb& d) { return d.CUsb::bSetDynamicDefect(3, 7); },
       {{0x6100, 1}, {0x6300, 3333}, {0x6500, 7}}},
      {"dynamic defect 0, 7",
       [](CUsb& d) { return d.CUsb::bSetDynamicDefect(0, 7); },
       {{0x6100, 1}, {0x6300, 0}, {0x6500, 7}}},
      {"light frequency 1", [](CUsb& d) { return d.CUsb::bSetHz(1); }, {{0x5b06, 1}, {0x5b07, 0}}},
      {"light frequency 0", [](CUsb& d) { return d.CUsb::bSetHz(0); }, {{0x5b06, 0}, {0x5b07, 1}}},
      {"light frequency 2", [](CUsb& d) { return d.CUsb::bSetHz(2); }, {{0x5b06, 0}, {0x5b07, 0}}},
      {"test pattern", [](CUsb& d) { return d.CUsb::bSetTestPattern(3); }, {{0x1c00, 3}}},
      {"hdr threshold", [](CUsb& d) { return d.CUsb::bSetHdrThreshold(4094); }, {{0x1f0e, 4094}}},
      {"readout", [](CUsb& d) { return d.CUsb::bSetReadoutMode(2); }, {{0x2f03, 2}}},
      {"sequencer number", [](CUsb& d) { return d.CUsb::bSetSequencerNumber(4); }, {{0xec51, 3}}},
      {"raw command", [](CUsb& d) { return d.CUsb::bRawCommand(0x1234, 0x5678); }, {{0x1234, 0x5678}}},
      {"reload outside trigger mode", [](CUsb& d) { return d.CUsb::bReload(); }, {{0xb400, 0}}},
      {"ae time range",
       [](CUsb& d) { return d.CUsb::bSetAETime(0x00012345, 0x00067890); },
       {{0x5b09, 0x0001}, {0x5b08, 0x2345}, {0x5b0b, 0x7890}, {0x5b0c, 0x0006}}},
      {"ae gain range", [](CUsb& d) { return d.CUsb::bSetAEGain(100, 500); }, {{0x5b0e, 100}, {0x5b10, 500}}},
      {"ae damping", [](CUsb& d) { return d.CUsb::bSetAEDamp(3, 4); }, {{0x5b16, 3}, {0x5b17, 4}}},
      {"ae mode, target, policy",
       [](CUsb& d) {
         d.CUsb::bSetAEMode(1);
         d.CUsb::bSetAETarget(120);
         return d.CUsb::bSetAEPolicy(2);
       },
       {{0x5b01, 1}, {0x5b03, 120}, {0x5b02, 2}}},
      {"ae threshold, peak, over",
       [](CUsb& d) {
         d.CUsb::bSetAEThreshold(0x105);  // low 8 bits
         d.CUsb::bSetAEPeak(9);
         d.CUsb::bSetAEOverThreshold(300);
         return d.CUsb::bSetAEOverPolicy(1);
       },
       {{0x5b14, 5}, {0x5b05, 9}, {0x5b04, 300}, {0x5b15, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Features f;
    EXPECT_GE(c.call(f.usb), 0);
    EXPECT_EQ(f.Words(), c.words);
  }
  Features f;
  f.usb.triggerMode = 1;
  EXPECT_EQ(f.usb.CUsb::bReload(), 0);
  EXPECT_EQ(f.Words(), (Words{{0xb400, 0}, {0xb400, 1}}));
}

TEST(CUsbFeatures, HdrFactorGoesInOneBulkWrite) {
  Features f;
  EXPECT_EQ(f.usb.CUsb::bSetHdr(100, 7), 0);
  EXPECT_EQ(f.sim.fw->BulkWords(USBREQ_REG_BULK), (std::vector<uint16_t>{0x1f0c, 128, 0x1f0d, 7}));
}

TEST(CUsbFeatures, HeartbeatPlainHardwareEventsScrambled) {
  Features f;
  EXPECT_EQ(f.usb.CUsb::bSetHeartbeat(1500), 0);
  EXPECT_EQ(f.usb.CUsb::bSetHwEvent(0xf001, 1, 9), 0);
  const uint16_t key = f.usb.SessionKey();
  auto requests = f.sim.fw->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].request, 0x92);
  EXPECT_EQ(requests[0].value, 1500);
  EXPECT_EQ(requests[0].index, 0);
  EXPECT_EQ(requests[1].request, 0x94);
  EXPECT_EQ(requests[1].value, uint16_t(1 ^ key));
  EXPECT_EQ(requests[1].index, uint16_t(0xf001 ^ key));
  uint32_t ms = 0;
  EXPECT_EQ(f.usb.CUsb::bGetHeartbeat(&ms), 0);
  EXPECT_EQ(ms, 0u) << "the simulated firmware answers zeros";
  EXPECT_EQ(f.usb.CUsb::bGetHwEvent(0xf002), 0);
  requests = f.sim.fw->Requests();
  EXPECT_EQ(requests.back().index, uint16_t(0xf002 ^ key));
}

TEST(CUsbFeatures, RegisterReads) {
  Features f;
  f.sim.fw->Registers()[0xea50] = 3;
  f.sim.fw->Registers()[0x2222] = 0xBEEF;
  uint8_t on = 0;
  EXPECT_EQ(f.usb.CUsb::bGetSequencerMode(&on), 0);
  EXPECT_EQ(on, 1);
  uint16_t v = 0;
  EXPECT_EQ(f.usb.CUsb::bRawRead(0x2222, &v), 0);
  EXPECT_EQ(v, 0xBEEF);
}

TEST(CUsbFeatures, IspInitFollowsTheStoreSetting) {
  for (int setting : {-1, 0, 1}) {
    SCOPED_TRACE(setting);
    Implcfg cfg(CfgModel{"x"}, nullptr);
    cfg.ispenable = setting;
    UsbSimSet sim;
    ModelRow row = MakeRow(0);
    class WithStore : public testing::PureSlotStubs<CUsb> {
     public:
      WithStore(const ModelRow* r, Implcfg* c) : PureSlotStubs(&resolution, 1, &r->model, c, USB_TEST_PATH, 4, false) {}
      bool IsOpen() override { return CUsb::IsOpen(); }
      uint8_t resolution = 0;
    } usb(&row, &cfg);
    ASSERT_EQ(usb.bOpenUSB(true, false), 0);
    sim.fw->ClearTrace();
    EXPECT_EQ(usb.bIspInit(2, 1), 0);
    std::vector<std::pair<uint16_t, uint16_t>> words;
    for (const Cmd& c : sim.fw->Commands()) words.emplace_back(uint16_t(c.code << 8 | c.sub), c.value);
    EXPECT_EQ(words, (Words{{0xf200, setting == -1 ? 0 : 1}, {0xfa00, 1}, {0xf400, 2}, {0xf600, 1}}));
  }
}

TEST(CUsbFeatures, BilateralTables) {
  uint16_t range[64] = {}, spatial[25] = {};
  EXPECT_EQ(CUsb::CalcBilateralTable(0, range, spatial), 8);
  EXPECT_EQ(range[0], 15);
  EXPECT_EQ(spatial[0], 15);
  EXPECT_EQ(range[1], 0) << "level 0 fills entry 0 only";
  struct Case {
    uint32_t level;
    double r, s;
  };
  for (const Case& c :
       {Case{1, 1, 1}, Case{50, 6, 2}, Case{51, 8, 2}, Case{90, 35, 8}, Case{91, 40, 14}, Case{0x105, 1, 1}}) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(CUsb::CalcBilateralTable(c.level, range, spatial), 0);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(range[i], uint16_t(15 * std::exp(-i * i / (2 * c.r * c.r)))) << i;
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k)
        EXPECT_EQ(spatial[5 * j + k], uint16_t(15 * std::exp(-(j * j + k * k) / (2 * c.s * c.s))));
  }
}

}  // namespace
}  // namespace bcam::usbtest
