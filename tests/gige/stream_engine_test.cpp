// The socket stream engines against a scripted camera (stream_rig.h): the
// baskets, the resend requests the engine sends for each script, pacing,
// reports, the receive errors, the gate and the engine options.
#include <algorithm>
#include <future>
#include <random>
#include <set>

#include "foundation/config/dll_cfg.h"
#include "stream_rig.h"

namespace bcam {
namespace {

using test::Ack;
using test::CameraMsg;
using test::Describe;
using test::Resend;
using test::ResendRanges;
using test::RigStream;
using test::Same;
using test::StreamRig;

// Frames of one packet (64 image bytes and a 64-byte trailer).
RigStream OnePacketFrames() {
  RigStream s;
  s.width = 8;
  s.height = 8;
  s.extrabytes = 64;
  s.dsize = 1408;
  return s;
}

#define EXPECT_REPLIES(got, ...)                                                                \
  do {                                                                                          \
    const std::vector<CameraMsg> want_ = {__VA_ARGS__};                                         \
    const std::vector<CameraMsg> got_ = (got);                                                  \
    EXPECT_TRUE(Same(got_, want_)) << "got " << Describe(got_) << "\nwant " << Describe(want_); \
  } while (0)

TEST_F(StreamRig, FramesArriveWholeWithTheirTrailerAndGapsAreAskedBehindANewerPacket) {
  Start(RigStream{});  // 1000-byte frames: 928 image bytes, a 72-byte trailer, 10 packets
  ASSERT_EQ(Total(), 10u);
  SendPackets(1, {0, 1, 4});
  EXPECT_REPLIES(Replies(), Resend(1, 2, 3));
  // A packet behind a missing packet 0 asks for nothing (packet 0 is the
  // forward scan's).
  SendPackets(2, {1});
  EXPECT_REPLIES(Replies());
  SendPackets(1, {2, 3, 5, 6, 7, 8, 9});
  EXPECT_REPLIES(Replies(), Ack(1));
  const auto frames = DeliveredFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].tag, 1u);
  EXPECT_EQ(frames[0].bytes, Frame(1));
  EXPECT_EQ(frames[0].trailer, 72u);
  EXPECT_EQ(engine_->Counters().totalframe, 1u);
}

TEST_F(StreamRig, AcknowledgementsFollowTheFreeFrontBuffers) {
  RigStream s = OnePacketFrames();
  s.buffers = 6;
  Start(s);
  for (uint32_t f = 1; f <= 8; ++f) {
    SendPackets(f, {0});
    EXPECT_REPLIES(Replies(), Ack(f));
  }
  // The application falls behind: two buffers it holds, and the frames
  // from here on stay with it.
  FrontBuffer* a = store_.take_free(nullptr);
  FrontBuffer* b = store_.take_free(nullptr);
  holdFrames = true;
  SendPackets(9, {0});     // 3 free buffers: 9 + 3 - 4 = 8, not above 8
  SendPackets(10, {0});    // 2 free: 10 + 2 - 4 = 8
  Send(Packet(11, 0, 2));  // one basket busy, 1 free buffer
  EXPECT_REPLIES(Replies());
  engine_->HandBack(nullptr, 0);  // lastfno 10, ackfno 8, freefb 1, 3 free baskets: 7
  EXPECT_REPLIES(Replies());
  ReleaseHeld();  // 3 free buffers, 3 free baskets: the camera may run to 10
  EXPECT_REPLIES(Replies(), Ack(10));
  store_.return_free(a);
  store_.return_free(b);
}

TEST_F(StreamRig, NothingIsAcknowledgedWhileTheCandidateIsNegative) {
  RigStream s = OnePacketFrames();
  s.buffers = 3;
  Start(s);
  holdFrames = true;
  SendPackets(1, {0});  // 1 + 2 - 4
  SendPackets(2, {0});  // 2 + 1 - 4
  EXPECT_REPLIES(Replies());
  EXPECT_EQ(DeliveredFrames().size(), 2u);
}

