// The packet-driver engine against the stand-in driver: the probe and the
// bind record, the messages of the shared area, frames into the registered
// front buffers, the hand-back queues, options, queries and statistics, and
// a driver that fails or never answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "gige/driver/gdrv.h"
#include "gige/driver/records.h"
#include "peers/gige_sim/stand_in_driver.h"
#include "stream_rig.h"

namespace bcam {
namespace {

using gigesim::StandInDriver;

constexpr GigeMac kAdapterMac = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr GigeMac kCameraMac = {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};

template <class T>
T At(const std::vector<uint8_t>& d, size_t offset) {
  T v{};
  std::memcpy(&v, d.data() + offset, sizeof v);
  return v;
}
uint16_t Be16At(const std::vector<uint8_t>& d, size_t offset) { return uint16_t(d[offset] << 8 | d[offset + 1]); }
bool ZeroAt(const std::vector<uint8_t>& d, size_t offset, size_t n) {
  return std::all_of(d.begin() + ptrdiff_t(offset), d.begin() + ptrdiff_t(offset + n),
                     [](uint8_t b) { return b == 0; });
}
// RFC 1071 over a 20-byte IPv4 header whose checksum field is included.
uint16_t HeaderSum(const uint8_t* h) {
  uint32_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum += uint32_t(h[i] << 8 | h[i + 1]);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return uint16_t(sum);
}

struct DriverFrame {
  FrontBuffer* buffer = nullptr;
  uint32_t frame = 0;
  uint64_t reference = 0;
  std::vector<uint8_t> bytes;
};

class DriverEngine : public test::StreamRig {
 protected:
  void TearDown() override {
    if (drv_) drv_->Stop();
    drv_.reset();
    SetGigeDriverOpener({});
    Settings().GigeBusy = false;
    StreamRig::TearDown();
    stand_.reset();
  }

  // Registers a stand-in with `o` and probes it as the start would.
  std::unique_ptr<GigeDriverDevice> Probe(const StandInDriver::Options& o, const test::RigStream& s,
                                          GigeDriverVersion& version) {
    stand_ = std::make_unique<StandInDriver>(o);
    SetGigeDriverOpener(stand_->Opener());
    Prepare(s);
    return ChkDrv(setup_, version);
  }
  // Probes and builds the engine; its status (the engine is kept when good).
  HRESULT StartDriver(const StandInDriver::Options& o, const test::RigStream& s = {}) {
    GigeDriverVersion version;
    std::unique_ptr<GigeDriverDevice> device = Probe(o, s, version);
    if (!device) return BRISOMATCAM_E_NOTIMPL;
    GigeStartArgs args = ArgsOf(s);
    std::vector<GigeFrameSlot> slots;
    for (uint32_t i = 0; i < s.buffers; ++i) {
      FrontBuffer* b = store_.Record(int(i));
      slots.push_back({b, b->allocation, b->capacity});
    }
    args.buffers = slots;
    drv_ = std::make_unique<GDrv>(setup_, args, std::move(device), version);
    const HRESULT hr = drv_->status();
    if (hr < 0) drv_.reset();
    return hr;
  }

  void Prepare(const test::RigStream& s) {
    InitStore(s);
    for (uint32_t i = 0; i < s.buffers; ++i) store_.Record(int(i))->data = store_.Record(int(i))->allocation;
    setup_ = SetupOf(s);
    setup_.adapter.mac = kAdapterMac;
    setup_.cameraMac = kCameraMac;
    setup_.hsizemode = 1;
    setup_.frames.freeCount = [this] { return store_.free_count(); };
    setup_.frames.acquire = [this](FrontBuffer* want) {
      FrontBuffer* b = store_.get_front(want);
      return b == nullptr ? GigeFrameSlot{} : GigeFrameSlot{b, b->allocation, b->capacity};
    };
    setup_.frames.done = [this](FrontBuffer* b, const GigeFrameEnd& e) { OnFrame(b, e); };
  }

