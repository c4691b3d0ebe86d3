// The receive engine of a GigE stream where it is the limit, beside a bare
// recvmmsg loop in the same run (not run by CI; needs root for its network
// namespaces). The sender of gige_stream_sender.h sends 2048 x 2048 8-bit
// frames from the "cam" namespace over the veth, one lane per receive
// socket by default (BCAM_BENCH_LANES), each frame after the one before
// and its packets in order on each socket, as a camera sends them; for four
// sockets in blocks of 64 packets round them. Receive packet steering on
// the host end of the veth (BCAM_BENCH_STEER CPUs, default 1, or 2 for four
// sockets) takes the kernel's receive work off the lanes, so that the
// sender outruns the receivers. For each receiver the highest packet rate
// at which nothing is lost is searched:
//   - the engine: the one-socket engine, or the four-socket engine and its
//     four threads (receive threads, packet pool, baskets, delivery into
//     front buffers), no resend answered, so that a lost packet is a lost
//     frame;
//   - the bare loop: one thread per socket, each a blocking recvmmsg loop of
//     64 datagrams on a plain socket with the same receive buffer, counting
//     datagrams.
// The receive threads are pinned to CPUs of their own, one each, and
// scheduled first-in first-out above the machine's other work; then come
// the steering CPUs and the lanes' CPUs, of those the process may use (run
// it under taskset to choose them). Counters per MTU (1500: 1408-byte
// payloads; 9000: 8000) and socket count: the highest rates (packets/s)
// and their ratio (goal >= 0.9), the CPU time per received gigabit of each
// receiver at one rate both take without loss (0.9 of the lower top rate)
// and their ratio (goal <= 1.2), the sender's own top rate, whether a
// search ended at the sender's pace, and the load average when the run
// began. BCAM_BENCH_VERBOSE prints every trial.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/gige_stream_sender.h"
#include "camera/buffers/front_buffers.h"
#include "camera/stream/gige_front_buffers.h"
#include "gige/admission/flags.h"
#include "gige/net/net.h"
#include "gige/stream/eng1.h"
#include "gige/stream/eng4.h"
#include "foundation/config/dll_cfg.h"
#include "platform/linux/gige/net/linux.h"
#include "peers/gige_sim/net_bench.h"
#include "port/clock.h"

namespace {

using namespace bcam;
using namespace bcam::gigesim;
using namespace bcam::gigebench;

constexpr uint32_t kWidth = 2048, kHeight = 2048;
constexpr uint32_t kFrameBytes = kWidth * kHeight;
constexpr uint8_t kSession = 7;
constexpr int kReceiveMiB = 24;  // the engine's buffer for a four-socket camera (capped by rmem_max)
constexpr double kTrialSeconds = 0.5;
constexpr uint32_t kBatch = 64;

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

double LoadAverage() {
  std::ifstream f("/proc/loadavg");
  double one = 0;
  f >> one;
  return one;
}

// A receive thread on a CPU of its own, scheduled first-in first-out above
// the machine's other work (a shared machine's builds would otherwise hold
// it off its CPU for longer than a socket buffer lasts); `tid` 0: the
// calling thread.
void Dedicate(int cpu, int tid) {
  if (cpu >= 0) PinTo(cpu, tid);
  sched_param p{};
  p.sched_priority = 1;
  const int r = sched_setscheduler(tid, SCHED_FIFO, &p);
  if (std::getenv("BCAM_BENCH_VERBOSE") != nullptr)
    std::fprintf(stderr, "  thread %d on CPU %d: %s\n", tid, cpu, r == 0 ? "first-in first-out" : "refused");
}

// Dedicates the threads made since `before` to `cpus`, one each.
void DedicateNewThreads(const std::vector<int>& before, const std::vector<int>& cpus) {
  size_t k = 0;
  for (int tid : ThreadIds())
    if (!std::binary_search(before.begin(), before.end(), tid) && k < cpus.size()) Dedicate(cpus[k++], tid);
}

bool Verbose() { return std::getenv("BCAM_BENCH_VERBOSE") != nullptr; }

// One trial's outcome.
struct Trial {
  bool whole = false;  // every frame (or datagram) arrived
  double rate = 0;     // packets per second sent
  double cpuPerGbit = 0;
  bool senderBound = false;  // the sender fell behind its pace: the receiver kept up with it
};

// The receiver's CPU time over a trial: the process's, less the sender's
// lanes and the benchmark's own thread.
class CpuMeter {
 public:
  CpuMeter() : process_(ProcessCpuSeconds()), self_(ThreadCpuSeconds()) {}
  double Receiver(double sender) const {
    return ProcessCpuSeconds() - process_ - (ThreadCpuSeconds() - self_) - sender;
  }

