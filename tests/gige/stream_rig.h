// A stream engine against a scripted camera: the engine runs as the
// connection would start it (its setup made by the test), with a real
// front-buffer store, and a test socket plays the camera's stream side:
// it reads the start packet, sends the datagrams a test scripts (data
// packets, reports, anything) to the engine's receive sockets, and reads
// back what the engine sends (acknowledgements and resend requests).
//
// Linux: the engine runs in the host namespace of a NetBench and the
// camera socket in its camera namespace. Windows: both on loopback (Wine),
// which never leaves the machine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "camera/buffers/front_buffers.h"
#include "camera/stream/gige_front_buffers.h"
#include "gige/stream/eng1.h"
#include "gige/stream/eng4.h"
#include "gige/admission/flags.h"
#include "gige/net/net.h"
#include "peers/gige_sim/sim_bytes.h"
#include "port/clock.h"
#include "support/log_capture.h"
#if defined(__linux__)
#include "peers/gige_sim/net_bench.h"
#endif

namespace bcam::test {

// A datagram the engine sent to the camera.
struct CameraMsg {
  uint8_t type = 0;
  uint32_t frame = 0;             // 'A': the acknowledged frame; 'L': the frame asked for
  std::vector<GigeRange> ranges;  // 'L': the ranges in use
  bool multi = false;             // 'L': the eight-range form
};

inline bool SameRanges(const std::vector<GigeRange>& a, const std::vector<GigeRange>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const GigeRange& x, const GigeRange& y) {
           return x.first == y.first && x.last == y.last;
         });
}

inline CameraMsg Ack(uint32_t f) { return CameraMsg{'A', f, {}, false}; }
inline CameraMsg Resend(uint32_t f, uint32_t first, uint32_t last) { return CameraMsg{'L', f, {{first, last}}, false}; }
inline CameraMsg ResendRanges(uint32_t f, std::vector<GigeRange> r) { return CameraMsg{'L', f, std::move(r), true}; }

inline std::string Describe(const CameraMsg& m) {
  std::string s(1, char(m.type));
  s += " " + std::to_string(m.frame);
  for (const GigeRange& r : m.ranges) s += " [" + std::to_string(r.first) + "," + std::to_string(r.last) + "]";
  if (m.multi) s += " multi";
  return s;
}
inline std::string Describe(const std::vector<CameraMsg>& v) {
  std::string s;
  for (const CameraMsg& m : v) s += Describe(m) + "; ";
  return s;
}
inline bool Same(const std::vector<CameraMsg>& a, const std::vector<CameraMsg>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const CameraMsg& x, const CameraMsg& y) {
           return x.type == y.type && x.frame == y.frame && SameRanges(x.ranges, y.ranges) && x.multi == y.multi;
         });
}

// The camera's stream side: one socket at a system-chosen port.
class StreamPeer {
 public:
  explicit StreamPeer(const GigeIpv4& address) : sock_(gigeos::OpenUdp(address, false, "peer")) {
    port_ = gigeos::LocalPort(sock_);
  }
  ~StreamPeer() { gigeos::Close(sock_); }
  bool ok() const { return sock_ != kGigeNoSocket && port_ != 0; }
  uint16_t Port() const { return port_; }

  // Waits for the engine's start packet: its source is receive socket 0,
  // and with `four` the ports of sockets 1 to 3 follow the extra ROIs.
  bool WaitStart(int64_t ms, bool four) {
    const int64_t end = port::NowMs() + ms;
    while (port::NowMs() < end) {
      uint8_t d[1600];
      GigeEndpoint from;
      const int n = Next(d, sizeof d, &from, 10);
      if (n < 18 || d[3] != 'S') continue;
      start_.assign(d, d + n);
      hosts_[0] = hosts_[1] = hosts_[2] = hosts_[3] = from;
      const size_t at = 18 + 8 * size_t(d[17]);
      if (four && size_t(n) >= at + 6)
        for (int i = 0; i < 3; ++i) hosts_[i + 1].port = gigesim::Le16(d + at + 2 * i);
      return true;
    }
    return false;
  }
  const std::vector<uint8_t>& Start() const { return start_; }
  // Where the start packet came from (0), and the ports it named (1 to 3).
  const GigeEndpoint& Host(int socket) const { return hosts_[socket]; }

