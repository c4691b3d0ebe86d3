// The autofocus lens adapter on its simulated firmware: the actions, the
// temperature, the settings blob and the position restored at open.
#include <cstring>

#include "accessories/accessory_fixture.h"
#include "foundation/store/eeprom_cfg_blob.h"
#include "usb/accessories/af_adapter.h"

namespace bcam::accessorytest {
namespace {

constexpr uint16_t kAdapterPid = 0x14ad;

struct AdapterSim : AccessorySim {
  AdapterSim() : AccessorySim(kAdapterPid, new_usb_TESKAR, std::make_shared<usbsim::SimAdapter>()) {}
  HRESULT Act(int action, int value, int* out = nullptr) { return Brisomatcam_AAF(h, action, value, out); }
  int Get(int action) {
    int v = -12345;
    EXPECT_EQ(Act(action, 0, &v), BRISOMATCAM_S_OK) << action;
    return v;
  }
  void Store(const AafSettings& s, uint8_t version = 2) { StoreBlob(version, &s, sizeof(s), 128); }
};

TEST(AfAdapter, OpenSendsTheSettingsAndRestoresThePosition) {
  AdapterSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.OpenResult(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{5, 0x50}, {9, 0x14}, {0xff01, 0}, {0x10, 0}, {8, 60000}, {0xff00, 0}}));
  EXPECT_EQ(sim.Get(28), 60000);
  EXPECT_EQ(sim.Get(10), 100);
  EXPECT_EQ(sim.Get(12), 1000);
  // Nothing changed: closing writes no blob.
  sim.Close();
  EXPECT_EQ(sim.fw->Eeprom()[0], 0xFF);

  // A stored block is repaired, sent, and its position restored.
  AafSettings s;
  s.param7 = 9;
  s.maxPosition = 70000;
  s.param9 = 5000;
  s.param11 = -4;
  s.param15 = 300;
  s.lastPosition = 1234;
  s.reverseDir = 1;
  sim.Store(s);
  sim.fw->ClearTrace();
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.Commands(),
            (std::vector<Cmd>{{5, 0x50}, {9, 0x14}, {0xff01, 0}, {0x10, 1}, {8, 65000}, {0xff00, 1234}}));
  EXPECT_EQ(sim.Get(8), 0);
  EXPECT_EQ(sim.Get(28), 65000);
  EXPECT_EQ(sim.Get(10), 1000);
  EXPECT_EQ(sim.Get(12), 0);
  EXPECT_EQ(sim.Get(16), 255);
  EXPECT_EQ(sim.Get(6), 1);
  EXPECT_EQ(sim.Get(2), 1234);
  // A version-1 block is not taken.
  sim.Close();
  s.maxPosition = 5000;
  sim.Store(s, 1);
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.Get(28), 60000);
}

TEST(AfAdapter, MovesAndSavesTheLastPositionAtClose) {
  AdapterSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.part->SetRegister(1, 1000);
  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Act(1, 400), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{4, 1}, {3, 600}, {7, 0x64}, {6, 0}, {2, 1}}));
  EXPECT_EQ(sim.part->Register(1), 400);
  // The same position: only the stop.
  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Act(1, 400), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{2, 0}}));
  // Reversed: a move down sends direction 0; param13 goes with every move.
  EXPECT_EQ(sim.Act(5, 1), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Act(5, 7), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(sim.Act(13, 1), BRISOMATCAM_S_OK);
  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Act(1, 100), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{4, 0}, {3, 300}, {7, 0x64}, {6, 1}, {2, 1}}));
  // Out of range, and a position that cannot be read: nothing is sent.
  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Act(1, -1), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(1, 60001), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(3, -1), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(3, 60001), BRISOMATCAM_E_INVALIDARG);
  sim.part->SetFailReads(true);
  EXPECT_LT(sim.Act(1, 500), 0);
  int out = 77;
  EXPECT_LT(sim.Act(2, 0, &out), 0);
  EXPECT_EQ(out, 77);
  EXPECT_TRUE(sim.Commands().empty());
  sim.part->SetFailReads(false);
  // An absolute move, then the stop.
  EXPECT_EQ(sim.Act(3, 2500), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Get(2), 2500);
  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Act(23, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{3, 0}, {2, 0}}));

  // Changed since open: the block is saved at close and restored at open.
  sim.Close();
  const EepromCfg stored = sim.StoredBlob();
  ASSERT_EQ(stored.version, 2);
  ASSERT_EQ(stored.bytes.size(), sizeof(AafSettings));
  AafSettings back;
  std::memcpy(&back, stored.bytes.data(), sizeof(back));
  EXPECT_EQ(back.lastPosition, 2500);
  EXPECT_EQ(back.reverseDir, 1);
  EXPECT_EQ(back.param13, 1);
  sim.part->SetRegister(1, 0);
  sim.fw->ClearTrace();
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.Commands().back(), (Cmd{0xff00, 2500}));
}

