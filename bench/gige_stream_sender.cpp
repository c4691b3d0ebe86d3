// The camera side of the GigE receive benchmarks (gige_stream_sender.h).
#include "bench/gige_stream_sender.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/udp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "peers/gige_sim/net_bench.h"

#ifndef UDP_SEGMENT
// Covers system headers that lack the name. Whether the kernel takes the option shows only at run
// time, in Burst().
#define UDP_SEGMENT 103
#endif
#ifndef SOL_UDP
#define SOL_UDP 17
#endif

namespace bcam::gigebench {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes 0 and 1 hold the mark, 2 the session, 3 the packet type, 4 to 7 the frame number, 8 to 11
// the packet number and 12 to 15 the packets of a frame. The payload follows.
constexpr uint32_t kHeader = 16;
constexpr uint32_t kBlock = 64;            // packets a four-socket camera sends to one socket in a row
// Also the size of the arrays in Burst(), so SendFrame() must not ask for more in one call.
constexpr uint32_t kMaxBurst = 64;         // datagrams of one call
// Kept below the largest payload of a UDP datagram over IPv4, 65507 bytes, which limits a
// segmented buffer as a whole. With 1424-byte datagrams 45 fit.
constexpr uint32_t kMaxSegmented = 65000;  // bytes of one segmented buffer

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

sockaddr_in Address(const std::string& ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
  return a;
}

uint16_t PortOf(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

double Seconds(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) * 1e-9; }

}  // namespace

// This clock counts the calling thread alone, so each lane reads it itself in Run(). Naps do not
// count, spinning in a wait does.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return Seconds(t);
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return Seconds(t);
}

std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> out;
  // An empty list means that the affinity could not be read.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) out.push_back(c);
  return out;
}

bool PinTo(int cpu, int tid) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return sched_setaffinity(tid, sizeof set, &set) == 0;
}

std::vector<int> ThreadIds() {
  std::vector<int> out;
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return out;
  while (dirent* e = readdir(d))
    if (e->d_name[0] >= '0' && e->d_name[0] <= '9') out.push_back(std::atoi(e->d_name));
  closedir(d);
  // The directory gives no promised order; sorting makes two lists comparable.
  std::sort(out.begin(), out.end());
  return out;
}

struct StreamSender::Lane {
  int fd = -1;
  int socket = 0;  // the receive socket it serves
  int index = 0;   // its lane among those of that socket
  int cpu = -1;
  std::vector<uint8_t> datagrams;  // every datagram of a frame, one after the other
  double cpuSeconds = 0;
  // Grows over all jobs and is never reset: Pace() subtracts `base` and Send() the sum it took
  // before the job. The lane writes it without the mutex, so others may read it only while the
  // lane is idle.
  uint64_t sent = 0;
  // The pace of the job in progress.
  std::chrono::steady_clock::time_point start;
  uint64_t base = 0;
  double rate = 0;  // packets a second, 0: unpaced
  std::thread thread;
};