TEST_F(StreamRig, AtWaitPercent100FramesNeverSeenAreAskedWhole) {
  RigStream s = OnePacketFrames();
  s.waitPercent = 100;
  s.buffers = 20;  // frame 30 lies within the 24 frames the host can hold ahead of frame 10
  Start(s);
  for (uint32_t f = 1; f <= 10; ++f) SendPackets(f, {0});
  Replies();
  test::LogCapture log;
  Report('A', 12);
  EXPECT_REPLIES(Replies(), Resend(11, 0, 0), Resend(12, 0, 0), Ack(10));
  Report('A', 30);  // at most four frames back
  EXPECT_REPLIES(Replies(), Resend(27, 0, 0), Resend(28, 0, 0), Resend(29, 0, 0), Resend(30, 0, 0), Ack(10));
  bool two = false;
  for (const std::string& l : log.Lines())
    two |= l.find("pct100_lost: fno = [11, 12]") == 0 && l.find("pct100lost = 2") != std::string::npos;
  EXPECT_TRUE(two);
}

TEST_F(StreamRig, ADropReportGivesUpTheFramesUpToIt) {
  Start(RigStream{});
  SendPackets(13, {0});
  SendPackets(14, {0});
  SendPackets(16, {0});
  Replies();
  Report('D', 15);
  EXPECT_REPLIES(Replies(), Ack(14), Ack(15), Ack(15));
  EXPECT_EQ(Dropped(), 2) << "frames 13 and 14 come back empty";
  SendPackets(14, {1});
  Replies();
  const StreamStats st = engine_->Counters();
  EXPECT_EQ(st.drop, 1u);
  EXPECT_EQ(st.beind, 1u);
  EXPECT_EQ(store_.free_count(), int32_t(stream_.buffers) - 1) << "frame 16 still holds one";
}

TEST_F(StreamRig, TheFrameReportsMoveTheStreamOnWithCatchUp) {
  Start(OnePacketFrames());
  SendPackets(1, {0});
  EXPECT_REPLIES(Replies(), Ack(1));
  Report('A', 5);  // frames 2 to 4 never came
  EXPECT_REPLIES(Replies(), Ack(5), Ack(5));
  SendPackets(3, {0});
  Replies();
  EXPECT_EQ(engine_->Counters().beind, 1u);
  EXPECT_EQ(engine_->Counters().ack, 1u);
}

TEST_F(StreamRig, ReportsAndDatagramsThatAreNotData) {
  Start(RigStream{});
  Send(std::vector<uint8_t>{'X', 'W', 7, 'A', 5, 0, 0});  // 7 bytes: refused
  EXPECT_REPLIES(Replies());
  EXPECT_EQ(engine_->Counters().discard, 1u);
  std::vector<uint8_t> header = Packet(1, 0);
  header.resize(16);  // exactly the header: a report of type 'I'
  Send(header);
  Send(Packet(1, 10, 10));               // packet number at its total
  Send(std::vector<uint8_t>(30, 0x55));  // no magic: counted, then acknowledged
  EXPECT_REPLIES(Replies(), Ack(0), Ack(0), Ack(0));
  SendPackets(0, {0});  // frame 0 names no frame
  Replies();
  const StreamStats st = engine_->Counters();
  EXPECT_EQ(st.discard, 2u);
  EXPECT_EQ(st.beind, 1u);
  EXPECT_EQ(st.duplicated, 0u);
  EXPECT_EQ(Dropped(), 0);
  EXPECT_EQ(store_.free_count(), int32_t(stream_.buffers));
}

TEST_F(StreamRig, APacketPastItsFramesTotalIsDiscarded) {
  Start(RigStream{});
  Send(Packet(1, 0, 3));   // the frame's first packet announces 3 packets
  Send(Packet(1, 5, 10));  // another announces 10: not filed
  Send(Packet(1, 5, 10));
  Send(Packet(1, 1, 3));
  Send(Packet(1, 1, 3));  // a duplicate
  Send(Packet(1, 2, 3));
  Replies();
  EXPECT_EQ(engine_->Counters().discard, 2u);
  EXPECT_EQ(engine_->Counters().duplicated, 1u);
  // 300 bytes where 928 image bytes are due: the length check refuses it.
  EXPECT_EQ(Dropped(), 1);
  EXPECT_TRUE(DeliveredFrames().empty());
  EXPECT_EQ(engine_->Counters().totalframe, 1u);
}

