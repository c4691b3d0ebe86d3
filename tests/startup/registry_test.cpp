// The registry form of the global configuration (Windows build, under Wine).
#if defined(_WIN32)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/config/dll_cfg.h"
#include "startup/startup_fixture.h"

namespace bcam::test {
namespace {

// A scratch key under the current user, deleted at the end.
class RegistryTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    path_ = L"Software\\BrisomatcamStartupTest\\" + std::to_wstring(GetCurrentProcessId());
    // A fatal failure here makes gtest skip the test body, so no test writes through a key that
    // was not opened.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BrisomatcamStartupTest");
    SettingsTest::TearDown();
  }
  void Dword(const wchar_t* name, DWORD v) {
    RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
  }
  void Text(const wchar_t* name, const std::wstring& v) {
    // The size is in bytes and includes the terminating NUL, as REG_SZ expects: "TRUE" takes (4 +
    // 1) * 2 = 10 bytes.
    RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                   DWORD((v.size() + 1) * sizeof(wchar_t)));
  }
  void Qword(const wchar_t* name, uint64_t v) {
    RegSetValueExW(key_, name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
  }

  std::wstring path_;
  HKEY key_ = nullptr;
};

// A value of the wrong kind is ignored and the default stays, as with BackEnd at 3. CpuPolicy 7 is
// limited to 2, a DWORD of all ones reads back as -1, and a nonzero VFlip counts as true.
TEST_F(RegistryTest, ValuesByKind) {
  Dword(L"FrontEnd", 7);
  Dword(L"CpuPolicy", 7);
  Dword(L"IspEnable", DWORD(-1));
  Dword(L"MinTecTarget", DWORD(-20));
  Text(L"BackEnd", L"9");      // a number must be a REG_DWORD
  Qword(L"RealTime", 1);       // wrong kind
  Text(L"IspGamma", L"TRUE");  // boolean text: present and false
  Dword(L"VFlip", 3);
  Text(L"CfgIni", L"C:\\cfg");
  Text(L"EnableDefect", L"Software");
  Text(L"LogLevel", L"debug");
  DllCfgRegistry(key_);
  const DllSettings& s = Settings();
  EXPECT_EQ(s.FrontEnd, 7u);
  EXPECT_EQ(s.CpuPolicy, 2u);
  EXPECT_EQ(s.IspEnable, -1);
  EXPECT_EQ(s.MinTecTarget, -200);
  EXPECT_EQ(s.BackEnd, 3u);
  EXPECT_EQ(s.RealTime, 0u);
  EXPECT_FALSE(s.IspGamma);
  EXPECT_TRUE(s.VFlip);
  EXPECT_EQ(s.CfgIni, "C:\\cfg");
  EXPECT_EQ(s.EnableDefect, 2);
  // The mask picks out the bits under test, so other flags may hold anything.
  EXPECT_EQ(LogFlagsNow() & 0x8300, 0x200u);
  EXPECT_EQ(RegCfgString(key_, "CfgIni"), "C:\\cfg");
  // The string reader answers a wrong kind with an empty text, while the numeric and boolean
  // readers answer nullopt, which keeps "not set" apart from zero or false.
  EXPECT_EQ(RegCfgString(key_, "FrontEnd"), "");
  EXPECT_EQ(RegCfgBool(key_, "Missing"), std::nullopt);
  EXPECT_EQ(RegCfgUint(key_, "RealTime"), std::nullopt);
}

// The order of the two calls matters: the later source overwrites only the values it holds, so
// BackEnd keeps 6 from the ini. AddrEEPROM is accepted from the registry because CfgEEPROM
// survives from the first pass.
TEST_F(RegistryTest, RegistryAppliedAfterTheIniWins) {
  DllCfg(Ini("FrontEnd=5\nBackEnd=6\nCfgEEPROM=true\nAddrEEPROM=10\n"));
  Dword(L"FrontEnd", 8);
  Dword(L"AddrEEPROM", 20);  // CfgEEPROM is already true from the ini
  DllCfgRegistry(key_);
  EXPECT_EQ(Settings().FrontEnd, 8u);
  EXPECT_EQ(Settings().BackEnd, 6u);
  EXPECT_EQ(Settings().AddrEEPROM, 20u);
}

}  // namespace
}  // namespace bcam::test
#endif
