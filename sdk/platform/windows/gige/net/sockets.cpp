// UDP sockets and the readiness wait of the Windows GigE layer, on the
// functions bound at start-up (WSAPoll: no limit on the number of sockets).
#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "gige/net/net.h"
#include "platform/windows/gige/net/winsock.h"
#include "port/thread.h"

namespace bcam::gigeos {

namespace {

SOCKET S(GigeSocket s) { return SOCKET(s); }

SOCKET NewUdp() {
  const Winsock& w = Ws();
  if (w.socket == nullptr) return INVALID_SOCKET;
  SOCKET s = w.socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return s;
  u_long on = 1;
  w.ioctlsocket(s, FIONBIO, &on);
  return s;
}

}  // namespace

GigeSocket OpenUdp(const GigeIpv4& local, bool broadcast, const char* tag) {
  const Winsock& w = Ws();
  SOCKET s = NewUdp();
  if (s == INVALID_SOCKET) {
    BCAM_LOG_ERROR(tag, "errno = %u", unsigned(LastError()));
    return kGigeNoSocket;
  }
  const BOOL on = TRUE;
  if (broadcast && w.setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
    BCAM_LOG_ERROR("socksetopt", "errno = %u", unsigned(LastError()));
    w.closesocket(s);
    return kGigeNoSocket;
  }
  const sockaddr_in a = Sockaddr(local, 0);
  if (w.bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    BCAM_LOG_ERROR(tag, "errno = %u", unsigned(LastError()));
    w.closesocket(s);
    return kGigeNoSocket;
  }
  return GigeSocket(s);
}

// One socket per adapter: it sends the broadcasts and hears the replies.
bool OpenAdapterSockets(const GigeAdapterInfo& adapter, GigeSocket& send, GigeSocket& receive) {
  send = receive = OpenUdp(adapter.address, true, "socknew");
  return send != kGigeNoSocket;
}

GigeSocket OpenWakeSocket() {
  const Winsock& w = Ws();
  SOCKET s = NewUdp();
  if (s == INVALID_SOCKET) return kGigeNoSocket;
  sockaddr_in a = Sockaddr({127, 0, 0, 1}, 0);
  int len = sizeof a;
  if (w.bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
      w.getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
      w.connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    w.closesocket(s);
    return kGigeNoSocket;
  }
  return GigeSocket(s);
}

void SendWake(GigeSocket wake) {
  if (wake == kGigeNoSocket || Ws().send == nullptr) return;
  const char byte = 't';
  Ws().send(S(wake), &byte, 1, 0);
}

void DrainWake(GigeSocket wake) {
  char byte;
  while (Ws().recv(S(wake), &byte, 1, 0) > 0) {
  }
}

uint16_t LocalPort(GigeSocket s) {
  sockaddr_in a{};
  int len = sizeof a;
  return Ws().getsockname(S(s), reinterpret_cast<sockaddr*>(&a), &len) == 0 ? Swap16(a.sin_port) : 0;
}

int Connect(GigeSocket s, const GigeEndpoint& to) {
  const sockaddr_in a = Sockaddr(to.ip, to.port);
  return Ws().connect(S(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : LastError();
}

bool IsUnreachable(int error) { return error == WSAENETUNREACH; }

int Send(GigeSocket s, const uint8_t* d, size_t n, int& error) {
  const int r = Ws().send(S(s), reinterpret_cast<const char*>(d), int(n), 0);
  error = r < 0 ? LastError() : 0;
  return r;
}

int SendTo(GigeSocket s, const uint8_t* d, size_t n, const GigeEndpoint& to, int& error) {
  const sockaddr_in a = Sockaddr(to.ip, to.port);
  const int r =
      Ws().sendto(S(s), reinterpret_cast<const char*>(d), int(n), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  error = r < 0 ? LastError() : 0;
  return r;
}

int Receive(GigeSocket s, uint8_t* buffer, size_t capacity, GigeEndpoint* from) {
  sockaddr_in a{};
  int len = sizeof a;
  int n = Ws().recvfrom(S(s), reinterpret_cast<char*>(buffer), int(capacity), 0, reinterpret_cast<sockaddr*>(&a), &len);
  // A datagram longer than the buffer arrives cut, reported as WSAEMSGSIZE.
  if (n < 0 && LastError() == WSAEMSGSIZE) n = int(capacity);
  if (n < 0) return -1;
  if (from != nullptr) {
    std::memcpy(from->ip.data(), &a.sin_addr, 4);
    from->port = Swap16(a.sin_port);
  }
  return n;
}

void Close(GigeSocket& s) {
  if (s != kGigeNoSocket && Ws().closesocket != nullptr) Ws().closesocket(S(s));
  s = kGigeNoSocket;
}

void WaitReadable(std::span<const GigeSocket> sockets, std::span<uint8_t> readable, int timeoutMs) {
  thread_local std::vector<WSAPOLLFD> fds;
  thread_local std::vector<size_t> at;
  fds.clear();
  at.clear();
  for (size_t i = 0; i < sockets.size(); ++i) {
    readable[i] = 0;
    if (sockets[i] == kGigeNoSocket) continue;
    fds.push_back(WSAPOLLFD{S(sockets[i]), POLLRDNORM, 0});
    at.push_back(i);
  }
  if (fds.empty() || Ws().WSAPoll == nullptr) {
    Sleep(DWORD(timeoutMs));
    return;
  }
  if (Ws().WSAPoll(fds.data(), ULONG(fds.size()), timeoutMs) <= 0) return;
  for (size_t k = 0; k < fds.size(); ++k)
    if (fds[k].revents & (POLLRDNORM | POLLERR | POLLHUP)) readable[at[k]] = 1;
}

void RaiseLoopPriority() { port::SetCurrentThreadPriorityLevel(port::kPriorityHighest); }

void YieldSlice() { Sleep(0); }

}  // namespace bcam::gigeos
