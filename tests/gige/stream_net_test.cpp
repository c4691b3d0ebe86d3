// Streams of the simulated GigE camera through the manager, the control
// connection and the socket engines, on the test network: frames arrive
// bit-exact at MTU 1500 and 9000 over one socket and four; the camera's
// scripted faults give the resend requests and statistics they must; hold
// and resume; oversized datagrams end the stream with their fatal event;
// random loss is recovered.
#if defined(__linux__)
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "camera/buffers/front_buffers.h"
#include "camera/stream/gige_front_buffers.h"
#include "foundation/config/dll_cfg.h"
#include "gige/admission/flags.h"
#include "peers/gige_sim/sim_frames.h"
#include "stream_net_fixture.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::GigeManagerNet;
using test::GigeStreamNet;
using test::kStreamMs;
using test::WaitUntil;

struct Link {
  int mtu;
  bool four;
};

class GigeStreamLink : public GigeStreamNet, public testing::WithParamInterface<Link> {};

TEST_P(GigeStreamLink, FramesArriveBitExactWithTheirTrailer) {
  const Link& link = GetParam();
  Start({link.mtu});
  SimCameraOptions o;
  if (link.four) o.profile.flags |= SimBit(48);
  SimGigeCamera& sim = Camera(o);
  Manager();
  OpenAndStart(sim, 0, 1);
  ASSERT_TRUE(WaitFrames(20)) << Frames();
  const SimStreamSetup setup = sim.Stream();
  const StreamStats st = StopStream();
  EXPECT_TRUE(Bad().empty());
  const std::vector<uint32_t> tags = Tags();
  for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(tags[i], i + 1) << "in order, none missing";
  EXPECT_EQ(st.totalframe, tags.size());
  EXPECT_EQ(st.drop, 0u);
  EXPECT_EQ(st.discard, 0u);
  EXPECT_EQ(st.overflow, 0u);
  if (!link.four) {
    EXPECT_EQ(st.duplicated, 0u);
    EXPECT_EQ(st.backwardlost + st.forwardlost, 0u);
  }
  // Four sockets: the frame report on socket 0 may be read before the last
  // blocks on the other sockets, and the end of the frame is asked again.
  EXPECT_EQ(setup.mtuClass, link.mtu == 9000 ? (link.four ? 3 : 0) : 1);
  if (link.four) {
    std::set<uint16_t> ports(setup.ports.begin(), setup.ports.end());
    EXPECT_EQ(ports.size(), 3u) << "the start packet carries the ports of sockets 1 to 3";
  }
  ASSERT_TRUE(sim.WaitFor(SimEvent::Stop, 2000)) << "the stop packet";
}

INSTANTIATE_TEST_SUITE_P(Mtu, GigeStreamLink,
                         testing::Values(Link{1500, false}, Link{9000, false}, Link{1500, true}, Link{9000, true}),
                         [](const testing::TestParamInfo<Link>& i) {
                           return std::to_string(i.param.mtu) + (i.param.four ? "Four" : "One");
                         });

// One row of the scripted-loss table: faults of the camera (frames of 55
// packets), the engine's wait percent, and what must follow.
struct LossRow {
  const char* name;
  std::vector<SimFault> faults;
  uint32_t waitPercent = 10;
  uint32_t flags2 = 0;
  uint32_t frameIntervalMs = 0;
  uint32_t bufferFrames = 4;
  std::vector<std::array<uint32_t, 3>> resends;  // of frame `frame`: first, last, datagram length
  uint32_t frame = 2;
  std::set<uint32_t> missing;  // frames never delivered
  uint64_t backwardlost = 0, forwardlost = 0;
  uint32_t drop = 0;
  int dropped = 0;
  bool exactLost = true;   // false: requests repeat; compared without repeats
  bool wholeOnly = false;  // only whole-frame requests (asked by several paths)
};

SimFault DropPacket(uint32_t frame, uint32_t packet, SimFault::Do d = SimFault::Do::Drop) {
  SimFault f{SimFault::On::Packet, d};
  f.frame = frame;
  f.packet = packet;
  return f;
}

SimFault DropFrame(uint32_t frame) {
  SimFault f = DropPacket(frame, kAny);
  f.times = kAny;
  return f;
}

