// The control connection against the simulated camera: open and close,
// puts and gets with their time-outs, retries and coalescing, resend
// copies, keepalive, events with the sequence rule, notifications, stale
// replies, named queries, and session ids drawn from the counter that the
// processes of the host share.
#if defined(__linux__)
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "manager_fixture.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::GigeManagerNet;
using test::WaitUntil;

// Plays a GCam against a simulated camera and judges it from both ends: by the codes its calls
// return, and by the journal the camera keeps of what reached it. Faults go into the camera's
// options before it starts, so a test decides beforehand which command is lost or answered
// wrongly. Events arrive through a sink that stores copies under a mutex for the test to poll. The
// last two tests form a pair: the parent runs its own executable again inside the host namespace,
// and the child prints a session id that the parent compares with its own.
std::vector<SimJournalEntry> Commands(const SimGigeCamera& cam, uint32_t para) {
  std::vector<SimJournalEntry> out;
  for (const SimJournalEntry& e : cam.Journal(SimEvent::Command))
    if (e.para == para) out.push_back(e);
  return out;
}

// The sink captures this object by pointer, so the object must stay in place for as long as a
// camera can still call the sink. The mutex guards the list against a delivery that happens while
// a test reads it.
struct ControlEvents {
  std::mutex mutex;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> got;
  GigeEventSink Sink() {
    return [this](uint32_t id, int32_t value, const uint8_t* data, size_t n) {
      std::lock_guard<std::mutex> lock(mutex);
      // The event's value is taken as its byte count and clamped on both sides: value 3 with n = 8
      // keeps 3 bytes, a negative value keeps none, and a value above n stops at n. The bytes are
      // copied, so nothing here depends on the buffer after the call.
      got.emplace_back(id, std::vector<uint8_t>(data, data + std::min<size_t>(n, size_t(std::max(value, 0)))));
    };
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return got.size();
  }
};

class GigeControl : public GigeManagerNet {
 protected:
  // Gives a camera that was found and told to open with the recording sink, or null when the
  // network did not start or the camera was not found. A failed open is recorded as a failure, but
  // the camera is still returned.
  std::shared_ptr<GCam> Opened(SimCameraOptions o = {}) {
    Start();
    // A fatal assertion or a skip inside Start() returns from Start() alone, so the state has to
    // be asked for here before going on.
    if (HasFatalFailure() || IsSkipped()) return nullptr;
    cam_ = &Camera(std::move(o));
    Manager();
    std::shared_ptr<GCam> c = Find("~sim-0001");
    // The function returns a value and gtest's ASSERT macros need a void function, hence EXPECT
    // followed by a plain return.
    EXPECT_TRUE(c);
    if (!c) return nullptr;
    EXPECT_EQ(c->open(nullptr, {}, events_.Sink()), 0);
    return c;
  }
  SimGigeCamera* cam_ = nullptr;
  ControlEvents events_;
};

