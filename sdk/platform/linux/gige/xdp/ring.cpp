#include "platform/linux/gige/xdp/ring.h"

#include <linux/if_link.h>
#include <linux/if_xdp.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "foundation/log/log.h"

#ifndef SOL_XDP
#define SOL_XDP 283
#endif

namespace bcam::xdp {

namespace {

constexpr uint32_t kHeaders = 14 + 20 + 8;  // Ethernet, IPv4 without options, UDP
constexpr uint32_t kKernelRoom = 256;       // of each chunk, in copy mode
constexpr uint32_t kMinEntries = 4096;
constexpr uint32_t kMaxEntries = 32768;

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

}  // namespace

uint32_t XskRing::ChunkFor(uint32_t packetSize) {
  const uint64_t wire = uint64_t(packetSize) + kHeaders;
  if (wire <= 2048 - kKernelRoom) return 2048;
  if (wire <= 4096 - kKernelRoom) return 4096;
  return 0;
}

uint32_t XskRing::EntriesFor(uint32_t buffers) { return std::bit_ceil(std::clamp(buffers, kMinEntries, kMaxEntries)); }

XskRing::~XskRing() {
  if (socket_ != nullptr) xsk_socket__delete(socket_);
  if (umem_ != nullptr) xsk_umem__delete(umem_);
  if (area_ != nullptr) munmap(area_, areaBytes_);
}

bool XskRing::xsk_umem_new(uint32_t packetSize, uint32_t buffers) {
  constexpr const char* kTag = "xsk_umem_new";
  chunk_ = ChunkFor(packetSize);
  if (chunk_ == 0) {
    BCAM_LOG_ERROR(kTag, "packet size %u too large", packetSize);
    return false;
  }
  entries_ = EntriesFor(buffers);
  areaBytes_ = size_t(chunk_) * entries_;
  // Page aligned, and pages of its own (the kernel pins them).
  void* area = mmap(nullptr, areaBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) {
    BCAM_LOG_ERROR(kTag, "aligned alloc, errno = %d", errno);
    return false;
  }
  area_ = static_cast<uint8_t*>(area);
  xsk_umem_config config{};
  config.fill_size = entries_;
  config.comp_size = XSK_RING_CONS__DEFAULT_NUM_DESCS;
  config.frame_size = chunk_;
  config.frame_headroom = 0;
  config.flags = 0;
  if (const int ret = xsk_umem__create(&umem_, area_, areaBytes_, &fill_, &comp_, &config); ret != 0) {
    BCAM_LOG_ERROR(kTag, "xsk umem create, ret = %d", ret);
    umem_ = nullptr;
    return false;
  }
  return true;
}

bool XskRing::xsk_socket_new(const char* ifname, int xdpMode, uint32_t queue, int xsksMap) {
  constexpr const char* kTag = "xsk_socket_new";
  xsk_socket_config config{};
  config.rx_size = entries_;
  config.tx_size = 0;
  config.libxdp_flags = XSK_LIBXDP_FLAGS__INHIBIT_PROG_LOAD;
  config.xdp_flags = uint32_t(xdpMode) | XDP_FLAGS_UPDATE_IF_NOEXIST;
  config.bind_flags = XDP_USE_NEED_WAKEUP;
  if (const int ret = xsk_socket__create(&socket_, ifname, queue, umem_, &rx_, nullptr, &config); ret != 0) {
    BCAM_LOG_ERROR(kTag, "xsk socket create, ret = %d", ret);
    socket_ = nullptr;
    return false;
  }
  if (const int ret = xsk_socket__update_xskmap(socket_, xsksMap); ret != 0) {
    BCAM_LOG_ERROR(kTag, "xsk socket update xskmap, ret = %d", ret);
    return false;
  }
  uint32_t at = 0;
  if (const uint32_t got = xsk_ring_prod__reserve(&fill_, entries_, &at); got != entries_) {
    BCAM_LOG_ERROR(kTag, "xsk ring prod reserve, ret = %u", got);
    return false;
  }
  for (uint32_t i = 0; i < entries_; ++i) *xsk_ring_prod__fill_addr(&fill_, at + i) = uint64_t(i) * chunk_;
  xsk_ring_prod__submit(&fill_, entries_);
  BCAM_LOG_DEBUG(kTag, "ok");
  return true;
}

int XskRing::Fd() const { return socket_ != nullptr ? xsk_socket__fd(socket_) : -1; }

const char* XskRing::ZeroCopyReport() const {
  xdp_options options{};
  socklen_t len = sizeof options;
  if (socket_ == nullptr || getsockopt(Fd(), SOL_XDP, XDP_OPTIONS, &options, &len) != 0) return "na";
  return (options.flags & XDP_OPTIONS_ZEROCOPY) != 0 ? "true" : "false";
}

int XskRing::Receive(std::span<gigeos::RecvSlot> slots, uint64_t& malformed) {
  uint32_t at = 0;
  const uint32_t peeked = xsk_ring_cons__peek(&rx_, uint32_t(std::min<size_t>(slots.size(), 64)), &at);
  if (peeked == 0) {
    // The kernel stopped for want of fill entries: wake it.
    if (xsk_ring_prod__needs_wakeup(&fill_)) recvfrom(Fd(), nullptr, 0, MSG_DONTWAIT, nullptr, nullptr);
    return 0;
  }
  uint64_t addresses[64];
  uint32_t filled = 0;
  for (uint32_t i = 0; i < peeked; ++i) {
    const xdp_desc* d = xsk_ring_cons__rx_desc(&rx_, at + i);
    addresses[i] = d->addr & ~uint64_t(chunk_ - 1);
    const uint32_t len = d->len;
    // The headers must hold together within the descriptor: the program
    // checked the addresses and ports, not the lengths.
    if (d->addr + len > areaBytes_ || len < kHeaders) {
      ++malformed;
      continue;
    }
    const uint8_t* f = area_ + d->addr;
    const uint32_t ihl = uint32_t(f[14] & 0x0f) * 4;
    const uint32_t total = Be16(f + 16);
    if (ihl < 20 || 14 + ihl + 8 > len || total < ihl + 8 || 14 + total > len ||
        Be16(f + 14 + ihl + 4) != total - ihl) {
      ++malformed;
      continue;
    }
    const uint8_t* payload = f + 14 + ihl + 8;
    const uint32_t n = total - ihl - 8;
    gigeos::RecvSlot& s = slots[filled++];
    s.source = -1;
    uint16_t port = 0;
    std::memcpy(&port, f + 14 + ihl + 2, 2);
    for (uint32_t k = 0; k < ports_; ++k)
      if (port_[k] == port) s.source = int(k);
    const uint32_t room = s.capacity + (s.rest != nullptr ? s.restCapacity : 0);
    const uint32_t kept = std::min(n, room);
    const uint32_t first = std::min(kept, s.capacity);
    std::memcpy(s.data, payload, first);
    if (kept > first) std::memcpy(s.rest, payload + first, kept - first);
    s.length = kept;
    s.truncated = n > room;
  }
  xsk_ring_cons__release(&rx_, peeked);
  Recycle(addresses, peeked);
  return int(filled);
}

void XskRing::Recycle(const uint64_t* addresses, uint32_t n) {
  // Every chunk taken from the receive ring goes straight back: the fill
  // ring has room for all of them.
  uint32_t at = 0;
  if (xsk_ring_prod__reserve(&fill_, n, &at) != n) return;
  for (uint32_t i = 0; i < n; ++i) *xsk_ring_prod__fill_addr(&fill_, at + i) = addresses[i];
  xsk_ring_prod__submit(&fill_, n);
  if (xsk_ring_prod__needs_wakeup(&fill_)) recvfrom(Fd(), nullptr, 0, MSG_DONTWAIT, nullptr, nullptr);
}

}  // namespace bcam::xdp
