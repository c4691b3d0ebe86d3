// Files written by the store, read by tools outside the SDK.
#include "config_fixture.h"

#if CONFIG_HOST_TOOLS
#include <cstdio>

namespace {

// Puts a fixed set of values into a store, writes it out as ini and as JSON, and compares what a
// Python script reads back with one expected text. Filled builds the store, a dump puts it on
// disk, and only then does ReadWithPython run the script on that path. Both forms are held to the
// same string, so they must carry the same keys and values.
class HostTools : public cfgtest::ConfigTest {
 protected:
  // Output of read_store.py over a file the store wrote.
  std::string ReadWithPython(const std::string& path, const char* form) {
    std::string cmd =
        std::string("python3 '") + BRISOMATCAM_SOURCE_DIR + "/tests/config/read_store.py' '" + path + "' " + form;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[256];
      while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      EXPECT_EQ(pclose(p), 0) << cmd;
    }
    return out;
  }
  std::unique_ptr<bcam::Implcfg> Filled() {
    auto cfg = StoreWithIni("");
    cfg->PutInt("Speed", -3);
    cfg->PutU32("Big", 4000000000u);
    const uint8_t bytes[] = {0x0a, 0xff};
    cfg->PutBlob("Defect", bytes, 2);
    // The key takes the last argument before the middle one, so 7, 3 gives Precise37.
    cfg->PutPrecise(55, 7, 3);
    cfg->PutInt("roi.w", 640);
    cfg->PutInt("roi.h", 480);
    return cfg;
  }
  // In byte order, not in the order of the puts: capitals precede small letters, and roi.h
  // precedes roi.w.
  const std::string expected = "Big=4000000000\nDefect=x0aff\nPrecise37=55\nSpeed=-3\nroi.h=480\nroi.w=640\n";
};

TEST_F(HostTools, IniReadByConfigParser) {
  auto cfg = Filled();
  ASSERT_EQ(cfg->dump(nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(ReadWithPython(Path("store.ini"), "ini"), expected);
  ASSERT_EQ(cfg->dump_to_file(Path("export.ini")), BRISOMATCAM_S_OK);
  EXPECT_EQ(ReadWithPython(Path("export.ini"), "ini"), expected);
}

TEST_F(HostTools, JsonReadByPythonJson) {
  auto cfg = Filled();
  ASSERT_EQ(cfg->dump_to_file(Path("export.JSON")), BRISOMATCAM_S_OK);
  EXPECT_EQ(ReadWithPython(Path("export.JSON"), "json"), expected);

  // The exported file now serves as a store's own source, so dump(nullptr) rewrites it in place.
  bcam::Implcfg json(bcam::CfgModel{"M1"}, cfgtest::Id(("json=" + Path("export.JSON")).c_str()).c_str());
  json.PutInt("Speed", 8);
  ASSERT_EQ(json.dump(nullptr), BRISOMATCAM_S_OK);
  EXPECT_NE(ReadWithPython(Path("export.JSON"), "json").find("Speed=8\n"), std::string::npos);
}

}  // namespace
#endif
