// Start-up of the Linux GigE layer against fixture machines: the batched
// receive probe, the socket buffer ceiling, the AF_XDP preconditions; and
// the session word that the processes of the host share.
#if defined(__linux__)
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "foundation/config/dll_cfg.h"
#include "gige/net/net.h"
#include "platform/linux/gige/net/linux.h"
#include "support/library_copy.h"
#include "support/log_capture.h"

namespace bcam {
namespace {

struct Machine {
  std::string kernel = "6.1.0";
  std::string capEff = "0000000000000000";
  std::string rmemMax = "4194304";
};

struct Case {
  const char* name;
  Machine machine;
  uint32_t recvMmsg;
  bool disableXdp;
  std::vector<std::string> lines;  // expected, in order
  uint32_t recvMmsgAfter;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class GigeLinuxStartup : public testing::TestWithParam<Case> {};

TEST_P(GigeLinuxStartup, ProbesAndLogs) {
  const Case& c = GetParam();
  const DllSettings saved = Settings();
  test::TempDir root;
  test::WriteFile(root.path() / "proc/self/status", "Name:\tx\nCapPrm:\tffff\nCapEff:\t" + c.machine.capEff + "\n");
  test::WriteFile(root.path() / "proc/sys/net/core/rmem_max", c.machine.rmemMax + "\n");
  FixtureProbe probe;
  probe.root = root.path().string();
  probe.uname.release = c.machine.kernel;
  const SystemProbe* previous = &GigeProbe();
  SetGigeProbe(&probe);
  Settings().RecvMmsg = c.recvMmsg;
  Settings().DisableXDP = c.disableXdp;
  std::vector<std::string> lines;
  {
    test::LogCapture log;
    EXPECT_EQ(gigeos::Startup(), 0);
    lines = log.Lines();
  }
  SetGigeProbe(previous);
  EXPECT_EQ(Settings().RecvMmsg, c.recvMmsgAfter);
  EXPECT_EQ(GigeRecvMmsg() != nullptr, c.recvMmsgAfter >= 2);
  EXPECT_EQ(lines, c.lines);
  Settings() = saved;
}

// A process without the right to make AF_XDP sockets cannot reach the last
// line, so the cases stop at the capability test.
INSTANTIATE_TEST_SUITE_P(
    Machines, GigeLinuxStartup,
    testing::Values(
        Case{"defaults",
             {},
             16,
             true,
             {"ginit: recvmmsg = 16", "ginit: net.core.rmem_max = 4194304", "ginit: xdp disable"},
             16},
        Case{"single",
             {},
             1,
             true,
             {"ginit: recvmmsg = 1", "ginit: net.core.rmem_max = 4194304", "ginit: xdp disable"},
             1},
        Case{"oldKernel",
             {"2.6.32", "0", "212992"},
             16,
             false,
             {"ginit: recvmmsg no support, kernel < 2.6.33", "ginit: recvmmsg = 0", "ginit: net.core.rmem_max = 212992",
              "ginit: xdp no support, kernel < 5.18"},
             0},
        Case{"kernel517",
             {"5.17.9", "3fffffffff"},
             16,
             false,
             {"ginit: recvmmsg = 16", "ginit: net.core.rmem_max = 4194304", "ginit: xdp no support, kernel < 5.18"},
             16},
        Case{"noCapability",
             {"6.1.0", "0000000000000000"},
             16,
             false,
             {"ginit: recvmmsg = 16", "ginit: net.core.rmem_max = 4194304", "ginit: xdp disable, no CAP_NET_ADMIN"},
             16}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace bcam
#endif  // __linux__