  // As the camera object does: the buffer is taken from the free list (a
  // buffer not free is refused), kept, then freed and handed back.
  void OnFrame(FrontBuffer* b, const GigeFrameEnd& e) {
    ASSERT_TRUE(e.driver);
    if (store_.get_front(b) != b) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++refused_;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      frames_.push_back({b, e.frame, e.reference, std::vector<uint8_t>(b->allocation, b->allocation + e.length)});
      if (holdFrames) {
        held_.push_back(b);
        return;
      }
    }
    store_.return_free(b);
    handBacks_.push_back(drv_->HandBack(&b, 1));
  }

  std::vector<DriverFrame> Frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }
  // Waits (real time) until `n` frames arrived.
  bool AwaitFrames(size_t n, int64_t ms = 5000) {
    const int64_t end = port::NowMs() + ms;
    while (Frames().size() < n && port::NowMs() < end) port::SleepMs(1);
    return Frames().size() >= n;
  }
  // Messages are answered in order: a frame behind them shows the loop
  // has read them all.
  void Drain(uint32_t fno) {
    const size_t before = Frames().size();
    ASSERT_TRUE(stand_->Deliver(fno, Frame(fno)));
    ASSERT_TRUE(AwaitFrames(before + 1));
  }
  std::vector<StandInDriver::Request> Requests(uint32_t code) const {
    std::vector<StandInDriver::Request> out;
    for (const StandInDriver::Request& r : stand_->Journal())
      if (r.code == code) out.push_back(r);
    return out;
  }
  std::vector<StandInDriver::Request> Cycles() const {
    std::vector<StandInDriver::Request> out;
    for (const StandInDriver::Request& r : stand_->Journal())
      if (r.queue >= 0) out.push_back(r);
    return out;
  }
  std::vector<std::pair<uint32_t, int32_t>> Puts() const {
    std::vector<std::pair<uint32_t, int32_t>> out;
    for (const StandInDriver::Request& r : Requests(kDrvPut))
      if (r.in.size() == 8) out.push_back({At<uint32_t>(r.in, 0), At<int32_t>(r.in, 4)});
    return out;
  }

  std::unique_ptr<StandInDriver> stand_;
  std::unique_ptr<GDrv> drv_;
  // The log a test reads; it closes only after the tear-down has stopped the
  // engine, whose thread may still write a line until then.
  std::optional<test::LogCapture> capture_;
  test::LogCapture& CaptureLog() { return capture_.emplace(); }
  GigeStreamSetup setup_;
  std::vector<HRESULT> handBacks_;  // the loop thread's
  std::vector<FrontBuffer*> held_;
  int refused_ = 0;

 private:
  std::mutex mutex_;
  std::vector<DriverFrame> frames_;
};

constexpr uint64_t kFour = MODEL_FLAG_GIGE | MODEL_FLAG_GIGE_FOUR_SOCKETS;

// The bind record, byte for byte, with three front buffers; the start
// packet (asked for by a type-2 message) tells the local ports.
class DriverBindRecord : public DriverEngine, public testing::WithParamInterface<bool> {};

