// The receive rate of one GigE stream thread (not run by CI; needs root for
// its network namespaces). A paced sender in the "cam" namespace sends a
// stream of 640 x 480 8-bit frames over the veth, and the highest packet rate
// at which every frame arrives whole is searched for two receivers in the
// same run:
//   - the one-socket engine (its receive thread, packet pool, baskets and
//     delivery into front buffers), with no resend answered, so that a lost
//     packet is a lost frame;
//   - a bare recvmmsg loop on a plain socket with the same receive buffer,
//     counting datagrams (no frame is lost when every datagram came).
// Counters per MTU (1500: 1408-byte payloads; 9000: 8000-byte payloads): the
// highest rate of each (packets/s), their ratio (goal >= 0.8), the CPU time
// per received gigabit of each receiver, and the sender's own top rate (a
// receiver at that rate is limited by the sender, not by itself; the
// *_sender_bound counters say when the search ended there).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "camera/buffers/front_buffers.h"
#include "camera/stream/gige_front_buffers.h"
#include "gige/stream/eng1.h"
#include "gige/admission/flags.h"
#include "gige/net/net.h"
#include "peers/gige_sim/net_bench.h"
#include "port/clock.h"

namespace {

using namespace bcam;
using namespace bcam::gigesim;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr uint32_t kFrameBytes = kWidth * kHeight;
constexpr uint8_t kSession = 7;
constexpr int kReceiveMiB = 8;  // the engine's buffer for this camera at 1 Gbit/s
constexpr double kTrialSeconds = 0.4;
constexpr uint32_t kBatch = 64;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
}
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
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

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The camera's stream socket in the camera namespace: every datagram of a
// frame made once, then sent at a paced rate in batches.
class Sender {
 public:
  Sender(const NetBench& net, uint32_t dsize) : dsize_(dsize) {
    ScopedNetns in(net.CamNs());
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Address(NetBench::Address(NetSide::Cam, 0), 0);
    bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    const int big = 32 << 20;
    setsockopt(fd_, SOL_SOCKET, SO_SNDBUFFORCE, &big, sizeof big);
    packets_ = (kFrameBytes + dsize - 1) / dsize;
    datagrams_.resize(size_t(packets_) * (16 + dsize));
    for (uint32_t p = 0; p < packets_; ++p) {
      uint8_t* d = Datagram(p);
      d[0] = 'X';
      d[1] = 'W';
      d[2] = kSession;
      d[3] = 'I';
      PutLe32(d + 8, p);
      PutLe32(d + 12, packets_);
      for (uint32_t i = 0; i < Payload(p); ++i) d[16 + i] = uint8_t(p * 13 + i);
    }
  }
  ~Sender() { close(fd_); }
  uint16_t Port() const { return PortOf(fd_); }
  uint32_t PacketsPerFrame() const { return packets_; }
  uint32_t Payload(uint32_t p) const { return std::min(dsize_, kFrameBytes - p * dsize_); }

  // Waits for the engine's start packet; its source is the receive socket.
  bool WaitStart(sockaddr_in& to) {
    for (int i = 0; i < 300; ++i) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      uint8_t d[256];
      socklen_t n = sizeof to;
      const ssize_t got = recvfrom(fd_, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&to), &n);
      if (got >= 18 && d[3] == 'S') return true;
    }
    return false;
  }

  // Sends `frames` frames (numbered from `first`) to `to` at `rate`
  // packets per second; the rate reached (packets per second of the
  // sending) and the sender's CPU time.
  double Send(const sockaddr_in& to, uint32_t first, uint32_t frames, double rate, double& cpu) {
    const double cpu0 = ThreadCpuSeconds();
    mmsghdr msgs[kBatch];
    iovec iov[kBatch];
    const uint64_t total = uint64_t(frames) * packets_;
    const auto t0 = Clock::now();
    uint64_t sent = 0;
    while (sent < total) {
      const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
      const uint64_t due = std::min<uint64_t>(total, uint64_t(elapsed * rate) + 1);
      if (due <= sent) continue;  // ahead of the pace
      // A batch ends with its frame: the datagrams of a frame are its own
      // buffers, numbered with the frame as the batch is made.
      const uint32_t n = uint32_t(std::min<uint64_t>({due - sent, kBatch, packets_ - sent % packets_}));
      for (uint32_t i = 0; i < n; ++i) {
        const uint64_t k = sent + i;
        const uint32_t p = uint32_t(k % packets_);
        uint8_t* d = Datagram(p);
        PutLe32(d + 4, first + uint32_t(k / packets_));
        iov[i] = iovec{d, 16 + Payload(p)};
        msgs[i] = mmsghdr{};
        msgs[i].msg_hdr.msg_name = const_cast<sockaddr_in*>(&to);
        msgs[i].msg_hdr.msg_namelen = sizeof to;
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
      }
      const int got = sendmmsg(fd_, msgs, n, 0);
      if (got > 0) sent += uint64_t(got);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu = ThreadCpuSeconds() - cpu0;
    Drain();
    return seconds > 0 ? double(sent) / seconds : 0;
  }

 private:
  uint8_t* Datagram(uint32_t p) { return datagrams_.data() + size_t(p) * (16 + dsize_); }
  // Acknowledgements and resend requests are read and left unanswered.
  void Drain() {
    uint8_t d[2048];
    while (recv(fd_, d, sizeof d, MSG_DONTWAIT) > 0) {
    }
  }

  int fd_ = -1;
  uint32_t dsize_;
  uint32_t packets_ = 0;
  std::vector<uint8_t> datagrams_;
};

