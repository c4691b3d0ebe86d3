// The AF_XDP receive path (Linux): the queue probe on hand-made frames, and
// streams of the simulated camera taken off the host's veth before the UDP
// stack, whole, with the program gone from the adapter after the stop, also
// under loss on the wire and after a streaming process was killed; and the
// cases that must leave the stream on its socket.
#if defined(__linux__)
#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "brisomatcam.h"
#include "camera_fixture.h"
#include "platform/linux/gige/xdp/xdp.h"
#include "stream_net_fixture.h"

extern char** environ;

namespace bcam {
namespace {

using namespace gigesim;
using test::GigeStreamNet;
using test::LogCapture;

// Whether a log line contains `text`; all lines, for a failure message.
bool Has(const LogCapture& log, const std::string& text) {
  for (const std::string& l : log.Lines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}
std::string All(const LogCapture& log) {
  std::string out;
  for (const std::string& l : log.Lines()) out += l + "\n";
  return out;
}

// An Ethernet frame carrying an IPv4 UDP datagram (addresses in host order).
struct FrameSpec {
  uint32_t src = 0x0a4d0002, dst = 0x0a4d0001;
  uint16_t sport = 20202, dport = 30303;
  uint8_t ihl = 5;
  uint16_t fragment = 0;  // flags and offset
  uint16_t etherType = 0x0800;
  uint32_t payload = 16;
  int cut = -1;  // the frame's length, when shorter than built
};

std::vector<uint8_t> Frame(const FrameSpec& f) {
  std::vector<uint8_t> b(14 + f.ihl * 4u + 8 + f.payload, 0);
  const auto put16 = [&](size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
  };
  const auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v >> 16);
    put16(at + 2, v & 0xffff);
  };
  put16(12, f.etherType);
  b[14] = uint8_t(0x40 | f.ihl);
  put16(16, uint32_t(b.size() - 14));
  put16(20, f.fragment);
  b[22] = 64;
  b[23] = 17;
  put32(26, f.src);
  put32(30, f.dst);
  const size_t udp = 14 + f.ihl * 4u;
  if (udp + 8 <= b.size()) {
    put16(udp, f.sport);
    put16(udp + 2, f.dport);
    put16(udp + 4, 8 + f.payload);
  }
  if (f.cut >= 0) b.resize(size_t(f.cut));
  return b;
}

TEST(XdpPrograms, TheQueueProbeNotesTheCamerasFlowOnly) {
  bpf_object* qid = xdp::load_object(xdp::QidProgram());
  if (qid == nullptr) GTEST_SKIP() << "this system loads no BPF programs (an emulated run, or no rights)";
  bpf_object* xsk = xdp::load_object(xdp::XskProgram());
  ASSERT_NE(xsk, nullptr);
  const xdp::GTuple flow{htonl(0x0a4d0002), htonl(0x0a4d0001), htons(20202), htons(30303)};
  uint32_t key = 0;
  for (bpf_object* o : {qid, xsk}) ASSERT_EQ(bpf_map_update_elem(xdp::MapFd(o, "tuple_map"), &key, &flow, BPF_ANY), 0);
  const struct Case {
    const char* name;
    FrameSpec frame;
    bool noted;
  } cases[] = {
      {"the flow", {}, true},
      {"the reversed flow", {.src = 0x0a4d0001, .dst = 0x0a4d0002, .sport = 30303, .dport = 20202}, false},
      {"another local port", {.dport = 30304}, false},
      {"another camera", {.src = 0x0a4d0003}, false},
      {"42 bytes, the headers only", {.payload = 0}, true},
      {"41 bytes", {.payload = 0, .cut = 41}, false},
      {"options in the IPv4 header", {.ihl = 6}, true},
      {"options, the UDP header cut", {.ihl = 6, .payload = 0, .cut = 45}, false},
      {"a header length below 5", {.ihl = 4}, false},
      {"a first fragment", {.fragment = 0x2000}, false},
      {"a later fragment", {.fragment = 0x0010}, false},
      {"not IPv4", {.etherType = 0x0806}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bpf_map_delete_elem(xdp::MapFd(qid, "queue_map"), &key);
    std::vector<uint8_t> in = Frame(c.frame), out(in.size() + 256);
    for (bpf_object* o : {qid, xsk}) {
      LIBBPF_OPTS(bpf_test_run_opts, run, .data_in = in.data(), .data_out = out.data(),
                  .data_size_in = uint32_t(in.size()), .data_size_out = uint32_t(out.size()), .repeat = 1);
      ASSERT_EQ(bpf_prog_test_run_opts(xdp::ProgramFd(o), &run), 0);
      // The queue has no socket: even the flow passes on to the stack.
      EXPECT_EQ(run.retval, uint32_t(XDP_PASS));
    }
    uint32_t queue = 99;
    EXPECT_EQ(bpf_map_lookup_elem(xdp::MapFd(qid, "queue_map"), &key, &queue) == 0, c.noted);
    if (c.noted) EXPECT_EQ(queue, 0u);
  }
  bpf_object__close(qid);
  bpf_object__close(xsk);
}

// The namespace's count of datagrams its UDP stack delivered.
uint64_t UdpInDatagrams() {
  std::ifstream in("/proc/thread-self/net/snmp");
  std::string line, names;
  while (std::getline(in, line)) {
    if (line.rfind("Udp: ", 0) != 0) continue;
    if (names.empty()) {
      names = line;
      continue;
    }
    std::istringstream n(names), v(line);
    std::string name, value;
    while (n >> name && v >> value)
      if (name == "InDatagrams") return std::stoull(value);
  }
  return 0;
}

class GigeXdp : public GigeStreamNet {
 protected:
  // The AF_XDP path switched on, as a user does in the settings; the
  // machine's capabilities as the fixture tree reports them.
  void EnableXdp() {
    test::WriteFile(root_.path() / "proc/self/status", "Name:\tx\nCapEff:\t000001ffffffffff\n");
    Settings().DisableXDP = false;
    ASSERT_EQ(gigeos::Startup(), 0);
  }
  void TearDown() override {
    GigeStreamNet::TearDown();
    Settings().DisableXDP = true;
    gigeos::Startup();
  }
  int HostIfindex() const { return bench_->Ifindex(NetSide::Host, 0); }
  std::string HostLink() const {
    std::string out;
    bench_->Ip(NetSide::Host, {"-d", "link", "show", "h0"}, &out);
    return out;
  }
  // The stream ran whole: every frame the camera sent, in order, as it sent it.
  void ExpectWhole() {
    EXPECT_TRUE(Bad().empty());
    const std::vector<uint32_t> tags = Tags();
    for (size_t i = 0; i < tags.size(); ++i) ASSERT_EQ(tags[i], i + 1) << "in order, none missing";
  }
};

TEST_F(GigeXdp, TheStreamComesThroughTheRingWholeAndTheProgramGoesWithTheStop) {
  LogCapture& log = Log();
  Start({1500});
  EnableXdp();
  if (!GigeXdpReady()) GTEST_SKIP() << "no AF_XDP sockets here";
  SimGigeCamera& sim = Camera();
  Manager();
  OpenAndStart(sim, 0, 1);
  ASSERT_TRUE(WaitFrames(3)) << Frames();
  if (Has(log, "load_object: failed")) {
    // A system that loads no BPF programs (an emulated run): the stream on
    // its socket, whole.
    ASSERT_TRUE(WaitFrames(10)) << Frames();
    StopStream();
    ExpectWhole();
    EXPECT_TRUE(Has(log, "loopsock: -->"));
    EXPECT_STREQ(get_xdp_attached(HostIfindex()), "none");
    return;
  }
  ASSERT_TRUE(Has(log, "initxdp: ok, attach = drv, zerocopy = false")) << All(log);
  EXPECT_NE(HostLink().find("xdp"), std::string::npos) << "the redirect is on the adapter while streaming";
  const uint64_t before = UdpInDatagrams();
  const StreamStats mid = GigeStatsOf(cam_->Engine()->Stats());
  ASSERT_TRUE(WaitFrames(Frames() + 20)) << Frames();
  const uint64_t through = UdpInDatagrams() - before;
  const StreamStats st = StopStream();
  // The stream's datagrams no longer reach the UDP stack (the control
  // channel's few still do).
  EXPECT_LT(through * 20, st.recv - mid.recv) << through << " of " << st.recv - mid.recv;
  ExpectWhole();
  EXPECT_EQ(st.discard, 0u);
  EXPECT_STREQ(get_xdp_attached(HostIfindex()), "none");
  EXPECT_TRUE(Has(log, "loopxdp: -->")) << All(log);
}

TEST_F(GigeXdp, AFourSocketCameraStreamsThroughOneRing) {
  LogCapture& log = Log();
  Start({1500});
  EnableXdp();
  if (!GigeXdpReady()) GTEST_SKIP() << "no AF_XDP sockets here";
  SimCameraOptions o;
  o.profile.flags |= SimBit(48);
  SimGigeCamera& sim = Camera(o);
  Manager();
  OpenAndStart(sim, 0, 1);
  ASSERT_TRUE(WaitFrames(3)) << Frames();
  if (Has(log, "load_object: failed")) GTEST_SKIP() << "this system loads no BPF programs";
  ASSERT_TRUE(Has(log, "initxdp: ok, attach = drv")) << All(log);
  const uint64_t before = UdpInDatagrams();
  const StreamStats mid = GigeStatsOf(cam_->Engine()->Stats());
  ASSERT_TRUE(WaitFrames(Frames() + 20)) << Frames();
  const uint64_t through = UdpInDatagrams() - before;
  const StreamStats st = StopStream();
  EXPECT_LT(through * 20, st.recv - mid.recv) << "all four flows come through the ring";
  SCOPED_TRACE(testing::Message() << "recv " << st.recv << ", discard " << st.discard << ", drop " << st.drop
                                  << ", dup " << st.duplicated << ", behind " << st.beind << ", overflow "
                                  << st.overflow << ", lost " << st.backwardlost << "/" << st.forwardlost);
  ExpectWhole();
  EXPECT_EQ(st.discard, 0u);
  EXPECT_STREQ(get_xdp_attached(HostIfindex()), "none");
  EXPECT_TRUE(Has(log, "loopxdp: 0, -->")) << All(log);
}

TEST_F(GigeXdp, LostPacketsAreAskedAgainAndComeBackThroughTheRing) {
  LogCapture& log = Log();
  Start({1500});
  EnableXdp();
  if (!GigeXdpReady()) GTEST_SKIP() << "no AF_XDP sockets here";
  SimCameraOptions o;
  o.faults = {{SimFault::On::Packet, SimFault::Do::Drop, kAny, 6, 10},
              {SimFault::On::Packet, SimFault::Do::Drop, kAny, 9, 0}};
  SimGigeCamera& sim = Camera(o);
  Manager();
  OpenAndStart(sim, 0, 1);
  ASSERT_TRUE(WaitFrames(12)) << Frames();
  if (Has(log, "load_object: failed")) GTEST_SKIP() << "this system loads no BPF programs";
  EXPECT_TRUE(Has(log, "initxdp: ok")) << All(log);
  const StreamStats st = StopStream();
  ExpectWhole();
  EXPECT_GE(Resends().size(), 2u) << "frames 6 and 9 asked again";
  EXPECT_GE(st.backwardlost + st.forwardlost, 2u);
}

// Where the path cannot engage, the stream runs whole on its socket and
// nothing stays on the adapter.
struct FallbackRow {
  const char* name;
  int mtu;
  bool busyAdapter;  // a program of another user is on the adapter already
  const char* line;  // the log line that tells why
};

class GigeXdpFallback : public GigeXdp, public testing::WithParamInterface<FallbackRow> {};

TEST_P(GigeXdpFallback, TheStreamStaysOnItsSocket) {
  const FallbackRow& row = GetParam();
  LogCapture& log = Log();
  Start({row.mtu});
  EnableXdp();
  if (!GigeXdpReady()) GTEST_SKIP() << "no AF_XDP sockets here";
  bpf_object* other = nullptr;
  int otherLink = -1;
  if (row.busyAdapter) {
    other = xdp::load_object(xdp::QidProgram());
    if (other == nullptr) GTEST_SKIP() << "this system loads no BPF programs";
    otherLink = xdp::attach_prog(HostIfindex(), other);
    ASSERT_GE(otherLink, 0);
  }
  SimGigeCamera& sim = Camera();
  Manager();
  OpenAndStart(sim, 0, 1);
  ASSERT_TRUE(WaitFrames(10)) << Frames();
  const StreamStats st = StopStream();
  ExpectWhole();
  EXPECT_EQ(st.discard, 0u);
  EXPECT_TRUE(Has(log, row.line)) << All(log);
  EXPECT_FALSE(Has(log, "initxdp: ok"));
  EXPECT_TRUE(Has(log, "loopsock: -->"));
  if (otherLink >= 0) {
    EXPECT_STREQ(get_xdp_attached(HostIfindex()), "drv") << "the other program stays";
    close(otherLink);
    bpf_object__close(other);
  }
  EXPECT_STREQ(get_xdp_attached(HostIfindex()), "none");
}

INSTANTIATE_TEST_SUITE_P(Table, GigeXdpFallback,
                         testing::Values(FallbackRow{"jumbo", 9000, false, "xsk_umem_new: packet size"},
                                         FallbackRow{"busy", 1500, true, "attach_prog: attach failed"}),
                         [](const testing::TestParamInfo<FallbackRow>& i) { return std::string(i.param.name); });

// Random loss by nftables on either end of the veth. The host's ingress
// hook comes after XDP: it drops the stream's datagrams only until the
// switch to the ring (and the control channel's all along). The camera's
// egress hook drops before the veth, so the ring loses datagrams too and
// every one of them must be asked again.
class GigeXdpWireLoss : public GigeXdp, public testing::WithParamInterface<NetSide> {};

TEST_P(GigeXdpWireLoss, EveryFrameComesWholeThroughTheRing) {
  const NetSide side = GetParam();
  LogCapture& log = Log();
  Start({1500});
  if (RunProgram({"nft", "--version"}) != 0) GTEST_SKIP() << "no nft";
  EnableXdp();
  if (!GigeXdpReady()) GTEST_SKIP() << "no AF_XDP sockets here";
  SimCameraOptions o;
  o.reportIntervalMs = 10;
  SimGigeCamera& sim = Camera(o);
  Manager();
  ASSERT_TRUE(bench_->SetLoss(side, 0, 100));
  OpenAndStart(sim, 0, 100, 16);
  ASSERT_TRUE(WaitFrames(3)) << Frames();
  if (Has(log, "load_object: failed")) GTEST_SKIP() << "this system loads no BPF programs";
  ASSERT_TRUE(Has(log, "initxdp: ok, attach = drv, zerocopy = false")) << All(log);
  constexpr size_t kFrames = 300;
  ASSERT_TRUE(WaitFrames(kFrames, 60000)) << Frames();
  const int dropped = Dropped();  // before the stop gives up the frames in flight
  const StreamStats st = StopStream();
  EXPECT_TRUE(bench_->SetLoss(side, 0, 0));
  ExpectWhole();
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(st.discard, 0u);
  if (side == NetSide::Cam) {
    EXPECT_FALSE(Resends().empty()) << "lost datagrams are asked again";
    EXPECT_GT(st.backwardlost + st.forwardlost, 0u);
  }
  EXPECT_TRUE(Has(log, "loopxdp: -->")) << All(log);
  EXPECT_STREQ(get_xdp_attached(HostIfindex()), "none");
}

INSTANTIATE_TEST_SUITE_P(Side, GigeXdpWireLoss, testing::Values(NetSide::Host, NetSide::Cam),
                         [](const testing::TestParamInfo<NetSide>& i) {
                           return std::string(i.param == NetSide::Host ? "HostIngress" : "CameraEgress");
                         });

// ---- A streaming process killed ------------------------------------------

constexpr const char* kChildTest = "GigeXdpChild.DISABLED_StreamsUntilKilled";
constexpr const char* kChildLog = "xdpchild.log";

void BRISOMATCAM_CALL OnChildImage(unsigned event, void* ctx) {
  if (event == 0x4) ++*static_cast<std::atomic<int>*>(ctx);
}

// Run in a child process inside the host namespace: streams the camera
// through the C interface with the AF_XDP path on, its log in the fixture
// tree, says "streaming" on stdout once frames come, and goes on until it
// is killed (a minute at most).
TEST(GigeXdpChild, DISABLED_StreamsUntilKilled) {
  const char* root = std::getenv("BCAM_GIGE_SYSFS");
  ASSERT_NE(root, nullptr);
  FixtureProbe probe;
  probe.root = root;
  SetGigeProbe(&probe);
  const std::filesystem::path dir(root);
  test::WriteFile(dir / kChildLog, "");
  ASSERT_TRUE(LogOpenFile((dir / "xdpchild.so").native().c_str(), ""));
  LogFlags = LOG_ERROR | LOG_DEBUG;
  Settings().DisableXDP = false;
  ASSERT_GE(Brisomatcam_GigeEnable(nullptr, nullptr), 0);
  VaskcamDeviceV2 list[16];
  ASSERT_TRUE(test::WaitUntil([&] { return Brisomatcam_EnumV2(list) >= 1; }, test::kFindMs));
  HVaskcam h = Brisomatcam_Open(test::WideId("~sim-0001").c_str());
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), 0);
  int width = 0, height = 0;
  ASSERT_GE(Brisomatcam_get_Size(h, &width, &height), 0);
  std::atomic<int> images{0};
  ASSERT_GE(Brisomatcam_StartPullModeWithCallback(h, OnChildImage, &images), 0);
  ASSERT_TRUE(test::WaitUntil([&] { return images.load() >= 3; }, test::kStreamMs));
  std::printf("streaming\n");
  std::fflush(stdout);
  std::vector<uint8_t> image(size_t(width) * size_t(height) * 8);
  int pulled = 0;
  test::WaitUntil(
      [&] {
        VaskcamFrameInfoV4 v4{};
        while (pulled < images.load() && Brisomatcam_PullImageV4(h, image.data(), 0, 0, 0, &v4) == 0) ++pulled;
        return false;
      },
      60000);
  Brisomatcam_Close(h);
}