TEST_P(DriverBindRecord, MatchesTheTable) {
  const bool four = GetParam();
  test::RigStream s;
  s.buffers = 3;
  s.waitPercent = 7;
  s.flags = four ? kFour : MODEL_FLAG_GIGE;
  ASSERT_EQ(StartDriver({}, s), 0);
  stand_->PushStartRequest();
  ASSERT_TRUE(peer_->WaitStart(3000, four));

  const std::vector<uint8_t>& all = drv_->BindRecord();
  ASSERT_EQ(all.size(), four ? 400u : 392u);
  size_t at = 0;
  if (four) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Be16At(all, size_t(2 * i)), peer_->Host(i + 1).port) << i;
    EXPECT_EQ(At<uint16_t>(all, 6), 4);
    at = 8;
  }
  const std::vector<uint8_t> r(all.begin() + ptrdiff_t(at), all.end());
  const GigeStreamSizes& z = drv_->Sizes();
  EXPECT_EQ(At<uint32_t>(r, 0), z.maxnum);
  EXPECT_EQ(At<uint32_t>(r, 4), 1u);
  EXPECT_EQ(At<uint32_t>(r, 8), 16u);
  EXPECT_EQ(At<uint32_t>(r, 12), 100u);
  EXPECT_EQ(At<uint32_t>(r, 16), 116u);
  EXPECT_EQ(At<uint32_t>(r, 20), 16u + 100u + 64u);
  EXPECT_EQ(At<uint32_t>(r, 24), 7u);
  EXPECT_EQ(r[28], peer_->session);
  EXPECT_TRUE(ZeroAt(r, 29, 11));
  EXPECT_TRUE(std::equal(kAdapterMac.begin(), kAdapterMac.end(), r.begin() + 40));
  EXPECT_TRUE(std::equal(kCameraMac.begin(), kCameraMac.end(), r.begin() + 46));
  EXPECT_EQ(Be16At(r, 52), 0x0800);
  EXPECT_TRUE(ZeroAt(r, 54, 2));
  EXPECT_TRUE(std::equal(camIp_.begin(), camIp_.end(), r.begin() + 56));
  EXPECT_TRUE(std::equal(hostIp_.begin(), hostIp_.end(), r.begin() + 60));
  EXPECT_EQ(Be16At(r, 64), peer_->Port());
  const uint16_t local = peer_->Host(0).port;
  EXPECT_EQ(Be16At(r, 66), local);

  // The acknowledgement header: Ethernet, IPv4, UDP.
  const uint8_t* t = r.data() + 68;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], 0xff);
  EXPECT_TRUE(std::equal(kAdapterMac.begin(), kAdapterMac.end(), t + 6));
  EXPECT_EQ(t[12] << 8 | t[13], 0x0800);
  const uint8_t* ip = t + 14;
  const uint8_t fixedIp[12] = {0x45, 0, 0, 58, 0, 0, 0, 0, 64, 17};
  EXPECT_TRUE(std::equal(fixedIp, fixedIp + 10, ip));
  EXPECT_EQ(HeaderSum(ip), 0xffff) << "the IPv4 header checksum";
  EXPECT_TRUE(std::equal(hostIp_.begin(), hostIp_.end(), ip + 12));
  for (int i = 16; i < 20; ++i) EXPECT_EQ(ip[i], 0xff);
  const std::vector<uint8_t> udp(t + 34, t + 42);
  EXPECT_EQ(Be16At(udp, 0), local);
  EXPECT_EQ(Be16At(udp, 2), peer_->Port());
  EXPECT_EQ(Be16At(udp, 4), 38);
  EXPECT_EQ(Be16At(udp, 6), 0);

  EXPECT_TRUE(ZeroAt(r, 110, 2));
  EXPECT_EQ(At<uint64_t>(r, 112), 0xE0E0u) << "the event";
  EXPECT_NE(At<uint64_t>(r, 120), 0u) << "the message area";
  EXPECT_EQ(At<uint32_t>(r, 128), uint32_t(z.fsize));
  EXPECT_EQ(At<uint32_t>(r, 132), 3u);
  EXPECT_TRUE(ZeroAt(r, 136, 40));
  for (int i = 0; i < 3; ++i) {
    const size_t b = 176 + 64 * size_t(i);
    EXPECT_EQ(At<uint64_t>(r, b), uint64_t(uintptr_t(store_.Record(i)->allocation))) << i;
    EXPECT_TRUE(ZeroAt(r, b + 8, 8));
    EXPECT_EQ(At<uint64_t>(r, b + 16), uint64_t(uintptr_t(store_.Record(i)))) << i;
    EXPECT_TRUE(ZeroAt(r, b + 24, 40));
  }
  // The stand-in read the same record with its own reader.
  const gigesim::StandInBind bind = stand_->Bind();
  EXPECT_EQ(bind.length, all.size());
  EXPECT_EQ(bind.fourSockets, four);
}

