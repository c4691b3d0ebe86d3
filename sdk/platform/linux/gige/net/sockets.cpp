// UDP sockets, the readiness wait and the loop thread's priority of the
// Linux GigE layer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "gige/net/net.h"
#include "platform/linux/gige/net/linux.h"
#include "port/thread.h"

namespace bcam::gigeos {

namespace {

int Fd(GigeSocket s) { return int(s); }

// Non-blocking from creation, so a call on the socket returns at once and waiting is left to
// WaitReadable().
int NewUdp() { return socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP); }

void SetFlag(int fd, int option) {
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, option, &one, sizeof one);
}

}  // namespace

GigeSocket OpenUdp(const GigeIpv4& local, bool broadcast, const char* tag) {
  const int fd = NewUdp();
  if (fd < 0) {
    BCAM_LOG_ERROR(tag, "errno = %u", unsigned(errno));
    return kGigeNoSocket;
  }
  const int one = 1;
  if (broadcast && setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) {
    BCAM_LOG_ERROR("socksetopt", "errno = %u", unsigned(errno));
    close(fd);
    return kGigeNoSocket;
  }
  // Port 0 lets the kernel pick a free port; LocalPort() reads it back.
  const sockaddr_in a = Sockaddr(local, 0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    BCAM_LOG_ERROR(tag, "errno = %u", unsigned(errno));
    close(fd);
    return kGigeNoSocket;
  }
  return fd;
}

bool OpenAdapterSockets(const GigeAdapterInfo& adapter, GigeSocket& send, GigeSocket& receive) {
  send = receive = kGigeNoSocket;
  const int s = NewUdp();
  if (s < 0) {
    BCAM_LOG_ERROR("socknew", "errno = %u", unsigned(errno));
    return false;
  }
  SetFlag(s, SO_BROADCAST);
  SetFlag(s, SO_REUSEADDR);
  sockaddr_in a = Sockaddr(adapter.address, 0);
  if (bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    BCAM_LOG_ERROR("socknew", "errno = %u", unsigned(errno));
    close(s);
    return false;
  }
  socklen_t len = sizeof a;
  int r = -1;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) r = NewUdp();
  if (r >= 0) {
    SetFlag(r, SO_REUSEADDR);
    sockaddr_in b = Sockaddr({255, 255, 255, 255}, ntohs(a.sin_port));
    if (bind(r, reinterpret_cast<const sockaddr*>(&b), sizeof b) != 0) {
      close(r);
      r = -1;
    }
  }
  // One exit for three failures: reading the port, creating the second socket and binding it. Each
  // leaves r at -1, with only `s` left to close.
  if (r < 0) {
    BCAM_LOG_ERROR("sockpair", "errno = %u", unsigned(errno));
    close(s);
    return false;
  }
  send = s;
  receive = r;
  return true;
}

// The socket is bound to a loopback port and then connected to that same address, so whatever is
// sent on it arrives on it. Being connected, it takes datagrams from itself only.
GigeSocket OpenWakeSocket() {
  const int fd = NewUdp();
  if (fd < 0) return kGigeNoSocket;
  sockaddr_in a = Sockaddr({127, 0, 0, 1}, 0);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
      connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return kGigeNoSocket;
  }
  return fd;
}

// Never blocks. If the datagram cannot be queued because the buffer is full, earlier wakes are
// still waiting there and the socket is readable anyway.
void SendWake(GigeSocket wake) {
  if (wake == kGigeNoSocket) return;
  const char byte = 't';
  (void)!send(Fd(wake), &byte, 1, MSG_DONTWAIT);
}

// Reads until nothing is queued, so several wakes collapse into one and the next wait does not
// return for an old one.
void DrainWake(GigeSocket wake) {
  char byte;
  while (recv(Fd(wake), &byte, 1, MSG_DONTWAIT) > 0) {
  }
}

uint16_t LocalPort(GigeSocket s) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  return getsockname(Fd(s), reinterpret_cast<sockaddr*>(&a), &len) == 0 ? ntohs(a.sin_port) : 0;
}

// On UDP this sends nothing: it fixes the peer for Send() and limits reception to that peer.
// Returns 0 or the errno value.
int Connect(GigeSocket s, const GigeEndpoint& to) {
  const sockaddr_in a = Sockaddr(to.ip, to.port);
  return connect(Fd(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
}

bool IsUnreachable(int error) { return error == ENETUNREACH; }

// Returns the bytes sent, or -1 with the errno value in `error`, which is reset to 0 on success.
int Send(GigeSocket s, const uint8_t* d, size_t n, int& error) {
  const ssize_t r = send(Fd(s), d, n, MSG_DONTWAIT | MSG_NOSIGNAL);
  error = r < 0 ? errno : 0;
  return int(r);
}

int SendTo(GigeSocket s, const uint8_t* d, size_t n, const GigeEndpoint& to, int& error) {
  const sockaddr_in a = Sockaddr(to.ip, to.port);
  const ssize_t r = sendto(Fd(s), d, n, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  error = r < 0 ? errno : 0;
  return int(r);
}

int Receive(GigeSocket s, uint8_t* buffer, size_t capacity, GigeEndpoint* from) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  const ssize_t n = recvfrom(Fd(s), buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &len);
  // Nothing waiting and a real error both give -1, with `from` untouched; 0 is a valid result, an
  // empty datagram.
  if (n < 0) return -1;
  if (from != nullptr) {
    std::memcpy(from->ip.data(), &a.sin_addr.s_addr, 4);
    from->port = ntohs(a.sin_port);
  }
  return int(n);
}

// Takes the handle by reference and resets it, so closing it again does nothing.
void Close(GigeSocket& s) {
  if (s != kGigeNoSocket) close(Fd(s));
  s = kGigeNoSocket;
}

// `readable` needs at least as many entries as `sockets`. A missing socket becomes descriptor -1,
// which poll skips, so positions still match and its flag is 0. The vector is kept per thread to
// avoid an allocation on each wait.
void WaitReadable(std::span<const GigeSocket> sockets, std::span<uint8_t> readable, int timeoutMs) {
  thread_local std::vector<pollfd> fds;
  fds.resize(sockets.size());
  for (size_t i = 0; i < sockets.size(); ++i)
    fds[i] = pollfd{sockets[i] == kGigeNoSocket ? -1 : Fd(sockets[i]), POLLIN, 0};
  const int n = poll(fds.data(), fds.size(), timeoutMs);
  // After a timeout or a failed poll, n is not positive and every flag is cleared. POLLERR counts
  // as readable so that the caller's next receive picks up the pending error.
  for (size_t i = 0; i < sockets.size(); ++i) readable[i] = n > 0 && (fds[i].revents & (POLLIN | POLLERR)) != 0;
}

void RaiseLoopPriority() { port::SetCurrentThreadPriorityLevel(port::kPriorityHighest); }

void YieldSlice() { sched_yield(); }

}  // namespace bcam::gigeos