 private:
  double process_, self_;
};

// Waits until `done()` or half a second passed, then a little more.
template <typename Done>
void Settle(Done&& done) {
  const int64_t end = port::NowMs() + 500;
  while (!done() && port::NowMs() < end) port::SleepMs(1);
  port::SleepMs(20);
}

// The engine in the host namespace, its threads pinned.
class EngineReceiver {
 public:
  // `xdpIfindex` > 0: the adapter of the one-socket engine is that
  // interface of the host namespace ("h0"), in driver mode, so that the
  // engine takes its stream through the AF_XDP ring where it can.
  EngineReceiver(StreamSender& sender, uint32_t dsize, int sockets, uint32_t waitPercent, const std::vector<int>& cpus,
                 int xdpIfindex = 0)
      : sender_(sender) {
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
    setup.adapter.speed = 10000;
    if (xdpIfindex > 0) {
      setup.adapter.ifindex = xdpIfindex;
      setup.adapter.name = NetBench::Interface(NetSide::Host, 0);
      setup.adapter.xdp = 4;
    }
    setup.session = kSession;
    setup.hsize = 16;
    setup.dsize = int(dsize);
    setup.extrabytes = 0;
    setup.flags = MODEL_FLAG_GIGE | (sockets == 4 ? MODEL_FLAG_GIGE_FOUR_SOCKETS : 0);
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
    args.waitPercent = waitPercent;
    args.bufferCount = 16;
    if (!ok_) return;
    const std::vector<int> before = ThreadIds();
    if (sockets == 4)
      engine_ = std::make_unique<GEng4>(std::move(setup), args);
    else
      engine_ = std::make_unique<GEng1>(std::move(setup), args);
    DedicateNewThreads(before, cpus);
    ok_ = engine_->status() >= 0 && sender.WaitStart(3000, to_);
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
    const CpuMeter cpu;
    const SendReport s = sender_.Send(to_, next_, frames, rate);
    Settle([&] { return whole_.load() - before >= frames; });
    const uint32_t got = whole_.load() - before;
    Trial t;
    t.rate = s.pps;
    t.whole = got >= frames;
    t.cpuPerGbit = cpu.Receiver(s.cpuSeconds) / (double(got) * kFrameBytes * 8 / 1e9);
    if (Verbose()) {
      const StreamStats c = engine_->Counters();
      std::fprintf(
          stderr, "  engine: %u of %u frames, recv %llu (sent %llu), calls %llu, discard %u, dup %llu, overflow %llu\n",
          got, frames, (unsigned long long)(c.recv - recv_), (unsigned long long)s.packets,
          (unsigned long long)(engine_->ReceiveCalls() - calls_), c.discard, (unsigned long long)c.duplicated,
          (unsigned long long)c.overflow);
      recv_ = c.recv;
      calls_ = engine_->ReceiveCalls();
    }
    // The frames of a failed trial are given up before the next one.
    next_ += frames;
    engine_->Option(GIGE_ENGINE_FLUSH, 0);
    port::SleepMs(20);
    return t;
  }