StreamSender::StreamSender(const SenderOptions& options) : options_(options) {
  if (options_.sockets != 1 && options_.sockets != 4) options_.sockets = 1;
  options_.lanes = std::max(1, options_.lanes);
  options_.window = std::max(1u, options_.window);
  segmentation_ = options_.segmentation;
  // Rounded up, so that a rest gets a packet of its own: 3000 bytes at 1408 each make 3 packets,
  // the last with 184.
  packets_ = (options_.frameBytes + options_.dsize - 1) / options_.dsize;
  // A socket belongs to the namespace it was created in, so this must stay in scope while the
  // sockets are made.
  gigesim::ScopedNetns in(options_.netns);
  if (!in.ok()) {
    error_ = "cannot enter " + options_.netns;
    return;
  }
  const int count = options_.sockets * options_.lanes;
  for (int i = 0; i < count; ++i) {
    auto lane = std::make_unique<Lane>();
    // Lanes are dealt round the sockets: with 4 sockets and 2 lanes each, i = 5 is lane 1 of
    // socket 1.
    lane->socket = i % options_.sockets;
    lane->index = i / options_.sockets;
    lane->cpu = options_.cpus.empty() ? -1 : options_.cpus[size_t(i) % options_.cpus.size()];
    lane->fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Must be set before bind, and on the first socket too, or the later binds to the same port
    // fail.
    setsockopt(lane->fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    const int big = 32 << 20;
    // Passes the system's limit on send buffers but needs the privilege for it. A refusal is
    // ignored and leaves the default size.
    setsockopt(lane->fd, SOL_SOCKET, SO_SNDBUFFORCE, &big, sizeof big);
    const sockaddr_in a = Address(options_.ip, port_);
    if (bind(lane->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
      error_ = "bind: " + std::string(std::strerror(errno));
      return;
    }
    // The first bind asks for port 0 and the system picks one; the remaining lanes then bind to
    // that same port.
    if (port_ == 0) port_ = PortOf(lane->fd);
    // Each lane has a full copy of the frame's datagrams, because SendFrame() writes frame numbers
    // into it while other lanes send other frames. What stays the same from frame to frame is
    // filled in once here.
    lane->datagrams.assign(size_t(packets_) * (kHeader + options_.dsize), 0);
    for (uint32_t p = 0; p < packets_; ++p) {
      uint8_t* d = lane->datagrams.data() + size_t(p) * (kHeader + options_.dsize);
      d[0] = 'X';
      d[1] = 'W';
      d[2] = options_.session;
      d[3] = 'I';
      PutLe32(d + 8, p);
      PutLe32(d + 12, packets_);
      for (uint32_t k = kHeader; k < DatagramBytes(p); ++k) d[k] = uint8_t(p * 13 + k);
    }
    lanes_.push_back(std::move(lane));
  }
  // The lanes start in the camera namespace (threads keep their creator's).
  for (auto& lane : lanes_) lane->thread = std::thread([this, l = lane.get()] { Run(*l); });
}

StreamSender::~StreamSender() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so that a lane between testing the condition and going to sleep cannot
    // miss it. Lanes look at it between jobs, so a job in progress is finished first.
    quit_ = true;
  }
  wake_.notify_all();
  for (auto& lane : lanes_) {
    // After a failed bind the lanes made so far exist without a thread.
    if (lane->thread.joinable()) lane->thread.join();
    if (lane->fd >= 0) close(lane->fd);
  }
}

uint32_t StreamSender::DatagramBytes(uint32_t pno) const {
  // Needs pno < packets_, otherwise the unsigned subtraction wraps. For a frame of 3000 bytes
  // packet 2 gives 16 + 184 = 200.
  return kHeader + std::min(options_.dsize, options_.frameBytes - pno * options_.dsize);
}

bool StreamSender::WaitStart(int64_t ms, std::vector<sockaddr_in>& to) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  std::vector<pollfd> fds;
  // All lanes are watched, since the system chooses which of the sockets sharing the port gets the
  // packet.
  for (auto& lane : lanes_) fds.push_back(pollfd{lane->fd, POLLIN, 0});
  while (Clock::now() < end) {
    if (poll(fds.data(), fds.size(), 10) <= 0) continue;
    for (const pollfd& p : fds) {
      if ((p.revents & POLLIN) == 0) continue;
      uint8_t d[1600];
      sockaddr_in from{};
      socklen_t n = sizeof from;
      const ssize_t got = recvfrom(p.fd, d, sizeof d, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &n);
      if (got < 18 || d[0] != 'X' || d[1] != 'W' || d[3] != 'S') continue;
      to.assign(1, from);
      if (options_.sockets == 4) {
        // Byte 17 counts the extra regions of 8 bytes each, and three little-endian ports follow
        // them. With 2 regions the ports start at 34 and the packet needs 40 bytes; a shorter one
        // ends the wait with false.
        const size_t at = 18 + 8 * size_t(d[17]);
        if (size_t(got) < at + 6) return false;
        for (int i = 0; i < 3; ++i) {
          sockaddr_in a = from;
          a.sin_port = htons(uint16_t(d[at + 2 * i] | d[at + 2 * i + 1] << 8));
          to.push_back(a);
        }
      }
      return true;
    }
  }
  return false;
}