INSTANTIATE_TEST_SUITE_P(Sockets, DriverBindRecord, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Four" : "One"; });

// The probe and the bind, then (when bound) one frame and its hand-back:
// the codes, the slot the driver reads and the queue the version gives.
struct ProbeCase {
  const char* name;
  StandInDriver::Options o;
  bool four;
  bool busySetting;
  HRESULT status;  // E_NOTIMPL: no driver (the socket engines serve)
  std::vector<std::string> lines;
  uint32_t bind = 0, wait = 0;
  int queue = 0;
};

StandInDriver::Options Driver(uint32_t major, uint32_t minor = 0, uint32_t build = 1) {
  StandInDriver::Options o;
  o.major = major;
  o.minor = minor;
  o.build = build;
  return o;
}
template <class F>
StandInDriver::Options With(StandInDriver::Options o, F f) {
  f(o);
  return o;
}

const ProbeCase kProbeCases[] = {
    {"Version2",
     Driver(2, 1, 7),
     false,
     false,
     0,
     {"chkdrv: ver = 2.1.7", "chkdrv: ok", "binddrv: ok"},
     kDrvBindOld,
     kDrvWaitOld,
     0},
    {"Version4FourSockets",
     Driver(4, 2, 0),
     true,
     false,
     BRISOMATCAM_E_NOTIMPL,
     {"chkdrv: ver = 4.2.0", "chkdrv: version too low, 4"}},
    {"Version5FourSockets",
     Driver(5),
     true,
     false,
     0,
     {"chkdrv: ver = 5.0.1", "chkdrv: ok", "binddrv: ok"},
     kDrvBind,
     kDrvWait,
     0},
    {"Version4OneSocket", Driver(4), false, false, 0, {"chkdrv: ok", "binddrv: ok"}, kDrvBindOld, kDrvWaitOld, 0},
    {"VersionReadFails",
     With(Driver(5), [](auto& o) { o.versionFails = true; }),
     false,
     false,
     BRISOMATCAM_E_NOTIMPL,
     {"chkdrv: ver = 0.0.0", "chkdrv: version too low, 0"}},
    {"VersionShort",
     With(Driver(5), [](auto& o) { o.versionBytes = 8; }),
     false,
     false,
     BRISOMATCAM_E_NOTIMPL,
     {"chkdrv: ver = 0.0.0", "chkdrv: version too low, 0"}},
    {"SelectBusyReported",
     With(Driver(5), [](auto& o) { o.selectError = 170; }),
     false,
     true,
     BRISOMATCAM_E_NOTIMPL,
     {"chkdrv: NIC busy"}},
    {"SelectBusyPlain",
     With(Driver(5), [](auto& o) { o.selectError = 170; }),
     false,
     false,
     BRISOMATCAM_E_NOTIMPL,
     {"chkdrv: errno = 170"}},
    {"SelectNotFound",
     With(Driver(5), [](auto& o) { o.selectError = 1168; }),
     false,
     false,
     BRISOMATCAM_E_NOTIMPL,
     {"chkdrv: find mac failed, maybe disabled for this NIC"}},
    {"NotInstalled",
     With(Driver(5), [](auto& o) { o.openError = 2; }),
     false,
     false,
     BRISOMATCAM_E_NOTIMPL,
     {"chkdrv: drelkdrv not found, maybe not installed or enabled"}},
    {"BindNotFound",
     With(Driver(5), [](auto& o) { o.bindError = 1168; }),
     false,
     false,
     HRESULT(0x80070490),
     {"chkdrv: ok", "binddrv: bind failed, maybe disabled for this NIC"}},
    {"BindOther",
     With(Driver(5), [](auto& o) { o.bindError = 31; }),
     false,
     false,
     HRESULT(0x8007001F),
     {"binddrv: bind failed, errno = 31"}},
};

class DriverProbe : public DriverEngine, public testing::WithParamInterface<ProbeCase> {};

TEST_P(DriverProbe, ProbesBindsAndCycles) {
  const ProbeCase& c = GetParam();
  test::LogCapture& log = CaptureLog();
  Settings().GigeBusy = c.busySetting;
  test::RigStream s;
  s.buffers = 4;
  s.flags = c.four ? kFour : MODEL_FLAG_GIGE;
  const HRESULT hr = StartDriver(c.o, s);
  EXPECT_EQ(hr, c.status);
  for (const std::string& l : c.lines) EXPECT_TRUE(log.Has(l)) << l;
  if (hr != 0) {
    if (c.o.openError == 0) EXPECT_TRUE(stand_->Closed()) << "the device is closed again";
    return;
  }
  EXPECT_EQ(Requests(c.bind).size(), 1u);
  ASSERT_TRUE(stand_->Deliver(11, Frame(11)));
  ASSERT_TRUE(AwaitFrames(1));
  const DriverFrame f = Frames()[0];
  EXPECT_EQ(f.frame, 11u);
  EXPECT_EQ(f.bytes, Frame(11));
  EXPECT_EQ(f.reference, stand_->ReferenceOf(0));
  // The hand-back: the wait code was used, and the slot the version names
  // carries the buffer and its reference.
  const int64_t end = port::NowMs() + 3000;
  while (Cycles().empty() && port::NowMs() < end) port::SleepMs(1);
  const std::vector<StandInDriver::Request> cycles = Cycles();
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0].queue, c.queue);
  EXPECT_EQ(cycles[0].buffer, uint64_t(uintptr_t(store_.Record(0))));
  EXPECT_EQ(cycles[0].reference, stand_->ReferenceOf(0));
  EXPECT_FALSE(Requests(c.wait).empty());
  EXPECT_EQ(stand_->Held(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverProbe, testing::ValuesIn(kProbeCases),
                         [](const testing::TestParamInfo<ProbeCase>& i) { return std::string(i.param.name); });

TEST_F(DriverEngine, MessagesOfTheArea) {
  test::LogCapture& log = CaptureLog();
  ASSERT_EQ(StartDriver(Driver(5)), 0);
  stand_->PushStatus(0);
  stand_->PushStatus(0xC00002B6u);
  stand_->PushStatus(0x12345678u);
  stand_->PushType(7);
  Drain(1);
  stand_->PushStartRequest();
  EXPECT_TRUE(peer_->WaitStart(3000, false)) << "a type-2 message sends the start packet";
  EXPECT_EQ(peer_->Start().size(), size_t(drv_->StartPacket().WireLength()));
  Drain(2);
  EXPECT_TRUE(log.Has("loopdrv: fatal, maybe disabled for this NIC"));
  EXPECT_TRUE(log.Has("loopdrv: fatal, status = 0x12345678"));
  EXPECT_TRUE(log.Has("loopdrv: bad type = 7"));
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x80000001u}) << "one fatal event, the frames go on";
  const std::vector<DriverFrame> f = Frames();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].bytes, Frame(2));
}

