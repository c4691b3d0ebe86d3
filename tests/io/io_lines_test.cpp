// The I/O lines of a camera through its IoControl: the type table's checks
// and saving, the controller's command words and register reads against the
// simulated firmware's I/O block, the UART, and the replay of the saved
// settings at the next first open.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "io_fixture.h"
#include "support/library_copy.h"

namespace bcam::iotest {
namespace {

class IoLines : public ::testing::Test {
 protected:
  // A store with a tree, so that saved settings are kept.
  void SetUp() override { ASSERT_NE(sim.Open("json=" + (dir.path() / "io.json").string()), nullptr); }
  HRESULT Set(unsigned line, unsigned type, int value) {
    return Brisomatcam_IoControl(sim.h, line, type, value, nullptr);
  }
  int Get(unsigned line, unsigned type, HRESULT expected = 0) {
    int out = -1;
    EXPECT_EQ(Brisomatcam_IoControl(sim.h, line, type, 0, &out), expected) << "type " << type;
    return out;
  }
  test::TempDir dir;
  IoSim sim;
};

TEST_F(IoLines, TriggerDelayTakesTheSlotOfTheCurrentSource) {
  ASSERT_EQ(Set(0, 20, 1), 0);  // counter source 1
  ASSERT_EQ(Set(0, 14, 3), 0);  // trigger source: the counter
  const size_t mark = sim.Mark();
  ASSERT_EQ(Set(0, 16, 100), 0);
  // 100 us at 50 ticks per us: 5000 ticks in slot 1, all four delays written.
  const Words expected = {{0xec11, 0}, {0xec12, 0}, {0xec13, 0}, {0xec14, 5000},
                          {0xec15, 0}, {0xec16, 0}, {0xec17, 0}, {0xec18, 0}};
  EXPECT_EQ(sim.IoCommands(mark), expected);
  EXPECT_EQ(Get(0, 15), 100);
  // The source 5 (software) has a slot of its own, still empty.
  ASSERT_EQ(Set(0, 14, 5), 0);
  EXPECT_EQ(Get(0, 15), 0);
  EXPECT_EQ(Get(0, 13), 5);
  // A delay above the maximum exposure time is refused within the range.
  EXPECT_EQ(Set(0, 16, int(sim.camera->Layer()->expoMax) + 1), BRISOMATCAM_E_INVALIDARG);
  // Line 4 names the delay too, beyond the three lines.
  EXPECT_EQ(Set(4, 16, 10), 0);
  EXPECT_EQ(Set(4, 12, 10), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(IoLines, StrobeDelayPairFollowsItsMode) {
  ASSERT_EQ(Set(1, 34, 1), 0);
  const size_t mark = sim.Mark();
  ASSERT_EQ(Set(1, 36, 1500), 0);  // 75000 ticks
  const Words mode1 = {{0xec20, 1}, {0xec21, 75000 - 65536}, {0xec1c, 0}, {0xec1d, 0}};
  EXPECT_EQ(sim.IoCommands(mark), mode1);
  EXPECT_EQ(Get(1, 35), 1500);
  const size_t switched = sim.Mark();
  ASSERT_EQ(Set(1, 34, 0), 0);
  EXPECT_TRUE(sim.IoCommands(switched).empty()) << "the mode alone writes nothing";
  EXPECT_EQ(Get(1, 35), 0) << "mode 0 reads the other pair";
  ASSERT_EQ(Set(1, 38, 33), 0);  // strobe duration 1650 ticks
  EXPECT_EQ(sim.fw->Registers()[0xea1f], 1650);
  EXPECT_EQ(Get(1, 37), 33);
}

TEST_F(IoLines, InverterBitsAndTheGpioReadModifyWrite) {
  size_t mark = sim.Mark();
  ASSERT_EQ(Set(0, 8, 1), 0);  // line 0 has no inverter: the three bits go out as they are
  EXPECT_EQ(sim.IoCommands(mark), (Words{{0xec22, 7}}));
  ASSERT_EQ(Set(2, 8, 1), 0);
  EXPECT_EQ(sim.fw->Registers()[0xea22], 5);
  EXPECT_EQ(Get(2, 7), 1);
  EXPECT_EQ(Get(1, 7), 0);
  sim.fw->Registers()[0xea04] = 2;  // line 3 is an output
  mark = sim.Mark();
  ASSERT_EQ(Set(2, 4, 1), 0);
  EXPECT_EQ(sim.IoCommands(mark), (Words{{0xec04, 3}}));
  EXPECT_EQ(Get(2, 3), 1);
  EXPECT_EQ(Get(1, 3), 1) << "line 1 is an output";
  mark = sim.Mark();
  EXPECT_EQ(Set(1, 4, 1), BRISOMATCAM_S_FALSE) << "line 1 is always an output";
  EXPECT_TRUE(sim.IoCommands(mark).empty());
}

TEST_F(IoLines, TypeTableChecksAndSaving) {
  struct Case {
    unsigned line, type;
    int value;
    HRESULT result;
    const char* savedKey;  // null: nothing saved
  };
  const Case cases[] = {
      {0, 12, 20000, 0, "Io0x12"},
      {0, 12, 20001, BRISOMATCAM_E_INVALIDARG, nullptr},
      {2, 22, 7, 0, "Io0x22"},  // line-free: applied and saved on line 0
      {0, 24, -5, 0, nullptr},  // reset counter: any value, never saved
      {0, 18, 0, BRISOMATCAM_E_INVALIDARG, nullptr},
      {0, 6, 2, BRISOMATCAM_E_NOTIMPL, nullptr},  // in range, but the controller has no such setting
      {0, 2, 0, BRISOMATCAM_E_NOTIMPL, nullptr},
      {3, 4, 1, BRISOMATCAM_E_INVALIDARG, nullptr},  // line 3 of three
      {1, 32, 4, 0, "Io1x32"},
      {1, 44, 2, 0, nullptr},  // UART baud rate: not kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + "/" + std::to_string(c.type) + "=" + std::to_string(c.value));
    EXPECT_EQ(Set(c.line, c.type, c.value), c.result);
    if (c.savedKey != nullptr) EXPECT_EQ(sim.camera->Cfg()->GetInt(c.savedKey, -1), c.value);
  }
  EXPECT_EQ(sim.camera->Cfg()->GetInt("Io2x22", -1), -1);
  EXPECT_EQ(sim.camera->Cfg()->GetInt("Io0x24", -1), -1);
  EXPECT_EQ(sim.fw->Registers()[0xea08], 7);
  EXPECT_EQ(Brisomatcam_IoControl(sim.h, 0, 13, 0, nullptr), BRISOMATCAM_E_POINTER);
}

TEST_F(IoLines, RegisterReadsAndTheInputState) {
  sim.fw->Registers()[0xea37] = 1234;
  sim.fw->Registers()[0xea4b] = 0b110;
  sim.fw->Registers()[0xea81] = 17;
  EXPECT_EQ(Get(0, 55), 1234);
  Get(1, 59, BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Get(0, 59), 0);
  EXPECT_EQ(Get(2, 59), 1);
  EXPECT_EQ(Get(0, 1), 1);
  EXPECT_EQ(Get(2, 1), 3);
  EXPECT_EQ(Get(2, 5), 2);
  EXPECT_EQ(Get(2, 67), 17);
  ASSERT_EQ(Set(1, 62, 300), 0);
  EXPECT_EQ(Get(1, 61), 300);
  EXPECT_EQ(sim.fw->Registers()[0xea75], 300);
}

TEST_F(IoLines, UartThroughTheController) {
  const unsigned char bytes[3] = {0x41, 0x42, 0x00};
  const size_t mark = sim.Mark();
  EXPECT_EQ(Brisomatcam_write_UART(sim.h, bytes, 3), 3);
  EXPECT_EQ(sim.io->uartSent, (std::vector<uint8_t>{0x41, 0x42, 0x00}));
  EXPECT_EQ(sim.IoCommands(mark), (Words{{0xec58, 0x41}, {0xec58, 0x42}, {0xec58, 0x00}}));
  sim.io->uartReceive = {0x10, 0x20, 0x30, 0x40};
  unsigned char in[2] = {};
  EXPECT_EQ(Brisomatcam_read_UART(sim.h, in, 2), 2);
  EXPECT_EQ(in[1], 0x10) << "the first byte is the high half";
  EXPECT_EQ(in[0], 0x20);
  EXPECT_EQ(Brisomatcam_read_UART(sim.h, in, 1), BRISOMATCAM_E_INVALIDARG) << "two bytes are always stored";
  EXPECT_EQ(sim.io->uartReceive.size(), 2u);
}

TEST(IoRestore, TheNextFirstOpenReplaysTheSavedLines) {
  test::TempDir dir;
  const std::string store = "json=" + (dir.path() / "io.json").string();
  {
    IoSim sim;
    ASSERT_NE(sim.Open(store), nullptr);
    ASSERT_EQ(Brisomatcam_IoControl(sim.h, 0, 14, 2, nullptr), 0);
    ASSERT_EQ(Brisomatcam_IoControl(sim.h, 1, 38, 40, nullptr), 0);  // strobe duration 2000 ticks
    ASSERT_EQ(Brisomatcam_IoControl(sim.h, 0, 16, 20, nullptr), 0);  // trigger delay of source 2
    sim.camera->Cfg()->PutU32("Io0x14", 2);
    sim.camera->Cfg()->PutU32("Io0x6", 2);  // a FORMAT the controller answers E_NOTIMPL
    ASSERT_EQ(Brisomatcam_export_Cfg(sim.h, (dir.path() / "io.json").string().c_str()), 0);
  }
  IoSim sim;
  ASSERT_NE(sim.Open(store), nullptr);
  // The source comes back without a device write; FORMAT, which the
  // controller does not know, does not stop the replay of the later rows.
  EXPECT_EQ(sim.unit->triggerSource, 2);
  const Words commands = sim.IoCommands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), std::pair<uint16_t, uint16_t>{0xec1f, 2000}), 1);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), std::pair<uint16_t, uint16_t>{0xec16, 1000}), 1);
  for (const auto& c : commands) EXPECT_NE(c.first, 0xec01) << "no trigger-source write";
  // The replayed settings are what the camera's I/O registers hold now.
  EXPECT_EQ(sim.fw->Registers()[0xea1f], 2000);
  EXPECT_EQ(sim.fw->Registers()[0xea16], 1000);
  int out = -1;
  EXPECT_EQ(Brisomatcam_IoControl(sim.h, 0, 15, 0, &out), 0);
  EXPECT_EQ(out, 20) << "the delay of the restored source";
}

TEST(IoLinesAbsent, ModelsWithoutLinesAnswerNotImplemented) {
  IoSim sim;
  const VaskcamModelV2* plain = FindModelByPid(0x6801);
  ASSERT_NE(plain, nullptr);
  const OpenContext ctx{IO_TEST_PATH};
  HVaskcam h = RowOf(plain)->factory(&ctx, new Implcfg(CfgModel{"KORVE06"}, nullptr), plain);
  ASSERT_NE(h, nullptr);
  int out = 0;
  for (unsigned type : {1u, 4u, 15u, 16u, 59u})
    EXPECT_EQ(Brisomatcam_IoControl(h, 0, type, 0, &out), BRISOMATCAM_E_NOTIMPL) << type;
  VaskcamSelfTrigger st{};
  EXPECT_EQ(Brisomatcam_put_SelfTrigger(h, &st), BRISOMATCAM_E_NOTIMPL);
  Brisomatcam_Close(h);
}

}  // namespace
}  // namespace bcam::iotest
