// The adapter scan of the Linux GigE layer: the interface list, the socket
// ioctls, the sysfs files (through the layer's probe) and rtnetlink.
// net/if.h first: it keeps the kernel's copy of the same definitions out.
#include <net/if.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "gige/admission/description.h"
#include "gige/net/net.h"
#include "platform/linux/system/file_readers.h"
#include "platform/linux/gige/net/linux.h"

#ifndef SIOCGIWNAME
// Wireless name query; ScanAdapters takes its success as the sign of a wireless interface.
#define SIOCGIWNAME 0x8B01
#endif

namespace bcam {

namespace {

struct PciVendor {
  unsigned id;
  const char* name;
};

// Searched from the top; the first match wins.
constexpr PciVendor kPciVendors[] = {
    {0x8086, "Intel"},  {0x10ec, "Realtek"},  {0x14e4, "Broadcom"}, {0x11ab, "Marvell"},    {0x168c, "Qualcomm"},
    {0x15ad, "VMware"}, {0x1af4, "Red Hat"},  {0x0e11, "HP"},       {0x1924, "Solarflare"}, {0x10b7, "3Com"},
    {0x19e5, "Huawei"}, {0x1d6a, "Aquantia"}, {0x1d94, "Hygon"},    {0x1425, "Chelsio"},    {0x1077, "QLogic"},
    {0x1028, "Dell"},   {0x115d, "Xircom"},   {0x1022, "AMD"},      {0x1d17, "Zhaoxin"},
};

// The format must hold exactly one %s. The finished path goes through the probe, so every sysfs
// lookup here follows the probe's tree.
std::string SysPath(const char* format, const std::string& name) {
  char path[4096];
  std::snprintf(path, sizeof path, format, name.c_str());
  return GigeProbe().At(path);
}

// The text after the last '/' of a link's target; empty when it is no link.
std::string LinkLeaf(const std::string& path, std::string* whole = nullptr) {
  char target[4096];
  // readlink does not terminate the text, so one byte stays free for the zero written below.
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  target[n] = 0;
  const char* slash = std::strrchr(target, '/');
  if (whole != nullptr) *whole = target;
  // A target ending in "/0000:03:00.0" gives "0000:03:00.0"; a target without a slash gives an
  // empty string, though whole is still filled.
  return slash != nullptr ? std::string(slash + 1) : std::string();
}

// The text must start with "0x"; on failure value keeps what the caller put there.
bool ReadHex(const std::string& path, unsigned& value) {
  const std::string text = ReadSysfsLine(path);
  return !text.empty() && std::sscanf(text.c_str(), "0x%x", &value) == 1;
}

int Prefix(const sockaddr* netmask) {
  if (netmask == nullptr || netmask->sa_family != AF_INET) return 0;
  uint32_t m = ntohl(reinterpret_cast<const sockaddr_in*>(netmask)->sin_addr.s_addr);
  int n = 0;
  while (m & 0x80000000u) {
    ++n;
    m <<= 1;
  }
  return n;
}

// Needs name and ifindex already set. Sysfs entries that cannot be read are no error: the scan
// keeps the adapter with whatever could be found.
void Describe(GigeAdapterInfo& a) {
  const std::string speed = ReadSysfsLine(SysPath("/sys/class/net/%s/speed", a.name));
  a.speed = speed.empty() ? 0 : std::atoi(speed.c_str());
  a.driver = LinkLeaf(SysPath("/sys/class/net/%s/device/driver", a.name));
  unsigned vendor = 0;
  if (ReadHex(SysPath("/sys/class/net/%s/device/vendor", a.name), vendor)) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", vendor);
    // The hexadecimal text stands as the vendor name unless the table knows the id.
    a.vendor = text;
    for (const PciVendor& v : kPciVendors) {
      if (v.id != vendor) continue;
      a.vendor = v.name;
      break;
    }
  }
  unsigned devid = 0;
  if (ReadHex(SysPath("/sys/class/net/%s/device/device", a.name), devid)) a.devid = devid;
  // For a PCI card the device link ends in its bus address, which is also its directory name under
  // /sys/bus/pci/devices. Elsewhere those link files are missing and pci holds the bare leaf.
  const std::string address = LinkLeaf(SysPath("/sys/class/net/%s/device", a.name));
  if (!address.empty()) {
    const std::string lspeed = ReadSysfsLine(SysPath("/sys/bus/pci/devices/%s/current_link_speed", address));
    const std::string width = ReadSysfsLine(SysPath("/sys/bus/pci/devices/%s/current_link_width", address));
    a.pci = address;
    if (!lspeed.empty() || !width.empty()) a.pci += ": " + lspeed + ", x" + width;
  }
  if (GigeXdpReady()) a.xdp = get_xdp_flag(a.ifindex);
}

const char* XdpModeName(int mode) {
  switch (mode) {
    case 8:
      return "hw";
    case 4:
      return "drv";
    case 2:
      return "skb";
    default:
      return "na";
  }
}

}  // namespace

