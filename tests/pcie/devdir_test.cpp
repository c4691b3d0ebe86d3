// The unit scan over a /dev of the test's own: a tmpfs mounted over /dev in
// a private mount namespace (in a child process), holding real device
// nodes, regular files and links, so that the scan's own stat, open and mmap
// meet every kind. Needs root; skipped otherwise.
#if defined(__linux__) && defined(BCAM_PCIE_NATIVE_LINUX)
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_report.h"
#include "platform/linux/pcie/enum_xdma.h"
#include "support/log_capture.h"

namespace bcam::pcietest {
namespace {

enum class Kind { Zero, Null, Regular, LinkToZero };
struct Node {
  const char* name;
  Kind kind;
};

// The windows of /dev/zero this process holds mapped.
int ZeroWindows() {
  std::ifstream maps("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(maps, line);) n += line.find("/dev/zero (deleted)") != std::string::npos;
  return n;
}

bool Make(const Node& node) {
  const std::string path = std::string("/dev/") + node.name;
  switch (node.kind) {
    case Kind::Zero:
      return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    case Kind::Null:
      return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Kind::Regular: {
      std::ofstream f(path, std::ios::binary);
      f << std::string(0x20000, '\0');
      return bool(f);
    }
    case Kind::LinkToZero:
      return (access("/dev/zero5", F_OK) == 0 || mknod("/dev/zero5", S_IFCHR | 0666, makedev(1, 5)) == 0) &&
             symlink("zero5", path.c_str()) == 0;
  }
  return false;
}

// Runs the scan in a child over a fresh /dev holding `nodes` (made in this
// order): the ids found, the windows left mapped and the log lines, as text.
std::string ScanInPrivateDev(const std::vector<Node>& nodes) {
  return ReportOfChild([&] {
    std::ostringstream report;
    unsetenv("UMOCKDEV_DIR");  // the real /dev of the namespace, not a testbed's
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/dev", "tmpfs", 0, "mode=755") != 0)
      return std::string("namespace failed");
    bool made = true;
    for (const Node& n : nodes) made &= Make(n);
    if (!made) report << "nodes failed ";
    test::LogCapture log;
    const int before = ZeroWindows();
    pcie::ChannelMap map;
    pcie::EnumXdma(map);
    for (const auto& [id, channel] : map) report << "id " << id << (channel->Id() == id ? "" : " mismatch") << "\n";
    report << "windows " << ZeroWindows() - before << "\n";
    for (const std::string& line : log.Lines())
      if (line.rfind("EnumXdma", 0) == 0) report << line << "\n";
    map.clear();
    report << "left " << ZeroWindows() - before << "\n";
    return report.str();
  });
}

TEST(PcieUnitScan, TakesCharacterDevicesNamedForRegisterFilesOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "mount namespaces need root";
  const std::vector<Node> nodes = {
      {"kjpciedrv0_user", Kind::Zero},       {"kjpciedrv0_c2h_0", Kind::Null},
      {"kjpciedrv0_control", Kind::Zero},    {"kjpciedrv0", Kind::Zero},
      {"kjpciedrvX_user", Kind::Zero},       {"kjpciedrv2_user", Kind::Regular},
      {"kjpciedrv3_user", Kind::LinkToZero}, {"kjpciedrv4_user", Kind::Null},
      {"kjpciedrv5_user0", Kind::Zero},
  };
  // kjpciedrv4_user opens (a null device) but does not map: one line, no unit.
  EXPECT_EQ(ScanInPrivateDev(nodes), "id kjpciedrv0\nid kjpciedrv3\nwindows 2\nEnumXdma: open, errno = 19\nleft 0\n");
}

TEST(PcieUnitScan, ARepeatedUnitKeepsOneChannelAndUnmapsTheOtherWindow) {
  if (geteuid() != 0) GTEST_SKIP() << "mount namespaces need root";
  // Both orders of creation, so that the directory gives each name first once.
  for (const std::vector<Node>& nodes :
       {std::vector<Node>{{"kjpciedrv3_user", Kind::Zero}, {"kjpciedrv03_user", Kind::Zero}},
        std::vector<Node>{{"kjpciedrv03_user", Kind::Zero}, {"kjpciedrv3_user", Kind::Zero}}})
    EXPECT_EQ(ScanInPrivateDev(nodes), "id kjpciedrv3\nwindows 1\nleft 0\n");
}

TEST(PcieUnitScan, NamesOfUnits) {
  struct Row {
    const char* name;
    bool unit;
    unsigned number;
  };
  const Row rows[] = {
      {"kjpciedrv0_user", true, 0},   {"kjpciedrv17_user", true, 17}, {"kjpciedrv007_user", true, 7},
      {"kjpciedrv_user", false, 0},   {"kjpciedrv+1_user", false, 0}, {"kjpciedrv1_user_", false, 0},
      {"kjpciedrv1_c2h_0", false, 0}, {"Kjpciedrv1_user", false, 0},  {"kjpciedrv4294967296_user", false, 0}};
  for (const Row& r : rows) {
    unsigned n = 99;
    EXPECT_EQ(pcie::XdmaUnit(r.name, n), r.unit) << r.name;
    if (r.unit) EXPECT_EQ(n, r.number) << r.name;
  }
}

}  // namespace
}  // namespace bcam::pcietest
#endif  // __linux__ && BCAM_PCIE_NATIVE_LINUX