void StreamSender::Drain() {
  uint8_t d[2048];
  for (auto& lane : lanes_)
    while (recv(lane->fd, d, sizeof d, MSG_DONTWAIT) > 0) {
    }
}

SendReport StreamSender::Send(const std::vector<sockaddr_in>& to, uint32_t first, uint32_t frames, double rate) {
  SendReport r;
  if (!ok() || to.size() != size_t(options_.sockets) || frames == 0) return r;
  // Replaced without the mutex because no lane is running a job here. The lanes see the new array
  // through the lock under which the job is published.
  finished_.reset(new std::atomic<uint8_t>[frames]);
  for (uint32_t i = 0; i < frames; ++i) finished_[i].store(0);
  uint64_t sentBefore = 0;
  double cpuBefore = 0;
  const auto t0 = Clock::now();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto& lane : lanes_) {
      sentBefore += lane->sent;
      cpuBefore += lane->cpuSeconds;
    }
    job_.to = to;
    job_.first = first;
    job_.frames = frames;
    job_.ratePerLane = rate > 0 ? rate / double(lanes_.size()) : 0;
    // Lanes compare this with the last number they served, so each runs a job once, even if it was
    // not yet waiting at the notification.
    ++job_.generation;
    busy_ = uint32_t(lanes_.size());
    wake_.notify_all();
    done_.wait(lock, [this] { return busy_ == 0; });
    for (auto& lane : lanes_) {
      r.packets += lane->sent;
      r.cpuSeconds += lane->cpuSeconds;
    }
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  // The lanes' counts run over all jobs, so what stood there before this one is taken off.
  r.packets -= sentBefore;
  r.cpuSeconds -= cpuBefore;
  r.pps = r.seconds > 0 ? double(r.packets) / r.seconds : 0;
  r.segmented = segmentation_.load();
  Drain();
  return r;
}

void StreamSender::Run(Lane& lane) {
  if (lane.cpu >= 0) PinTo(lane.cpu);
  uint64_t seen = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || job_.generation != seen; });
      if (quit_) return;
      seen = job_.generation;
      job = job_;
    }
    const double cpu0 = ThreadCpuSeconds();
    lane.start = Clock::now();
    lane.base = lane.sent;
    lane.rate = job.ratePerLane;
    // Each socket has its own set of lanes that together cover all frames. A frame is therefore
    // out when as many lanes as there are sockets have counted it in `finished_`.
    for (uint32_t i = uint32_t(lane.index); i < job.frames; i += uint32_t(options_.lanes)) {
      // At most `window` frames open at the receiver.
      if (i >= options_.window)
        while (finished_[i - options_.window].load(std::memory_order_acquire) < options_.sockets) sched_yield();
      SendFrame(lane, job, i);
      // Counted even if SendFrame() gave up early; otherwise the lanes waiting for this frame
      // would spin forever.
      finished_[i].fetch_add(1, std::memory_order_acq_rel);
    }
    const double cpu = ThreadCpuSeconds() - cpu0;
    // Releasing this lock also makes the lane's `sent` visible to Send(), which reads it once
    // `busy_` is 0.
    std::lock_guard<std::mutex> lock(mutex_);
    lane.cpuSeconds += cpu;
    if (--busy_ == 0) done_.notify_all();
  }
}

void StreamSender::SendFrame(Lane& lane, const Job& job, uint32_t index) {
  const uint32_t frame = job.first + index;
  const size_t stride = kHeader + options_.dsize;
  const sockaddr_in& to = job.to[size_t(lane.socket)];
  // The packets of this socket: all of them, or its blocks of 64.
  const uint32_t step = options_.sockets == 4 ? kBlock : packets_;
  // With four sockets, socket 1 sends packets 64 to 127, then 320 to 383, and so on. With one
  // socket the step is the whole frame and the loop runs once.
  for (uint32_t start = uint32_t(lane.socket) * step; start < packets_; start += step * uint32_t(options_.sockets)) {
    const uint32_t end = std::min(packets_, start + step);
    for (uint32_t p = start; p < end; ++p) PutLe32(lane.datagrams.data() + size_t(p) * stride + 4, frame);
    for (uint32_t p = start; p < end;) {
      const uint32_t perBuffer = segmentation_.load(std::memory_order_relaxed)
                                     ? std::max<uint32_t>(1, kMaxSegmented / uint32_t(stride))
                                     : kMaxBurst;
      // A block of 64 with 1424-byte datagrams goes out as 45 and 19 when segmented, and in one
      // call otherwise.
      const uint32_t n = std::min({end - p, kMaxBurst, perBuffer});
      Pace(lane);
      if (!Burst(lane, to, p, n)) return;
      p += n;
    }
  }
}