TEST_F(StreamRig, BasketOverflowDiscardsOrGivesUpTheOldestFrames) {
  Start(RigStream{});
  for (uint32_t f : {4u, 5u, 6u, 7u}) SendPackets(f, {0});
  SendPackets(3, {0});
  Replies();
  EXPECT_EQ(engine_->Counters().discard, 1u) << "frame 3 finds no basket and drops none";
  EXPECT_EQ(Dropped(), 0);
  SendPackets(9, {0});  // frames up to 5 make room
  Replies();
  EXPECT_EQ(Dropped(), 2);
  SendRun(9, 1, 10);
  Replies();
  const auto frames = DeliveredFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].bytes, Frame(9));
}

TEST_F(StreamRig, NoFrontBufferCountsAnOverflow) {
  RigStream s = OnePacketFrames();
  s.buffers = 2;
  Start(s);
  FrontBuffer* a = store_.take_free(nullptr);
  FrontBuffer* b = store_.take_free(nullptr);
  SendPackets(1, {0});
  Replies();
  EXPECT_EQ(engine_->Counters().overflow, 1u);
  store_.return_free(a);
  store_.return_free(b);
  SendPackets(1, {0});
  Replies();
  EXPECT_EQ(DeliveredFrames().size(), 1u);
}

struct WaitCase {
  uint32_t olderPackets;
  bool newerWaits;
};

class StreamRigWait : public StreamRig, public testing::WithParamInterface<WaitCase> {};

TEST_P(StreamRigWait, ACompleteFrameWaitsForAnOlderOneMissingLessThanTheWaitPercent) {
  RigStream s;
  s.dsize = 10;  // 100 packets a frame
  s.waitPercent = 10;
  Start(s);
  ASSERT_EQ(Total(), 100u);
  SendRun(1, 0, GetParam().olderPackets);
  SendRun(2, 0, 100);
  Replies();
  const auto frames = DeliveredFrames();
  if (GetParam().newerWaits) {
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(Dropped(), 0);
  } else {
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].tag, 2u);
    EXPECT_EQ(frames[0].bytes, Frame(2));
    EXPECT_EQ(Dropped(), 1) << "frame 1 is given up behind it";
  }
}

INSTANTIATE_TEST_SUITE_P(Share, StreamRigWait, testing::Values(WaitCase{95, true}, WaitCase{89, false}));

class StreamRigForward : public StreamRig, public testing::WithParamInterface<bool> {};

TEST_P(StreamRigForward, AFrameReportAsksForTheEndAndScansStaleFrames) {
  RigStream s;
  if (GetParam()) s.flags2 = GIGE_FLAG2_MULTI_RANGE;
  Start(s);
  engine_->Progress(0);  // the connection's first poll: lost packets are counted from here
  SendPackets(1, {0, 1, 2, 5, 6, 8});
  EXPECT_REPLIES(Replies(), Resend(1, 3, 4), Resend(1, 7, 7));
  port::SleepMs(10);  // the frame's progress stamp grows older than the window
  Report('A', 1);
  if (GetParam())
    EXPECT_REPLIES(Replies(), Resend(1, 9, 9), ResendRanges(1, {{3, 4}, {7, 7}, {9, 9}}), Ack(0));
  else
    EXPECT_REPLIES(Replies(), Resend(1, 9, 9), Resend(1, 3, 4), Resend(1, 7, 7), Resend(1, 9, 9), Ack(0));
  const StreamStats st = engine_->Counters();
  EXPECT_EQ(st.backwardlost, 4u);
  EXPECT_EQ(st.forwardlost, 4u);
  EXPECT_EQ(st.ack, 1u);
  SendPackets(1, {3, 4, 7, 9});
  Replies();
  const auto frames = DeliveredFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].bytes, Frame(1));
}

