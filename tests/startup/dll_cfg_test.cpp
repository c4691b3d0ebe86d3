#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "foundation/startup/sequence.h"
#include "startup/startup_fixture.h"

namespace bcam::test {
namespace {

using DllCfgTest = SettingsTest;

struct KeyCase {
  const char* ini;
  // Reads the setting under test as a number.
  int64_t (*get)(const DllSettings&);
  int64_t expected;
};

#define GET(field) [](const DllSettings& s) -> int64_t { return int64_t(s.field); }

TEST_F(DllCfgTest, KeyTableOfBothBuilds) {
  const KeyCase cases[] = {
      {"FrontEnd=1", GET(FrontEnd), 2},
      {"FrontEnd=5000", GET(FrontEnd), 1024},
      {"FrontEnd=0x10", GET(FrontEnd), 16},
      {"FrontEnd=0X1f", GET(FrontEnd), 31},
      {"FrontEnd=010", GET(FrontEnd), 10},
      {"FrontEnd=12abc", GET(FrontEnd), 4},
      {"FrontEnd=-3", GET(FrontEnd), 4},
      {"FrontEnd=99999999999", GET(FrontEnd), 4},
      {"BackEnd=7", GET(BackEnd), 7},
      {"MinTecTarget=-274", GET(MinTecTarget), kTecTargetUnset},
      {"MinTecTarget=-273", GET(MinTecTarget), -2730},
      {"MaxTecTarget=35", GET(MaxTecTarget), 350},
      {"DefTecTarget=-0x0a", GET(DefTecTarget), -100},
      {"EnableDefect=Software", GET(EnableDefect), 2},
      {"EnableDefect=software", GET(EnableDefect), 3},
      {"EnableDefect=both", GET(EnableDefect), 3},
      {"EnableDefect=Hardware", GET(EnableDefect), 1},
      {"EnableDefect=258", GET(EnableDefect), 2},
      {"IspGamma=TRUE", GET(IspGamma), 0},
      {"IspGamma=2", GET(IspGamma), 1},
      {"IspGamma=", GET(IspGamma), 1},
      {"VFlip=true", GET(VFlip), 1},
      {"VFlip=yes", GET(VFlip), 0},
      {"HFlip=-1", GET(HFlip), 1},
      {"AddrEEPROM=0x100", GET(AddrEEPROM), 0},
      {"CfgEEPROM=true\nAddrEEPROM=0x100", GET(AddrEEPROM), 256},
      {"AddrEEPROM=77\nCfgEEPROM=1", GET(AddrEEPROM), 77},
      {"CfgEEPROM=false\nAddrEEPROM=77", GET(AddrEEPROM), 0},
      {"IspEnable=-5", GET(IspEnable), -1},
      {"IspEnable=9", GET(IspEnable), 1},
      {"CpuLatency=-20", GET(CpuLatency), -20},
      {"MaxGamma=100", GET(MaxGamma), 180},
      {"MaxGamma=999", GET(MaxGamma), 400},
      {"GvcpRetry=1", GET(GvcpRetry), 2},
      {"GvcpTimeout=100", GET(GvcpTimeout), 75},
      {"GvspBlock=40000", GET(GvspBlock), 0x7FFF},
      {"GvspForwardLost=5", GET(GvspForwardLost), 10},
      {"GvcpLost=10001", GET(GvcpLost), 10000},
      {"GvspTick01ms=-7", GET(GvspTick01ms), -7},
      {"RealTime=9", GET(RealTime), 2},
      {"ThreadPriority=0", GET(ThreadPriority), 0},
      {"FrameRateHistogramV2=3", GET(FrameRateHistogramV2), 3},
      {"FlushTriggerSync=0", GET(FlushTriggerSync), 0},
      {"Raw2=true", GET(Raw2), 1},
      {"[section]\nFrontEnd=9", GET(FrontEnd), 4},
      {"frontend=9", GET(FrontEnd), 4},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.ini);
    Settings() = DllSettings{};
    DllCfg(Ini(c.ini));
    EXPECT_EQ(c.get(Settings()), c.expected);
  }
}

TEST_F(DllCfgTest, KeyTableOfThisBuild) {
#if defined(_WIN32)
  const KeyCase cases[] = {
      {"CpuPolicy=7", GET(CpuPolicy), 2},     {"CpuPolicy=0", GET(CpuPolicy), 0},
      {"SlowUsbGrab=5", GET(SlowUsbGrab), 5}, {"GigeBusy=1", GET(GigeBusy), 1},
      {"DrvTime=true", GET(DrvTime), 1},      {"ZeroCopy=1", GET(ZeroCopy), 0},
      {"RecvMmsg=0x20", GET(RecvMmsg), 16},   {"DisableXDP=0", GET(DisableXDP), 1},
  };
#else
  const KeyCase cases[] = {
      {"RecvMmsg=0x20", GET(RecvMmsg), 32}, {"RecvMmsg=65", GET(RecvMmsg), 64},
      {"ZeroCopy=true", GET(ZeroCopy), 1},  {"ZeroCopy=1", GET(ZeroCopy), 1},
      {"ZeroCopy=yes", GET(ZeroCopy), 0},   {"DisableXDP=0", GET(DisableXDP), 0},
      {"CpuPolicy=0", GET(CpuPolicy), 1},   {"SlowUsbGrab=5", GET(SlowUsbGrab), 0xFFFFFFFF},
      {"GigeBusy=1", GET(GigeBusy), 0},
  };
#endif
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.ini);
    Settings() = DllSettings{};
    DllCfg(Ini(c.ini));
    EXPECT_EQ(c.get(Settings()), c.expected);
  }
}