TEST(AfAdapter, ParametersAndTheirTables) {
  AdapterSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.fw->ClearTrace();
  EXPECT_EQ(sim.Act(7, 0), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(sim.Act(7, 1), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(9, 1001), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(9, 1000), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Get(10), 1000);
  EXPECT_EQ(sim.Act(11, 5001), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(15, 256), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(15, 255), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Act(27, 65001), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(27, 60000), BRISOMATCAM_S_FALSE);
  EXPECT_TRUE(sim.Commands().empty());
  EXPECT_EQ(sim.Act(27, 30000), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Commands(), (std::vector<Cmd>{{8, 30000}}));
  EXPECT_EQ(sim.Act(1, 30001), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Act(99, 0), BRISOMATCAM_E_INVALIDARG);

  struct Info {
    int param, min, max, def;
  };
  // clang-format off
  const Info table[] = {{5, 0, 0, 0}, {8, 0, 0, 0}, {9, 0, 1000, 100}, {12, 0, 5000, 1000},
                        {13, 0, 0, 0}, {16, 0, 255, 0}, {27, 0, 65000, 60000}};
  // clang-format on
  for (const Info& i : table) {
    SCOPED_TRACE(i.param);
    int v = -1;
    ASSERT_EQ(sim.Act(253, i.param, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, i.min);
    ASSERT_EQ(sim.Act(254, i.param, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, i.max);
    ASSERT_EQ(sim.Act(255, i.param, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, i.def);
  }
  int v = 0;
  EXPECT_EQ(sim.Act(253, 17, &v), BRISOMATCAM_E_INVALIDARG);
  // Without an output place a reading action changes nothing and answers 1.
  for (int action : {2, 6, 8, 10, 12, 14, 16, 20, 22, 28, 253}) EXPECT_EQ(sim.Act(action, 9), BRISOMATCAM_S_FALSE);
  sim.part->SetRegister(2, 4);
  EXPECT_EQ(sim.Get(22), 1);
  sim.part->SetRegister(2, 0);
  EXPECT_EQ(sim.Get(22), 0);
}

TEST(AfAdapter, ThermistorAndDigitalSensor) {
  struct Case {
    uint16_t reading;
    int32_t tenths;
  };
  // clang-format off
  const Case cases[] = {{2047, 250}, {2048, 249}, {100, 800}, {4000, -300}};
  // clang-format on
  for (const Case& c : cases) {
    int32_t t = 0;
    ASSERT_TRUE(CTESKAR::ThermistorTenths(c.reading, t)) << c.reading;
    EXPECT_EQ(t, c.tenths) << c.reading;
  }
  int32_t t = 0;
  EXPECT_FALSE(CTESKAR::ThermistorTenths(4075, t));
  EXPECT_EQ(CTESKAR::DigitalTenths(200 << 5), 250);
  EXPECT_EQ(CTESKAR::DigitalTenths(uint16_t((2048 - 80) << 5)), -100);  // -10 degrees
  EXPECT_EQ(CTESKAR::DigitalTenths(0x7ff << 5), -1);                    // -0.125

  AdapterSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.part->SetRegister(0, 1);
  sim.part->SetRegister(16, 2047);
  sim.part->SetRegister(9, 100 << 5);
  EXPECT_EQ(sim.Get(20), 250);
  EXPECT_EQ(sim.Get(20), 250);  // within two seconds: the cache
  EXPECT_EQ(sim.part->FpgaReads(16), 1u);
  sim.pump.Clock().AdvanceMs(2001);
  sim.part->SetRegister(16, 4090);  // out of the thermistor's range: the digital sensor
  EXPECT_EQ(sim.Get(20), 125);
  EXPECT_EQ(sim.part->FpgaReads(9), 1u);
  sim.pump.Clock().AdvanceMs(2001);
  sim.part->SetRegister(0, 0);  // no thermistor fitted
  sim.part->SetRegister(9, 40 << 5);
  EXPECT_EQ(sim.Get(20), 50);
  // A failed read is the action's error and caches nothing.
  sim.pump.Clock().AdvanceMs(2001);
  sim.part->SetFailReads(true);
  int v = 0;
  EXPECT_LT(sim.Act(20, 0, &v), 0);
  sim.part->SetFailReads(false);
  EXPECT_EQ(sim.Get(20), 50);
  EXPECT_EQ(sim.part->FpgaReads(9), 3u);
}

}  // namespace
}  // namespace bcam::accessorytest