INSTANTIATE_TEST_SUITE_P(Ranges, StreamRigForward, testing::Bool());

TEST_F(StreamRig, FourSocketsAskForMissingBlocksOfTheSameSocket) {
  RigStream s;
  s.flags = MODEL_FLAG_GIGE | MODEL_FLAG_GIGE_FOUR_SOCKETS;
  s.width = 128;
  s.height = 74;
  s.extrabytes = 128;
  s.dsize = 16;  // 600 packets a frame, a report fits a packet buffer
  Start(s);
  ASSERT_EQ(Total(), 600u);
  EXPECT_EQ(engine_->StartPacket().length, 24u) << "the ports of sockets 1 to 3 follow";
  SendRun(1, 0, 60);
  SendPackets(1, {256});
  EXPECT_REPLIES(Replies(), ResendRanges(1, {{60, 63}}));
  SendRun(2, 0, 60);
  SendPackets(2, {512});
  EXPECT_REPLIES(Replies(), ResendRanges(2, {{256, 319}, {60, 63}}));
  SendRun(3, 0, 64);
  SendPackets(3, {512});
  EXPECT_REPLIES(Replies(), ResendRanges(3, {{256, 319}}));
  // Packets of a block start below 256 have no predecessor on their socket.
  SendPackets(4, {0, 128});
  EXPECT_REPLIES(Replies());
}

// Payloads go straight to their places in the frame where packets come as
// expected; out of order, interleaved with another frame's, duplicated or
// beside reports, the frames still come out whole.
class StreamRigPlacement : public StreamRig, public testing::WithParamInterface<bool> {};

TEST_P(StreamRigPlacement, FramesComeOutWholeWhereverThePayloadsLanded) {
  RigStream s;
  if (GetParam()) s.flags |= MODEL_FLAG_GIGE_FOUR_SOCKETS;
  s.width = 128;
  s.height = 74;
  s.extrabytes = 128;
  s.dsize = 16;  // 600 packets a frame, a report fits a packet buffer
  Start(s);
  ASSERT_EQ(Total(), 600u);
  SendRun(1, 0, 100);  // in order: the places of the packets after them are expected
  Replies();
  ASSERT_TRUE(engine_->InterruptGrab(true));
  std::vector<uint32_t> shuffled;
  for (uint32_t p = 100; p < 300; ++p)
    if (p != 150) shuffled.push_back(p);
  std::mt19937 rng(7);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  for (size_t i = 0; i < 200; ++i) {
    if (i < shuffled.size()) Send(Packet(1, shuffled[i]));
    Send(Packet(2, uint32_t(i)));
    if (i == 40) Send(Packet(1, 5));  // a duplicate
    if (i == 80) Report('A', 1);
  }
  ASSERT_TRUE(engine_->InterruptGrab(false));
  Replies();
  SendRun(1, 300, 600);
  Send(Packet(1, 150));
  SendRun(2, 200, 600);
  Replies();
  const auto frames = DeliveredFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].tag, 1u);
  EXPECT_EQ(frames[0].bytes, Frame(1));
  EXPECT_EQ(frames[1].tag, 2u);
  EXPECT_EQ(frames[1].bytes, Frame(2));
  EXPECT_GE(engine_->Counters().duplicated, 1u);
  if (gigeos::StreamSplitsDatagrams()) {
    EXPECT_GT(engine_->Landed(), 0u) << "in-order packets land in the frame";
    if (gigeos::StreamBatchLimit() > 1) EXPECT_GT(engine_->Moved(), 0u) << "others are moved out of the way";
  }
}

INSTANTIATE_TEST_SUITE_P(Sockets, StreamRigPlacement, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "Four" : "One");
});