// A frame message naming a buffer never registered, or a length beyond
// the frame size, is logged and never reaches the camera.
TEST_F(DriverEngine, BadFramesAreNeverTouched) {
  test::LogCapture& log = CaptureLog();
  ASSERT_EQ(StartDriver(Driver(5)), 0);
  FrontBuffer stranger{};
  stand_->ReportRaw(5, 64, uint64_t(uintptr_t(&stranger)), 1);
  stand_->ReportRaw(6, uint32_t(drv_->Sizes().fsize) + 1, uint64_t(uintptr_t(store_.Record(1))), 2);
  stand_->ReportRaw(7, 64, 0, 3);
  Drain(8);
  const std::vector<DriverFrame> f = Frames();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].frame, 8u);
  EXPECT_EQ(log.Count("loopdrv: bad frame, "), 3);
}

// A buffer the driver reports again while the application holds it is
// not free: the camera's acquire refuses it and nothing is handed out twice.
TEST_F(DriverEngine, ABufferReportedTwiceIsHandedOutOnce) {
  ASSERT_EQ(StartDriver(Driver(5)), 0);
  holdFrames = true;
  Drain(1);
  const DriverFrame first = Frames()[0];
  stand_->ReportRaw(2, 100, uint64_t(uintptr_t(first.buffer)), first.reference);
  Drain(3);
  EXPECT_EQ(Frames().size(), 2u);
  EXPECT_EQ(refused_, 1);
}