TEST_F(GigeControl, OpenPutGetAndCloseGoUnicastInTheSession) {
  std::shared_ptr<GCam> c = Opened();
  ASSERT_TRUE(c);
  const uint8_t session = c->Session();
  // Session 0 means not open, as the checks after close() show, so an open camera must hold
  // another number.
  ASSERT_NE(session, 0);
  EXPECT_EQ(cam_->Session(), session);
  EXPECT_EQ(c->Query("busy", 0, nullptr), kGigeBusy);
  EXPECT_EQ(c->open(nullptr, {}, {}), kGigeBusy) << "open twice in one process";

  EXPECT_EQ(c->putval(12, 300), 0);
  int32_t v = 0;
  EXPECT_EQ(c->getval(12, &v), 0);
  EXPECT_EQ(v, 300);
  const auto puts = Commands(*cam_, 12);
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0].type, 'P');
  EXPECT_EQ(puts[0].val[0], 300);
  EXPECT_EQ(puts[1].type, 'G');
  for (const auto& e : cam_->Journal()) {
    // Other kinds of journal entry are passed over; the session, the source address and the
    // minimum length are claimed for opens and commands.
    if (e.kind != SimEvent::Command && e.kind != SimEvent::Open) continue;
    EXPECT_EQ(e.session, session);
    EXPECT_EQ(e.fromIp, HostIp());
    EXPECT_GE(e.length, 30u) << "padded";
  }
  // Every command left from the unicast socket, the one open used.
  const uint16_t openPort = cam_->Journal(SimEvent::Open).at(0).fromPort;
  for (const auto& e : cam_->Journal(SimEvent::Command)) EXPECT_EQ(e.fromPort, openPort);

  std::vector<uint8_t> payload(2500);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 7);
  // 2500 bytes travel as 1024 + 1024 + 452, which is why three journal entries are awaited below.
  EXPECT_EQ(c->putdata(4100, payload.data(), payload.size(), 0), 0);
  ASSERT_TRUE(cam_->WaitJournal(
      [](const auto& j) {
        return std::count_if(j.begin(), j.end(), [](const SimJournalEntry& e) { return e.para == 4100; }) == 3;
      },
      2000));
  std::vector<uint8_t> joined;
  for (const auto& e : Commands(*cam_, 4100)) {
    // The first two bytes of a body are not payload and are skipped when joining; the size check
    // keeps begin() + 2 inside the vector.
    ASSERT_GE(e.body.size(), 2u);
    joined.insert(joined.end(), e.body.begin() + 2, e.body.end());
  }
  // Cuts off whatever follows the 2500th byte, so a last body longer than its 452 payload bytes
  // still compares equal.
  joined.resize(payload.size());
  EXPECT_EQ(joined, payload) << "three chunks of 1024 bytes and the rest";

  c->close();
  EXPECT_EQ(c->Session(), 0);
  EXPECT_EQ(cam_->Session(), 0);
  EXPECT_EQ(c->Query("busy", 0, nullptr), 0);
  // Counted after the first close, so that the traffic of that close is not charged to the second.
  const size_t journal = cam_->Journal().size();
  c->close();
  EXPECT_EQ(cam_->Journal().size(), journal) << "closing a closed camera sends nothing";
}

TEST_F(GigeControl, AnUnansweredGetTimesOutAfterFourTries) {
  SimCameraOptions o;
  // The seventh field, kAny here, lets the fault hit all four tries. The status test puts 1 there,
  // and its second put succeeds.
  o.faults = {{SimFault::On::Command, SimFault::Do::NoReply, 77, kAny, kAny, 0, kAny}};
  std::shared_ptr<GCam> c = Opened(o);
  ASSERT_TRUE(c);
  int32_t v = 0;
  const int64_t t0 = port::NowMs();
  EXPECT_EQ(c->getval(77, &v), kGigeTimeout);
  const int64_t took = port::NowMs() - t0;
  EXPECT_GE(took, 4 * 15) << "four tries of 15 ms";
  // The upper bound is 60 ms for the tries, one more period of 15 ms and 100 ms of slack for a
  // busy machine: 175 ms.
  EXPECT_LE(took, 4 * 15 + 15 + 100);
  const auto tries = Commands(*cam_, 77);
  ASSERT_EQ(tries.size(), 4u);
  for (const auto& t : tries) EXPECT_EQ(t.seq, tries[0].seq) << "a retry keeps its sequence";
  // Para 12 does not match the fault, so this put is answered and shows that the lost command no
  // longer blocks the queue.
  EXPECT_EQ(c->putval(12, 1), 0) << "the connection goes on after giving up";
}

TEST_F(GigeControl, AStaleReplyIsIgnoredAndTheTryRepeated) {
  SimCameraOptions o;
  // The fault spoils the first reply and leaves the second alone: the journal shows two datagrams
  // for a single putval that returns 0.
  o.faults = {{SimFault::On::Command, SimFault::Do::StaleReply, 15}};
  std::shared_ptr<GCam> c = Opened(o);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->putval(15, 9), 0);
  EXPECT_EQ(Commands(*cam_, 15).size(), 2u) << "the reply of another sequence left the command pending";
}

