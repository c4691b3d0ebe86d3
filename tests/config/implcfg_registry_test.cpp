// The registry source of the Windows build, checked with reg.exe.
#include "config_fixture.h"

#if defined(_WIN32)
#include <cstdio>

#include "foundation/store/implcfg_registry.h"

namespace {

// Runs the store against real keys under HKCU, with reg.exe as the independent view of them. Reg
// prepares or removes values and returns the query text, Has searches that text, and the store
// reads and dumps in between. A value found only in the registry enters the tree when it is read,
// so that read has to come before the value is removed.
class Registry : public cfgtest::ConfigTest {
 protected:
  // The keys and the host name outlive a test, so both are cleared before the next one.
  void TearDown() override {
    Reg(L"reg delete \"HKCU\\Software\\BrisomatTest\" /f");
    Reg(L"reg delete \"HKCU\\Software\\Brisomat\\cfgtest\" /f");
    bcam::SetHostAppName(nullptr);
    ConfigTest::TearDown();
  }
  // Runs a reg.exe command and returns its output.
  static std::string Reg(const wchar_t* cmd) {
    std::string out;
    if (FILE* p = _wpopen(cmd, L"r")) {
      char buf[256];
      while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      _pclose(p);
    }
    return out;
  }
  static bool Has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }
};

TEST_F(Registry, DumpWritesValuesThatRegQuerySees) {
  Reg(L"reg add \"HKCU\\Software\\BrisomatTest\\Cam\" /v Only /t REG_DWORD /d 17 /f");
  bcam::Implcfg cfg(bcam::CfgModel{"M1"}, L";registry=Software\\BrisomatTest\\Cam");
  ASSERT_TRUE(cfg.HasRegistry());
  EXPECT_EQ(cfg.GetInt("Only", 0), 17);  // only in the registry: copied into the tree
  cfg.PutInt("Speed", 5);
  cfg.PutInt("Neg", -2);
  const uint8_t bytes[] = {0xde, 0xad, 0x01};
  cfg.PutBlob("Defect", bytes, 3);
  // With the value gone, the query below can show it only if dump took it from the tree.
  Reg(L"reg delete \"HKCU\\Software\\BrisomatTest\\Cam\" /v Only /f");
  ASSERT_EQ(cfg.dump(nullptr), BRISOMATCAM_S_OK);

  std::string q = Reg(L"reg query \"HKCU\\Software\\BrisomatTest\\Cam\"");
  EXPECT_TRUE(Has(q, "Only")) << q;  // written back by dump
  // 17 is 0x11 in the hexadecimal output of reg.exe.
  EXPECT_TRUE(Has(q, "0x11")) << q;
  EXPECT_TRUE(Has(q, "Speed")) << q;
  EXPECT_TRUE(Has(q, "0x5")) << q;
  // A negative number is stored as its 32-bit pattern: 0x100000000 - 2 = 0xfffffffe.
  EXPECT_TRUE(Has(q, "0xfffffffe")) << q;
  EXPECT_TRUE(Has(q, "REG_BINARY")) << q;
  EXPECT_TRUE(Has(q, "DEAD01") || Has(q, "dead01")) << q;

  bcam::Implcfg again(bcam::CfgModel{"M1"}, L";registry=Software\\BrisomatTest\\Cam");
  EXPECT_EQ(again.GetInt("Neg", 0), -2);
  EXPECT_EQ(again.GetBlob("Defect"), std::vector<uint8_t>(bytes, bytes + 3));
}

TEST_F(Registry, DefaultKeyNamesTheHostAndModel) {
  bcam::SetHostAppName("cfgtest");
  bcam::Implcfg cfg(bcam::CfgModel{"M9\\x"}, L";registry");
  ASSERT_TRUE(cfg.HasRegistry());
  cfg.PutInt("Speed", 2);
  ASSERT_EQ(cfg.dump(nullptr), BRISOMATCAM_S_OK);
  // The backslash in the model name is dropped, so the name gives the single key M9x and not a
  // subkey x under M9.
  std::string q = Reg(L"reg query \"HKCU\\Software\\Brisomat\\cfgtest\\M9x\" /v Speed");
  EXPECT_TRUE(Has(q, "REG_DWORD")) << q;
}

}  // namespace
#endif