 private:
  StreamSender& sender_;
  FrontBufferImpl store_;
  std::unique_ptr<GSock> engine_;
  std::vector<sockaddr_in> to_;
  std::atomic<uint32_t> whole_{0};
  uint32_t next_ = 1;
  bool ok_ = false;
  uint64_t recv_ = 0, calls_ = 0;
};

// One trial of a receiver that counts datagrams into `counter`: frames for
// half a second at `rate`, then whether every datagram came.
Trial CountedTrial(StreamSender& sender, const std::vector<sockaddr_in>& to, uint32_t dsize,
                   const std::atomic<uint64_t>& counter, double rate) {
  const uint32_t frames = std::max<uint32_t>(20, uint32_t(rate * kTrialSeconds / sender.PacketsPerFrame()));
  const uint64_t want = uint64_t(frames) * sender.PacketsPerFrame();
  const uint64_t before = counter.load();
  const CpuMeter cpu;
  const SendReport s = sender.Send(to, 1, frames, rate);
  Settle([&] { return counter.load() - before >= want; });
  const uint64_t got = counter.load() - before;
  if (Verbose())
    std::fprintf(stderr, "  bare: got %llu of %llu, sent %llu\n", (unsigned long long)got, (unsigned long long)want,
                 (unsigned long long)s.packets);
  Trial t;
  t.rate = s.pps;
  t.whole = got >= want;
  t.cpuPerGbit = cpu.Receiver(s.cpuSeconds) / (double(got) * dsize * 8 / 1e9);
  return t;
}

// Plain sockets in the host namespace, one thread receiving batches on each.
class BareReceiver {
 public:
  BareReceiver(StreamSender& sender, uint32_t dsize, int sockets, const std::vector<int>& cpus)
      : sender_(sender), dsize_(dsize) {
    for (int i = 0; i < sockets; ++i) {
      const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      const sockaddr_in a = Address(NetBench::Address(NetSide::Host, 0), 0);
      bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
      const sockaddr_in c = Address(NetBench::Address(NetSide::Cam, 0), sender.Port());
      connect(fd, reinterpret_cast<const sockaddr*>(&c), sizeof c);
      const int want = kReceiveMiB << 20;
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &want, sizeof want);
      timeval tv{0, 20000};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      fds_.push_back(fd);
      to_.push_back(Address(NetBench::Address(NetSide::Host, 0), PortOf(fd)));
    }
    for (size_t i = 0; i < fds_.size(); ++i) {
      const int cpu = i < cpus.size() ? cpus[i] : -1;
      threads_.emplace_back([this, i, cpu] {
        Dedicate(cpu, 0);
        Loop(fds_[i]);
      });
    }
  }
  ~BareReceiver() {
    quit_ = true;
    for (std::thread& t : threads_) t.join();
    for (int fd : fds_) close(fd);
  }

  const std::vector<sockaddr_in>& To() const { return to_; }

  Trial Run(double rate) { return CountedTrial(sender_, to_, dsize_, got_, rate); }

 private:
  void Loop(int fd) {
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
      const int n = recvmmsg(fd, msgs, kBatch, MSG_WAITFORONE, nullptr);
      if (n > 0) got_.fetch_add(uint64_t(n), std::memory_order_relaxed);
    }
  }

  StreamSender& sender_;
  uint32_t dsize_;
  std::vector<int> fds_;
  std::vector<sockaddr_in> to_;
  std::atomic<uint64_t> got_{0};
  std::atomic<bool> quit_{false};
  std::vector<std::thread> threads_;
};

// A bare AF_XDP socket on the same flow: the library's bypass (queue probe,
// redirect, ring) read in a loop of 64 datagrams by one thread, counting
// datagrams; the stream socket stays open for the probe's first datagrams.
class BareRingReceiver {
 public:
  BareRingReceiver(StreamSender& sender, uint32_t dsize, int ifindex, int cpu) : sender_(sender), dsize_(dsize) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_in a = Address(NetBench::Address(NetSide::Host, 0), 0);
    bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    const sockaddr_in c = Address(NetBench::Address(NetSide::Cam, 0), sender.Port());
    connect(fd_, reinterpret_cast<const sockaddr*>(&c), sizeof c);
    to_.push_back(Address(NetBench::Address(NetSide::Host, 0), PortOf(fd_)));
    GigeAdapterInfo adapter;
    adapter.ifindex = ifindex;
    adapter.name = NetBench::Interface(NetSide::Host, 0);
    adapter.xdp = 4;
    const GigeEndpoint camera{{10, 77, 0, 2}, sender.Port()};
    const GigeEndpoint local{{10, 77, 0, 1}, PortOf(fd_)};
    bypass_ = gigeos::OpenStreamBypass(adapter, camera, std::span<const GigeEndpoint>(&local, 1), 16 + dsize, 4096);
    if (!bypass_) return;
    thread_ = std::thread([this, cpu] {
      Dedicate(cpu, 0);
      Loop();
    });
  }
  ~BareRingReceiver() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    bypass_.reset();
    close(fd_);
  }
  bool ok() const { return bypass_ != nullptr; }
  bool engaged() const { return engaged_.load(); }
  const std::vector<sockaddr_in>& To() const { return to_; }

  Trial Run(double rate) { return CountedTrial(sender_, to_, dsize_, got_, rate); }

 private:
  void Loop() {
    std::vector<uint8_t> buffers(size_t(kBatch) * 9000);
    gigeos::RecvSlot slots[kBatch];
    while (!quit_) {
      for (uint32_t i = 0; i < kBatch; ++i) slots[i] = gigeos::RecvSlot{buffers.data() + size_t(i) * 9000, 9000};
      int error = 0, n = 0;
      if (bypass_->Step()) {
        engaged_ = true;
        n = bypass_->Receive(std::span<gigeos::RecvSlot>(slots, kBatch), error);
      }
      if (n == 0) n = gigeos::ReceiveStream(fd_, std::span<gigeos::RecvSlot>(slots, kBatch), error);
      if (n > 0) {
        got_.fetch_add(uint64_t(n), std::memory_order_relaxed);
      } else {
        uint8_t ready[2] = {0, 0};
        const GigeSocket w[2] = {fd_, bypass_->Waitable()};
        gigeos::WaitReadable(w, ready, 5);
      }
    }
  }

  StreamSender& sender_;
  uint32_t dsize_;
  int fd_ = -1;
  std::vector<sockaddr_in> to_;
  std::unique_ptr<gigeos::StreamBypass> bypass_;
  std::atomic<uint64_t> got_{0};
  std::atomic<bool> quit_{false}, engaged_{false};
  std::thread thread_;
};

