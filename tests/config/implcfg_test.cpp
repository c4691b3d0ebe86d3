// The configuration store: typed reads and writes, sources, file forms and
// bad input.
#include <boost/property_tree/ptree.hpp>

#include "config_fixture.h"

using bcam::CfgModel;
using bcam::Implcfg;
using cfgtest::Id;
using cfgtest::ReadFile;
using cfgtest::WriteFile;

namespace {

// Drives Implcfg through its typed getters and putters and checks the returned values, the status
// codes and the files that dump leaves. The round-trip tests open a store on a source file, change
// keys, dump, and open a second store, so that the results come from disk and not from memory. A
// ranged getter parses the stored text before it applies the range: text that parses is clamped,
// text that does not gives the default. Some tests also set process-wide options, which decide the
// source of a store opened without one.
class Store : public cfgtest::ConfigTest {};

// Keys below a section header are reached with a dot, so the last line is read as sec.k. The
// header itself is a node without a number, and reading sec gives the default.
const char* kValues =
    "i_plain=42\n"
    "i_neg=-7\n"
    "i_hex=0x10\n"
    "i_float=1.5\n"
    "i_comma=1,5\n"
    "i_big=4294967296\n"
    "u_max=4294967295\n"
    "u_neg=-1\n"
    "u8_zero=0\n"
    "u8_300=300\n"
    "u8_5=5\n"
    "num_neg=-5\n"
    "num_big=20000000\n"
    "Precise37=1234\n"
    "blob_ok=x0a0B\n"
    "blob_odd=x0a0\n"
    "blob_bare=ff00\n"
    "blob_x=x\n"
    "blob_bad=xzz\n"
    "text=hello\n"
    "[sec]\n"
    "k=9\n";

TEST_F(Store, ReadsClampWhatReadsAndDefaultWhatDoesNot) {
  auto cfg = StoreWithIni(kValues);
  ASSERT_TRUE(cfg->HasTree());
  // Each row is one GetIntRange call. The full-range rows show what parses: 0x10 gives the default
  // 1, neither 16 nor 0, and 4294967296 is one past 32 bits and gives the default too. The last
  // two rows show the clamp, 42 to 10 and -7 to -5.
  struct IntCase {
    const char* key;
    int32_t def, min, max, want;
  } ints[] = {
      {"i_plain", 1, INT32_MIN, INT32_MAX, 42},
      {"i_neg", 1, INT32_MIN, INT32_MAX, -7},
      {"sec.k", 1, INT32_MIN, INT32_MAX, 9},
      {"i_hex", 1, INT32_MIN, INT32_MAX, 1},
      {"i_float", 1, INT32_MIN, INT32_MAX, 1},
      {"i_comma", 1, INT32_MIN, INT32_MAX, 1},
      {"i_big", 1, INT32_MIN, INT32_MAX, 1},
      {"text", 1, INT32_MIN, INT32_MAX, 1},
      {"missing", 1, INT32_MIN, INT32_MAX, 1},
      {"sec", 1, INT32_MIN, INT32_MAX, 1},
      {"i_plain", 0, 0, 10, 10},
      {"i_neg", 0, -5, 5, -5},
  };
  for (const IntCase& c : ints)
    EXPECT_EQ(cfg->GetIntRange(c.key, c.def, c.min, c.max), c.want) << c.key << " " << c.min;
  EXPECT_EQ(cfg->GetInt("i_neg", 0), -7);

  EXPECT_EQ(cfg->GetUintRange("u_max", 1, 0, UINT32_MAX), 4294967295u);
  EXPECT_EQ(cfg->GetUintRange("u_neg", 1, 0, 10), 1u);  // negative is not unsigned
  EXPECT_EQ(cfg->GetUintRange("i_plain", 0, 50, 60), 50u);
  EXPECT_EQ(cfg->GetU16("u8_300", 1, 0, 65535), 300);
  EXPECT_EQ(cfg->GetU16("u_max", 1, 0, 65535), 1);  // outside 16 bits
  // Zero parses, so it is raised to the minimum 1 and does not fall back to 7.
  EXPECT_EQ(cfg->GetU8("u8_zero", 7, 1, 10), 1);
  // The width is checked before the range: 300 gives the default 7, where a clamp would have given
  // 10.
  EXPECT_EQ(cfg->GetU8("u8_300", 7, 1, 10), 7);  // does not read as 8 bits
  EXPECT_EQ(cfg->GetU8("u8_5", 7, 1, 10), 5);
  // The result is the stored number, not 0 or 1: 5 comes back as 5. Text that does not fit 8 bits,
  // such as 300, counts as 0.
  EXPECT_EQ(cfg->GetBool("u8_5"), 5);
  EXPECT_EQ(cfg->GetBool("u8_300"), 0);
  EXPECT_EQ(cfg->GetBool("missing"), 0);
  // GetNumber takes no range from the caller but still clamps, to 0 below and 10000000 above.
  EXPECT_EQ(cfg->GetNumber("num_neg", 3), 0);
  EXPECT_EQ(cfg->GetNumber("num_big", 3), 10000000);
  EXPECT_EQ(cfg->GetNumber("text", 3), 3);
  // The two index arguments are joined in call order, so 3 and 7 read Precise37. The pair 37 and 0
  // on the next line must not land on the same key.
  EXPECT_EQ(cfg->GetPrecise(3, 7, 0), 1234);
  EXPECT_EQ(cfg->GetPrecise(37, 0, -1), -1);

  uint32_t place = 99;
  EXPECT_TRUE(cfg->TryGetUint("i_plain", place, 0, 100));
  EXPECT_EQ(place, 42u);
  // The marker 99 shows that a failed call leaves the output alone. Unlike the ranged getters,
  // TryGetUint does not clamp: 42 against 50..100 is a failure.
  place = 99;
  EXPECT_FALSE(cfg->TryGetUint("i_plain", place, 50, 100));
  EXPECT_FALSE(cfg->TryGetUint("text", place, 0, 100));
  EXPECT_EQ(place, 99u);

  using Bytes = std::vector<uint8_t>;
  EXPECT_EQ(cfg->GetBlob("blob_ok"), (Bytes{0x0a, 0x0b}));
  // Three hex digits leave half a byte over, and the whole blob is refused rather than cut to one
  // byte.
  EXPECT_EQ(cfg->GetBlob("blob_odd"), Bytes{});
  // The leading x is optional on reading: ff00 gives the bytes ff and 00.
  EXPECT_EQ(cfg->GetBlob("blob_bare"), (Bytes{0xff, 0x00}));
  EXPECT_EQ(cfg->GetBlob("blob_x"), Bytes{});
  EXPECT_EQ(cfg->GetBlob("blob_bad"), Bytes{});
  EXPECT_EQ(cfg->GetBlob("missing"), Bytes{});
}

// The limits are -1 and 26, so -9 becomes -1 and 40 becomes 26. 70000 does not fit 16 bits and
// gives 0, the same as a missing key, instead of the upper limit.
TEST_F(Store, PseudoEnableIsSixteenBitsClamped) {
  struct Case {
    const char* text;
    int16_t want;
  } cases[] = {{"PseudoEnable=-9\n", -1},
               {"PseudoEnable=40\n", 26},
               {"PseudoEnable=3\n", 3},
               {"PseudoEnable=70000\n", 0},
               {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(StoreWithIni(c.text)->GetPseudoEnable(), c.want) << c.text;
}

TEST_F(Store, WritesReplaceAndSurviveTheFile) {
  auto cfg = StoreWithIni("Speed=1\n");
  cfg->PutInt("Speed", -3);
  cfg->PutU32("Big", 4000000000u);
  cfg->PutU16("Half", 65535);
  cfg->PutU8("Byte", 255);
  const uint8_t bytes[] = {0x00, 0xab, 0x10};
  cfg->PutBlob("Blob", bytes, sizeof bytes);
  // A null pointer is accepted with length 0. The key is still written, as a lone x, which keeps
  // an empty blob apart from a missing one in the file.
  cfg->PutBlob("Empty", nullptr, 0);
  // PutPrecise takes the index pair in the opposite order to GetPrecise: 7, 3 here and 3, 7 in the
  // read below both mean Precise37.
  cfg->PutPrecise(55, 7, 3);
  // Four bytes are packed into one number with the first byte lowest. 1, 2, 3, 4 gives 0x04030201
  // = 67305985, and 250, 251, 252, 253 gives 0xfdfcfbfa = 4261215226.
  const uint8_t low[4] = {1, 2, 3, 4}, high[4] = {250, 251, 252, 253};
  cfg->PutLevelRange(2, low, high);
  cfg->PutInt("roi.w", 640);
  ASSERT_EQ(cfg->dump(nullptr), BRISOMATCAM_S_OK);

  std::string ini = ReadFile(dir_ / "store.ini");
  for (const char* line :
       {"Speed=-3", "Big=4000000000", "Half=65535", "Byte=255", "Blob=x00ab10", "Empty=x", "Precise37=55",
        "LevelRange=2", "LevelRangeLow=67305985", "LevelRangeHigh=4261215226", "[roi]\nw=640"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;

  auto again = StoreWithIni(ini, "again.ini");
  EXPECT_EQ(again->GetInt("Speed", 0), -3);
  EXPECT_EQ(again->GetUintRange("Big", 0, 0, UINT32_MAX), 4000000000u);
  EXPECT_EQ(again->GetBlob("Blob"), std::vector<uint8_t>(bytes, bytes + 3));
  EXPECT_EQ(again->GetPrecise(3, 7, 0), 55);
  EXPECT_EQ(again->GetInt("roi.w", 0), 640);

  cfg->PutLevelRange(1, nullptr, high);  // one set missing: only the mode
  EXPECT_EQ(cfg->GetInt("LevelRange", 0), 1);
  EXPECT_EQ(cfg->GetUintRange("LevelRangeHigh", 0, 0, UINT32_MAX), 4261215226u);  // kept
}

TEST_F(Store, JsonSourceRoundTrip) {
  // The number 4 and the quoted "320" must both read as integers, so the JSON type of a value does
  // not matter to the getters.
  WriteFile(dir_ / "cam.json", R"({"Speed": 4, "roi": {"w": "320"}, "Name": "x"})");
  Implcfg cfg(CfgModel{"M1"}, Id(("json=" + Path("cam.json")).c_str()).c_str());
  EXPECT_EQ(cfg.GetInt("Speed", 0), 4);
  EXPECT_EQ(cfg.GetInt("roi.w", 0), 320);
  cfg.PutInt("roi.h", 240);
  ASSERT_EQ(cfg.dump(nullptr), BRISOMATCAM_S_OK);
  Implcfg again(CfgModel{"M1"}, Id(("json=" + Path("cam.json")).c_str()).c_str());
  EXPECT_EQ(again.GetInt("roi.h", 0), 240);
  EXPECT_EQ(again.GetInt("Speed", 0), 4);
}

TEST_F(Store, NoStoreWithoutSource) {
  Implcfg none(CfgModel{"M1"}, nullptr);
  EXPECT_FALSE(none.HasTree());
  EXPECT_EQ(none.GetInt("a", 5), 5);
  EXPECT_EQ(none.GetBool("a"), 0);
  // Without a tree the put is dropped silently, so the next read still gives its default. Only the
  // dumps report the missing store.
  none.PutInt("a", 1);
  EXPECT_EQ(none.GetInt("a", 5), 5);
  EXPECT_EQ(none.dump(nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(none.dump_to_file(Path("x.ini")), BRISOMATCAM_E_INVALIDARG);

  Implcfg emptyIni(CfgModel{"M1"}, Id(";ini").c_str());  // no path: no store
  // The backend letter is set although no store was opened, so HasTree is the test for a usable
  // store, not backend.
  EXPECT_EQ(emptyIni.backend, 'i');
  EXPECT_FALSE(emptyIni.HasTree());
}

TEST_F(Store, DefaultSourceFromGlobals) {
  WriteFile(dir_ / "M1.ini", "Speed=2\n");
  std::string dir = dir_.string();
  // Trailing slashes on the directory are folded: all three spellings must lead to the same file.
  for (std::string d : {dir, dir + "/", dir + "//"}) {
    bcam::Settings().CfgIni = d;
    Implcfg cfg(CfgModel{"M1"}, nullptr);
    EXPECT_EQ(cfg.backend, 'i') << d;
    EXPECT_EQ(cfg.GetInt("Speed", 0), 2) << d;
#if !defined(_WIN32)
    EXPECT_EQ(cfg.arg, dir + "/M1.ini");
#endif
  }

  // A model name that came from a device is one file name inside the
  // directory, never a path out of it.
  Implcfg hostile(CfgModel{"../../etc/x"}, nullptr);
  EXPECT_EQ(std::filesystem::path(hostile.arg).parent_path(), std::filesystem::path(dir));
  // The dots and slashes are removed and the rest is joined, so ../../etc/x becomes etcx.
  EXPECT_EQ(std::filesystem::path(hostile.arg).filename().string(), "etcx.ini");
  // Nothing is left of this name once its dots are removed, so no file can be named and no source
  // is chosen.
  Implcfg nameless(CfgModel{".."}, nullptr);
  EXPECT_EQ(nameless.backend, 0);

  // CfgIni is still set from the loop above, so this also shows that the EEPROM setting comes
  // before the ini directory.
  bcam::Settings().CfgEEPROM = true;
  bcam::Settings().AddrEEPROM = 512;
  Implcfg eeprom(CfgModel{"M1"}, nullptr);
  EXPECT_EQ(eeprom.backend, 'e');
  EXPECT_EQ(eeprom.arg, "512");
  EXPECT_TRUE(eeprom.HasTree());
  // Address 0 gives an empty argument, not the text "0".
  bcam::Settings().AddrEEPROM = 0;
  EXPECT_EQ(Implcfg(CfgModel{"M1"}, nullptr).arg, "");

  // An option-chosen source wins over the global default.
  Implcfg chosen(CfgModel{"M1"}, Id(("ini=" + Path("M1.ini")).c_str()).c_str());
  EXPECT_EQ(chosen.backend, 'i');
  EXPECT_EQ(chosen.GetInt("Speed", 0), 2);
}

TEST_F(Store, LenientModeHasNoStore) {
  WriteFile(dir_ / "c.ini", "Speed=2\n");
  bcam::LogFlags |= bcam::LOG_LENIENT;
  Implcfg cfg(CfgModel{"M1"}, Id(("ini=" + Path("c.ini") + ";vflip=1").c_str()).c_str());
  EXPECT_FALSE(cfg.HasTree());
  EXPECT_EQ(cfg.backend, 0);
  EXPECT_TRUE(cfg.vflip);  // the options still apply
}

TEST_F(Store, BadFilesGiveAnEmptyStore) {
  // The first entries hold a good line before the fault. Reading a as -1 below shows that nothing
  // parsed before the error is kept.
  const char* bad[] = {
      "a=1\na=2\n",            // duplicate key
      "[s]\nk=1\n[s]\nk=2\n",  // duplicate section
      "[sec\nk=1\n",           // unmatched '['
      "Speed\n",               // no '='
      "=3\n",                  // no key
  };
  for (const char* text : bad) {
    auto cfg = StoreWithIni(text);
    ASSERT_TRUE(cfg->HasTree()) << text;
    EXPECT_TRUE(cfg->Tree()->empty()) << text;
    EXPECT_EQ(cfg->GetInt("a", -1), -1);
  }
  for (const char* text : {"{\"a\": ", "[1, 2", "{\"a\": tru}", "\xff\xfe"}) {
    WriteFile(dir_ / "bad.json", text);
    Implcfg cfg(CfgModel{"M1"}, Id(("json=" + Path("bad.json")).c_str()).c_str());
    ASSERT_TRUE(cfg.HasTree());
    EXPECT_TRUE(cfg.Tree()->empty()) << text;
  }
  Implcfg missing(CfgModel{"M1"}, Id(("ini=" + Path("none.ini")).c_str()).c_str());
  EXPECT_TRUE(missing.HasTree());
  EXPECT_TRUE(missing.Tree()->empty());
  // A directory, and a file past the length limit (sparse), are no store
  // files: the open goes on with an empty store.
  std::filesystem::create_directories(dir_ / "dir.ini");
  WriteFile(dir_ / "huge.ini", "a=1\n");
  // The file still begins with the valid line a=1, so only its length can be the reason for the
  // empty tree.
  std::filesystem::resize_file(dir_ / "huge.ini", bcam::kCfgFileMaxBytes + 1);
  for (const char* name : {"dir.ini", "huge.ini", "."}) {
    Implcfg cfg(CfgModel{"M1"}, Id(("ini=" + Path(name)).c_str()).c_str());
    ASSERT_TRUE(cfg.HasTree()) << name;
    EXPECT_TRUE(cfg.Tree()->empty()) << name;
  }
}

TEST_F(Store, JsonDuplicateKeysKeepTheLast) {
  WriteFile(dir_ / "dup.json", R"({"a": "1", "b": {"k": "1", "k": "2"}, "a": "3"})");
  Implcfg cfg(CfgModel{"M1"}, Id(("json=" + Path("dup.json")).c_str()).c_str());
  EXPECT_EQ(cfg.GetInt("a", 0), 3);
  EXPECT_EQ(cfg.GetInt("b.k", 0), 2);
  cfg.PutInt("a", 4);
  ASSERT_EQ(cfg.dump(nullptr), BRISOMATCAM_S_OK);
  std::string json = ReadFile(dir_ / "dup.json");
  // The first and last positions are equal only if the key occurs once, so PutInt replaced the
  // entry and did not add a second one.
  EXPECT_EQ(json.find("\"a\""), json.rfind("\"a\"")) << json;  // one "a" only
}

TEST_F(Store, UnwritableTreeLeavesTheFileAlone) {
  const std::string before = "Speed=1\n";
  auto cfg = StoreWithIni(before);
  cfg->PutInt("a.b.c", 1);  // three levels: not expressible as ini
  // The same failure has two codes: dump returns E_INVALIDARG, while dump_to_file below returns
  // E_FAIL. JSON can nest to this depth, so the last export succeeds.
  EXPECT_EQ(cfg->dump(nullptr), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(ReadFile(dir_ / "store.ini"), before);
  EXPECT_EQ(cfg->dump_to_file(Path("deep.ini")), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(cfg->dump_to_file(Path("deep.json")), BRISOMATCAM_S_OK);
}

TEST_F(Store, DumpToFileFormByExtension) {
  auto cfg = StoreWithIni("Speed=7\n");
  // Only the last extension counts, in either case of letters, so a.json.txt is written as ini. So
  // is a name without an extension.
  struct Case {
    const char* name;
    bool json;
  } cases[] = {{"settings.JSON", true},
               {"settings.json", true},
               {"settings.ini", false},
               {"settings", false},
               {"a.json.txt", false}};
  for (const Case& c : cases) {
    ASSERT_EQ(cfg->dump_to_file(Path(c.name)), BRISOMATCAM_S_OK) << c.name;
    std::string text = ReadFile(dir_ / c.name);
    EXPECT_EQ(text.rfind("{", 0) == 0, c.json) << c.name << ": " << text;
  }
  EXPECT_EQ(cfg->dump_to_file(Path("no/such/dir/x.ini")), BRISOMATCAM_E_FAIL);
}

// Numbers are written and read in the same form whatever the global locale.
TEST_F(Store, LocaleDoesNotChangeNumbers) {
  // Kept outside the block so that the checks and their messages run after the comma locale object
  // is gone.
  int32_t read = 0;
  HRESULT hr = BRISOMATCAM_E_FAIL;
  {
    cfgtest::CommaLocale comma;
    auto cfg = StoreWithIni("Big=1234567\n");
    read = cfg->GetInt("Big", 0);
    // Seven digits are enough for a locale with digit grouping to insert separators, which the
    // search below would then miss.
    cfg->PutInt("Put", 7654321);
    hr = cfg->dump(nullptr);
  }
  EXPECT_EQ(read, 1234567);
  ASSERT_EQ(hr, BRISOMATCAM_S_OK);
  EXPECT_NE(ReadFile(dir_ / "store.ini").find("Put=7654321"), std::string::npos);
}

// The registry source through an in-memory key: values only in the registry
// are copied into the tree by the first read and written back by dump.
TEST_F(Store, RegistryFallbackAndWriteBack) {
  cfgtest::MemRegistryData reg;
  reg.dwords = {{"Speed", 3}, {"Neg", uint32_t(-7)}, {"Wide", 300}};
  reg.binaries = {{"Blob", {0xde, 0xad}}};
  reg.strings = {{"Text", "5"}};
  auto store = StoreWithIni("Word=hello\n");  // a text that is neither number nor blob
  Implcfg& cfg = *store;
  // The fake key works on reg itself, not on a copy: the test empties reg later and finds there
  // what dump wrote.
  cfg.UseRegistry(std::make_unique<cfgtest::MemRegistry>(reg));

  EXPECT_EQ(cfg.GetInt("Speed", 0), 3);
  EXPECT_EQ(cfg.GetInt("Neg", 0), -7);
  // The clamped result is what enters the tree, so dump later writes 10 and not the original 300.
  EXPECT_EQ(cfg.GetU8("Wide", 1, 0, 10), 10);  // a registry number is clamped
  EXPECT_EQ(cfg.GetInt("Text", -1), -1);       // not a REG_DWORD
  EXPECT_EQ(cfg.GetBlob("Blob"), (std::vector<uint8_t>{0xde, 0xad}));
  EXPECT_EQ(cfg.Tree()->get<std::string>("Speed"), "3");
  EXPECT_EQ(cfg.Tree()->get<std::string>("Blob"), "xdead");

  cfg.PutInt("Own", -2);
  cfg.PutBlob("Nothing", nullptr, 0);
  cfg.PutInt("sec.k", 1);  // nested keys have no registry form
  // Emptied after the reads, so whatever is found in reg after dump came from the tree.
  reg = {};
  ASSERT_EQ(cfg.dump(nullptr), BRISOMATCAM_S_OK);
  // Text is absent because the failed read never copied it. Word has no registry form, and neither
  // has sec.k.
  EXPECT_EQ(reg.dwords, (std::map<std::string, uint32_t>{
                            {"Speed", 3}, {"Neg", uint32_t(-7)}, {"Wide", 10}, {"Own", uint32_t(-2)}}));
  EXPECT_EQ(reg.binaries, (std::map<std::string, std::vector<uint8_t>>{{"Blob", {0xde, 0xad}}, {"Nothing", {}}}));
  EXPECT_EQ(cfg.GetInt("Own", 0), -2);
}

}  // namespace
