// What the Linux GigE layer learns at start-up and shares with the stream
// receive paths, and the seam through which it reads the machine's files.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "gige/net/net.h"
#include "platform/linux/system/system_probe.h"

namespace bcam {

// recvmmsg as bound by name at start-up; null when unusable (the setting
// RecvMmsg is then 0).
using RecvMmsgFn = int (*)(int, struct mmsghdr*, unsigned int, int, struct timespec*);
RecvMmsgFn GigeRecvMmsg();
// Every AF_XDP precondition held at start-up.
bool GigeXdpReady();

// The files of /proc and /sys the GigE layer reads (the running machine
// unless a test points it at a fixture tree; set before gige_init).
const SystemProbe& GigeProbe();
void SetGigeProbe(const SystemProbe* probe);

// The top-level attributes of the rtnetlink link record of an interface,
// shown to `visit` (type, payload, length) until it returns true.
template <class Visit>
void GigeLinkQuery(int ifindex, Visit visit);
bool GigeLinkQueryRaw(int ifindex, bool (*visit)(void* context, unsigned type, const unsigned char* data, size_t n),
                      void* context);
template <class Visit>
void GigeLinkQuery(int ifindex, Visit visit) {
  GigeLinkQueryRaw(
      ifindex,
      [](void* c, unsigned type, const unsigned char* data, size_t n) {
        return (*static_cast<Visit*>(c))(type, data, n);
      },
      &visit);
}
// XDP attach mode for an adapter: 2, 4 or 8.
int get_xdp_flag(int ifindex);
// The kind of XDP program attached: "none", "drv", "skb", "hw", "multi" or "na".
const char* get_xdp_attached(int ifindex);

namespace gigeos {
// The socket address of `ip`:`port`.
inline sockaddr_in Sockaddr(const GigeIpv4& ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  std::memcpy(&a.sin_addr.s_addr, ip.data(), 4);
  return a;
}
}  // namespace gigeos

}  // namespace bcam
