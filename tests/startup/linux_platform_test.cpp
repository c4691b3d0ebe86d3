// Linux platform report, file readers and governors on fixture trees.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "foundation/config/dll_cfg.h"
#include "foundation/startup/sequence.h"
#include "platform/linux/system/file_readers.h"
#include "platform/linux/system/governors.h"
#include "platform/linux/system/system_probe.h"
#include "platform/linux/system/system_report.h"
#include "startup/startup_fixture.h"

namespace bcam::test {
namespace {

namespace fs = std::filesystem;

// Runs the Linux readers, report and governor code against a scratch tree. The probe's root is
// that tree, so a path such as /proc/cpuinfo resolves inside dir and a test decides what the
// "machine" contains. A file a test does not create is missing, which is how the fallback cases
// are made.
class LinuxTree : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    probe.root = dir.path().string();
  }
  // The path must start with a slash, and substr(1) removes it: joining an absolute path to
  // dir.path() would replace the whole left side, and the write would go to the real /proc or
  // /sys.
  void Put(const std::string& path, const std::string& text) { WriteFile(dir.path() / path.substr(1), text); }
  std::string Get(const std::string& path) { return ReadFile(dir.path() / path.substr(1)); }
  void Policy(const std::string& name, const std::string& governor) {
    Put("/sys/devices/system/cpu/cpufreq/" + name + "/scaling_governor", governor);
  }

  TempDir dir;
  FixtureProbe probe;
};

TEST_F(LinuxTree, Readers) {
  // The length is given because a plain literal would end at its first NUL. The two entries take
  // 16 and 15 bytes with their terminators, 31 together.
  Put("/proc/device-tree/compatible", std::string("rockchip,rk3588\0rockchip,other\0", 31));
  Put("/proc/a", "first line\r\nsecond\n");
  // "Hardware :: Board X: rev" has to give "Board X": the run of colons and spaces before the
  // value is skipped and the next colon ends it. "Empty" has no colon and gives an empty value,
  // the same answer as for a missing key.
  Put("/proc/cpuinfo",
      "processor\t: 0\n\nmodel name\t: Fixture CPU @ 2.0GHz\nHardware :: Board X: rev\n"
      "Empty\n");
  Put("/proc/meminfo", "MemFree:  1 kB\nMemTotal:       16318340 kB\n");
  Put("/proc/self/status", "Name:\tx\nTracerPid:\t0\n");
  Put("/sys/s", "performance\nrest");
  EXPECT_EQ(ReadFirstLine(probe.At("/proc/device-tree/compatible")), "rockchip,rk3588");
  // The carriage return before the newline is dropped too.
  EXPECT_EQ(ReadFirstLine(probe.At("/proc/a")), "first line");
  EXPECT_EQ(ReadFirstLine(probe.At("/proc/missing")), "");
  EXPECT_EQ(ReadProcField(probe.At("/proc/cpuinfo"), "model name"), "Fixture CPU @ 2.0GHz");
  EXPECT_EQ(ReadProcField(probe.At("/proc/cpuinfo"), "Hardware"), "Board X");
  EXPECT_EQ(ReadProcField(probe.At("/proc/cpuinfo"), "Empty"), "");
  EXPECT_EQ(ReadProcField(probe.At("/proc/cpuinfo"), "CPU part"), "");
  EXPECT_EQ(ReadProcField(probe.At("/proc/meminfo"), "MemTotal"), "16318340 kB");
  // A tab after the colon stays in the value, unlike the spaces skipped in the MemTotal line, so a
  // caller that wants the number has to cope with "\t0".
  EXPECT_EQ(ReadProcField(probe.At("/proc/self/status"), "TracerPid"), "\t0");
  EXPECT_EQ(ReadSysfsLine(probe.At("/sys/s")), "performance");
  EXPECT_EQ(ReadSysfsLine(probe.At("/sys/none")), "");
}

