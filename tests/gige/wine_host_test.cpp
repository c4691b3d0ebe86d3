// The Windows build's manager under Wine inside the host namespace, against
// the simulated camera (started by the Windows preset's tests through
// wine_netns.py). Wine creates the sockets of its programs in its
// wineserver, so the test gives Wine a prefix of its own, starts that
// prefix's wineserver inside the namespace before any program, and checks
// the server's namespace before anything is sent: a wineserver in the
// machine's own namespace would hold the sockets outside it.
#if defined(__linux__)
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "manager_fixture.h"
#include "peers/gige_sim/sim_frames.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::GigeManagerNet;

bool SameFile(const std::string& a, const std::string& b) {
  struct stat x {
  }, y{};
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// The process id of the wineserver of `prefix`, or 0.
long WineserverOf(const std::string& prefix) {
  DIR* d = opendir("/proc");
  long found = 0;
  for (dirent* e; d != nullptr && found == 0 && (e = readdir(d)) != nullptr;) {
    const long pid = std::strtol(e->d_name, nullptr, 10);
    if (pid <= 0) continue;
    const std::string dir = "/proc/" + std::to_string(pid);
    char exe[4096];
    const ssize_t n = readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
    if (n <= 0) continue;
    exe[n] = 0;
    if (std::string(exe).find("wineserver") == std::string::npos) continue;
    std::ifstream env(dir + "/environ", std::ios::binary);
    std::stringstream all;
    all << env.rdbuf();
    if (all.str().find("WINEPREFIX=" + prefix + std::string(1, '\0')) != std::string::npos) found = pid;
  }
  if (d != nullptr) closedir(d);
  return found;
}

TEST_F(GigeManagerNet, DISABLED_WineHostRunsTheWindowsManagerInTheTestNamespace) {
  const char* exe = std::getenv("BCAM_WINE_GIGE_EXE");
  if (exe == nullptr) GTEST_SKIP() << "no Windows test program given";
  Start();
  SimGigeCamera& cam = Camera();
  test::TempDir prefix;
  const std::string wineprefix = prefix.path().string();
  setenv("WINEPREFIX", wineprefix.c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  // Both are run through the shell with their output in files: the server
  // and the programs Wine starts beside the test keep what they inherit open.
  std::string out;
  ASSERT_EQ(
      RunProgram({"ip", "netns", "exec", bench_->HostNs(), "sh", "-c", "wineserver -p </dev/null >/dev/null 2>&1"},
                 &out),
      0)
      << out;
  long server = 0;
  ASSERT_TRUE(test::WaitUntil([&] { return (server = WineserverOf(wineprefix)) != 0; }, 10000));
  ASSERT_TRUE(SameFile("/proc/" + std::to_string(server) + "/ns/net", "/run/netns/" + bench_->HostNs()))
      << "the wineserver runs outside the test namespace: nothing is sent";
  // The guest's adapter scan admits the test namespace's adapter alone.
  test::WriteFile(prefix.path() / "adapters" / HostIp(), "");
  std::string folder = "Z:" + (prefix.path() / "adapters").string();
  for (char& ch : folder)
    if (ch == '/') ch = '\\';
  setenv("BCAM_GIGE_ADAPTERS", folder.c_str(), 1);
  const std::string log = wineprefix + "/guest.txt";
  const int rc = RunProgram(
      {"ip", "netns", "exec", bench_->HostNs(), "sh", "-c",
       "wine \"$0\" --gtest_also_run_disabled_tests --gtest_filter=GigeWineGuest.* </dev/null >\"$1\" 2>&1", exe, log});
  out = test::ReadFile(log);
  RunProgram({"wineserver", "-k"});
  unsetenv("WINEPREFIX");
  unsetenv("BCAM_GIGE_ADAPTERS");
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("guest: session="), std::string::npos) << out;
  EXPECT_NE(out.find("hostip=" + HostIp()), std::string::npos) << out;
  // The frames the guest's socket engine delivered equal what the camera
  // sent.
  int frames = 0;
  for (size_t at = 0; (at = out.find("guest: frame=", at)) != std::string::npos; ++at) {
    unsigned frame = 0;
    unsigned long long hash = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "guest: frame=%u hash=%llx", &frame, &hash), 2);
    const std::vector<uint8_t> bytes = FrameBytes(cam.Profile(), cam.Stream(), frame);
    uint64_t want = 1469598103934665603ull;
    for (uint8_t b : bytes) want = (want ^ b) * 1099511628211ull;
    EXPECT_EQ(hash, want) << "frame " << frame;
    ++frames;
  }
  EXPECT_GE(frames, 3) << out;
  const auto opens = cam.Journal(SimEvent::Open);
  ASSERT_FALSE(opens.empty());
  EXPECT_EQ(opens[0].fromIp, HostIp());
  bool put = false;
  for (const auto& e : cam.Journal(SimEvent::Command)) put |= e.para == 12 && e.type == 'P' && e.val[0] == 321;
  EXPECT_TRUE(put);
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