// Paced burst by burst, evenly as a link sends: the lane's share of the
// rate, at most one burst ahead.
void StreamSender::Pace(Lane& lane) {
  if (lane.rate <= 0) return;
  for (;;) {
    const double due = std::chrono::duration<double>(Clock::now() - lane.start).count() * lane.rate;
    const double sent = double(lane.sent - lane.base);
    // At 50000 packets a second, a lane that has sent 128 waits until 64 are due, 1.28 ms after
    // its start.
    if (sent <= due + kMaxBurst) return;
    const double ahead = (sent - due) / lane.rate;
    if (ahead > 200e-6) {
      // Sleeps half of the lead, at most 0.5 ms, and then measures again, so that a late wake-up
      // costs little. Leads up to 200 microseconds are spun away.
      timespec nap{0, long(std::min(ahead, 1e-3) * 0.5e9)};
      nanosleep(&nap, nullptr);
    }
  }
}

bool StreamSender::Burst(Lane& lane, const sockaddr_in& to, uint32_t from, uint32_t count) {
  const size_t stride = kHeader + options_.dsize;
  uint8_t* base = lane.datagrams.data() + size_t(from) * stride;
  if (segmentation_.load(std::memory_order_relaxed) && count > 1) {
    size_t bytes = 0;
    for (uint32_t i = 0; i < count; ++i) bytes += DatagramBytes(from + i);
    iovec iov{base, bytes};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint16_t))] = {};
    msghdr m{};
    m.msg_name = const_cast<sockaddr_in*>(&to);
    m.msg_namelen = sizeof to;
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = SOL_UDP;
    c->cmsg_type = UDP_SEGMENT;
    c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
    // The kernel cuts the buffer every `stride` bytes and only the last piece may be shorter. That
    // holds because only a frame's last packet can be short.
    const uint16_t segment = uint16_t(stride);
    std::memcpy(CMSG_DATA(c), &segment, sizeof segment);
    for (;;) {
      if (sendmsg(lane.fd, &m, 0) >= 0) {
        lane.sent += count;
        return true;
      }
      if (errno == ENOBUFS || errno == EAGAIN) {
        sched_yield();
        continue;
      }
      break;  // no segmentation here: sendmmsg from now on
    }
    // Shared by all lanes, so the others stop trying too. The refused buffer sent nothing, and the
    // same datagrams go out below.
    segmentation_ = false;
  }
  mmsghdr msgs[kMaxBurst];
  iovec iov[kMaxBurst];
  for (uint32_t i = 0; i < count; ++i) {
    iov[i] = iovec{base + i * stride, DatagramBytes(from + i)};
    msgs[i] = mmsghdr{};
    msgs[i].msg_hdr.msg_name = const_cast<sockaddr_in*>(&to);
    msgs[i].msg_hdr.msg_namelen = sizeof to;
    msgs[i].msg_hdr.msg_iov = &iov[i];
    msgs[i].msg_hdr.msg_iovlen = 1;
  }
  for (uint32_t done = 0; done < count;) {
    // May take fewer datagrams than offered; the loop goes on from the first one left.
    const int got = sendmmsg(lane.fd, msgs + done, count - done, 0);
    if (got > 0) {
      done += uint32_t(got);
      lane.sent += uint64_t(got);
    } else if (errno != ENOBUFS && errno != EAGAIN) {
      return false;
    } else {
      sched_yield();
    }
  }
  return true;
}

}  // namespace bcam::gigebench