// One trial's outcome.
struct Trial {
  bool whole = false;  // every frame (or datagram) arrived
  double rate = 0;     // packets per second sent
  double cpuPerGbit = 0;
  bool senderBound = false;  // the sender fell behind its pace: the receiver kept up with it
};

// The one-socket engine in the host namespace, receiving from the sender.
class EngineReceiver {
 public:
  EngineReceiver(Sender& sender, uint32_t dsize) : sender_(sender) {
    FrontBufferSizeInput size;
    size.modelFlags = MODEL_FLAG_GIGE;
    size.width = size.width0 = kWidth;
    size.height = size.height0 = kHeight;
    store_.frontEndLength = 16;
    ok_ = store_.init_frontbuffer(size, 0, false) == 16;
    store_.prepareFrame = [](FrontBuffer* b) {
      b->data = b->allocation;
      b->pixelFormat = 0;
    };
    GigeStreamSetup setup;
    setup.sid = "bench";
    setup.ip = NetBench::Address(NetSide::Cam, 0);
    setup.camera = GigeEndpoint{{10, 77, 0, 2}, sender.Port()};
    setup.adapter.address = {10, 77, 0, 1};
    setup.adapter.prefix = 24;
    setup.adapter.speed = 1000;
    setup.session = kSession;
    setup.hsize = 16;
    setup.dsize = int(dsize);
    setup.extrabytes = 0;
    setup.flags = MODEL_FLAG_GIGE;
    setup.resWidth = kWidth;
    setup.resHeight = kHeight;
    setup.frames = GigeFrameCallbacksOf({[this] { return store_.free_count(); },
                                         [this](FrontBuffer* b) { return store_.get_front(b); },
                                         [this](FrontBuffer* b, uint32_t n, bool) {
                                           if (n == kFrameBytes) whole_.fetch_add(1, std::memory_order_relaxed);
                                           store_.return_free(b);
                                         }});
    GigeStartArgs args;
    args.width = kWidth;
    args.height = kHeight;
    args.waitPercent = 1;
    args.bufferCount = 16;
    if (!ok_) return;
    engine_ = std::make_unique<GEng1>(std::move(setup), args);
    ok_ = engine_->status() >= 0 && sender.WaitStart(to_);
    if (ok_) engine_->Progress(0);
  }
  ~EngineReceiver() {
    if (engine_) engine_->Stop();
    engine_.reset();
    store_.fini_frontbuffer();
  }
  bool ok() const { return ok_; }

  Trial Run(double rate) {
    const uint32_t frames = std::max<uint32_t>(20, uint32_t(rate * kTrialSeconds / sender_.PacketsPerFrame()));
    const uint32_t before = whole_.load();
    const double cpu0 = ProcessCpuSeconds();
    double senderCpu = 0;
    Trial t;
    t.rate = sender_.Send(to_, next_, frames, rate, senderCpu);
    next_ += frames + 8;  // a gap: the last frames of a failed trial are stale
    const int64_t end = port::NowMs() + 500;
    while (whole_.load() - before < frames && port::NowMs() < end) port::SleepMs(1);
    port::SleepMs(20);
    const uint32_t got = whole_.load() - before;
    const double cpu = ProcessCpuSeconds() - cpu0 - senderCpu;
    t.whole = got >= frames;
    t.cpuPerGbit = cpu / (double(got) * kFrameBytes * 8 / 1e9);
    return t;
  }

 private:
  Sender& sender_;
  FrontBufferImpl store_;
  std::unique_ptr<GEng1> engine_;
  sockaddr_in to_{};
  std::atomic<uint32_t> whole_{0};
  uint32_t next_ = 1;
  bool ok_ = false;
};