// Asks the kernel about one interface over rtnetlink and hands its attributes to visit until that
// returns true. The result tells whether any attribute was shown, not whether visit accepted one.
// The data pointer refers to a local buffer and is valid only during the call.
bool GigeLinkQueryRaw(int ifindex, bool (*visit)(void*, unsigned, const unsigned char*, size_t), void* context) {
  const int s = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (s < 0) return false;
  struct {
    nlmsghdr h;
    ifinfomsg i;
  } request{};
  request.h.nlmsg_len = sizeof request;
  request.h.nlmsg_type = RTM_GETLINK;
  // The acknowledgement arrives as an NLMSG_ERROR message even on success. It ends the receive
  // loop when visit never returns true; without it recv would block after the single reply.
  request.h.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
  request.i.ifi_family = AF_UNSPEC;
  request.i.ifi_index = ifindex;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  iovec iov{&request, sizeof request};
  msghdr msg{};
  msg.msg_name = &kernel;
  msg.msg_namelen = sizeof kernel;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  bool shown = false;
  if (sendmsg(s, &msg, 0) == ssize_t(sizeof request)) {
    // Aligned because message headers are read in place; the smaller fields are copied out with
    // memcpy instead.
    alignas(nlmsghdr) unsigned char buffer[8224];
    for (bool done = false; !done;) {
      const ssize_t got = recv(s, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      size_t at = 0;
      while (!done && at + 16 <= size_t(got)) {
        const auto* h = reinterpret_cast<const nlmsghdr*>(buffer + at);
        // The length must cover its own 16-byte header and stay within the received bytes. The
        // subtraction cannot wrap, since the loop condition keeps at below got.
        if (h->nlmsg_len < 16 || h->nlmsg_len > size_t(got) - at) break;
        if (h->nlmsg_type == NLMSG_ERROR || h->nlmsg_type == NLMSG_DONE) {
          done = true;
          break;
        }
        // 16 bytes of nlmsghdr plus 16 of ifinfomsg; the interface index lies 4 bytes into the
        // latter, at offset 20, and the attributes start at 32.
        if (h->nlmsg_len >= 32) {
          int index;
          std::memcpy(&index, buffer + at + 20, 4);
          if (index == ifindex) {
            size_t a = at + 32;
            const size_t end = at + h->nlmsg_len;
            while (a + 4 <= end) {
              uint16_t len, type;
              std::memcpy(&len, buffer + a, 2);
              std::memcpy(&type, buffer + a + 2, 2);
              // The length includes the 4-byte attribute header. A smaller value would make the
              // payload length below wrap, and zero would never advance the walk.
              if (len < 4 || len > end - a) break;
              shown = true;
              if (visit(context, type, buffer + a + 4, len - 4u)) {
                done = true;
                break;
              }
              // Attributes are padded to 4 bytes: a length of 5 advances by 8.
              a += (len + 3u) & ~3u;
            }
          }
        }
        at += (h->nlmsg_len + 3u) & ~3u;
      }
    }
  }
  close(s);
  return shown;
}

int get_xdp_flag(int ifindex) {
  // Stays the answer when the query fails or brings no IFLA_XDP attribute of at least four bytes.
  int mode = 4;
  GigeLinkQuery(ifindex, [&mode](unsigned type, const unsigned char* data, size_t n) {
    if (type != IFLA_XDP) return false;
    // The first 32-bit word of the payload taken as the attach flags.
    if (n >= 4) {
      uint32_t flags;
      std::memcpy(&flags, data, 4);
      if (flags & 0x8)
        mode = 8;
      else if ((flags & 0x4) == 0)
        mode = 2;
    }
    return true;
  });
  return mode;
}

// IFLA_XDP is itself a list of attributes, walked here with the same length checks as the outer
// one. The result points to static text, "na" when nothing usable is found.
const char* get_xdp_attached(int ifindex) {
  const char* kind = "na";
  GigeLinkQuery(ifindex, [&kind](unsigned type, const unsigned char* data, size_t n) {
    if (type != IFLA_XDP) return false;
    size_t a = 0;
    while (a + 4 <= n) {
      uint16_t len, t;
      std::memcpy(&len, data + a, 2);
      std::memcpy(&t, data + a + 2, 2);
      if (len < 4 || len > n - a) break;
      if (t == IFLA_XDP_ATTACHED && len > 4) {
        // Indexed by the kernel's attach state, whose numbers differ from the mode bits in
        // XdpModeName: 2 is "skb" in both, but "drv" is 1 here and 4 there.
        static const char* const kKinds[] = {"none", "drv", "skb", "hw", "multi"};
        if (data[a + 4] <= 4) kind = kKinds[data[a + 4]];
        break;
      }
      a += (len + 3u) & ~3u;
    }
    return true;
  });
  return kind;
}

namespace gigeos {

// Yields one entry per accepted IPv4 address, so an interface with two addresses can appear twice.
// Any failing check skips just that address; a failed socket or getifaddrs gives an empty list.
std::vector<GigeAdapterInfo> ScanAdapters(bool wifiAllowed) {
  std::vector<GigeAdapterInfo> out;
  ifaddrs* list = nullptr;
  // Serves only as a handle for the interface ioctls; nothing is sent through it.
  const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (probe >= 0 && getifaddrs(&list) == 0) {
    for (const ifaddrs* e = list; e != nullptr; e = e->ifa_next) {
      // getifaddrs also lists interfaces that have no address.
      if (e->ifa_addr == nullptr || e->ifa_name == nullptr) continue;
      if ((e->ifa_flags & IFF_UP) == 0 || (e->ifa_flags & IFF_LOOPBACK) != 0) continue;
      if (e->ifa_addr->sa_family != AF_INET) continue;
      const auto* in = reinterpret_cast<const sockaddr_in*>(e->ifa_addr);
      if (in->sin_addr.s_addr == 0) continue;
      const std::string name = e->ifa_name;
      ifreq req{};
      // The ioctls below leave the name in place, so it is set once for all of them.
      std::snprintf(req.ifr_name, sizeof req.ifr_name, "%s", e->ifa_name);
      if (!wifiAllowed && ioctl(probe, SIOCGIWNAME, &req) == 0) continue;
      if (ioctl(probe, SIOCGIFMTU, &req) != 0 || req.ifr_mtu < 1460) continue;
      // Saved now because the hardware address query overwrites the same union.
      const int mtu = req.ifr_mtu;
      // An interface the sysfs tree does not list is not taken (a test's
      // empty fixture tree lists none).
      if (access(SysPath("/sys/class/net/%s", name).c_str(), F_OK) != 0) continue;
      // Purely software interfaces such as bridges and tunnels live in this directory and are
      // skipped.
      if (access(SysPath("/sys/devices/virtual/net/%s", name).c_str(), F_OK) == 0) continue;
      // Requiring Ethernet makes the six-byte copy below a whole MAC address.
      if (ioctl(probe, SIOCGIFHWADDR, &req) != 0 || req.ifr_hwaddr.sa_family != ARPHRD_ETHER) continue;
      GigeAdapterInfo a;
      std::memcpy(a.mac.data(), req.ifr_hwaddr.sa_data, 6);
      // Kept in network byte order, so the first byte is the first number of the dotted form.
      std::memcpy(a.address.data(), &in->sin_addr.s_addr, 4);
      a.prefix = Prefix(e->ifa_netmask);
      a.ifindex = int(if_nametoindex(e->ifa_name));
      a.mtu = mtu;
      a.name = name;
      a.ip = GigeDottedIp(a.address.data());
      // Comes last because it looks files up by a.name and queries XDP by a.ifindex.
      Describe(a);
      out.push_back(std::move(a));
    }
  }
  if (list != nullptr) freeifaddrs(list);
  if (probe >= 0) close(probe);
  BCAM_LOG_DEBUG("enum_adapter", "%u", unsigned(out.size()));
  return out;
}

void LogAdapter(const char* tag, const GigeAdapterInfo& a) {
  // Leaves before the speed text is built when debug logging is off.
  if (!LogDebugOn()) return;
  LogPrintf(
      "%s: %s, mtu = %d, speed = %s, ifindex = %d, ifname = %s, driver = %s, vendor = %s, xdp = %s, devid = %u, "
      "pci = %s",
      tag, a.ip.c_str(), a.mtu, GigeSpeedText(a.speed).c_str(), a.ifindex, a.name.c_str(), a.driver.c_str(),
      a.vendor.c_str(), XdpModeName(a.xdp), a.devid, a.pci.c_str());
}

}  // namespace gigeos
}  // namespace bcam
