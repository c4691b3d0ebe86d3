// The stream sockets of the Linux GigE layer: their set-up with a large
// receive buffer (read back: the kernel caps it at net.core.rmem_max), and
// the receive call, one datagram with recv or a batch with recvmmsg.
//
// Linux cuts a datagram longer than the buffer without an error; the
// receive asks for the real length (MSG_TRUNC) and marks such a datagram
// truncated, so that the engine counts it as the oversized datagram it is.
// A slot may split its datagram over two places (the header into a packet
// buffer, the payload straight into its frame).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gige/net/net.h"
#include "platform/linux/gige/net/linux.h"
#include "platform/linux/system/errno_result.h"

namespace bcam::gigeos {

namespace {

constexpr const char* kTag = "rsock";
constexpr uint32_t kMaxBatch = 64;

std::string Text(const sockaddr_in& a) {
  char ip[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
  char text[40];
  std::snprintf(text, sizeof text, "%s:%u", ip, unsigned(ntohs(a.sin_port)));
  return text;
}

// Fails the set-up: logs with `tag`, sets the status and closes.
GigeSocket Fail(int fd, const char* tag, HRESULT& status) {
  const int e = errno;
  BCAM_LOG_ERROR(tag, "errno = %u", unsigned(e));
  status = ErrnoResult(e);
  if (fd >= 0) close(fd);
  return kGigeNoSocket;
}

void SizeReceiveBuffer(int fd, int mib) {
  BCAM_LOG_DEBUG(kTag, "recvBufSize = %dM", mib);
  const int want = mib << 20;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &want, sizeof want) != 0) {
    BCAM_LOG_ERROR("socksetopt", "errno = %u", unsigned(errno));
    return;
  }
  int got = 0;
  socklen_t len = sizeof got;
  if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &got, &len) != 0) {
    BCAM_LOG_ERROR("sockgetopt", "errno = %u", unsigned(errno));
    return;
  }
  // The kernel reports twice what it grants, up to twice net.core.rmem_max.
  BCAM_LOG_DEBUG(kTag, "recvBufSize granted = %d", got);
  if (got < want && LogErrorOn())
    LogPrintf("%s: recvBufSize too small, run as root: sysctl -w net.core.rmem_max=33554432", kTag);
}

bool WouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

}  // namespace

GigeSocket OpenStreamSocket(const GigeIpv4& local, const GigeEndpoint& camera, int bufferMiB, GigeEndpoint& bound,
                            HRESULT& status) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) return Fail(fd, "socknew", status);
  sockaddr_in a = Sockaddr(local, 0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return Fail(fd, "socknew", status);
  socklen_t len = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return Fail(fd, "sockname", status);
  std::memcpy(bound.ip.data(), &a.sin_addr.s_addr, 4);
  bound.port = ntohs(a.sin_port);
  const sockaddr_in c = Sockaddr(camera.ip, camera.port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&c), sizeof c) != 0) return Fail(fd, "sockconn", status);
  BCAM_LOG_DEBUG(kTag, "host = %s, camera = %s", Text(a).c_str(), Text(c).c_str());
  if (bufferMiB > 0) SizeReceiveBuffer(fd, bufferMiB);
  return fd;
}

int ReceiveStream(GigeSocket s, std::span<RecvSlot> slots, int& error) {
  error = 0;
  const int fd = int(s);
  const RecvMmsgFn batch = GigeRecvMmsg();
  if (slots.size() == 1 || batch == nullptr) {
    RecvSlot& slot = slots[0];
    iovec iov[2] = {{slot.data, slot.capacity}, {slot.rest, slot.restCapacity}};
    msghdr m{};
    m.msg_iov = iov;
    m.msg_iovlen = slot.rest != nullptr ? 2 : 1;
    const ssize_t n = recvmsg(fd, &m, MSG_TRUNC);
    if (n < 0) {
      error = errno;
      return WouldBlock(error) ? 0 : -1;
    }
    const uint32_t room = slot.capacity + (slot.rest != nullptr ? slot.restCapacity : 0);
    slot.truncated = size_t(n) > room;
    slot.length = slot.truncated ? room : uint32_t(n);
    return 1;
  }
  const uint32_t count = std::min<uint32_t>(uint32_t(slots.size()), kMaxBatch);
  mmsghdr msgs[kMaxBatch];
  iovec iov[kMaxBatch][2];
  for (uint32_t i = 0; i < count; ++i) {
    iov[i][0] = iovec{slots[i].data, slots[i].capacity};
    iov[i][1] = iovec{slots[i].rest, slots[i].restCapacity};
    msgs[i] = mmsghdr{};
    msgs[i].msg_hdr.msg_iov = iov[i];
    msgs[i].msg_hdr.msg_iovlen = slots[i].rest != nullptr ? 2 : 1;
  }
  timespec timeout{0, 2000000};
  const int got = batch(fd, msgs, count, MSG_TRUNC, &timeout);
  if (got < 0) {
    error = errno;
    return WouldBlock(error) ? 0 : -1;
  }
  for (int i = 0; i < got; ++i) {
    RecvSlot& slot = slots[size_t(i)];
    const uint32_t n = msgs[i].msg_len;
    const uint32_t room = slot.capacity + (slot.rest != nullptr ? slot.restCapacity : 0);
    slot.truncated = (msgs[i].msg_hdr.msg_flags & MSG_TRUNC) != 0 || n > room;
    slot.length = std::min(n, room);
  }
  return got;
}

uint32_t StreamBatchLimit() {
  const uint32_t n = Settings().RecvMmsg;
  return GigeRecvMmsg() != nullptr && n >= 2 ? std::min(n, kMaxBatch) : 1;
}

int MessageTooLongError() { return EMSGSIZE; }

bool StreamSplitsDatagrams() { return true; }

}  // namespace bcam::gigeos