TEST_F(GigeControl, AStatusReplyGivesItsStatus) {
  SimCameraOptions o;
  // 0x80070057 is the HRESULT for an invalid argument. It exceeds the range of int32_t, so the
  // cast turns it into the negative status the camera sends.
  o.faults = {{SimFault::On::Command, SimFault::Do::StatusReply, 11, kAny, kAny, 0, 1, int32_t(0x80070057)}};
  std::shared_ptr<GCam> c = Opened(o);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->putval(11, 5), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(c->putval(11, 5), 0);
}

TEST_F(GigeControl, QuickUnwaitedPutsOfOneParaCoalesce) {
  SimCameraOptions o;
  o.faults = {{SimFault::On::Command, SimFault::Do::NoReply, 11, kAny, kAny, 0, kAny}};
  std::shared_ptr<GCam> c = Opened(o);
  ASSERT_TRUE(c);
  // A command nobody answers keeps the queue behind it for its four tries.
  std::thread blocker([&] { EXPECT_EQ(c->putval(11, 1), kGigeTimeout); });
  // Seeing para 11 in the journal proves that the blocking command is under way. From here the
  // three puts have roughly the 60 ms of its four tries to get into the queue together.
  ASSERT_TRUE(cam_->WaitFor(SimEvent::Command, 1000, 11));
  for (int32_t v : {1, 2, 3}) {
    // A fresh GCmd for each value, since put() receives a shared pointer and the command may still
    // be queued when the next one is made.
    auto cmd = std::make_shared<GCmd>();
    cmd->para = 12;
    cmd->val[0] = v;
    EXPECT_EQ(c->put(cmd, false, 0), 0);
  }
  // The blocker ends when its command has timed out, and then the queue moves on to para 12.
  blocker.join();
  ASSERT_TRUE(cam_->WaitFor(SimEvent::Command, 1000, 12));
  EXPECT_EQ(c->putval(13, 0), 0);  // after which nothing of para 12 is left queued
  const auto twelve = Commands(*cam_, 12);
  ASSERT_EQ(twelve.size(), 1u) << "one datagram";
  EXPECT_EQ(twelve[0].val[0], 3) << "with the last value";
}

TEST_F(GigeControl, TheResendParaGoesInCopiesToACameraThatTakesThem) {
  std::shared_ptr<GCam> c = Opened();  // the stock camera answers the probe with 1
  ASSERT_TRUE(c);
  EXPECT_EQ(c->putval(GIGE_PARA_RESEND_TRIGGER, 1), 0);
  // A loaded machine can delay the reply past the command time-out: the retry
  // sends the copies again, so whole groups of five with one sequence arrive.
  ASSERT_TRUE(cam_->WaitJournal(
      [](const auto& j) {
        const auto n = std::count_if(j.begin(), j.end(), [](const SimJournalEntry& e) {
          return e.kind == SimEvent::Command && e.para == GIGE_PARA_RESEND_TRIGGER;
        });
        // Accepts 5, 10 or 15 datagrams but not 7, which would be a group still arriving.
        return n >= 5 && n % 5 == 0;
      },
      1000));
  // Counts the copies by sequence. As a retry keeps its sequence, one retry shows as 10 under the
  // same number and still divides by five.
  std::map<uint32_t, size_t> perSeq;
  for (const auto& e : Commands(*cam_, GIGE_PARA_RESEND_TRIGGER)) ++perSeq[e.seq];
  for (const auto& [seq, n] : perSeq) EXPECT_EQ(n % 5, 0u) << "sequence " << seq << " went " << n << " times";
  EXPECT_EQ(c->putval(12, 1), 0);
  EXPECT_EQ(Commands(*cam_, 12).size(), 1u) << "other paras go once";
}