std::vector<LossRow> LossRows() {
  std::vector<LossRow> rows;
  LossRow r;
  r = LossRow{"Backward"};
  r.faults = {DropPacket(2, 5)};
  r.resends = {{5, 5, 30}};
  r.backwardlost = 1;
  rows.push_back(r);
  r = LossRow{"BackwardRun"};
  r.faults = {DropPacket(2, 5), DropPacket(2, 6), DropPacket(2, 7)};
  r.resends = {{5, 7, 30}};
  r.backwardlost = 3;
  rows.push_back(r);
  r = LossRow{"EndOfFrame"};
  r.faults = {DropPacket(2, 54)};
  r.resends = {{54, 54, 30}};
  r.backwardlost = 1;
  rows.push_back(r);
  // Packet 0 has nothing before it: the scan of stale frames asks for it
  // when the next frame reports.
  r = LossRow{"Forward"};
  r.faults = {DropPacket(2, 0)};
  r.frameIntervalMs = 20;
  r.resends = {{0, 0, 30}};
  r.forwardlost = 1;
  rows.push_back(r);
  // Two runs never sent: the backward request, then forward requests with
  // both ranges in one datagram, until a frame that finds no basket gives
  // frame 2 up.
  r = LossRow{"MultiRange"};
  r.faults = {DropPacket(2, 0, SimFault::Do::LoseForever), DropPacket(2, 10, SimFault::Do::LoseForever)};
  r.flags2 = GIGE_FLAG2_MULTI_RANGE;
  r.frameIntervalMs = 20;
  r.bufferFrames = 8;
  r.resends = {{10, 10, 30}, {0, 0, 72}, {10, 10, 72}};
  r.missing = {2};
  r.dropped = 1;
  r.exactLost = false;
  rows.push_back(r);
  // A frame of which nothing came: asked whole at wait percent 100, skipped
  // by catch-up below it.
  r = LossRow{"WholeFrame"};
  r.faults = {DropFrame(3)};
  r.waitPercent = 100;
  r.frame = 3;
  r.wholeOnly = true;
  r.exactLost = false;
  rows.push_back(r);
  r = LossRow{"CatchUp"};
  r.faults = {DropFrame(3)};
  r.waitPercent = 1;
  r.frame = 3;
  r.missing = {3};
  rows.push_back(r);
  r = LossRow{"DropReport"};
  r.faults = {SimFault{SimFault::On::Frame, SimFault::Do::DropReport, kAny, 3}};
  r.frame = 3;
  r.missing = {3};
  r.drop = 1;
  rows.push_back(r);
  return rows;
}

class GigeStreamLoss : public GigeStreamNet, public testing::WithParamInterface<LossRow> {};

TEST_P(GigeStreamLoss, TheScriptedFaultGivesItsResendRequests) {
  const LossRow& row = GetParam();
  Start();
  SimCameraOptions o;
  o.profile.flags2 |= row.flags2;
  o.faults = row.faults;
  o.frameIntervalMs = row.frameIntervalMs;
  o.bufferFrames = row.bufferFrames;
  SimGigeCamera& sim = Camera(o);
  Manager();
  OpenAndStart(sim, 1, row.waitPercent);  // 320 x 240: 55 packets of 1408 bytes
  const uint32_t last = 10;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto t = Tags();
        return !t.empty() && t.back() >= last;
      },
      kStreamMs))
      << Frames();
  const int dropped = Dropped();  // before the stop gives up the frames in flight
  const StreamStats st = StopStream();
  EXPECT_TRUE(Bad().empty());
  std::set<uint32_t> missing;
  const std::vector<uint32_t> tags = Tags();
  for (uint32_t f = 1, i = 0; f <= last; ++f) {
    if (i < tags.size() && tags[i] == f)
      ++i;
    else
      missing.insert(f);
  }
  EXPECT_EQ(missing, row.missing);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  auto resends = Resends();
  std::vector<std::array<uint32_t, 3>> got = resends[row.frame];
  if (row.wholeOnly) {
    EXPECT_FALSE(got.empty());
    for (const auto& g : got) EXPECT_TRUE(g[0] == 0 && (g[1] == 0 || g[1] == 54) && g[2] == 30) << g[0] << "-" << g[1];
  } else if (!row.exactLost) {
    // Requests repeat while the packets stay away: the distinct ones.
    std::sort(got.begin(), got.end());
    got.erase(std::unique(got.begin(), got.end()), got.end());
    auto want = row.resends;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  } else {
    // On a slow (sanitized or emulated) build a scan of stale frames may ask
    // again before the resent packets are back, or ask first, before the
    // next packet shows the gap: the requests in order, a repeat of the one
    // before left out; such requests count as forward requests, so a lost
    // packet is counted backward or forward, never in neither.
    got.erase(std::unique(got.begin(), got.end()), got.end());
    EXPECT_EQ(got, row.resends);
    EXPECT_LE(st.backwardlost, row.backwardlost);
    EXPECT_GE(st.backwardlost + st.forwardlost, row.backwardlost + row.forwardlost);
  }
  resends.erase(row.frame);
  EXPECT_TRUE(resends.empty()) << "no other frame was asked again";
  EXPECT_EQ(st.drop, row.drop);
  if (!row.wholeOnly) EXPECT_EQ(st.duplicated, 0u);
  EXPECT_EQ(dropped, row.dropped);
}

INSTANTIATE_TEST_SUITE_P(Table, GigeStreamLoss, testing::ValuesIn(LossRows()),
                         [](const testing::TestParamInfo<LossRow>& i) { return std::string(i.param.name); });

