// Hostile datagrams from the camera's address against the socket engines
// (stream_rig.h): reports and data packets naming far, wrapped or
// impossible frames, empty and cut datagrams, packets past a frame's end
// and floods of resent packets. Each case streams a few whole frames,
// sends its datagrams, then streams on: the frames after it arrive whole
// and in order, the process spends little CPU time on the datagrams, and
// the counters say what became of them.
#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "stream_rig.h"

namespace bcam {
namespace {

using test::RigStream;
using test::StreamRig;

double ProcessCpuSeconds() {
#if defined(_WIN32)
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) { return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7; };
  return seconds(kernel) + seconds(user);
#else
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
}

// What the counters show after a case's datagrams (changes from before them).
struct Counts {
  uint32_t discard = 0;
  uint64_t beind = 0;
  uint64_t duplicated = 0;
  uint32_t ack = 0;
  uint32_t drop = 0;
  uint32_t skipped = 0;  // frames the catch-up passed over
  uint32_t beyond = 0;   // frame numbers refused beyond the horizon
};

class StreamHostile;

struct HostileCase {
  const char* name;
  std::function<void(StreamHostile&)> send;  // the hostile datagrams
  uint32_t next;                             // the first frame streamed after them
  Counts counts;
};

// The rig's frames: 10 packets each; 8 front buffers and 4 baskets make a
// horizon of 12 frames. Frames 1 to 3 are finished before a case starts.
constexpr uint32_t kFar = 0xFFFFFFF0u;
constexpr uint32_t kHorizon = 12;
constexpr uint32_t kLast = 3;

class StreamHostile : public StreamRig, public testing::WithParamInterface<std::tuple<bool, HostileCase>> {
 public:
  using StreamRig::Packet;
  using StreamRig::Report;
  using StreamRig::Send;
  using StreamRig::SendRun;
};

std::function<void(StreamHostile&)> Datagram(std::vector<uint8_t> d) {
  return [d](StreamHostile& r) { r.Send(d); };
}
std::function<void(StreamHostile&)> ReportOf(uint8_t type, uint32_t frame) {
  return [type, frame](StreamHostile& r) { r.Report(type, frame); };
}

std::vector<HostileCase> Cases() {
  std::vector<HostileCase> v;
  // Far numbers: refused, nothing moves.
  v.push_back({"FrameReportFarAhead", ReportOf('A', kFar), kLast + 1, {.discard = 1, .beyond = 1}});
  v.push_back({"DropReportFarAhead", ReportOf('D', kFar), kLast + 1, {.discard = 1, .beyond = 1}});
  v.push_back(
      {"DataFarAhead", [](StreamHostile& r) { r.Send(r.Packet(kFar, 0)); }, kLast + 1, {.discard = 1, .beyond = 1}});
  v.push_back(
      {"FrameReportOnePastTheHorizon", ReportOf('A', kLast + kHorizon + 1), kLast + 1, {.discard = 1, .beyond = 1}});
  v.push_back({"DataOnePastTheHorizon",
               [](StreamHostile& r) { r.Send(r.Packet(kLast + kHorizon + 1, 0)); },
               kLast + 1,
               {.discard = 1, .beyond = 1}});
  v.push_back({"WrappedFrameReport", ReportOf('A', 0xFFFFFFFFu), kLast + 1, {.discard = 1, .beyond = 1}});
  // At the horizon: believed; the catch-up gives up the frames between in
  // one step and the stream goes on after it.
  v.push_back({"FrameReportAtTheHorizon",
               ReportOf('A', kLast + kHorizon),
               kLast + kHorizon + 1,
               {.ack = 1, .skipped = kHorizon}});
  v.push_back({"DropReportAtTheHorizon", ReportOf('D', kLast + kHorizon), kLast + kHorizon + 1, {.drop = 1}});
  // Numbers behind the stream: a report declining to an older frame, data
  // of frame 0 and of a finished frame.
  v.push_back({"FrameReportOfAnOlderFrame", ReportOf('A', 1), kLast + 1, {.ack = 1}});
  v.push_back({"DataOfFrameZeroAndOfAFinishedFrame",
               [](StreamHostile& r) {
                 r.Send(r.Packet(0, 0));
                 r.Send(r.Packet(kLast, 4));
               },
               kLast + 1,
               {.beind = 2}});
  // Lengths: empty, one byte, seven bytes, a bare data header (a report of
  // another type, answered by an acknowledgement), a packet at its total
  // and one announcing more packets than a frame holds (not data either).
  v.push_back({"EmptyDatagram", Datagram({}), kLast + 1, {.discard = 1}});
  v.push_back({"OneByte", Datagram({'X'}), kLast + 1, {.discard = 1}});
  v.push_back({"SevenBytes", Datagram({'X', 'W', 7, 'A', 0xF0, 0xFF, 0xFF}), kLast + 1, {.discard = 1}});
  v.push_back({"BareDataHeader",
               [](StreamHostile& r) {
                 std::vector<uint8_t> h = r.Packet(kLast + 1, 0);
                 h.resize(16);
                 r.Send(h);
               },
               kLast + 1,
               {}});
  v.push_back({"PacketsPastTheFramesEnd",
               [](StreamHostile& r) {
                 r.Send(r.Packet(kLast + 1, 10, 10));
                 r.Send(r.Packet(kLast + 1, 1, 0xFFFFFFFFu));
               },
               kLast + 1,
               {}});
  // Floods of resent packets: of a finished frame, and copies of the first
  // packet of the next frame.
  v.push_back({"FloodOfAFinishedFramesPackets",
               [](StreamHostile& r) {
                 for (int i = 0; i < 200; ++i) r.SendRun(kLast, 0, 10);
               },
               kLast + 1,
               {.beind = 2000}});
  v.push_back({"FloodOfOnePacket",
               [](StreamHostile& r) {
                 for (int i = 0; i < 1000; ++i) r.Send(r.Packet(kLast + 1, 0));
               },
               kLast + 1,
               {.duplicated = 999}});
  return v;
}

TEST_P(StreamHostile, TheStreamGoesOnAndTheCountersSayWhatHappened) {
  const auto& [four, c] = GetParam();
  RigStream s;
  if (four) s.flags |= MODEL_FLAG_GIGE_FOUR_SOCKETS;
  Start(s);
  ASSERT_EQ(engine_->Horizon(), kHorizon);
  for (uint32_t f = 1; f <= kLast; ++f) SendRun(f, 0, 10);
  Replies();
  const StreamStats before = engine_->Counters();
  const uint32_t skipped = engine_->Skipped(), beyond = engine_->Beyond();
  const double cpu = ProcessCpuSeconds();
  c.send(*this);
  Replies();
  const StreamStats after = engine_->Counters();
  EXPECT_EQ(after.discard - before.discard, c.counts.discard);
  EXPECT_EQ(after.beind - before.beind, c.counts.beind);
  EXPECT_EQ(after.duplicated - before.duplicated, c.counts.duplicated);
  EXPECT_EQ(after.ack - before.ack, c.counts.ack);
  EXPECT_EQ(after.drop - before.drop, c.counts.drop);
  EXPECT_EQ(engine_->Skipped() - skipped, c.counts.skipped);
  EXPECT_EQ(engine_->Beyond() - beyond, c.counts.beyond);
  // Three more frames, whole and in order.
  for (uint32_t f = c.next; f < c.next + 3; ++f) SendRun(f, 0, 10);
  Replies();
  // Far below a receive loop spinning on a frame number (seconds).
  EXPECT_LT(ProcessCpuSeconds() - cpu, 1.0);
  const auto frames = DeliveredFrames();
  ASSERT_EQ(frames.size(), kLast + 3);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(frames[kLast + i].tag, c.next + i);
    EXPECT_EQ(frames[kLast + i].bytes, Frame(c.next + i));
  }
  EXPECT_EQ(engine_->Counters().discard, after.discard) << "the frames after it are all taken";
  EXPECT_EQ(Dropped(), 0);
}

INSTANTIATE_TEST_SUITE_P(Datagrams, StreamHostile, testing::Combine(testing::Bool(), testing::ValuesIn(Cases())),
                         [](const testing::TestParamInfo<StreamHostile::ParamType>& info) {
                           return std::string(std::get<0>(info.param) ? "FourSockets_" : "OneSocket_") +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace bcam
