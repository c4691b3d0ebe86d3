// The address watch of the Linux GigE layer: a thread that listens to the
// rtnetlink link and IPv4 address groups and reports each change.
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "foundation/log/log.h"
#include "gige/net/net.h"

namespace bcam::gigeos {

namespace {

// Link messages of Ethernet interfaces and IPv4 address messages in one
// datagram of `n` bytes.
unsigned CountChanges(const unsigned char* d, size_t n) {
  // Both the block header and the body size are checked before a field is read, so a cut or
  // malformed datagram ends the walk or adds nothing to the count.
  unsigned count = 0;
  size_t at = 0;
  while (at + 16 <= n) {
    const auto* h = reinterpret_cast<const nlmsghdr*>(d + at);
    // The loop test guarantees at + 16 <= n, so n - at cannot wrap. A length below 16 must stop
    // the walk: a length of 0 would leave `at` where it is and loop forever.
    if (h->nlmsg_len < 16 || h->nlmsg_len > n - at) break;
    if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) break;
    const size_t body = h->nlmsg_len - NLMSG_HDRLEN;
    const unsigned char* p = d + at + NLMSG_HDRLEN;
    if ((h->nlmsg_type == RTM_NEWLINK || h->nlmsg_type == RTM_DELLINK) && body >= sizeof(ifinfomsg)) {
      if (reinterpret_cast<const ifinfomsg*>(p)->ifi_type == ARPHRD_ETHER) ++count;
    } else if ((h->nlmsg_type == RTM_NEWADDR || h->nlmsg_type == RTM_DELADDR) && body >= sizeof(ifaddrmsg)) {
      if (reinterpret_cast<const ifaddrmsg*>(p)->ifa_family == AF_INET) ++count;
    }
    // Messages start on 4-byte boundaries, so the length is rounded up: 45 moves `at` by 48, while
    // 48 stays 48. The step may pass `n` by up to 3 bytes, which the loop test catches.
    at += (h->nlmsg_len + 3u) & ~3u;
  }
  return count;
}

class NetlinkWatch final : public AddressWatch {
 public:
  explicit NetlinkWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    wake_ = OpenWakeSocket();
    // Started in the constructor body, after every member is initialised, because Run() reads
    // wake_, running_ and changed_ at once.
    thread_ = std::thread([this] { Run(); });
  }
  ~NetlinkWatch() override { Stop(); }
  void Stop() override {
    // A second call finds the thread already joined and returns, so an explicit Stop() followed by
    // the destructor is fine.
    if (!thread_.joinable()) return;
    running_ = false;
    SendWake(wake_);
    // The thread polls wake_ until it ends, so the socket may be closed only after the join. The
    // join also means that no callback runs once Stop() has returned.
    thread_.join();
    Close(wake_);
  }

 private:
  void Run() {
    BCAM_LOG_DEBUG("notifyloop", "<--");
    const int s = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    if (s >= 0 && bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0) {
      alignas(nlmsghdr) unsigned char buffer[8192];
      const GigeSocket sockets[2] = {s, wake_};
      uint8_t ready[2];
      while (running_) {
        // The timeout bounds how long a stop can go unnoticed: without a wake socket, running_ is
        // still looked at every 3 seconds.
        WaitReadable(sockets, ready, 3000);
        if (ready[1] || !running_) break;
        if (!ready[0]) continue;
        unsigned changes = 0;
        // The socket is emptied before reporting, so a burst of messages leads to one callback
        // rather than one per message.
        for (;;) {
          const ssize_t n = recv(s, buffer, sizeof buffer, MSG_DONTWAIT);
          if (n <= 0) break;
          changes += CountChanges(buffer, size_t(n));
        }
        if (changes > 0) changed_();
      }
    }
    if (s >= 0) close(s);
    BCAM_LOG_DEBUG("notifyloop", "-->");
  }

  std::function<void()> changed_;
  GigeSocket wake_ = kGigeNoSocket;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

}  // namespace

// Linux has no system-wide stop event: `global` is never called.
std::unique_ptr<AddressWatch> StartAddressWatch(std::function<void()> changed, std::function<void()> /*global*/) {
  return std::make_unique<NetlinkWatch>(std::move(changed));
}

}  // namespace bcam::gigeos