  void Send(const std::vector<uint8_t>& d, int socket = 0) {
    int err = 0;
    gigeos::SendTo(sock_, d.data(), d.size(), hosts_[socket], err);
  }
  // A camera report: 'A' (frame report) or 'D' (drop report), padded to 30 bytes.
  void Report(uint8_t type, uint32_t frame) {
    std::vector<uint8_t> d(30, 0);
    d[0] = 'X';
    d[1] = 'W';
    d[2] = session;
    d[3] = type;
    gigesim::PutLe32(&d[4], frame);
    Send(d);
  }

  // What came until nothing more came for `quietMs`; start packets are left out.
  std::vector<CameraMsg> Take(int64_t quietMs = 60) {
    std::vector<CameraMsg> out;
    uint8_t d[1600];
    for (int n; (n = Next(d, sizeof d, nullptr, int(quietMs))) >= 0;) {
      if (n < 4 || d[0] != 'X' || d[1] != 'W' || d[3] == 'S') continue;
      CameraMsg m{d[3]};
      if (n >= 8) m.frame = gigesim::Le32(d + 4);
      if (m.type == 'L' && n >= 72) {
        m.multi = true;
        for (int i = 0; i < 8; ++i) {
          const uint32_t a = gigesim::Le32(d + 8 + 8 * i), b = gigesim::Le32(d + 12 + 8 * i);
          if (a != 0xffffffffu || b != 0xffffffffu) m.ranges.push_back({a, b});
        }
      } else if (m.type == 'L' && n >= 16) {
        m.ranges.push_back({gigesim::Le32(d + 8), gigesim::Le32(d + 12)});
      }
      out.push_back(std::move(m));
    }
    return out;
  }

  uint8_t session = 7;

 private:
  // One datagram within `ms` of real time, or -1.
  int Next(uint8_t* d, size_t cap, GigeEndpoint* from, int ms) {
    const int64_t end = port::NowMs() + ms;
    for (;;) {
      const int n = gigeos::Receive(sock_, d, cap, from);
      if (n >= 0) return n;
      const int64_t left = end - port::NowMs();
      if (left <= 0) return -1;
      uint8_t ready = 0;
      const GigeSocket s[1] = {sock_};
      gigeos::WaitReadable(s, std::span<uint8_t>(&ready, 1), int(std::min<int64_t>(left, 20)));
    }
  }

  GigeSocket sock_;
  uint16_t port_ = 0;
  GigeEndpoint hosts_[4];
  std::vector<uint8_t> start_;
};

// The frame geometry and settings of a rig.
struct RigStream {
  uint32_t width = 32;
  uint32_t height = 29;
  uint8_t pixfmt = 0;
  uint32_t extrabytes = 72;
  int dsize = 100;
  int hsize = 16;
  uint64_t flags = MODEL_FLAG_GIGE;
  uint32_t flags2 = 0;
  uint32_t waitPercent = 1;
  uint32_t buffers = 8;
  std::function<GigeRandom(int)> random;
};

struct Delivered {
  uint64_t tag = 0;
  uint32_t length = 0;
  uint32_t trailer = 0;
  std::vector<uint8_t> bytes;
};

class StreamRig : public testing::Test {
 protected:
  void SetUp() override {
#if defined(__linux__)
    if (const std::string why = gigesim::NetBenchUnavailable(); !why.empty()) GTEST_SKIP() << why;
    bench_ = std::make_unique<gigesim::NetBench>();
    ASSERT_TRUE(bench_->ok()) << bench_->error();
    host_ = std::make_unique<gigesim::ScopedNetns>(bench_->HostNs());
    ASSERT_TRUE(host_->ok());
    ASSERT_EQ(gigesim::RequireTestNamespace(), "");
    ASSERT_EQ(gigeos::Startup(), 0);  // binds the batched receive
    hostIp_ = {10, 77, 0, 1};
    camIp_ = {10, 77, 0, 2};
    prefix_ = 24;
    {
      gigesim::ScopedNetns cam(bench_->CamNs());
      ASSERT_TRUE(cam.ok());
      peer_ = std::make_unique<StreamPeer>(camIp_);
    }
#else
    ASSERT_EQ(gigeos::Startup(), 0);
    hostIp_ = camIp_ = {127, 0, 0, 1};
    prefix_ = 8;
    peer_ = std::make_unique<StreamPeer>(camIp_);
#endif
    ASSERT_TRUE(peer_->ok());
  }