TEST_F(GigeControl, KeepaliveEventsAndNotifications) {
  std::shared_ptr<GCam> c = Opened();
  ASSERT_TRUE(c);
  ASSERT_TRUE(cam_->WaitFor(SimEvent::Keepalive, 1500));
  const auto ka = cam_->Journal(SimEvent::Keepalive);
  EXPECT_EQ(ka.at(0).session, c->Session());

  ASSERT_TRUE(cam_->SendEventWithSeq(5, 0x81, {1, 2, 3}));
  // The first event must be delivered before its sequence is repeated, or the test could not tell
  // a refused repeat from a late original.
  ASSERT_TRUE(WaitUntil([&] { return events_.Count() == 1; }, 1000));
  ASSERT_TRUE(cam_->SendEventWithSeq(5, 0x82, {4}));  // the same sequence again
  // Sequence 6 serves as a marker: once the count reaches 2, the second entry tells whether the
  // repeat (0x82) or this event (0x83) was delivered.
  ASSERT_TRUE(cam_->SendEventWithSeq(6, 0x83, {5}));
  ASSERT_TRUE(WaitUntil([&] { return events_.Count() == 2; }, 1000));
  ASSERT_TRUE(cam_->WaitJournal(
      [](const auto& j) {
        return std::count_if(j.begin(), j.end(),
                             [](const SimJournalEntry& e) { return e.kind == SimEvent::EventAck; }) == 3;
      },
      1000))
      << "every event is acknowledged, the repeated one too";
  {
    std::lock_guard<std::mutex> lock(events_.mutex);
    EXPECT_EQ(events_.got[0].first, 0x81u);
    EXPECT_EQ(std::vector<uint8_t>(events_.got[0].second.begin(), events_.got[0].second.begin() + 3),
              (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(events_.got[1].first, 0x83u) << "the repeated sequence was not delivered";
  }
  int32_t v = 0;
  EXPECT_EQ(c->getval(4131, &v), BRISOMATCAM_E_INVALIDARG) << "no notification yet";
  ASSERT_TRUE(cam_->SendNotification(4131, 235));
  // Polled, because the notification reaches the host some time after the camera has sent it;
  // until then getval may still give the earlier error.
  EXPECT_TRUE(WaitUntil([&] { return c->getval(4131, &v) == 0 && v == 235; }, 1000));

  c->close();
  // The result of the send is ignored, as the session is already closed; what counts is that the
  // number of events stays at 2.
  ASSERT_TRUE(cam_->SendEvent(0x84, {}) || true);
  // The absence of an event cannot be waited for, so a fixed pause gives a wrong delivery time to
  // show up.
  port::SleepMs(50);
  EXPECT_EQ(events_.Count(), 2u) << "nothing after close";
}

TEST_F(GigeControl, NamedQueries) {
  std::shared_ptr<GCam> c = Opened();
  ASSERT_TRUE(c);
  char text[16];
  EXPECT_EQ(c->Query("hostip", 4, text), kGigeMoreData);
  EXPECT_EQ(c->Query("hostip", sizeof text, text), int(HostIp().size() + 1));
  EXPECT_EQ(std::string(text), HostIp());
  uint32_t packet = 0;
  EXPECT_EQ(c->Query("packetsize", 4, &packet), 0);
  EXPECT_EQ(packet, 1408u);
  int32_t mbps = 0;
  EXPECT_EQ(c->Query("mbps", 4, &mbps), 0);
  EXPECT_EQ(mbps, 1000);
  EXPECT_EQ(c->Query("pci", sizeof text, text), kGigeMoreData) << "\"0000:01:00.0: 2.5 GT/s PCIe, x1\" is longer";
  // A name that is known but has nothing to report yet gives E_UNEXPECTED, whereas an unknown name
  // gives E_INVALIDARG.
  EXPECT_EQ(c->Query("drvtime", 4, &mbps), BRISOMATCAM_E_UNEXPECTED) << "no engine";
  EXPECT_EQ(c->Query("what", 4, &mbps), BRISOMATCAM_E_INVALIDARG);
  uint8_t stats[64];
  EXPECT_EQ(c->Query("stat", sizeof stats, stats), 64);
}

TEST_F(GigeControl, AnOpenRefusedByTheCameraIsBusy) {
  // Opened() is not used because it expects its open to succeed, and here the first one must fail.
  Start();
  SimCameraOptions o;
  o.faults = {{SimFault::On::Open, SimFault::Do::Busy}};
  cam_ = &Camera(o);
  Manager();
  std::shared_ptr<GCam> c = Find("~sim-0001");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->open(nullptr, {}, {}), kGigeBusy);
  EXPECT_EQ(c->Session(), 0);
  // The refusal is spent on the first try, and the same object can be opened again without a new
  // Find.
  EXPECT_EQ(c->open(nullptr, {}, {}), 0);
  c->close();
}

// ---- Two processes ------------------------------------------------------

// Run in a child process inside the host namespace: opens the camera once
// and prints its session id.
TEST(GigeChild, DISABLED_OpenOnce) {
  const char* root = std::getenv("BCAM_GIGE_SYSFS");
  ASSERT_NE(root, nullptr);
  FixtureProbe probe;
  probe.root = root;
  const SystemProbe* previous = &GigeProbe();
  SetGigeProbe(&probe);
  {
    // The manager lives in an inner block so that it is gone before the earlier probe is put back
    // and before the local probe it may read is destroyed.
    GMngr m(GMngr::Options{}, {});
    std::shared_ptr<GCam> c;
    ASSERT_TRUE(WaitUntil([&] { return (c = m.Find("~sim-0001")) != nullptr; }, 3000));
    ASSERT_EQ(c->open(nullptr, {}, {}), 0);
    // The parent searches the output for this exact prefix and reads the digits after it, so both
    // sides must change together.
    std::printf("session=%u\n", unsigned(c->Session()));
    c->close();
  }
  SetGigeProbe(previous);
}

TEST_F(GigeManagerNet, TwoProcessesDrawDistinctSessionIds) {
  // Under a user-mode emulator a second process of the program does not
  // come up inside the namespace; the word itself is shared on every build
  // (GigeSessionWord) and the two processes run natively.
  if (std::string(BCAM_TEST_EMULATOR) != "") GTEST_SKIP() << "a second process under the emulator";
  Start();
  Camera();
  GMngr& m = Manager();
  std::shared_ptr<GCam> c = Find("~sim-0001");
  ASSERT_TRUE(c);
  auto openClose = [&] {
    EXPECT_EQ(c->open(nullptr, {}, {}), 0);
    // Read before close(), which sets the session back to 0.
    const unsigned s = c->Session();
    c->close();
    return s;
  };
  const unsigned first = openClose();
  char self[4096];
  // readlink adds no terminator. One byte is held back, so n is at most 4095 and self[n] stays
  // inside the array.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  // Set before the child starts, which inherits it and finds the same simulated sysfs tree.
  setenv("BCAM_GIGE_SYSFS", root_.path().c_str(), 1);
  std::vector<std::string> argv = {"ip",
                                   "netns",
                                   "exec",
                                   bench_->HostNs(),
                                   self,
                                   "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=GigeChild.DISABLED_OpenOnce"};
  std::string out;
  const int rc = RunProgram(argv, &out);
  ASSERT_EQ(rc, 0) << out;
  const size_t at = out.find("session=");
  ASSERT_NE(at, std::string::npos) << out;
  // 8 is the length of "session="; strtoul stops at the first character that is not a digit.
  const unsigned child = unsigned(std::strtoul(out.c_str() + at + 8, nullptr, 10));
  // The parent draws once before and once after the child, so the three ids differ only if both
  // processes advance the same counter.
  const unsigned third = openClose();
  EXPECT_NE(first, child);
  EXPECT_NE(child, third);
  EXPECT_NE(first, third);
  // The counter is wider than an id: a count of 0x105 would give session 5.
  EXPECT_EQ(uint8_t(m.SessionCounter()), third) << "the last id drawn is the counter's low byte";
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