TEST_F(StreamRig, AFlushGivesUpTheFramesAndAcknowledgesNothing) {
  Start(RigStream{});
  SendPackets(1, {0, 1, 2});
  Replies();
  engine_->Option(GIGE_ENGINE_FLUSH, 1);
  EXPECT_REPLIES(peer_->Take(), Ack(0));
  EXPECT_EQ(Dropped(), 1);
  SendRun(2, 0, 10);
  EXPECT_REPLIES(Replies(), Ack(2));
  EXPECT_EQ(DeliveredFrames().size(), 1u);
}

TEST_F(StreamRig, WhilePausedDataIsDiscarded) {
  Start(OnePacketFrames());
  SendPackets(1, {0});
  Replies();
  engine_->Option(GIGE_ENGINE_PAUSE, 1);
  SendPackets(2, {0});
  Settle();
  engine_->Option(GIGE_ENGINE_PAUSE, 0);
  peer_->Take();
  EXPECT_EQ(engine_->Counters().discard, 1u);
  SendPackets(3, {0});
  Replies();
  EXPECT_EQ(DeliveredFrames().size(), 2u);
}

TEST_F(StreamRig, HoldAndResumeTheReceiveThread) {
  Start(OnePacketFrames());
  ASSERT_TRUE(engine_->InterruptGrab(true));
  SendPackets(1, {0});
  port::SleepMs(50);
  EXPECT_EQ(engine_->Counters().recv, 0u) << "the thread is parked";
  ASSERT_TRUE(engine_->InterruptGrab(false));
  Replies();
  EXPECT_EQ(DeliveredFrames().size(), 1u);
}

TEST_F(StreamRig, InterruptGrabOnTheReceiveThreadIsRefused) {
  std::atomic<int> answer{-1};
  onDone = [&](FrontBuffer*, uint32_t n) {
    if (n != 0) answer = engine_->InterruptGrab(true) ? 1 : 0;
  };
  Start(OnePacketFrames());
  SendPackets(1, {0});
  Replies();
  EXPECT_EQ(answer.load(), 0);
}

TEST_F(StreamRig, BatchesTakeManyDatagramsInOneCall) {
  Start(OnePacketFrames());
  if (gigeos::StreamBatchLimit() < 2) GTEST_SKIP() << "no batched receive on this system";
  ASSERT_TRUE(engine_->InterruptGrab(true));
  const uint64_t before = engine_->ReceiveCalls();
  for (uint32_t f = 1; f <= 100; ++f) SendPackets(0, {0});  // frame 0: counted, not filed
  ASSERT_TRUE(engine_->InterruptGrab(false));
  Replies();
  EXPECT_LT(engine_->ReceiveCalls() - before, 50u);
}

TEST_F(StreamRig, TheSimulatedLossDrawsFromItsSourceOnlyWhenOn) {
  std::atomic<uint32_t> draws{0};
  RigStream s = OnePacketFrames();
  s.random = [&draws](int) { return GigeRandom([&draws] { return (draws++ % 2) == 0 ? 0u : 0xffffu; }); };
  Start(s);
  for (uint32_t f = 1; f <= 3; ++f) SendPackets(f, {0});
  Replies();
  EXPECT_EQ(draws.load(), 0u);
  engine_->Option(GIGE_ENGINE_LOST, 70000);  // 70000 & 0xffff
  int lost = 0;
  EXPECT_EQ(engine_->Query("gvsplost", sizeof lost, &lost), 0);
  EXPECT_EQ(lost, 4464);
  EXPECT_EQ(engine_->Query("drelkdrv", sizeof lost, &lost), BRISOMATCAM_E_NOTIMPL);
  engine_->Option(GIGE_ENGINE_LOST, 5000);  // half: the draws alternate 0 (lost) and 0xffff
  for (uint32_t f = 4; f <= 9; ++f) SendPackets(f, {0});
  Replies();
  EXPECT_EQ(draws.load(), 6u);
  std::set<uint64_t> tags;
  for (const auto& d : DeliveredFrames()) tags.insert(d.tag);
  EXPECT_EQ(tags, (std::set<uint64_t>{1, 2, 3, 5, 7, 9}));
  EXPECT_EQ(engine_->Counters().discard, 3u);
}