  void TearDown() override {
    if (engine_) engine_->Stop();
    engine_.reset();
    store_.fini_frontbuffer();
    peer_.reset();
#if defined(__linux__)
    host_.reset();
    bench_.reset();
#endif
  }

  // The front buffers of `s`, each buffer's memory its allocation.
  void InitStore(const RigStream& s) {
    stream_ = s;
    FrontBufferSizeInput size;
    size.modelFlags = s.flags;
    size.format = s.pixfmt;
    size.width = size.width0 = s.width;
    size.height = size.height0 = s.height;
    store_.frontEndLength = s.buffers;
    ASSERT_EQ(store_.init_frontbuffer(size, 0, false), int(s.buffers));
    store_.prepareFrame = [this](FrontBuffer* b) {
      b->data = b->allocation;
      b->pixelFormat = stream_.pixfmt;
    };
  }
  // The engine's setup for `s` against the rig's camera, events recorded
  // (the frame callables are the caller's).
  GigeStreamSetup SetupOf(const RigStream& s) {
    GigeStreamSetup setup;
    setup.sid = "rig";
    setup.ip = "camera";
    setup.camera = GigeEndpoint{camIp_, peer_->Port()};
    setup.adapter.address = hostIp_;
    setup.adapter.prefix = prefix_;
    setup.adapter.speed = 1000;
    setup.session = peer_->session;
    setup.hsize = s.hsize;
    setup.dsize = s.dsize;
    setup.extrabytes = s.extrabytes;
    setup.flags = s.flags;
    setup.flags2 = s.flags2;
    setup.resWidth = s.width;
    setup.resHeight = s.height;
    setup.raise = [this](uint32_t e) {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(e);
    };
    setup.random = s.random;
    return setup;
  }
  static GigeStartArgs ArgsOf(const RigStream& s) {
    GigeStartArgs args;
    args.width = s.width;
    args.height = s.height;
    args.pixfmt = s.pixfmt;
    args.waitPercent = s.waitPercent;
    args.bufferCount = s.buffers;
    return args;
  }

  // Starts the engine the flags choose (four sockets with bit 48) and waits
  // for its start packet.
  void Start(const RigStream& s) {
    InitStore(s);
    if (HasFatalFailure()) return;
    GigeStreamSetup setup = SetupOf(s);
    setup.frames = GigeFrameCallbacksOf({[this] { return store_.free_count(); },
                                         [this](FrontBuffer* b) { return store_.get_front(b); },
                                         [this](FrontBuffer* b, uint32_t n, bool driver) { Done(b, n, driver); }});
    const GigeStartArgs args = ArgsOf(s);
    const bool four = (s.flags & MODEL_FLAG_GIGE_FOUR_SOCKETS) != 0;
    if (four)
      engine_ = std::make_unique<GEng4>(std::move(setup), args);
    else
      engine_ = std::make_unique<GEng1>(std::move(setup), args);
    ASSERT_GE(engine_->status(), 0);
    ASSERT_TRUE(peer_->WaitStart(3000, four)) << "the engine's start packet";
  }

