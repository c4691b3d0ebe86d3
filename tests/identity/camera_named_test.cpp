// The camera object's values by name on a simulated USB camera: its own
// names (bounded records), the analogue-offset record in the EEPROM reserve,
// the names passed on to the device, the model values, the configuration
// store access and the self-trigger record.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/io_fixture.h"
#include "support/library_copy.h"

namespace bcam::iotest {
namespace {

constexpr HRESULT kCrcError = HRESULT(0x80070017);

class CameraNamed : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.io->fwVersion = "3.1.4";
    ASSERT_NE(sim.Open("json=" + (dir.path() / "cam.json").string()), nullptr);
  }
  HRESULT Read(const char* key, void* out, int argument = 0) { return DllReadPtr(sim.h, key, argument, out); }
  test::TempDir dir;
  IoSim sim;
};

TEST_F(CameraNamed, OwnRecordsAreWrittenToTheirSizeOnly) {
  uint8_t buffer[96];
  std::memset(buffer, 0xAA, sizeof buffer);
  EXPECT_EQ(Read("colormatrix", buffer), 0);
  EXPECT_EQ(std::memcmp(buffer, RowOf(sim.camera->Model())->color_matrix, 72), 0);
  EXPECT_EQ(buffer[72], 0xAA);
  std::memset(buffer, 0xAA, sizeof buffer);
  EXPECT_EQ(Read("stat", buffer), 0);
  EXPECT_EQ(buffer[63], 0);
  EXPECT_EQ(buffer[64], 0xAA);
  std::memset(buffer, 0xAA, sizeof buffer);
  EXPECT_EQ(Read("cls", buffer), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "KORVE06");
  EXPECT_EQ(buffer[8], 0xAA);
  uint32_t waits[3] = {};
  EXPECT_EQ(Read("triggertimeout", waits), 0);
  EXPECT_EQ(waits[1], RowOf(sim.camera->Model())->trigger_wait[1]);
  EXPECT_EQ(sim.camera->ReadPtr("cls", nullptr, 0), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(Read("clsx", buffer), BRISOMATCAM_E_NOTIMPL) << "a longer name goes to the device";
  EXPECT_EQ(Read("checkepf", buffer, 0), 1) << "no format is excluded";
  EXPECT_EQ(Read("epf", buffer, 0), BRISOMATCAM_E_NOTIMPL);
}

TEST_F(CameraNamed, AnalogueOffsetRecordAndItsMarkers) {
  const uint8_t data[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_EQ(DllWritePtr(sim.h, "adoffset", 15, data), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(DllWritePtr(sim.h, "adoffset", 14, data), 20);
  const uint8_t* e = sim.fw->Eeprom().data() + 72;
  EXPECT_EQ(std::memcmp(e, "$1A", 3), 0);
  EXPECT_EQ(std::memcmp(e + 3, data, 14), 0);
  EXPECT_EQ(std::memcmp(e + 17, "#2D", 3), 0);
  uint8_t back[16] = {};
  EXPECT_EQ(Read("adoffset", back, 14), 0);
  EXPECT_EQ(std::memcmp(back, data, 14), 0);
  EXPECT_EQ(DllWritePtr(sim.h, "~adoffset", 4, data), 20);
  EXPECT_EQ(e[10], 0) << "the rest of the record is zero";
  std::memset(back, 0, sizeof back);
  EXPECT_EQ(Read("adoffset", back, 4), 0);
  EXPECT_EQ(back[3], 4);
  EXPECT_EQ(Read("adoffset", back, 5), kCrcError);
  EXPECT_EQ(Read("adoffset", back, 0x104), 0) << "the length is the low byte";
  EXPECT_EQ(Read("adoffset", back, 15), BRISOMATCAM_E_INVALIDARG) << "no read past the 20-byte record";
  sim.fw->Eeprom()[72] = '#';
  EXPECT_EQ(Read("adoffset", back, 4), kCrcError);
  // A unit without an analogue-offset setter keeps the 16-bit value in the
  // record and answers the record's write.
  EXPECT_EQ(DllWritePtr(sim.h, "~adoffset", 2, data), 20);
  EXPECT_EQ(std::memcmp(e, "$1A", 3), 0);
  EXPECT_EQ(std::memcmp(e + 3, data, 2), 0);
  EXPECT_EQ(std::memcmp(e + 5, "#2D", 3), 0);
}

TEST_F(CameraNamed, DeviceNamesVersionsAndTheProductionDate) {
  char text[64] = {};
  EXPECT_EQ(Brisomatcam_get_FwVersion(sim.h, text), 0);
  EXPECT_STREQ(text, "3.1.4");
  unsigned short revision = 0;
  EXPECT_EQ(Brisomatcam_get_Revision(sim.h, &revision), 0);
  EXPECT_EQ(revision, sim.fw->Info().bcdDevice);
  EXPECT_EQ(Brisomatcam_get_ProductionDate(sim.h, text), BRISOMATCAM_E_NOTIMPL) << "no serial number yet";
  std::strcpy(sim.camera->Layer()->serialNumber, "AB2507159876");
  EXPECT_EQ(Brisomatcam_get_ProductionDate(sim.h, text), 0);
  EXPECT_STREQ(text, "20250715");
  sim.fw->Registers()[0x4321] = 0x0BAD;
  uint16_t reg = 0;
  EXPECT_EQ(Read("fpga", &reg, 0x4321), 0);
  EXPECT_EQ(reg, 0x0BAD);
  const uint16_t pair[2] = {0x1a2b, 0x0102};
  EXPECT_EQ(DllWritePtr(sim.h, "fpga", 4, pair), 0);
  EXPECT_EQ(sim.fw->Commands().back(), (usbsim::SimCommand{0x0B, false, 0x1a, 0x2b, 0x0102}));
}

TEST_F(CameraNamed, NameSetOnTheOpenCameraIsStoredInItsEeprom) {
  EXPECT_EQ(Brisomatcam_set_Name(sim.h, "bench left"), 0);
  EXPECT_EQ(std::memcmp(sim.fw->Eeprom().data(), "$NAMEV1$bench left", 19), 0);
  char name[64] = {};
  EXPECT_EQ(Brisomatcam_query_Name(sim.h, name), 0);
  EXPECT_STREQ(name, "bench left");
  sim.fw->ClearTrace();
  EXPECT_EQ(Brisomatcam_set_Name(sim.h, std::string(64, 'q').c_str()), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(sim.fw->Requests().empty());
}

TEST_F(CameraNamed, ModelValuesByName) {
  const ModelRow& row = *RowOf(sim.camera->Model());
  struct Case {
    const char* name;
    HRESULT value;
  };
  const Case cases[] = {
      {"defres", row.default_res},
      {"defpixelformat", row.default_pixel_format},
      {"defspeed", row.speed_def},
      {"defectnum", HRESULT(row.sensor_modes)},
      {"issupportgain", row.gain_max > row.gain_min ? 1 : 0},
      {"supportbandwidth", 1},
      {"nosupportbandwidth", 0},
      {"is2630", 0},
      {"voltagebiasdef", row.voltage_bias_max == 0 ? BRISOMATCAM_E_NOTIMPL : HRESULT(row.voltage_bias_def)},
      {"defres2", BRISOMATCAM_E_INVALIDARG},
      {"DEFRES", BRISOMATCAM_E_INVALIDARG},
  };
  for (const Case& c : cases) EXPECT_EQ(sim.camera->get_ModelValue(c.name), c.value) << c.name;
  int value = -1;
  EXPECT_EQ(sim.camera->query_Feature("defres", &value), 0);
  EXPECT_EQ(value, row.default_res);
  EXPECT_EQ(sim.camera->query_Feature("nothing", &value), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(CameraNamed, ConfigurationStoreByNameAndItsExport) {
  int value = 77;
  EXPECT_EQ(sim.camera->get_Cfg("Absent.Key", &value), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(sim.camera->put_Cfg("Mine", -3), 0);
  EXPECT_EQ(sim.camera->get_Cfg("Mine", &value), 0);
  EXPECT_EQ(value, -3);
  EXPECT_EQ(Brisomatcam_export_Cfg(sim.h, ""), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_export_Cfg(sim.h, nullptr), BRISOMATCAM_E_POINTER);
  const std::filesystem::path file = dir.path() / "out.JSON";
  EXPECT_EQ(Brisomatcam_export_Cfg(sim.h, file.string().c_str()), 0);
  std::ifstream in(file);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(json.find('{'), json.find_first_not_of(" \r\n\t")) << json;
  EXPECT_NE(json.find("\"Mine\""), std::string::npos);
  EXPECT_GT(Brisomatcam_export_Cfg(sim.h, "0x1C0"), 0) << "the bytes written";
  EXPECT_EQ(std::memcmp(sim.fw->Eeprom().data() + 192 + 0x1C0, "CFBZ", 4), 0) << "in the user area";
  EXPECT_EQ(Brisomatcam_export_Cfg(sim.h, "0x"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_export_Cfg(sim.h, "0x1G"), BRISOMATCAM_E_INVALIDARG);
}

TEST(CameraNamedNoStore, ConfigurationAccessWithoutTree) {
  IoSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  if (sim.camera->Cfg()->HasTree()) GTEST_SKIP() << "the default store has a tree here";
  EXPECT_EQ(Brisomatcam_export_Cfg(sim.h, "*"), BRISOMATCAM_E_NOTIMPL);
}

TEST_F(CameraNamed, SelfTriggerRecordIsKeptAsGiven) {
  VaskcamSelfTrigger s{};
  s.width = 16;
  s.height = 16;
  s.threshold[0] = 10;
  s.expoTime = sim.camera->Layer()->expoMin;
  s.expoGain = RowOf(sim.camera->Model())->gain_min;
  s.count[0] = s.count[1] = 1;
  EXPECT_EQ(sim.camera->put_SelfTrigger(nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(sim.camera->get_SelfTrigger(nullptr), BRISOMATCAM_E_POINTER);
  const HRESULT first = Brisomatcam_put_SelfTrigger(sim.h, &s);
  EXPECT_NE(first, BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_SelfTrigger(sim.h, &s), BRISOMATCAM_S_FALSE);
  VaskcamSelfTrigger back{};
  EXPECT_EQ(Brisomatcam_get_SelfTrigger(sim.h, &back), 0);
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
  s.count[0] = 0;
  EXPECT_EQ(Brisomatcam_put_SelfTrigger(sim.h, &s), BRISOMATCAM_E_INVALIDARG);
}

}  // namespace
}  // namespace bcam::iotest