// A plain socket in the host namespace and a thread receiving batches.
class BareReceiver {
 public:
  explicit BareReceiver(Sender& sender, uint32_t dsize) : sender_(sender), dsize_(dsize) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Address(NetBench::Address(NetSide::Host, 0), 0);
    bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    const sockaddr_in c = Address(NetBench::Address(NetSide::Cam, 0), sender.Port());
    connect(fd_, reinterpret_cast<const sockaddr*>(&c), sizeof c);
    const int want = kReceiveMiB << 20;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &want, sizeof want);
    timeval tv{0, 20000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    to_ = Address(NetBench::Address(NetSide::Host, 0), PortOf(fd_));
    thread_ = std::thread([this] { Loop(); });
  }
  ~BareReceiver() {
    quit_ = true;
    thread_.join();
    close(fd_);
  }

  const sockaddr_in& To() const { return to_; }

  Trial Run(double rate) {
    const uint32_t frames = std::max<uint32_t>(20, uint32_t(rate * kTrialSeconds / sender_.PacketsPerFrame()));
    const uint64_t want = uint64_t(frames) * sender_.PacketsPerFrame();
    const uint64_t before = got_.load();
    const double cpu0 = ProcessCpuSeconds();
    double senderCpu = 0;
    Trial t;
    t.rate = sender_.Send(to_, 1, frames, rate, senderCpu);
    const int64_t end = port::NowMs() + 500;
    while (got_.load() - before < want && port::NowMs() < end) port::SleepMs(1);
    port::SleepMs(20);
    const uint64_t got = got_.load() - before;
    const double cpu = ProcessCpuSeconds() - cpu0 - senderCpu;
    t.whole = got >= want;
    t.cpuPerGbit = cpu / (double(got) * dsize_ * 8 / 1e9);
    return t;
  }

 private:
  void Loop() {
    std::vector<uint8_t> buffers(size_t(kBatch) * 9000);
    mmsghdr msgs[kBatch];
    iovec iov[kBatch];
    while (!quit_) {
      for (uint32_t i = 0; i < kBatch; ++i) {
        iov[i] = iovec{buffers.data() + size_t(i) * 9000, 9000};
        msgs[i] = mmsghdr{};
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
      }
      const int n = recvmmsg(fd_, msgs, kBatch, MSG_WAITFORONE, nullptr);
      if (n > 0) got_.fetch_add(uint64_t(n), std::memory_order_relaxed);
    }
  }

  Sender& sender_;
  uint32_t dsize_;
  int fd_ = -1;
  sockaddr_in to_{};
  std::atomic<uint64_t> got_{0};
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

// The highest rate of `run` with every frame whole: doubling from `start`
// until a trial fails, then halving the interval. The trial of that rate.
template <typename Run>
Trial Highest(Run&& run, double start, double ceiling) {
  Trial best;
  double lo = 0, hi = 0;
  for (double r = start; r <= ceiling * 2; r *= 2) {
    const Trial t = run(r);
    if (!t.whole) {
      hi = r;
      break;
    }
    best = t;
    lo = r;
    if (t.rate < r * 0.9) {
      best.senderBound = true;
      return best;
    }
  }
  if (hi == 0) return best;
  for (int i = 0; i < 6; ++i) {
    const double mid = (lo + hi) / 2;
    Trial t = run(mid);
    // A failure may be a passing hiccup: asked once more.
    if (!t.whole) t = run(mid);
    if (t.whole) {
      best = t;
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return best;
}

void BM_GigeStreamReceive(benchmark::State& state) {
  const int mtu = int(state.range(0));
  const uint32_t dsize = mtu >= 9000 ? 8000 : 1408;
  if (const std::string why = NetBenchUnavailable(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  NetBenchOptions o;
  o.mtu = mtu;
  NetBench net(o);
  if (!net.ok()) {
    state.SkipWithError(net.error().c_str());
    return;
  }
  Sender sender(net, dsize);
  Trial engine, bare;
  double senderTop = 0;
  for (auto _ : state) {
    ScopedNetns in(net.HostNs());
    if (!RequireTestNamespace().empty() || gigeos::Startup() != 0) {
      state.SkipWithError("not in the test namespace");
      return;
    }
    {
      // The sender unpaced into the bare receiver: its top rate.
      BareReceiver sink(sender, dsize);
      double cpu = 0;
      senderTop = sender.Send(sink.To(), 1, 400, 1e12, cpu);
    }
    const double start = mtu >= 9000 ? 20000 : 50000;
    {
      EngineReceiver e(sender, dsize);
      if (!e.ok()) {
        state.SkipWithError("the engine did not start");
        return;
      }
      engine = Highest([&](double r) { return e.Run(r); }, start, senderTop);
    }
    {
      BareReceiver b(sender, dsize);
      bare = Highest([&](double r) { return b.Run(r); }, start, senderTop);
    }
  }
  state.counters["engine_pps"] = engine.rate;
  state.counters["bare_pps"] = bare.rate;
  state.counters["engine_to_bare"] = bare.rate > 0 ? engine.rate / bare.rate : 0;
  state.counters["engine_cpu_s_per_gbit"] = engine.cpuPerGbit;
  state.counters["bare_cpu_s_per_gbit"] = bare.cpuPerGbit;
  state.counters["sender_top_pps"] = senderTop;
  state.counters["engine_sender_bound"] = engine.senderBound;
  state.counters["bare_sender_bound"] = bare.senderBound;
}
BENCHMARK(BM_GigeStreamReceive)->Arg(1500)->Arg(9000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