TEST_F(GigeXdp, AKilledStreamingProcessLeavesNoProgramAndTheNextOneEngages) {
  if (std::string(BCAM_TEST_EMULATOR) != "") GTEST_SKIP() << "a second process under the emulator";
  LogCapture& log = Log();
  Start({1500});
  EnableXdp();
  if (!GigeXdpReady()) GTEST_SKIP() << "no AF_XDP sockets here";
  Camera();
  // The child: this program in the host namespace (a fork of this thread
  // is in it), its stdout on a pipe.
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  const std::string filter = std::string("--gtest_filter=") + kChildTest;
  char also[] = "--gtest_also_run_disabled_tests";
  std::vector<char*> argv = {self, also, const_cast<char*>(filter.c_str()), nullptr};
  const std::string rootVar = "BCAM_GIGE_SYSFS=" + root_.path().string();
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("BCAM_GIGE_SYSFS=", 0) != 0) envp.push_back(*e);
  envp.push_back(const_cast<char*>(rootVar.c_str()));
  envp.push_back(nullptr);
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    execve(self, argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  ASSERT_GT(child, 0);
  std::string said;
  int status = 0;
  bool exited = false;  // by itself: the child failed before it streamed
  test::WaitUntil(
      [&] {
        pollfd p{out[0], POLLIN, 0};
        char buf[512];
        ssize_t got;
        while (poll(&p, 1, 0) == 1 && (got = read(out[0], buf, sizeof buf)) > 0) said.append(buf, size_t(got));
        exited = waitpid(child, &status, WNOHANG) == child;
        return exited || said.find("streaming\n") != std::string::npos;
      },
      test::kStreamMs + test::kFindMs);
  const std::string childLog = test::ReadFile(root_.path() / kChildLog);
  const std::string attached = get_xdp_attached(HostIfindex());
  const std::string link = HostLink();
  if (!exited) {
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
  close(out[0]);
  ASSERT_FALSE(exited) << said << childLog;
  ASSERT_NE(said.find("streaming\n"), std::string::npos) << said << childLog;
  if (childLog.find("load_object: failed") != std::string::npos) GTEST_SKIP() << "this system loads no BPF programs";
  ASSERT_NE(childLog.find("initxdp: ok, attach = drv, zerocopy = false"), std::string::npos) << childLog;
  EXPECT_EQ(attached, "drv");
  EXPECT_NE(link.find("prog/xdp"), std::string::npos) << link;
  EXPECT_NE(link.find("name xsk"), std::string::npos) << link;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // The kernel took the program and the socket with the process.
  EXPECT_TRUE(test::WaitUntil([&] { return std::string(get_xdp_attached(HostIfindex())) == "none"; }, 1000));
  const std::string after = HostLink();
  EXPECT_EQ(after.find("xdp"), std::string::npos) << after;
  EXPECT_EQ(after.find("xsk"), std::string::npos) << after;

  // The simulated camera keeps the dead process's session (it has no
  // heartbeat expiry): the camera starting afresh stands in for it.
  cameras_.clear();
  SimGigeCamera& sim = Camera();
  Manager();
  OpenAndStart(sim, 0, 1);
  ASSERT_TRUE(WaitFrames(10)) << Frames();
  EXPECT_TRUE(Has(log, "initxdp: ok, attach = drv, zerocopy = false")) << All(log);
  EXPECT_NE(HostLink().find("name xsk"), std::string::npos) << HostLink();
  const StreamStats st = StopStream();
  ExpectWhole();
  EXPECT_EQ(st.discard, 0u);
  EXPECT_STREQ(get_xdp_attached(HostIfindex()), "none");
}

}  // namespace
}  // namespace bcam

#endif  // __linux__