TEST_F(DllCfgTest, ZeroCopyDefaultIsExplicitlyTurnedOffByOtherText) {
  Settings().ZeroCopy = true;
  DllCfg(Ini("ZeroCopy=yes"));
#if defined(_WIN32)
  EXPECT_TRUE(Settings().ZeroCopy);  // not a key of this build
#else
  EXPECT_FALSE(Settings().ZeroCopy);
#endif
}

TEST_F(DllCfgTest, TextKeysKeepTheirText) {
  DllCfg(Ini("CfgIni=/data/cfg"));
  EXPECT_EQ(Settings().CfgIni, "/data/cfg");
  DllCfg(Ini("CfgIni="));
  EXPECT_EQ(Settings().CfgIni, "/data/cfg");
}

struct FlagCase {
  const char* ini;
  uint32_t before;
  uint32_t after;
};

TEST_F(DllCfgTest, LogFlagKeys) {
  const FlagCase cases[] = {
    {"LogLevel=0", 0x8000, 0x8000},
    {"LogLevel=1", 0x18200, 0x10100},
    {"LogLevel=2", 0x8100, 0x200},
    {"LogLevel=Debug", 0x8100, 0x200},
    {"LogLevel=ERROR", 0x200, 0x100},
    {"LogLevel=4", 0x300, 0x8000},
    {"LogLevel=verbose", 0x100, 0x8000},
    {"LogLevel=0xd0e7a1", 0x300, 0x18000},
    {"LogLevel=13x", 0x200, 0x200},
    {"LogLevel=loud", 0x200, 0x200},
    {"LogDefect=1", 0, 0x400},
    {"LogDefect=0", 0x400, 0x400},
    {"LogLut=0x2", 0, 0x1000},
    {"GigeDebug=true", 0, 0x800},
    {"GigeDebug=false", 0x800, 0},
    {"GigeDebug=TRUE", 0x800, 0},
#if defined(_WIN32)
    {"DisableSIMD=0x0D15AB1E", 0x6000, 0x2000},
    {"DisableIPP=219523870", 0x6000, 0x4000},
    {"DisableSIMD=1", 0x6000, 0x6000},
#else
    {"DisableSIMD=0x0D15AB1E", 0x6000, 0x6000},
#endif
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.ini);
    LogFlags = c.before;
    DllCfg(Ini(c.ini));
    EXPECT_EQ(LogFlagsNow(), c.after);
  }
}

TEST_F(DllCfgTest, UnparsableFileAppliesNothing) {
  const char* texts[] = {
      "FrontEnd=9\nBackEnd=8\n[broken\n",
      "FrontEnd=9\nFrontEnd=10\n",  // duplicate key
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Settings() = DllSettings{};
    std::istringstream in(text);
    ApplyIniStream(in);
    EXPECT_EQ(Settings().FrontEnd, 4u);
    EXPECT_EQ(Settings().BackEnd, 3u);
  }
  std::istringstream good("FrontEnd=9\n[camera]\nBackEnd=8\n");
  ApplyIniStream(good);
  EXPECT_EQ(Settings().FrontEnd, 9u);
  EXPECT_EQ(Settings().BackEnd, 3u);
}

TEST_F(DllCfgTest, Readers) {
  auto tree = Ini("A=0x10\nB=-12\nC=TRUE\nD=text\nE=\n[S]\nF=1\n");
  EXPECT_EQ(CfgUint(tree, "A", 0, 10), 10u);
  EXPECT_EQ(CfgUint(tree, "A", 20, 30), 20u);
  EXPECT_EQ(CfgUint(tree, "B", 0, 100), std::nullopt);
  EXPECT_EQ(CfgInt(tree, "B", -10, 10), -10);
  EXPECT_EQ(CfgInt(tree, "A", -100, 100), 16);
  EXPECT_EQ(CfgBool(tree, "C"), false);
  EXPECT_EQ(CfgBool(tree, "B"), true);
  EXPECT_EQ(CfgBool(tree, "E"), std::nullopt);
  EXPECT_EQ(CfgString(tree, "D"), "text");
  EXPECT_EQ(CfgString(tree, "E"), "");
  EXPECT_EQ(CfgString(tree, "S"), "");
  EXPECT_EQ(CfgUint(tree, "F", 0, 9), std::nullopt);
  EXPECT_EQ(ParseCfgInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseCfgInt("2147483648"), std::nullopt);
  EXPECT_EQ(ParseCfgUint("4294967295"), UINT32_MAX);
  EXPECT_EQ(ParseCfgUint("0x"), std::nullopt);
  EXPECT_EQ(ParseCfgUint(" 5"), std::nullopt);
}