// A release needs three numbers: "6.1" answers false although 6 is above 4. The patch level must
// not spill into the minor number: packed a byte per part, 4.5.300 would be 0x040500 + 0x12C =
// 0x04062C and would wrongly pass 4.6.0 (0x040600). A failed uname answers false whatever the
// release text says.
TEST(KernelRelease, AtLeast) {
  struct Case {
    const char* release;
    bool ok;
    bool atLeast460;
  } cases[] = {{"6.1", true, false},
               {"4.6.0", true, true},
               {"4.5.300", true, false},
               {"4.5.255-x", true, false},
               {"5.15.0-91-generic", true, true},
               {"3.99.99", true, false},
               {"6.1.0", false, false}};
  for (const Case& c : cases) {
    FixtureProbe probe;
    probe.uname.release = c.release;
    probe.unameOk = c.ok;
    EXPECT_EQ(KernelAtLeast(probe, 4, 6, 0), c.atLeast460) << c.release;
  }
  FixtureProbe probe;
  probe.uname.release = "4.5.300";
  // The same oversized patch level still has to satisfy the highest patch level that fits a byte.
  EXPECT_TRUE(KernelAtLeast(probe, 4, 5, 255));
}

TEST_F(LinuxTree, ReportFromDeviceTree) {
  probe.libraryPath = "/opt/sdk/libbrisomatcam_linux.so";
  probe.processors = 8;
  probe.uname = {"Linux", "6.1.43-rk"};
  // The terminating NUL is part of the file, 19 characters plus one, and must not show up in the
  // report line.
  Put("/proc/device-tree/model", std::string("Rockchip RK3588 EVB\0", 20));
  // The device tree's model wins, so this name must not appear in the report.
  Put("/proc/cpuinfo", "model name\t: not used\n");
  Put("/proc/meminfo", "MemTotal:       16318340 kB\n");
  fs::create_directories(dir.path() / "proc/self");
  // The link dangles on purpose: only its target text is read, and the report keeps the last path
  // component. The directory has to exist first because symlink() creates no parents.
  ASSERT_EQ(symlink("/usr/local/bin/capture-host", (dir.path() / "proc/self/exe").c_str()), 0);

  auto lines = SystemReportLines(probe, true);
  // This stops the test before the indexing below could run past the end of a shorter report.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "sdk: libbrisomatcam_linux.so, 59.30149.20251130, 16:26:26");
  EXPECT_EQ(lines[1], "exe: capture-host");
  EXPECT_EQ(lines[2], "cpu: Rockchip RK3588 EVB");
  EXPECT_EQ(lines[3], "cpu: 8");
  EXPECT_EQ(lines[4], "mem: 16318340 kB");
  EXPECT_EQ(lines[5], "os: Linux 6.1.43-rk");
  // The architecture comes from the build and not from the fixture, so both names are accepted.
  EXPECT_TRUE(lines[6] == "arch: arm64" || lines[6] == "arch: x64") << lines[6];
  EXPECT_TRUE(std::regex_match(lines[7], std::regex(R"(time: \d{8} \d\d:\d\d:\d\d)"))) << lines[7];
}

TEST_F(LinuxTree, ReportFallbacks) {
  struct Case {
    const char* cpuinfo;
    const char* line;  // the board or processor line, null for none
  } cases[] = {
      {"cpu model\t: Fixture MIPS\n", "cpu: Fixture MIPS"},
      {"CPU implementer\t: 0x41\nCPU part\t: 0xd08\n", "cpu: 0x41(ARM) 0xd08"},
      {"CPU implementer\t: 0x99\nCPU part\t: 0x1\n", "cpu: 0x99(Unknown) 0x1"},
      {"processor\t: 0\n", nullptr},
  };
  probe.unameOk = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpuinfo);
    Put("/proc/cpuinfo", c.cpuinfo);
    auto lines = SystemReportLines(probe, false);
    // No library path, exe link, meminfo or uname: sdk, [cpu], count, mem, arch.
    std::vector<std::string> expected{"sdk: 59.30149.20251130, 16:26:26"};
    if (c.line) expected.push_back(c.line);
    // The memory line stays even when its value is empty, whereas the exe and os lines vanish when
    // their facts are missing. The last element is taken from the result itself because the
    // architecture differs between builds.
    expected.insert(expected.end(), {"cpu: 4", "mem: ", lines.back()});
    EXPECT_EQ(lines, expected);
  }
}

