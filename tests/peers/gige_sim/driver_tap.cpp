#include "peers/gige_sim/driver_tap.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace bcam::gigesim {

DriverTap::DriverTap(StandInDriver& driver, const std::string& interfaceName) : driver_(driver) {
  ifindex_ = int(if_nametoindex(interfaceName.c_str()));
  if (ifindex_ == 0) return;
  fd_ = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_IP));
  if (fd_ < 0) return;
  sockaddr_ll at{};
  at.sll_family = AF_PACKET;
  at.sll_protocol = htons(ETH_P_IP);
  at.sll_ifindex = ifindex_;
  // Room for many frames: a slow reader (a sanitizer build) must not drop
  // datagrams the stand-in never asks for again.
  const int room = 32 << 20;
  // The forced variant may exceed the system's receive buffer limit but needs privilege; the plain
  // one is capped by that limit.
  if (setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0)
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  driver_.SetAckSender([this](const uint8_t* frame, size_t n) {
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_protocol = htons(ETH_P_IP);
    to.sll_ifindex = ifindex_;
    to.sll_halen = 6;
    // A frame starts with its destination MAC, so the sender needs at least 6 bytes.
    std::memcpy(to.sll_addr, frame, 6);
    sendto(fd_, frame, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  });
  thread_ = std::thread([this] { Read(); });
}

DriverTap::~DriverTap() {
  driver_.SetAckSender({});
  stop_ = true;
  // Waits for the reader, which sees the flag within about one 20 ms poll, before its descriptor
  // is closed.
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) close(fd_);
}

// Incoming IPv4/UDP frames to the bound engine's socket 0 port.
void DriverTap::Read() {
  uint8_t frame[9100];
  while (!stop_.load()) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    sockaddr_ll from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd_, frame, sizeof frame, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 14 + 20 + 8 || from.sll_pkttype == PACKET_OUTGOING) continue;
    const uint8_t* ip = frame + 14;
    // The header length counts 4-byte words: 0x45 gives 5 * 4 = 20, so UDP starts at byte 34.
    const size_t ihl = size_t(ip[0] & 0x0f) * 4;
    if ((ip[0] >> 4) != 4 || ip[9] != 17 || size_t(n) < 14 + ihl + 8) continue;
    const uint8_t* udp = ip + ihl;
    const uint16_t port = uint16_t(udp[2] << 8 | udp[3]);
    if (port == 0 || port != driver_.LocalPort()) continue;
    const size_t udpLength = size_t(udp[4] << 8 | udp[5]);
    // The UDP length bounds the payload, not the frame size: in a padded 60-byte frame with UDP
    // length 16, the driver gets 8 bytes and the padding is left out.
    if (udpLength < 8 || 14 + ihl + udpLength > size_t(n)) continue;
    driver_.Feed(udp + 8, udpLength - 8);
    ++fed_;
  }
}

}  // namespace bcam::gigesim
