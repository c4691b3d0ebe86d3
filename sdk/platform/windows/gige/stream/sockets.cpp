// The stream sockets of the Windows GigE layer on the functions bound at
// start-up: set-up with a large receive buffer, and the receive call (one
// datagram a call; a datagram longer than the buffer arrives cut with
// WSAEMSGSIZE).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/log.h"
#include "gige/net/net.h"
#include "platform/windows/gige/net/winsock.h"

namespace bcam::gigeos {

namespace {

constexpr const char* kTag = "rsock";

std::string Text(const sockaddr_in& a) {
  const auto* b = reinterpret_cast<const uint8_t*>(&a.sin_addr);
  char text[40];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], unsigned(Swap16(a.sin_port)));
  return text;
}

HRESULT FromWin32(int e) { return e > 0 ? HRESULT(0x80070000u | (unsigned(e) & 0xffffu)) : HRESULT(0x80004005); }

GigeSocket Fail(SOCKET s, const char* tag, HRESULT& status) {
  const int e = LastError();
  BCAM_LOG_ERROR(tag, "errno = %u", unsigned(e));
  status = FromWin32(e);
  if (s != INVALID_SOCKET) Ws().closesocket(s);
  return kGigeNoSocket;
}

}  // namespace

GigeSocket OpenStreamSocket(const GigeIpv4& local, const GigeEndpoint& camera, int bufferMiB, GigeEndpoint& bound,
                            HRESULT& status) {
  const Winsock& w = Ws();
  if (w.socket == nullptr) {
    status = HRESULT(0x80004005);
    return kGigeNoSocket;
  }
  SOCKET s = w.socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return Fail(s, "socknew", status);
  u_long on = 1;
  w.ioctlsocket(s, FIONBIO, &on);
  sockaddr_in a = Sockaddr(local, 0);
  if (w.bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return Fail(s, "socknew", status);
  int len = sizeof a;
  if (w.getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) return Fail(s, "sockname", status);
  std::memcpy(bound.ip.data(), &a.sin_addr, 4);
  bound.port = Swap16(a.sin_port);
  const sockaddr_in c = Sockaddr(camera.ip, camera.port);
  if (w.connect(s, reinterpret_cast<const sockaddr*>(&c), sizeof c) != 0) return Fail(s, "sockconn", status);
  BCAM_LOG_DEBUG(kTag, "host = %s, camera = %s", Text(a).c_str(), Text(c).c_str());
  if (bufferMiB > 0) {
    BCAM_LOG_DEBUG(kTag, "recvBufSize = %dM", bufferMiB);
    const int size = bufferMiB << 20;
    if (w.setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size) != 0 && LogErrorOn())
      LogPrintf("%s: errno = %u", "socksetopt", unsigned(LastError()));
  }
  return GigeSocket(s);
}

int ReceiveStream(GigeSocket s, std::span<RecvSlot> slots, int& error) {
  error = 0;
  RecvSlot& slot = slots[0];
  const int n = Ws().recv(SOCKET(s), reinterpret_cast<char*>(slot.data), int(slot.capacity), 0);
  if (n >= 0) {
    slot.length = uint32_t(n);
    slot.truncated = false;
    return 1;
  }
  error = LastError();
  if (error == WSAEMSGSIZE) {
    slot.length = slot.capacity;
    slot.truncated = true;
    return 1;
  }
  return error == WSAEWOULDBLOCK || error == WSAEINTR ? 0 : -1;
}

uint32_t StreamBatchLimit() { return 1; }

int MessageTooLongError() { return WSAEMSGSIZE; }

// One buffer a datagram here: the engines copy what they file.
bool StreamSplitsDatagrams() { return false; }

// No path around the UDP stack here (the packet driver is an engine of its own).
std::unique_ptr<StreamBypass> OpenStreamBypass(const GigeAdapterInfo&, const GigeEndpoint&,
                                               std::span<const GigeEndpoint>, uint32_t, uint32_t) {
  return nullptr;
}

}  // namespace bcam::gigeos