// Policies that agree collapse into one "cpu = ..." entry, otherwise each is listed by name. Names
// sort as text, so policy10 and policy11 come before policy2. An empty governor is left out, and
// so is a directory such as cpuidle that lacks the policy prefix; with policy0 empty, policy_x
// alone yields "cpu = ondemand".
TEST_F(LinuxTree, GovernorReports) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> policies;
    const char* dmc;
    const char* report;
  } cases[] = {
      {{{"policy0", "schedutil"}, {"policy4", "schedutil"}}, "dmc_ondemand", "dmc = dmc_ondemand, cpu = schedutil"},
      {{{"policy0", "performance"}}, nullptr, "cpu = performance"},
      {{{"policy0", "schedutil"}, {"policy4", "performance"}},
       "performance",
       "dmc = performance, policy0 = schedutil, policy4 = performance"},
      {{{"policy2", "a"}, {"policy10", "b"}, {"policy11", "a"}}, nullptr, "policy10 = b, policy11 = a, policy2 = a"},
      {{{"policy0", ""}, {"policy_x", "ondemand"}, {"cpuidle", "x"}}, nullptr, "cpu = ondemand"},
      {{{"policy0", ""}}, "dmc_ondemand", "dmc = dmc_ondemand"},
      {{}, nullptr, ""},
  };
  for (const Case& c : cases) {
    // A new tree for each case keeps the policies of one case out of the next report.
    TempDir tree;
    probe.root = tree.path().string();
    for (const auto& [name, governor] : c.policies)
      WriteFile(tree.path() / "sys/devices/system/cpu/cpufreq" / name / "scaling_governor", governor + "\n");
    if (c.dmc) WriteFile(tree.path() / "sys/devices/platform/dmc/devfreq/dmc/governor", c.dmc);
    EXPECT_EQ(GetGovernorReport(probe), c.report);
  }
}

TEST_F(LinuxTree, GovernorLinkedPolicyAndPlainFile) {
  // This comes first because it also creates the cpufreq directory, which the symlink below needs
  // as its parent.
  Policy("policy0", "schedutil");
  fs::create_directories(dir.path() / "elsewhere/policy9");
  WriteFile(dir.path() / "elsewhere/policy9/scaling_governor", "ondemand");
  fs::create_directory_symlink(dir.path() / "elsewhere/policy9", dir.path() / "sys/devices/system/cpu/cpufreq/policy9");
  // The name matches but there is no directory behind it, so policy7 must be missing from the
  // report.
  Put("/sys/devices/system/cpu/cpufreq/policy7", "a plain file");
  EXPECT_EQ(GetGovernorReport(probe), "policy0 = schedutil, policy9 = ondemand");
}

TEST_F(LinuxTree, RockchipBoardSwitchesToPerformance) {
  // Only the first compatible entry counts: rockchip in second place does not make this a Rockchip
  // board.
  Put("/proc/device-tree/compatible", std::string("radxa,rock-5b\0rockchip,rk3588\0", 30));
  EXPECT_FALSE(IsRockchipBoard(probe));
  Put("/proc/device-tree/compatible", std::string("rockchip,rk3588\0", 16));
  EXPECT_TRUE(IsRockchipBoard(probe));

  Policy("policy0", "schedutil");
  Policy("policy4", "ondemand");
  Put("/sys/devices/platform/dmc/devfreq/dmc/governor", "dmc_ondemand");
  // The governors are reported, switched, and then read again. The second line therefore shows
  // what the files hold after the writes, and the two policies, now equal, collapse into one cpu
  // entry.
  auto lines = ReportAndTuneGovernors(probe);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "governor: dmc = dmc_ondemand, policy0 = schedutil, policy4 = ondemand");
  EXPECT_EQ(lines[1], "governor: dmc = performance, cpu = performance");
  EXPECT_EQ(Get("/sys/devices/system/cpu/cpufreq/policy4/scaling_governor"), "performance");
  EXPECT_FALSE(fs::exists(dir.path() / "sys/devices/system/cpu/cpufreq/policy_missing"));
}

TEST_F(LinuxTree, OtherBoardsOnlyReport) {
  Put("/proc/device-tree/model", "Some Board");
  Policy("policy0", "schedutil");
  EXPECT_EQ(ReportAndTuneGovernors(probe), std::vector<std::string>{"governor: cpu = schedutil"});
  EXPECT_EQ(Get("/sys/devices/system/cpu/cpufreq/policy0/scaling_governor"), "schedutil");
}

