// Start-up of the GigE layer on Linux: the batched receive call, the socket
// buffer ceiling and the AF_XDP preconditions, each probed once and logged.
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gige/net/net.h"
#include "platform/linux/system/file_readers.h"
#include "platform/linux/gige/net/linux.h"

#ifndef AF_XDP
// For system headers that lack the constant; 44 is the address family's number on Linux.
#define AF_XDP 44
#endif

namespace bcam {

namespace {

constexpr const char* kTag = "ginit";
const SystemProbe* g_probe = nullptr;
RecvMmsgFn g_recvmmsg = nullptr;
bool g_xdpReady = false;

// Settles the pointer and the setting together. With RecvMmsg at 0 or 1 no lookup is made and the
// pointer stays null; from 2 up, an old kernel or a missing symbol sets RecvMmsg to 0, so
// receivers fall back to single datagrams.
void ProbeRecvMmsg(const SystemProbe& probe) {
  DllSettings& s = Settings();
  g_recvmmsg = nullptr;
  if (s.RecvMmsg >= 2) {
    if (KernelAtLeast(probe, 2, 6, 33)) {
      g_recvmmsg = reinterpret_cast<RecvMmsgFn>(dlsym(RTLD_DEFAULT, "recvmmsg"));
      if (g_recvmmsg == nullptr) {
        BCAM_LOG_ERROR(kTag, "recvmmsg missing");
        s.RecvMmsg = 0;
      }
    } else {
      BCAM_LOG_ERROR(kTag, "recvmmsg no support, kernel < 2.6.33");
      s.RecvMmsg = 0;
    }
  }
  BCAM_LOG_DEBUG(kTag, "recvmmsg = %d", int(s.RecvMmsg));
}

void ReportReceiveCeiling(const SystemProbe& probe) {
  const std::string text = ReadFirstLine(probe.At("/proc/sys/net/core/rmem_max"));
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 10);
  // `end` moves only if strtoul found digits, so a missing or non-numeric file logs nothing. The
  // value is only reported.
  if (!text.empty() && end != text.c_str() && LogDebugOn()) LogPrintf("%s: net.core.rmem_max = %d", kTag, int(v));
}

bool XdpPreconditions(const SystemProbe& probe) {
  if (!KernelAtLeast(probe, 5, 18, 0)) {
    BCAM_LOG_DEBUG(kTag, "xdp no support, kernel < 5.18");
    return false;
  }
  if (Settings().DisableXDP) {
    BCAM_LOG_DEBUG(kTag, "xdp disable");
    return false;
  }
  const std::string caps = ReadProcField(probe.At("/proc/self/status"), "CapEff:");
  // CapEff is hexadecimal. A missing field gives mask 0 and so counts as lacking the capability.
  const unsigned long long mask = caps.empty() ? 0 : std::strtoull(caps.c_str(), nullptr, 16);
  // Bit 12 is CAP_NET_ADMIN, 0x1000: a mask of 3000 has it, 2000 does not.
  if ((mask & (1ull << 12)) == 0) {
    BCAM_LOG_DEBUG(kTag, "xdp disable, no CAP_NET_ADMIN");
    return false;
  }
  // Opened only to learn whether the kernel grants such a socket, then closed at once.
  const int s = socket(AF_XDP, SOCK_RAW | SOCK_CLOEXEC, 0);
  if (s < 0) {
    BCAM_LOG_DEBUG(kTag, "xdp, errno = %d", errno);
    return false;
  }
  close(s);
  return true;
}

}  // namespace

const SystemProbe& GigeProbe() { return g_probe != nullptr ? *g_probe : MachineProbe(); }
// Only the pointer is kept, so the probe must outlive its use; null returns to the running
// machine.
void SetGigeProbe(const SystemProbe* probe) { g_probe = probe; }
RecvMmsgFn GigeRecvMmsg() { return g_recvmmsg; }
bool GigeXdpReady() { return g_xdpReady; }

namespace gigeos {

// Fills the values that GigeRecvMmsg() and GigeXdpReady() hand out; before it runs they give null
// and false. A failed probe only turns its feature off, so the result is still 0. An existing
// LIBXDP_SKIP_DISPATCHER value is kept, as setenv is told not to overwrite.
HRESULT Startup() {
  const SystemProbe& probe = GigeProbe();
  ProbeRecvMmsg(probe);
  ReportReceiveCeiling(probe);
  g_xdpReady = XdpPreconditions(probe);
  if (g_xdpReady) {
    BCAM_LOG_DEBUG(kTag, "xdp support");
    // libxdp then attaches the SDK's own programs without its dispatcher.
    setenv("LIBXDP_SKIP_DISPATCHER", "1", 0);
  }
  return 0;
}

}  // namespace gigeos
}  // namespace bcam