TEST(BlockSize, Scaling) {
  struct Case {
    uint32_t block, percent;
    bool usb3;
    uint32_t expected;
  } cases[] = {
      {1000000, 150, false, 1500160},
      {1000000, 150, true, 1500160},
      {1000000, 50, false, 500224},
      {262144, 50, false, 131072},
      {1000, 10, false, 512},
      {1000, 10, true, 1024},
      {9, 10, false, 9},                // below one unit: kept
      {8000000, 1000, true, 80000000},  // product beyond 32 bits
      {0xFFFFF000, 1000, true, 0xFFFFF000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block << " " << c.percent << " " << c.usb3);
    EXPECT_EQ(ScaledBlockSize(c.block, c.percent, c.usb3), c.expected);
  }
}

// The real model table: row 4 is a USB 2 camera (0x40000 bytes), row 30 a
// USB 3 camera (0x80000); network and grabber rows are left alone.
TEST_F(DllCfgTest, UsbBlockSizeRescalesUsbRowsOnly) {
  struct Case {
    const char* ini;
    uint32_t usb2, usb3;
  } cases[] = {
      {"UsbBlockSize=50", 0x20000, 0x40000},
      {"UsbBlockSize=100", 0x40000, 0x80000},
      {"UsbBlockSize=5", 0x6800, 0xD000},  // clamped to 10 percent, rounded up
      {"UsbBlockSize=x", 0x40000, 0x80000},
  };
  RegisterModels();
  std::vector<uint32_t> saved;
  for (size_t i = 0; i < kModelTableRows; ++i) saved.push_back(ModelRowAt(i).usb_block_size);
  auto restore = [&] {
    for (size_t i = 0; i < kModelTableRows; ++i) const_cast<ModelRow&>(ModelRowAt(i)).usb_block_size = saved[i];
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    DllCfg(Ini(c.ini));
    EXPECT_EQ(ModelRowAt(4).usb_block_size, c.usb2);
    EXPECT_EQ(ModelRowAt(30).usb_block_size, c.usb3);
    for (size_t i = 0; i < kModelTableRows; ++i) {
      if (!IsUsbModelFlag(ModelRowAt(i).model.flag)) EXPECT_EQ(ModelRowAt(i).usb_block_size, saved[i]) << i;
    }
    restore();
  }
}

TEST(IniPath, BesideTheLibrary) {
  EXPECT_EQ(IniPathBeside(std::string("/opt/sdk/libbrisomatcam_linux.so")), "/opt/sdk/libbrisomatcam_linux.ini");
  EXPECT_EQ(IniPathBeside(std::string("/opt/sdk.d/library")), "");
  EXPECT_EQ(IniPathBeside(std::string("library")), "");
  EXPECT_EQ(IniPathBeside(std::wstring(L"C:\\x.y\\brisomatcam.dll")), L"C:\\x.y\\brisomatcam.ini");
  EXPECT_EQ(IniPathBeside(std::wstring(L"C:\\x.y\\brisomatcam")), L"");
}

TEST(Raw2Host, ProgramFileName) {
  struct Case {
    const wchar_t* path;
    bool raw2;
  } cases[] = {
      {L"C:\\Program Files\\x\\SharpCap.exe", true},
      {L"FireCapture.exe", true},
      {L"/opt/fc/FireCapture", true},
      {L"C:\\x\\sharpcap.exe", false},
      {L"C:\\x\\SharpCap.old.exe", false},
      {L"C:\\SharpCap\\host.exe", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRaw2Host(c.path), c.raw2) << std::wstring(c.path).size();
}

TEST_F(DllCfgTest, LevelLine) {
  const struct {
    uint32_t flags;
    const char* line;
  } cases[] = {
      {0, "log: none"}, {0x100, "log: error"}, {0x300, "log: debug"}, {0x18300, "log: verbose"}, {0x6000, "log: none"}};
  for (const auto& c : cases) {
    LogFlags = c.flags;
    EXPECT_STREQ(LogLevelLine(), c.line);
  }
}

}  // namespace
}  // namespace bcam::test
