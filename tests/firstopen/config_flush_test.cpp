// The configuration flush: keys written under their conditions, read back
// from the ini file, and found again by the next first open of the camera;
// the EEPROM form of the store read at first open and written at dump.
#include <set>
#include <sstream>

#include "camera/open/camera_eeprom.h"
#include "firstopen/firstopen_fixture.h"

namespace bcam::test {
namespace {

// The key=value lines of an ini text (keys outside sections).
std::map<std::string, std::string> IniValues(const std::string& text) {
  // The map sorts by key, which gives the tests a fixed order whatever the order in the file. A
  // repeated key keeps its last value.
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Files with CRLF line ends leave a carriage return after getline, which would otherwise
    // become part of the value and break the comparisons.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // Splits at the first equals sign, so a value may contain further ones. Lines without one,
    // such as section headers, are skipped.
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

TEST_F(FirstOpenTest, PlainModelWritesBinningFrameRateAndTheBlackBalance) {
  Open();
  Layer().FlushCfg();
  // FlushCfg fills the store in memory; the dump is what writes the ini file, so ReadIni must come
  // after it.
  ASSERT_EQ(cam->Cfg()->dump(nullptr), BRISOMATCAM_S_OK);
  const auto v = IniValues(ReadIni());
  std::vector<std::string> keys;
  for (const auto& [k, value] : v) keys.push_back(k);
  // The camera's own keys, the rest are the pipeline's settings.
  const std::set<std::string> own = {"BBB0", "BBG0", "BBR0", "Binning", "FrameRate"};
  std::vector<std::string> ownWritten;
  for (const std::string& k : keys)
    if (own.count(k)) ownWritten.push_back(k);
  // The digit at the end of the black balance keys is the pixel format, 0 here. The names are
  // compared in sorted order.
  EXPECT_EQ(ownWritten, (std::vector<std::string>{"BBB0", "BBG0", "BBR0", "Binning", "FrameRate"}));
  EXPECT_EQ(v.count("Gamma"), 1u);
  EXPECT_EQ(v.count("AERectLeft"), 0u);  // no rectangle was set
}

TEST_F(FirstOpenTest, FlushedSettingsComeBackAtTheNextOpen) {
  AddStoredFeatures();
  Open();
  FoLayer& l = Layer();
  l.PutPixelFormat(2, true);  // RAW12 at resolution 1: the precise key is "Precise21"
  // The fields are written directly instead of through the setters, so the test covers just the
  // flush and the load.
  l.resolutionIndex = 1;
  // 0x82 is stored in decimal, as "130".
  Device().binning = 0x82;
  l.skip = 1;
  l.speedLevel = 2;
  l.preciseFrameRateValue = 777;
  l.bandwidth = 60;
  l.fanSpeed = 2;
  l.tecOn = 1;
  l.tecTarget = -150;
  l.heat = 7;
  l.lightSource = 55;
  l.blackLevel = 300;
  l.highFullwell = 1;
  l.lowPower = 1;
  l.lowPowerExpoTime = 4444;
  l.readoutMode = 1;
  // Format 2 works with the 16-bit pipeline, which has to exist before its black levels can be
  // filled. Entries 0, 1 and 2 become BBR2, BBG2 and BBB2.
  ASSERT_NE(l.pipeline16, nullptr);
  l.pipeline16->settings.blackLevel[0] = 40;
  l.pipeline16->settings.blackLevel[1] = 41;
  l.pipeline16->settings.blackLevel[2] = 42;
  l.FlushCfg();
  ASSERT_EQ(cam->Cfg()->dump(nullptr), BRISOMATCAM_S_OK);
  auto v = IniValues(ReadIni());
  const std::map<std::string, std::string> want = {{"Binning", "130"},    {"Skip", "1"},
                                                   {"FrameRate", "2"},    {"Precise21", "777"},
                                                   {"Bandwidth", "60"},   {"Fan", "2"},
                                                   {"TEC", "1"},          {"TECTarget", "-150"},
                                                   {"Heat", "7"},         {"LightSource", "55"},
                                                   {"BlackLevel", "300"}, {"HighFullwell", "1"},
                                                   {"LowPower", "1"},     {"LowPowerTime", "4444"},
                                                   {"ReadoutMode", "1"},  {"BBR2", "40"},
                                                   {"BBG2", "41"},        {"BBB2", "42"},
                                                   {"PixelFormat", "2"}};
  // A missing key reads as an empty text through the map's index operator, so the failure message
  // names that key.
  for (const auto& [key, value] : want) EXPECT_EQ(v[key], value) << key;

  // A second open of the same camera finds them, a negative cooling target
  // included.
  Open();
  // Fetched anew, because the reopen replaced the camera that l refers to.
  FoLayer& again = Layer();
  // The sign must survive the way through text and back.
  EXPECT_EQ(again.tecTarget, -150);
  EXPECT_EQ(Device().binning, 0x82);
  EXPECT_EQ(again.speedLevel, 2);
  EXPECT_EQ(again.fanSpeed, 2);
  EXPECT_EQ(again.tecOn, 1u);
  EXPECT_EQ(again.heat, 7);
  EXPECT_EQ(again.lightSource, 55);
  EXPECT_EQ(again.blackLevel, 300);
  EXPECT_EQ(again.lowPowerExpoTime, 4444u);
  EXPECT_EQ(again.pixelFormat, 2);
  ASSERT_NE(again.pipeline16, nullptr);
  EXPECT_EQ(again.pipeline16->settings.blackLevel[2], 42);
}

TEST_F(FirstOpenTest, NoPipelineNoBlackBalanceKeys) {
  // Skipping the first open leaves the camera without a pipeline, so there are no black levels to
  // write. Keys that come from the camera itself, like Binning, are still flushed.
  Open(/*firstOpen=*/false);
  Layer().FlushCfg();
  ASSERT_EQ(cam->Cfg()->dump(nullptr), BRISOMATCAM_S_OK);
  const auto v = IniValues(ReadIni());
  EXPECT_EQ(v.count("BBR0"), 0u);
  EXPECT_EQ(v.count("Binning"), 1u);
}

TEST_F(FirstOpenTest, StoreWithoutTreeWritesNothing) {
  // The fixture's camera is closed before cam is pointed at a new one.
  Close();
  sim::SimConfig config;
  config.modelFlags = row.row.model.flag;
  auto* cfg = new Implcfg(CfgModel{"SimCam"}, nullptr);
  // Even without an id text a global default can supply a store, and then the case tested here
  // doesn't arise.
  if (cfg->HasTree()) GTEST_SKIP() << "a global store default is configured";
  cam = new FoCamera(row.Model(), cfg, config, row.Model(), &lists);
  cam->FirstOpen();
  Layer().FlushCfg();
  // The flush must accept a store without a tree and must not create one.
  EXPECT_FALSE(cam->Cfg()->HasTree());
}

TEST_F(FirstOpenTest, EepromStoreIsReadAtFirstOpenAndWrittenByTheDump) {
  row.row.model.flag |= MODEL_FLAG_FAN;
  row.row.model.maxfanspeed = 3;
  // Builds a camera whose store lives in the EEPROM but leaves out the first open, so that the
  // second camera's memory can be filled before it is read.
  auto openEeprom = [&] {
    Close();
    sim::SimConfig config;
    config.modelFlags = row.row.model.flag;
    const IdText id = ToId("eeprom=0");
    cam = new FoCamera(row.Model(), new Implcfg(CfgModel{"SimCam"}, id.c_str()), config, row.Model(), &lists);
  };
  openEeprom();
  cam->FirstOpen();
  // Within the maximum of 3 set in the row, so the value can come back unchanged.
  Layer().fanSpeed = 3;
  Layer().FlushCfg();
  CameraEeprom port(*cam);
  // Given a port, the dump writes the store to the camera's EEPROM.
  ASSERT_GE(cam->Cfg()->dump(&port), 0);
  // A copy, since the next openEeprom closes this camera and its device.
  const std::vector<uint8_t> memory = Device().Eeprom();
  ASSERT_EQ(memory[192], 'C') << "the blob sits in the user area";
  ASSERT_EQ(memory[193], 'F');

  // A camera whose EEPROM holds that blob finds the setting.
  openEeprom();
  // Must happen before FirstOpen, which is when the store is read. On success the call returns the
  // number of bytes written, so the result is compared with the size instead of S_OK.
  ASSERT_EQ(Device().bWrEEPROM(0, memory.data(), uint32_t(memory.size())), HRESULT(memory.size()));
  cam->FirstOpen();
  EXPECT_EQ(Layer().fanSpeed, 3);
}

}  // namespace
}  // namespace bcam::test
