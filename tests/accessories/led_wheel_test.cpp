// The LED light source and the filter wheel on their simulated firmware.
#include "accessories/accessory_fixture.h"
#include "foundation/store/eeprom_cfg_blob.h"
#include "foundation/config/option_ids.h"
#include "usb/accessories/filter_wheel.h"
#include "usb/accessories/led_source.h"

namespace bcam::accessorytest {
namespace {

constexpr uint16_t kLedPid = 0x14d4, kWheelPid = 0xbf10;

struct LedSim : AccessorySim {
  explicit LedSim(uint32_t wrongPolls)
      : AccessorySim(kLedPid, new_usb_LEDLIGHTSOURCE,
                     std::make_shared<usbsim::SimLedChip>(CLEDLIGHTSOURCE::kChipId, 0x0203, wrongPolls)) {}
};

TEST(LedLightSource, OpensOnTheThirdPollAndReportsItsVersion) {
  LedSim sim(2);
  const int64_t begin = sim.pump.NowMs();
  ASSERT_NE(sim.Open(), nullptr);
  const int64_t took = sim.pump.NowMs() - begin;
  EXPECT_EQ(sim.OpenResult(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.part->FpgaReads(0xffff), 3u);
  // The pumped clock may run a little ahead of a busy machine.
  EXPECT_GE(took, 300);
  EXPECT_LT(took, 500);
  uint16_t version = 0;
  ASSERT_EQ(sim.Device<CLEDLIGHTSOURCE>().GetChipVersion(&version), BRISOMATCAM_S_OK);
  EXPECT_EQ(version, 0x0203);
  char text[16] = {};
  ASSERT_EQ(Brisomatcam_get_FpgaVersion(sim.h, text), BRISOMATCAM_S_OK);
  EXPECT_STREQ(text, "2.3");
}

TEST(LedLightSource, WrongChipIdFailsAfterTwoSeconds) {
  LedSim sim(1000);
  const int64_t begin = sim.pump.NowMs();
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.OpenResult(), HRESULT(0x8007001F));
  const int64_t took = sim.pump.NowMs() - begin;
  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 2400);
  EXPECT_GE(sim.part->FpgaReads(0xffff), 15u);
  EXPECT_LE(sim.part->FpgaReads(0xffff), 21u);
  EXPECT_EQ(sim.part->FpgaReads(0xfeff), 0u);
}

TEST(LedLightSource, ChipIdWithABadReplyStatusIsNotTaken) {
  LedSim sim(0);
  sim.part->SetReplyStatus(3);
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.OpenResult(), HRESULT(0x8007001F));
}

TEST(LedLightSource, FlashingStateSendsAtLeast500) {
  LedSim sim(0);
  ASSERT_NE(sim.Open(), nullptr);
  struct Case {
    uint16_t state, period, sent;
  };
  for (const Case c : {Case{2, 100, 500}, Case{1, 100, 100}, Case{2, 800, 800}}) {
    sim.fw->ClearTrace();
    ASSERT_EQ(Brisomatcam_put_LEDState(sim.h, 1, c.state, c.period), BRISOMATCAM_S_OK);
    const auto requests = sim.fw->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request, 0xED);
    EXPECT_FALSE(requests[0].in);
    EXPECT_EQ(requests[0].value, c.sent);
    EXPECT_EQ(requests[0].index, uint16_t(1 << 8 | c.state));
  }
}

struct WheelSim : AccessorySim {
  WheelSim() : AccessorySim(kWheelPid, new_usb_FILTERWHEEL, std::make_shared<usbsim::SimWheel>(2)) {}
  HRESULT Put(uint32_t option, int value) { return Brisomatcam_put_Option(h, option, value); }
  HRESULT Get(uint32_t option, int* value) { return Brisomatcam_get_Option(h, option, value); }
  void StoreSlots(uint8_t version, int32_t n) { StoreBlob(version, &n, 4, 192); }
};

TEST(FilterWheel, OpenResetsAndKnowsSevenSlots) {
  WheelSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.OpenResult(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{6, 0x0105}, {1, 1}, {1, 1}}));
  int v = 0;
  ASSERT_EQ(sim.Get(OPTION_FILTERWHEEL_SLOT, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(sim.Get(OPTION_FILTERWHEEL_SLOT, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(sim.Put(0x10, 1), BRISOMATCAM_E_NOTIMPL);  // no camera option on an accessory
}

TEST(FilterWheel, MovesTurnsAndResets) {
  WheelSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Put(OPTION_FILTERWHEEL_POSITION, 0x0103), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{3, 1}, {2, 3}}));
  int v = 0;
  // Turning for two reads, then standing at the commanded slot.
  for (int expected : {-1, -1, 3, 3}) {
    ASSERT_EQ(sim.Get(OPTION_FILTERWHEEL_POSITION, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, expected);
  }
  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Put(OPTION_FILTERWHEEL_POSITION, 0x0003), BRISOMATCAM_S_FALSE);  // the same slot
  EXPECT_EQ(sim.Put(OPTION_FILTERWHEEL_POSITION, 0x0007), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(sim.Commands().empty());
  // A reset makes slot 0 current: moving there sends nothing.
  EXPECT_EQ(sim.Put(OPTION_FILTERWHEEL_POSITION, -1), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{1, 1}, {1, 1}}));
  EXPECT_EQ(sim.Put(OPTION_FILTERWHEEL_POSITION, 0x0100), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(sim.Commands().size(), 2u);
  // A failing position read is the option's error; a reply with a bad
  // status is E_FAIL.
  sim.part->SetFailReads(true);
  EXPECT_LT(sim.Get(OPTION_FILTERWHEEL_POSITION, &v), 0);
  sim.part->SetFailReads(false);
  sim.part->SetReplyStatus(0);
  v = 5;
  EXPECT_EQ(sim.Get(OPTION_FILTERWHEEL_POSITION, &v), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(v, 5);
}

TEST(FilterWheel, SlotCountIsStoredAndOnlyKnownCountsComeBack) {
  struct Case {
    int32_t stored;
    uint8_t version;
    int32_t atOpen;
  };
  // clang-format off
  const Case cases[] = {{5, 1, 5}, {8, 1, 8}, {7, 1, 7}, {6, 1, 7}, {0, 1, 7}, {5, 0, 7}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " v" << int(c.version));
    WheelSim sim;
    sim.StoreSlots(c.version, c.stored);
    ASSERT_NE(sim.Open(), nullptr);
    int v = 0;
    ASSERT_EQ(sim.Get(OPTION_FILTERWHEEL_SLOT, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, c.atOpen);
  }
  // Option 0x48 stores 6 and sends it; the next open ignores it.
  WheelSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.fw->ClearTrace();
  ASSERT_EQ(sim.Put(OPTION_FILTERWHEEL_SLOT, 6), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{4, 6}}));
  int v = 0;
  ASSERT_EQ(sim.Get(OPTION_FILTERWHEEL_SLOT, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 6);
  EXPECT_EQ(sim.fw->Eeprom()[0], 'X');
  EXPECT_EQ(sim.fw->Eeprom()[2], 1);
  sim.Close();
  ASSERT_NE(sim.Open(), nullptr);
  ASSERT_EQ(sim.Get(OPTION_FILTERWHEEL_SLOT, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 7);
}

}  // namespace
}  // namespace bcam::accessorytest