TEST_F(DriverEngine, OptionsQueriesStatisticsAndAcks) {
  StandInDriver::Options o = Driver(5, 3, 9);
  ASSERT_EQ(StartDriver(o), 0);
  // Sent at bind: forward-lost window and tick (no loss rate set).
  const auto bindPuts = Puts();
  ASSERT_EQ(bindPuts.size(), 2u);
  EXPECT_EQ(bindPuts[0], (std::pair<uint32_t, int32_t>{GIGE_ENGINE_FORWARD_LOST, Settings().GvspForwardLost}));
  EXPECT_EQ(bindPuts[1], (std::pair<uint32_t, int32_t>{GIGE_ENGINE_TICK, drv_->Sizes().tick}));

  drv_->Option(GIGE_ENGINE_WAIT_PERCENT, 30);
  drv_->Option(GIGE_ENGINE_PRIORITY, 1);
  drv_->Option(GIGE_ENGINE_REALTIME, 1);
  drv_->Option(GIGE_ENGINE_FLUSH, 5);
  stand_->PushStatus(0);  // the loop's next round sends the flush
  Drain(1);
  const auto puts = Puts();
  const std::vector<std::pair<uint32_t, int32_t>> want = {
      {GIGE_ENGINE_WAIT_PERCENT, 30}, {GIGE_ENGINE_REALTIME, 1}, {GIGE_ENGINE_FLUSH, 0}};
  const std::vector<std::pair<uint32_t, int32_t>> after(puts.begin() + 2, puts.end());
  EXPECT_EQ(after, want);

  int major = 0;
  EXPECT_EQ(drv_->Query("drelkapi", sizeof major, &major), 0);
  EXPECT_EQ(major, 5);
  BrisomatcamChar text[16] = {};
  EXPECT_EQ(drv_->Query("drelkdrv", sizeof text, text), 0);
  std::string version;
  for (int i = 0; text[i] != 0; ++i) version += char(text[i]);
  EXPECT_EQ(version, "5.3.9");
  EXPECT_EQ(drv_->Query("drelkdrv", 4 * sizeof(BrisomatcamChar), text), BRISOMATCAM_E_MORE_DATA);
  uint8_t timing[32] = {};
  EXPECT_EQ(drv_->Query("drvtime", sizeof timing, timing), 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(timing[i], 0xA0 + i);
  int lost = -1;
  EXPECT_EQ(drv_->Query("gvsplost", sizeof lost, &lost), 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(drv_->Query("other", 4, &lost), BRISOMATCAM_E_NOTIMPL);

  // Statistics from the driver's record, field by field.
  std::array<uint8_t, 64> rec{};
  auto put64 = [&](size_t at, uint64_t v) { std::memcpy(rec.data() + at, &v, 8); };
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(rec.data() + at, &v, 4); };
  put64(0, 1001);
  put64(8, 12);
  put32(16, 40);
  put32(20, 3);
  put32(24, 41);
  put32(28, 2);
  put64(32, 7);
  put64(40, 6);
  put64(48, 13);
  put64(56, 1);
  stand_->SetStats(rec);
  StreamStats want2;
  want2.recv = 1001;
  want2.forwardlost = 12;
  want2.totalframe = 40;
  want2.discard = 3;
  want2.ack = 41;
  want2.drop = 2;
  want2.duplicated = 7;
  want2.beind = 6;
  want2.backwardlost = 13;
  want2.overflow = 1;
  EXPECT_EQ(drv_->Stats(), GigeStatsBytes(want2));
  stand_->SetAckCount(42);
  EXPECT_EQ(drv_->Progress(0), 42u);
  const std::vector<StandInDriver::Request> acks = Requests(kDrvStats);
  ASSERT_FALSE(acks.empty());
  EXPECT_EQ(acks.back().in.size(), 56u);
  EXPECT_EQ(At<uint32_t>(acks.back().in, 24), 1u) << "the ack field preset to 1";
}

// A driver whose timing record is short, and whose statistics fail: the
// query is not served, the last statistics stay, the ack count is 1.
TEST_F(DriverEngine, ShortTimingAndFailingStatistics) {
  test::LogCapture& log = CaptureLog();
  StandInDriver::Options o = Driver(5);
  o.timingBytes = 16;
  ASSERT_EQ(StartDriver(o), 0);
  uint8_t timing[32] = {};
  EXPECT_EQ(drv_->Query("drvtime", sizeof timing, timing), BRISOMATCAM_E_NOTIMPL);
  std::array<uint8_t, 64> rec{};
  rec[0] = 9;
  stand_->SetStats(rec);
  const GigeStreamStats good = drv_->Stats();
  EXPECT_EQ(good[0], 9);
  stand_->SetStatsFail(true);
  EXPECT_EQ(drv_->Stats(), good);
  EXPECT_EQ(drv_->Progress(0), 1u);
  EXPECT_TRUE(log.Has("statdrv: errno = 31"));
}

// Four application threads hand buffers back at once (four queues): each
// buffer reaches the driver exactly once, and every queue is free after.
TEST_F(DriverEngine, FourThreadsHandBackAtOnce) {
  test::RigStream s;
  s.buffers = 32;
  ASSERT_EQ(StartDriver(Driver(5), s), 0);
  holdFrames = true;
  for (uint32_t f = 1; f <= 32; ++f) ASSERT_TRUE(stand_->Deliver(f, Frame(f)));
  ASSERT_TRUE(AwaitFrames(32));
  ASSERT_EQ(held_.size(), 32u);
  for (FrontBuffer* b : held_) store_.return_free(b);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = t; i < 32; i += 4)
        if (drv_->HandBack(&held_[size_t(i)], 1) != 0) ++failures;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  std::vector<uint64_t> back;
  for (const StandInDriver::Request& r : Cycles()) {
    EXPECT_GE(r.queue, 0);
    EXPECT_LE(r.queue, 3);
    back.push_back(r.buffer);
  }
  std::sort(back.begin(), back.end());
  std::vector<uint64_t> all;
  for (FrontBuffer* b : held_) all.push_back(uint64_t(uintptr_t(b)));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(back, all);
  EXPECT_EQ(stand_->DoubleHandBacks(), 0);
  EXPECT_EQ(stand_->Held(), 32u);
  // Every queue is free: one thread alone claims queue 0 each time.
  holdFrames = false;
  const size_t before = Cycles().size();
  ASSERT_TRUE(stand_->Deliver(40, Frame(40)));
  ASSERT_TRUE(AwaitFrames(33));
  const int64_t end = port::NowMs() + 3000;
  while (Cycles().size() == before && port::NowMs() < end) port::SleepMs(1);
  ASSERT_EQ(Cycles().size(), before + 1);
  EXPECT_EQ(Cycles().back().queue, 0);
}