TEST_F(GigeStreamNet, HoldAndResumeThroughTheConnectionsEngine) {
  Start();
  SimGigeCamera& sim = Camera();
  Manager();
  OpenAndStart(sim, 1, 1);
  ASSERT_TRUE(WaitFrames(3));
  ASSERT_TRUE(cam_->Engine()->InterruptGrab(true));
  const size_t held = Frames();
  port::SleepMs(100);
  EXPECT_EQ(Frames(), held) << "nothing is delivered while the thread is parked";
  ASSERT_TRUE(cam_->Engine()->InterruptGrab(false));
  EXPECT_TRUE(WaitFrames(held + 5));
  StopStream();
  EXPECT_TRUE(Bad().empty());
}

struct OversizeRow {
  int mtu;
  uint32_t size;
  uint32_t times;
  uint32_t event;
};

class GigeStreamOversize : public GigeStreamNet, public testing::WithParamInterface<OversizeRow> {};

TEST_P(GigeStreamOversize, OversizedDatagramsEndTheStreamWithTheirFatalEvent) {
  const OversizeRow& row = GetParam();
  Start({row.mtu});
  SimCameraOptions o;
  SimFault f = DropPacket(3, kAny, SimFault::Do::Oversize);
  f.size = row.size;
  f.times = row.times;
  o.faults = {f};
  SimGigeCamera& sim = Camera(o);
  Manager();
  OpenAndStart(sim, 0, 1);
  ASSERT_TRUE(WaitUntil([&] { return !Events().empty(); }, kStreamMs));
  EXPECT_EQ(Events(), std::vector<uint32_t>{row.event});
  EXPECT_TRUE(cam_->Engine()->InterruptGrab(true)) << "a settings change after the fatal error";
  EXPECT_TRUE(cam_->Engine()->InterruptGrab(false));
  StopStream();
  EXPECT_TRUE(Bad().empty());
}

// dsize 8000: oversized datagrams become fatal at a share above 10 %
// (frames of 39 packets, every packet of frame 3 preceded by one); 1408:
// the first one is.
INSTANTIATE_TEST_SUITE_P(Share, GigeStreamOversize,
                         testing::Values(OversizeRow{9000, 8100, kAny, 0x80000002u},
                                         OversizeRow{1500, 1500, 1, 0x80000001u}));

struct RandomLoss {
  int mtu;
  uint32_t per10000;
  uint32_t waitPercent;
  uint32_t frames;
};

class GigeStreamRandomLoss : public GigeStreamNet, public testing::WithParamInterface<RandomLoss> {};

// Frames of a random-loss run: a tenth under ThreadSanitizer, whose build
// runs the stream many times slower.
#if defined(__SANITIZE_THREAD__)
constexpr uint32_t kLossRunShare = 10;
#else
constexpr uint32_t kLossRunShare = 1;
#endif

TEST_P(GigeStreamRandomLoss, ResendsRecoverEveryFrame) {
  RandomLoss p = GetParam();
  p.frames /= kLossRunShare;
  Start({p.mtu});
  SimCameraOptions o;
  o.lossPer10000 = p.per10000;
  o.lossSeed = 12345;
  o.reportIntervalMs = 10;
  SimGigeCamera& sim = Camera(o);
  Manager();
  OpenAndStart(sim, 1, p.waitPercent, 16);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto t = Tags();
        return !t.empty() && t.back() >= p.frames;
      },
      120000))
      << Frames();
  const StreamStats st = StopStream();
  EXPECT_TRUE(Bad().empty());
  std::set<uint32_t> seen;
  for (uint32_t t : Tags()) seen.insert(t);
  uint32_t lost = 0;
  for (uint32_t f = 1; f <= p.frames; ++f) lost += seen.count(f) == 0 ? 1 : 0;
  const double per10k = lost * 10000.0 / p.frames;
  std::printf(
      "[ loss ] mtu %d, loss %.2f %%, wait percent %u: %u of %u frames lost (%.1f per 10^4), "
      "requested again %llu + %llu packets\n",
      p.mtu, p.per10000 / 100.0, p.waitPercent, lost, p.frames, per10k, (unsigned long long)st.backwardlost,
      (unsigned long long)st.forwardlost);
  RecordProperty("lost_per_10000", std::to_string(per10k));
  // At 100 a frame waits for every older one; below, a complete frame
  // waits only for older ones missing at most that share, and the rest are
  // given up (reported, not judged).
  if (p.waitPercent >= 100) EXPECT_EQ(lost, 0u) << "every lost packet can be sent again";
  EXPECT_GT(st.backwardlost + st.forwardlost, 0u);
}

INSTANTIATE_TEST_SUITE_P(Rate, GigeStreamRandomLoss,
                         testing::Values(RandomLoss{9000, 10, 100, 10000}, RandomLoss{9000, 100, 100, 10000},
                                         RandomLoss{1500, 10, 100, 10000}, RandomLoss{1500, 100, 100, 10000},
                                         RandomLoss{1500, 100, 10, 10000}, RandomLoss{1500, 100, 1, 10000}),
                         [](const testing::TestParamInfo<RandomLoss>& i) {
                           return "Mtu" + std::to_string(i.param.mtu) + "Loss" + std::to_string(i.param.per10000) +
                                  "Wait" + std::to_string(i.param.waitPercent);
                         });

}  // namespace
}  // namespace bcam
#endif  // __linux__