  // The bytes of frame `f`: image then trailer, every byte from the frame number.
  std::vector<uint8_t> Frame(uint32_t f) const {
    const size_t n =
        size_t(GigeImageBytes(stream_.pixfmt, uint64_t(stream_.width) * stream_.height)) + stream_.extrabytes;
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 31 + f * 7 + (i >> 8));
    return b;
  }
  uint32_t Total() const { return uint32_t((Frame(1).size() + size_t(stream_.dsize) - 1) / size_t(stream_.dsize)); }
  // Data datagram `pno` of frame `f` announcing `total` packets (0: the
  // frame's own count), its piece of Frame(f).
  std::vector<uint8_t> Packet(uint32_t f, uint32_t pno, uint32_t total = 0) const {
    const std::vector<uint8_t> frame = Frame(f);
    const size_t from = size_t(pno) * size_t(stream_.dsize);
    const size_t n = from < frame.size() ? std::min(size_t(stream_.dsize), frame.size() - from) : 0;
    const size_t lead = stream_.hsize == 18 ? 2 : 0;
    std::vector<uint8_t> d(lead + 16 + n, 0);
    uint8_t* h = d.data() + lead;
    h[0] = 'X';
    h[1] = 'W';
    h[2] = peer_->session;
    h[3] = 'I';
    gigesim::PutLe32(h + 4, f);
    gigesim::PutLe32(h + 8, pno);
    gigesim::PutLe32(h + 12, total != 0 ? total : Total());
    std::copy_n(frame.begin() + ptrdiff_t(from), n, d.begin() + ptrdiff_t(lead + 16));
    return d;
  }
  void SendPackets(uint32_t f, std::initializer_list<uint32_t> pnos) {
    for (uint32_t p : pnos) Send(Packet(f, p));
  }
  void SendRun(uint32_t f, uint32_t from, uint32_t to) {  // packets from..to-1
    for (uint32_t p = from; p < to; ++p) Send(Packet(f, p));
  }
  void Send(const std::vector<uint8_t>& d) {
    peer_->Send(d);
    ++sent_;
  }
  void Report(uint8_t type, uint32_t f) {
    peer_->Report(type, f);
    ++sent_;
  }
  // Waits until the engine counted every datagram sent so far.
  void Settle(int64_t ms = 3000) {
    const int64_t end = port::NowMs() + ms;
    while (engine_->Counters().recv < sent_ && port::NowMs() < end) port::SleepMs(1);
    ASSERT_EQ(engine_->Counters().recv, sent_);
  }
  std::vector<CameraMsg> Replies(int64_t quietMs = 60) {
    Settle();
    return peer_->Take(quietMs);
  }

  void Done(FrontBuffer* b, uint32_t n, bool driver) {
    if (onDone) onDone(b, n);
    std::lock_guard<std::mutex> lock(mutex_);
    if (n == 0) {
      ++dropped_;
      store_.return_free(b);
      return;
    }
    delivered_.push_back(Delivered{b->tag, n, b->trailerLength, std::vector<uint8_t>(b->data, b->data + n)});
    if (holdFrames)
      held_.push_back(b);
    else
      store_.return_free(b);
  }
  std::vector<Delivered> DeliveredFrames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return delivered_;
  }
  int Dropped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
  }
  std::vector<uint32_t> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  // Gives the held frames back and tells the engine.
  void ReleaseHeld() {
    std::vector<FrontBuffer*> held;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held.swap(held_);
    }
    for (FrontBuffer* b : held) store_.return_free(b);
    engine_->HandBack(held.data(), uint32_t(held.size()));
  }

  RigStream stream_;
  FrontBufferImpl store_;
  std::unique_ptr<StreamPeer> peer_;
  std::unique_ptr<GSock> engine_;
  std::function<void(FrontBuffer*, uint32_t)> onDone;
  std::atomic<bool> holdFrames{false};
  uint64_t sent_ = 0;
  GigeIpv4 hostIp_{}, camIp_{};
  int prefix_ = 0;

 private:
  std::mutex mutex_;
  std::vector<Delivered> delivered_;
  std::vector<FrontBuffer*> held_;
  std::vector<uint32_t> events_;
  int dropped_ = 0;
#if defined(__linux__)
  std::unique_ptr<gigesim::NetBench> bench_;
  std::unique_ptr<gigesim::ScopedNetns> host_;
#endif
};

}  // namespace bcam::test
