// The Windows channel under Wine over the simulated grabber's files (started
// by the Windows preset's tests through wine_fuse.py): in a child process
// with a mount namespace of its own, the grabber's FUSE file system is
// mounted, a Wine prefix of the test's own gets a device-file entry named
// after the grabber's interface path that leads to it, and the Windows test
// program runs its PcieWineGuest test there. Nothing is left mounted in the
// machine's namespace. Compares what the grabber holds with what the guest
// wrote and read.
#if defined(__linux__) && defined(BCAM_PCIE_FUSE)
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "channel_rig.h"
#include "child_report.h"
#include "grabber_listing.h"
#include "peers/pcie_sim/fuse_host.h"
#include "support/library_copy.h"

namespace bcam::pcietest {
namespace {

namespace fs = std::filesystem;

std::string MakeTempDir(const char* pattern) {
  std::string path = std::string("/tmp/") + pattern;
  return mkdtemp(path.data()) ? path : std::string();
}

// A prefix of its own over the shared one's Windows directory and a copy of
// its registry (the device it registers is seen by no other program). The
// channel under test leads to the grabber's file system, the two of long
// ids to plain folders holding a register file.
bool MakePrefix(const fs::path& shared, const fs::path& prefix, const std::string& mount) {
  std::error_code ec;
  fs::create_directories(prefix / "dosdevices", ec);
  fs::create_directory_symlink(shared / "drive_c", prefix / "drive_c", ec);
  fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:", ec);
  fs::create_directory_symlink("/", prefix / "dosdevices" / "z:", ec);
  for (const char* tail : kGrabberTails) {
    const std::string name = std::string(kGrabberFilePrefix) + tail + kGrabberFileSuffix;
    fs::path target = mount;
    if (tail != kGrabberTails[0]) {
      target = prefix / (std::string("plain_") + tail);
      fs::create_directories(target, ec);
      test::WriteFile(target / "user", std::string(64, '\0'));
    }
    fs::create_directory_symlink(target, prefix / "dosdevices" / name, ec);
  }
  for (const char* f : {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"})
    if (!fs::copy_file(shared / f, prefix / f, ec)) return false;
  return true;
}

std::string Fnv(const std::string& bytes) {
  uint32_t hash = 2166136261u;
  for (char c : bytes) hash = (hash ^ uint8_t(c)) * 16777619u;
  char text[32];
  std::snprintf(text, sizeof text, "%zu:%08x", bytes.size(), hash);
  return text;
}

// Runs the guest's tests of `filter` in the child over a grabber `setup`
// prepared; the report of what came back, as text.
std::string RunGuest(const std::string& exe, const fs::path& shared, const std::string& filter = "PcieWineGuest.*",
                     const std::function<void(pciesim::GrabberSim&)>& setup = nullptr) {
  return ReportOfChild([&] {
    std::ostringstream report;
    unsetenv("LD_PRELOAD");
    unsetenv("UMOCKDEV_DIR");
    const std::string mount = MakeTempDir("pcie_fuse.XXXXXX"), prefix = MakeTempDir("pcie_wine.XXXXXX");
    if (mount.empty() || prefix.empty() || unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      report << "namespace failed\n";
    } else if (!MakePrefix(shared, prefix, mount)) {
      report << "prefix failed\n";
    } else {
      pciesim::GrabberSim sim(FeatureCamZip());
      if (setup) setup(sim);
      pciesim::SimAreas areas(sim);
      {
        pciesim::FuseHost host(areas, mount);
        if (!host.Error().empty()) {
          report << host.Error() << "\n";
        } else {
          setenv("WINEPREFIX", prefix.c_str(), 1);
          setenv("WINEDEBUG", "-all", 1);
          setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
          const std::string log = prefix + "/guest.txt";
          const std::string command = "wine \"" + exe + "\" --gtest_also_run_disabled_tests --gtest_filter=" + filter +
                                      " </dev/null >\"" + log + "\" 2>&1";
          const int rc = std::system(command.c_str());
          std::system("wineserver -k >/dev/null 2>&1");
          report << "rc " << rc << "\n" << test::ReadFile(log) << "\n";
          for (const std::string& frame : host.SentFrames()) report << "sent " << frame << "\n";
        }
      }
      std::ostringstream regs;
      for (uint8_t b : sim.Registers(0x200, 4)) regs << ' ' << std::hex << int(b);
      int starts = 0, ends = 0, refused = 0;
      for (const pciesim::SimEntry& e : sim.Journal()) {
        starts += e.kind == pciesim::Taken::Fpga && e.code == 14;
        ends += e.kind == pciesim::Taken::Fpga && e.code == 12;
        refused += e.kind == pciesim::Taken::Refused;
      }
      report << "exposure" << regs.str() << "\nstarts " << starts << "\nends " << ends << "\nrefused " << refused
             << "\n";
    }
    std::error_code ec;
    fs::remove_all(prefix, ec);  // links are removed, not followed
    fs::remove(mount, ec);
    return report.str();
  });
}

TEST(PcieWineHost, DISABLED_TheWindowsChannelOverTheDriversFiles) {
  const char* exe = std::getenv("BCAM_WINE_PCIE_EXE");
  if (exe == nullptr) GTEST_SKIP() << "no Windows test program given";
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  const char* shared = std::getenv("WINEPREFIX");
  const fs::path sharedPrefix = shared ? fs::path(shared) : fs::path(std::getenv("HOME")) / ".cache/brisomatcam/wine";
  const std::string report = RunGuest(exe, sharedPrefix);
  EXPECT_NE(report.find("rc 0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("guest: done"), std::string::npos) << report;
  // What the guest read of the description is what the grabber serves.
  EXPECT_NE(report.find("guest: description=" + Fnv(FeatureCamZip())), std::string::npos) << report;
  // What it wrote is what the camera holds; its FPGA command came whole.
  EXPECT_NE(report.find("exposure 20 4e 0 0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("starts 1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("refused 0\n"), std::string::npos) << report;
}

// A camera through the C interface of the Windows build: listed, opened by
// its '|' id and streamed; every frame the guest pulled is one the grabber
// sent, and the grabber saw one start and one end.
TEST(PcieWineHost, DISABLED_TheWindowsCameraStreamsOverTheDriversFiles) {
  const char* exe = std::getenv("BCAM_WINE_PCIE_EXE");
  if (exe == nullptr) GTEST_SKIP() << "no Windows test program given";
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  const char* shared = std::getenv("WINEPREFIX");
  const fs::path sharedPrefix = shared ? fs::path(shared) : fs::path(std::getenv("HOME")) / ".cache/brisomatcam/wine";
  const std::string report = RunGuest(exe, sharedPrefix, "PcieWineGuestRoad.*", [](pciesim::GrabberSim& sim) {
    sim.PokeText(0x0000, "PCIE-WINE");
    for (uint64_t a : {0x100, 0x108, 0x110}) sim.PokeRegister(a, 256);
    for (uint64_t a : {0x104, 0x10C, 0x114}) sim.PokeRegister(a, 192);
  });
  EXPECT_NE(report.find("rc 0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("guest: road done"), std::string::npos) << report;
  std::istringstream lines(report);
  int pulled = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the guest's console ends lines so
    if (line.rfind("guest: frame=", 0) != 0) continue;
    ++pulled;
    EXPECT_NE(report.find("sent " + line.substr(13) + "\n"), std::string::npos) << line;
  }
  EXPECT_GE(pulled, 8) << report;
  EXPECT_NE(report.find("starts 1\nends 1\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace bcam::pcietest
#endif