// The highest rate of `run` with nothing lost: doubling from `start` until
// a trial fails, then halving the interval. The trial of that rate.
template <typename Run>
Trial Highest(Run&& runTrial, double start, double ceiling) {
  Trial best;
  auto run = [&](double r) {
    const Trial t = runTrial(r);
    if (Verbose()) std::fprintf(stderr, "  trial %.0f pps: sent %.0f pps, %s\n", r, t.rate, t.whole ? "whole" : "lost");
    return t;
  };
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
    // A failure may be a passing hiccup of a shared machine: asked once more.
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

// A count from the environment, or `fallback`.
int EnvCount(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && std::atoi(v) >= 0 ? std::atoi(v) : fallback;
}

// Receive packet steering on the host end of the veth: the kernel's
// receive work of the stream (up to the socket queues) runs on `cpus`
// instead of on the sending lanes, which then send alone.
bool SteerReceive(const NetBench& net, const std::vector<int>& cpus) {
  uint64_t mask = 0;
  for (int c : cpus) mask |= uint64_t{1} << c;
  char hex[32];
  std::snprintf(hex, sizeof hex, "%llx", (unsigned long long)mask);
  const std::string script =
      std::string("for q in /sys/class/net/h0/queues/rx-*; do echo ") + hex + " > $q/rps_cpus || exit 1; done";
  return RunProgram({"ip", "netns", "exec", net.HostNs(), "sh", "-c", script}) == 0;
}

void BM_GigeStreamReceive(benchmark::State& state) {
  const int mtu = int(state.range(0));
  const int sockets = int(state.range(1));
  const uint32_t dsize = mtu >= 9000 ? 8000 : 1408;
  const double load = LoadAverage();
  if (const std::string why = NetBenchUnavailable(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::vector<int> cpus = AllowedCpus();
  if (cpus.size() < size_t(sockets) + 1) {
    state.SkipWithError("too few CPUs for the receive threads and a sender");
    return;
  }
  // CPUs: one per receive thread, then the steering CPUs (BCAM_BENCH_STEER,
  // default 1 for one socket and 2 for four; 0: none), then the lanes.
  const int steer = std::min<int>(EnvCount("BCAM_BENCH_STEER", sockets == 4 ? 2 : 1), int(cpus.size()) - sockets - 1);
  const std::vector<int> receiveCpus(cpus.begin(), cpus.begin() + sockets);
  const std::vector<int> steerCpus(cpus.begin() + sockets, cpus.begin() + sockets + std::max(steer, 0));
  const std::vector<int> sendCpus(cpus.begin() + sockets + std::max(steer, 0), cpus.end());
  NetBenchOptions o;
  o.mtu = mtu;
  NetBench net(o);
  if (!net.ok()) {
    state.SkipWithError(net.error().c_str());
    return;
  }
  if (!steerCpus.empty() && !SteerReceive(net, steerCpus)) {
    state.SkipWithError("no receive packet steering on the veth");
    return;
  }
  SenderOptions so;
  so.netns = net.CamNs();
  so.ip = NetBench::Address(NetSide::Cam, 0);
  so.frameBytes = kFrameBytes;
  so.dsize = dsize;
  so.session = kSession;
  so.sockets = sockets;
  so.lanes = std::max(1, EnvCount("BCAM_BENCH_LANES", 1));
  // A four-socket camera sends a frame round its sockets before the next.
  so.window = sockets == 4 ? 1 : 3;
  so.cpus = sendCpus;
  so.segmentation = std::getenv("BCAM_BENCH_SENDMMSG") == nullptr;
  StreamSender sender(so);
  if (!sender.ok()) {
    state.SkipWithError(sender.error().c_str());
    return;
  }
  // Lanes interleave whole frames: the engine keeps them in frame order.
  const uint32_t waitPercent = so.lanes > 1 ? 100 : 1;
  Trial engine, bare, engineAt, bareAt;
  SendReport top;
  for (auto _ : state) {
    ScopedNetns in(net.HostNs());
    if (!RequireTestNamespace().empty() || gigeos::Startup() != 0) {
      state.SkipWithError("not in the test namespace");
      return;
    }
    {
      // The sender unpaced into the bare receiver: its top rate.
      BareReceiver sink(sender, dsize, sockets, receiveCpus);
      top = sender.Send(sink.To(), 1, 200, 0);
    }
    const double start = mtu >= 9000 ? 50000 : 100000;
    EngineReceiver e(sender, dsize, sockets, waitPercent, receiveCpus);
    if (!e.ok()) {
      state.SkipWithError("the engine did not start");
      return;
    }
    engine = Highest([&](double r) { return e.Run(r); }, start, top.pps);
    BareReceiver b(sender, dsize, sockets, receiveCpus);
    bare = Highest([&](double r) { return b.Run(r); }, start, top.pps);
    // The CPU of each at one rate both take.
    const double common = 0.9 * std::min(engine.rate, bare.rate);
    engineAt = e.Run(common);
    bareAt = b.Run(common);
  }
  state.counters["engine_pps"] = engine.rate;
  state.counters["bare_pps"] = bare.rate;
  state.counters["engine_to_bare"] = bare.rate > 0 ? engine.rate / bare.rate : 0;
  state.counters["engine_cpu_s_per_gbit"] = engineAt.cpuPerGbit;
  state.counters["bare_cpu_s_per_gbit"] = bareAt.cpuPerGbit;
  state.counters["cpu_engine_to_bare"] = bareAt.cpuPerGbit > 0 ? engineAt.cpuPerGbit / bareAt.cpuPerGbit : 0;
  state.counters["common_lossless"] = engineAt.whole && bareAt.whole;
  state.counters["sender_top_pps"] = top.pps;
  state.counters["sender_lanes"] = double(so.lanes * sockets);
  state.counters["steering_cpus"] = double(steerCpus.size());
  state.counters["sender_segmented"] = top.segmented;
  state.counters["engine_sender_bound"] = engine.senderBound;
  state.counters["bare_sender_bound"] = bare.senderBound;
  state.counters["load_1min"] = load;
  std::fprintf(stderr,
               "mtu %d, %d socket(s), load %.2f: engine %.0f pps, bare %.0f pps (%.2f); CPU s/Gbit engine %.4f, "
               "bare %.4f (%.2fx); sender %.0f pps top (%d lanes, %s, %zu steering CPUs)\n",
               mtu, sockets, load, engine.rate, bare.rate, bare.rate > 0 ? engine.rate / bare.rate : 0,
               engineAt.cpuPerGbit, bareAt.cpuPerGbit,
               bareAt.cpuPerGbit > 0 ? engineAt.cpuPerGbit / bareAt.cpuPerGbit : 0, top.pps, so.lanes * sockets,
               top.segmented ? "segmented" : "sendmmsg", steerCpus.size());
}
// The AF_XDP path beside the recvmmsg engine, one socket at MTU 1500 (no
// receive steering: the redirect runs before it): the one-socket engine
// with AF_XDP off, the same engine taking its stream through the ring, and
// a bare AF_XDP socket on the same flow, each at its highest rate without
// loss. Goal: the ring engine at least 1.5x the recvmmsg engine, or where
// the bare ring tops below that, at least 0.9x the bare ring.
void BM_GigeXdpReceive(benchmark::State& state) {
  constexpr uint32_t dsize = 1408;
  const double load = LoadAverage();
  if (const std::string why = NetBenchUnavailable(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::vector<int> cpus = AllowedCpus();
  if (cpus.size() < 2) {
    state.SkipWithError("too few CPUs for the receive thread and a sender");
    return;
  }
  const std::vector<int> receiveCpus(cpus.begin(), cpus.begin() + 1);
  NetBench net(NetBenchOptions{});
  if (!net.ok()) {
    state.SkipWithError(net.error().c_str());
    return;
  }
  SenderOptions so;
  so.netns = net.CamNs();
  so.ip = NetBench::Address(NetSide::Cam, 0);
  so.frameBytes = kFrameBytes;
  so.dsize = dsize;
  so.session = kSession;
  so.sockets = 1;
  so.lanes = std::max(1, EnvCount("BCAM_BENCH_LANES", 1));
  so.window = 3;
  so.cpus = std::vector<int>(cpus.begin() + 1, cpus.end());
  so.segmentation = std::getenv("BCAM_BENCH_SENDMMSG") == nullptr;
  StreamSender sender(so);
  if (!sender.ok()) {
    state.SkipWithError(sender.error().c_str());
    return;
  }
  const uint32_t waitPercent = so.lanes > 1 ? 100 : 1;
  const int ifindex = net.Ifindex(NetSide::Host, 0);
  Trial sock, ring, bare;
  SendReport top;
  bool engaged = false, bareEngaged = false;
  for (auto _ : state) {
    ScopedNetns in(net.HostNs());
    if (!RequireTestNamespace().empty()) {
      state.SkipWithError("not in the test namespace");
      return;
    }
    {
      BareReceiver sink(sender, dsize, 1, receiveCpus);
      top = sender.Send(sink.To(), 1, 200, 0);
    }
    const double start = 100000;
    Settings().DisableXDP = true;
    gigeos::Startup();
    {
      EngineReceiver e(sender, dsize, 1, waitPercent, receiveCpus);
      if (!e.ok()) {
        state.SkipWithError("the engine did not start");
        return;
      }
      sock = Highest([&](double r) { return e.Run(r); }, start, top.pps);
    }
    Settings().DisableXDP = false;
    gigeos::Startup();
    {
      EngineReceiver e(sender, dsize, 1, waitPercent, receiveCpus, ifindex);
      if (!e.ok()) {
        state.SkipWithError("the engine did not start");
        return;
      }
      e.Run(20000);  // the queue probe sees the first datagrams
      engaged = std::string(get_xdp_attached(ifindex)) != "none";
      ring = Highest([&](double r) { return e.Run(r); }, start, top.pps);
    }
    {
      BareRingReceiver b(sender, dsize, ifindex, receiveCpus[0]);
      if (b.ok()) {
        b.Run(20000);
        bareEngaged = b.engaged();
        bare = Highest([&](double r) { return b.Run(r); }, start, top.pps);
      }
    }
    Settings().DisableXDP = true;
    gigeos::Startup();
  }
  state.counters["recvmmsg_engine_pps"] = sock.rate;
  state.counters["xdp_engine_pps"] = ring.rate;
  state.counters["bare_xdp_pps"] = bare.rate;
  state.counters["xdp_to_recvmmsg"] = sock.rate > 0 ? ring.rate / sock.rate : 0;
  state.counters["xdp_to_bare_xdp"] = bare.rate > 0 ? ring.rate / bare.rate : 0;
  state.counters["xdp_engaged"] = engaged && bareEngaged;
  state.counters["sender_top_pps"] = top.pps;
  state.counters["load_1min"] = load;
  std::fprintf(stderr,
               "AF_XDP, load %.2f: recvmmsg engine %.0f pps (%.4f CPU s/Gbit, %s), AF_XDP engine %.0f pps (%.4f, "
               "%s, engaged %d), bare AF_XDP %.0f pps (%.4f, %s, engaged %d): %.2fx the recvmmsg engine, %.2fx the "
               "bare ring; sender %.0f pps top\n",
               load, sock.rate, sock.cpuPerGbit, sock.senderBound ? "sender-bound" : "limit", ring.rate,
               ring.cpuPerGbit, ring.senderBound ? "sender-bound" : "limit", int(engaged), bare.rate, bare.cpuPerGbit,
               bare.senderBound ? "sender-bound" : "limit", int(bareEngaged), sock.rate > 0 ? ring.rate / sock.rate : 0,
               bare.rate > 0 ? ring.rate / bare.rate : 0, top.pps);
}
BENCHMARK(BM_GigeXdpReceive)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_GigeStreamReceive)
    ->Args({1500, 1})
    ->Args({9000, 1})
    ->Args({1500, 4})
    ->Args({9000, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