// The packet check of the settings: packets compared with the frame's
// packet 0, every difference logged, the frame still delivered.
// A setting of the engines changed for one test (the receive thread reads
// it when it starts; the test stops the engine before the setting goes
// back).
template <typename T>
class ScopedSetting {
 public:
  ScopedSetting(T& setting, T value) : setting_(setting), saved_(setting) { setting_ = value; }
  ~ScopedSetting() { setting_ = saved_; }

 private:
  T& setting_;
  T saved_;
};

TEST_F(StreamRig, ThePacketCheckLogsPacketsUnlikeTheFirst) {
  test::LogCapture log;
  const ScopedSetting<bool> check(Settings().GvspCheckPacket, true);
  Start(RigStream{});  // 10 packets, each with bytes of its own
  SendRun(1, 0, 10);
  EXPECT_REPLIES(Replies(), Ack(1));
  ASSERT_EQ(DeliveredFrames().size(), 1u);
  EXPECT_EQ(DeliveredFrames()[0].bytes, Frame(1));
  int compared = 0;
  for (const std::string& l : log.Lines()) compared += l.rfind("check_packet: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(compared, 9) << "packets 1 to 9 differ from packet 0";
  engine_->Stop();  // its thread is gone before the setting goes back
}

// The simulated blockage discards whatever comes while it lasts: here 50002
// ms drawn at the first datagram (bit 1 of the draw says it starts at once).
TEST_F(StreamRig, TheSimulatedBlockageDiscardsWhatComes) {
  RigStream s = OnePacketFrames();
  s.random = [](int index) { return GigeRandom([index] { return index == 4 ? 50002u : 0xffffu; }); };
  const ScopedSetting<uint16_t> block(Settings().GvspBlock, 60000);
  Start(s);
  for (uint32_t f = 1; f <= 3; ++f) SendPackets(f, {0});
  EXPECT_REPLIES(Replies());
  EXPECT_EQ(engine_->Counters().discard, 3u);
  EXPECT_TRUE(DeliveredFrames().empty());
  engine_->Stop();  // its thread is gone before the setting goes back
}

struct OversizeCase {
  int dsize;
  int good;   // datagrams received first
  int quiet;  // oversized datagrams that change nothing
  uint32_t event;
};

class StreamRigOversize : public StreamRig, public testing::WithParamInterface<OversizeCase> {};

TEST_P(StreamRigOversize, OversizedDatagramsRaiseTheFatalErrorByTheirShare) {
  const OversizeCase& c = GetParam();
  RigStream s = OnePacketFrames();
  s.dsize = c.dsize;
  Start(s);
  for (int i = 0; i < c.good; ++i) SendPackets(0, {0});
  const std::vector<uint8_t> big(size_t(c.dsize) + 16 + 100, 0x5a);
  for (int i = 0; i < c.quiet; ++i) peer_->Send(big);
  SendPackets(0, {0});  // the engine has read everything before it
  Replies();
  EXPECT_TRUE(Events().empty());
  peer_->Send(big);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 300 && Events().empty(); ++i) port::SleepMs(10);
    return !Events().empty();
  }());
  EXPECT_EQ(Events(), std::vector<uint32_t>{c.event});
  // The receive loop has ended; a settings change still gets through.
  auto held = std::async(std::launch::async, [this] { return engine_->InterruptGrab(true); });
  ASSERT_EQ(held.wait_for(std::chrono::seconds(3)), std::future_status::ready);
  EXPECT_TRUE(held.get());
  EXPECT_TRUE(engine_->InterruptGrab(false));
}

// 150 good ones, then: the 1st is logged, the 16th to 18th are at most 10 %
// (16 x 100 / 166 = 9), the 19th is 11 %. Packets of at most 1408 bytes
// take no jumbo frames: the first oversized one is fatal.
INSTANTIATE_TEST_SUITE_P(Share, StreamRigOversize,
                         testing::Values(OversizeCase{8000, 150, 18, 0x80000002u},
                                         OversizeCase{1400, 10, 0, 0x80000001u}));

}  // namespace
}  // namespace bcam