// Hand-back through queue 0 under the mutex for driver major 3.
TEST_F(DriverEngine, OldDriversHandBackThroughQueueZero) {
  test::RigStream s;
  s.buffers = 8;
  ASSERT_EQ(StartDriver(Driver(3), s), 0);
  holdFrames = true;
  for (uint32_t f = 1; f <= 8; ++f) ASSERT_TRUE(stand_->Deliver(f, Frame(f)));
  ASSERT_TRUE(AwaitFrames(8));
  for (FrontBuffer* b : held_) store_.return_free(b);
  std::thread other([&] { EXPECT_EQ(drv_->HandBack(held_.data(), 4), 0); });
  EXPECT_EQ(drv_->HandBack(held_.data() + 4, 4), 0);
  other.join();
  const std::vector<StandInDriver::Request> c = Cycles();
  ASSERT_EQ(c.size(), 8u);
  for (const StandInDriver::Request& r : c) EXPECT_EQ(r.queue, 0);
  EXPECT_EQ(stand_->DoubleHandBacks(), 0);
}

// A driver that fails every wait: logged once, one fatal event, and the
// stop returns.
TEST_F(DriverEngine, FailingWaitsRaiseOnceAndStopReturns) {
  test::LogCapture& log = CaptureLog();
  StandInDriver::Options o = Driver(5);
  o.waitError = 31;
  ASSERT_EQ(StartDriver(o), 0);
  const int64_t end = port::NowMs() + 3000;
  while (Requests(kDrvWait).size() < 5 && port::NowMs() < end) port::SleepMs(1);
  ASSERT_GE(Requests(kDrvWait).size(), 5u);
  drv_->Stop();
  EXPECT_EQ(log.Count("loopdrv: errno = 31"), 1);
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x80000001u});
}

// A driver that never answers the wait: the stop cancels it and returns;
// destroying the engine closes the device, and nothing is handed back
// after the stop.
TEST_F(DriverEngine, StopEndsAWaitInFlight) {
  ASSERT_EQ(StartDriver(Driver(5)), 0);
  const int64_t end = port::NowMs() + 3000;
  while (Requests(kDrvWait).empty() && port::NowMs() < end) port::SleepMs(1);
  drv_->Stop();
  FrontBuffer* b = store_.Record(0);
  EXPECT_EQ(drv_->HandBack(&b, 1), BRISOMATCAM_E_UNEXPECTED);
  drv_.reset();
  EXPECT_TRUE(stand_->Closed());
  EXPECT_FALSE(stand_->Deliver(1, Frame(1))) << "a closed driver holds no buffer to write";
}

}  // namespace
}  // namespace bcam