TEST_F(LinuxTree, RockchipWithoutGovernorsWritesNothing) {
  Put("/proc/device-tree/model", "Rockchip RK3399");
  // The policy directory exists without a governor file. Tuning may only rewrite files that are
  // already there, so neither governor file may appear afterwards, and there is no second report
  // line.
  fs::create_directories(dir.path() / "sys/devices/system/cpu/cpufreq/policy0");
  EXPECT_EQ(ReportAndTuneGovernors(probe), std::vector<std::string>{"governor: "});
  EXPECT_FALSE(fs::exists(dir.path() / "sys/devices/system/cpu/cpufreq/policy0/scaling_governor"));
  EXPECT_FALSE(fs::exists(dir.path() / "sys/devices/platform/dmc/devfreq/dmc/governor"));
}

// The ini is found from the library's own path, with .ini in place of .so. FrontEnd=1 is raised to
// 2, 0x20 is read as hexadecimal 32, and BackEnd=9 has no effect because it sits inside the [cam]
// section. Start-up also tunes the governors, and release 4.5.300 is too old for zero copy.
TEST_F(LinuxTree, StartupAppliesTheIniBesideTheLibrary) {
  probe.libraryPath = (dir.path() / "lib/libbrisomatcam_linux.so").string();
  probe.uname.release = "4.5.300";
  probe.processors = 6;
  WriteFile(dir.path() / "lib/libbrisomatcam_linux.ini",
            "FrontEnd=1\nRecvMmsg=0x20\nCfgEEPROM=true\nAddrEEPROM=64\nCpuPolicy=2\n[cam]\nBackEnd=9\n");
  Put("/proc/device-tree/model", "Rockchip RK3588");
  Policy("policy0", "schedutil");
  StartupInitWith(probe);
  EXPECT_EQ(Settings().FrontEnd, 2u);
  EXPECT_EQ(Settings().RecvMmsg, 32u);
  EXPECT_EQ(Settings().AddrEEPROM, 64u);
  EXPECT_EQ(Settings().BackEnd, 3u);
  EXPECT_EQ(Settings().CpuPolicy, 1u);  // not a key of this build
  EXPECT_EQ(LogicalProcessorCount(), 6u);
  EXPECT_FALSE(ZeroCopySupported());
  EXPECT_EQ(Get("/sys/devices/system/cpu/cpufreq/policy0/scaling_governor"), "performance");
}

TEST_F(LinuxTree, StartupSurvivesBadOrMissingFiles) {
  struct Case {
    const char* library;
    const char* ini;  // written beside it when not null
  } cases[] = {
      {"lib/libbrisomatcam_linux.so", nullptr},
      {"lib/libbrisomatcam_linux.so", "FrontEnd=9\n[broken"},
      {"lib/library", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    // SetUp ran once for the whole test, so the defaults are restored here to keep one case from
    // hiding another's result.
    Settings() = DllSettings{};
    // An empty path stays empty; joined to dir it would name the scratch directory instead.
    probe.libraryPath = *c.library ? (dir.path() / c.library).string() : "";
    if (c.ini) WriteFile(dir.path() / "lib/libbrisomatcam_linux.ini", c.ini);
    StartupInitWith(probe);
    // FrontEnd=9 stands before the broken section line, yet it is not applied: a parse error
    // discards the whole file.
    EXPECT_EQ(Settings().FrontEnd, 4u);
    EXPECT_TRUE(ZeroCopySupported());  // the fixture kernel is 6.1.0
  }
  // A directory where the file should be cannot be read: nothing applies.
  Settings() = DllSettings{};
  // The second case left a regular file under this name, and a directory cannot be created over
  // it.
  fs::remove(dir.path() / "lib/libbrisomatcam_linux.ini");
  fs::create_directories(dir.path() / "lib/libbrisomatcam_linux.ini");
  probe.libraryPath = (dir.path() / "lib/libbrisomatcam_linux.so").string();
  StartupInitWith(probe);
  EXPECT_EQ(Settings().FrontEnd, 4u);
}

}  // namespace
}  // namespace bcam::test
#endif
