// The AF_XDP socket of a stream: its memory area (UMEM) of equal chunks,
// the fill ring that hands the chunks to the kernel and the receive ring
// it returns them on, each with one of the camera's datagrams as the
// adapter received it (Ethernet, IPv4 and UDP headers in front).
//
// Sizes: a chunk is 2048 bytes while the largest datagram with its headers
// fits 2048 - 256 (the kernel keeps 256 bytes of each chunk in copy mode),
// else 4096 while it fits 4096 - 256; larger datagrams take no AF_XDP. The
// rings are as long as the engine's packet buffers rounded up to a power of
// two, between 4096 and 32768 entries, and every chunk is in the fill ring
// from the start: the ring holds what the receive thread has not taken yet,
// as a socket's buffer would.
#pragma once

#include <xdp/xsk.h>

#include <cstdint>
#include <span>

#include "gige/net/net.h"

namespace bcam::xdp {

class XskRing {
 public:
  XskRing() = default;
  ~XskRing();
  XskRing(const XskRing&) = delete;
  XskRing& operator=(const XskRing&) = delete;

  // The chunk size for datagrams of `packetSize` UDP payload bytes; 0 when
  // they cannot take AF_XDP.
  static uint32_t ChunkFor(uint32_t packetSize);
  // Ring entries for `buffers` packet buffers.
  static uint32_t EntriesFor(uint32_t buffers);

  // Makes the memory area and the UMEM; false (logged) when it cannot.
  bool xsk_umem_new(uint32_t packetSize, uint32_t buffers);
  // Makes the socket on `queue` of the interface, enters it in the map and
  // fills the fill ring; false (logged) when it cannot.
  bool xsk_socket_new(const char* ifname, int xdpMode, uint32_t queue, int xsksMap);
  // The destination port (network byte order) of receive socket i, in
  // order: a datagram to it is marked with source i.
  void AddPort(uint16_t port) {
    if (ports_ < 4) port_[ports_++] = port;
  }
  // "true", "false" or "na": whether the socket runs in zero-copy mode.
  const char* ZeroCopyReport() const;
  int Fd() const;

  // The UDP payloads of the datagrams waiting in the receive ring into
  // `slots` (as ReceiveStream does); datagrams whose headers do not hold
  // together are dropped and counted in `malformed`.
  int Receive(std::span<gigeos::RecvSlot> slots, uint64_t& malformed);

 private:
  void Recycle(const uint64_t* addresses, uint32_t n);

  uint16_t port_[4] = {};
  uint32_t ports_ = 0;
  uint8_t* area_ = nullptr;
  size_t areaBytes_ = 0;
  uint32_t chunk_ = 0;
  uint32_t entries_ = 0;
  xsk_umem* umem_ = nullptr;
  xsk_socket* socket_ = nullptr;
  xsk_ring_prod fill_{};
  xsk_ring_cons comp_{};
  xsk_ring_cons rx_{};
};

}  // namespace bcam::xdp
