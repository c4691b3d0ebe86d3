// The simulated GigE camera on the test network, driven from the host
// namespace with plain sockets and the SDK's datagram builders and readers:
// discovery by broadcast, identity writes, a control session, and streams
// over one socket or four with reports, pacing, resends and loss.
#if defined(__linux__)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "gige/admission/camera_check.h"
#include "gige/admission/flags.h"
#include "gige/admission/packet_size.h"
#include "gige/wire/stream_wire.h"
#include "gige/wire/wire.h"
#include "peers/gige_sim/net_bench.h"
#include "peers/gige_sim/sim_camera.h"
#include "peers/gige_sim/sim_frames.h"
#include "port/clock.h"
#include "support/library_copy.h"

namespace bcam {
namespace {

using namespace gigesim;
using Bytes = std::vector<uint8_t>;

// This is an upper limit, not a delay: a wait that succeeds returns as soon as its datagram or
// event is there.
constexpr int kWaitMs = 3000;

sockaddr_in Addr(const std::string& ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
  return a;
}

// A UDP socket of the test, in the namespace of the thread that makes it.
class HostSocket {
 public:
  // With port 0 the kernel picks a free port, which Port() reads back after the bind. A
  // constructor cannot use the ASSERT macros, so a failed bind is only recorded and the test has
  // to ask ok().
  HostSocket(const std::string& ip, uint16_t port, bool broadcast = false) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (broadcast) setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    // Asks for 4 MiB so that a burst of stream packets can wait in the socket until the test reads
    // it. The kernel may grant less, as its own limit applies.
    const int buffer = 4 << 20;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in a = Addr(ip, port);
    ok_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~HostSocket() { close(fd_); }
  bool ok() const { return ok_; }
  uint16_t Port() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
  bool Connect(const std::string& ip, uint16_t port) {
    sockaddr_in a = Addr(ip, port);
    return connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  // Works only after Connect, which sets the destination; SendTo names its own and needs no
  // connection. A failed assertion here leaves this method, not the test that called it.
  void Send(const uint8_t* d, size_t n) { ASSERT_EQ(send(fd_, d, n, 0), ssize_t(n)); }
  void Send(const GigeDatagram& d) { Send(d.data(), d.WireLength()); }
  void SendTo(const GigeDatagram& d, const std::string& ip, uint16_t port) {
    sockaddr_in a = Addr(ip, port);
    ASSERT_EQ(sendto(fd_, d.data(), d.WireLength(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
              ssize_t(d.WireLength()));
  }
  // The next datagram within `timeoutMs`, with its sender.
  std::optional<Bytes> Receive(int timeoutMs = kWaitMs, sockaddr_in* from = nullptr) {
    pollfd p{fd_, POLLIN, 0};
    // A timeout and a poll error both give an empty result. Tests use that in two ways: to fail
    // when a reply is missing, and with a short limit to show that nothing was sent.
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    // No UDP datagram over IPv4 is larger than this, so none is cut short.
    Bytes b(65536);
    sockaddr_in a{};
    socklen_t n = sizeof a;
    const ssize_t got = recvfrom(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), &n);
    if (got < 0) return std::nullopt;
    b.resize(size_t(got));
    if (from != nullptr) *from = a;
    return b;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

std::string IpOf(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return text;
}

// Fixture for tests with one simulated camera behind a pair of namespaces. Start comes first,
// because Camera takes its namespace from the bench; sockets are opened after Start so that they
// land on the host side.
class GigeNetwork : public testing::Test {
 protected:
  void Start(const NetBenchOptions& options = {}) {
    if (const std::string why = NetBenchUnavailable(); !why.empty()) GTEST_SKIP() << why;
    bench_ = std::make_unique<NetBench>(options);
    ASSERT_TRUE(bench_->ok()) << bench_->error();
    // From here on the test thread is in the host namespace. The guard below has to run after
    // this, since it judges the namespace of the calling thread.
    host_ = std::make_unique<ScopedNetns>(bench_->HostNs());
    ASSERT_TRUE(host_->ok());
    const std::string refused = RequireTestNamespace();
    ASSERT_EQ(refused, "");
  }
  // The fixture owns the camera, and the reference is good until camera_ is reset or replaced.
  // Whatever namespace the options name is overwritten with the bench's camera side.
  SimGigeCamera& Camera(SimCameraOptions o = {}) {
    o.netns = bench_->CamNs();
    camera_ = std::make_unique<SimGigeCamera>(std::move(o));
    EXPECT_TRUE(camera_->ok()) << camera_->error();
    return *camera_;
  }
  void TearDown() override {
    // Reverse order of creation: the camera goes while its namespace is still there, and the
    // thread leaves the host namespace before the bench that made it is destroyed.
    camera_.reset();
    host_.reset();
    bench_.reset();
  }
  static std::string HostIp(int adapter = 0) { return NetBench::Address(NetSide::Host, adapter); }
  static std::string CamIp(int adapter = 0) { return NetBench::Address(NetSide::Cam, adapter); }

  std::unique_ptr<NetBench> bench_;
  std::unique_ptr<ScopedNetns> host_;
  std::unique_ptr<SimGigeCamera> camera_;
};

// The manager's pair of adapter sockets: one to send from (bound to the
// adapter), one bound to the broadcast address at the same port, on which
// the broadcast replies arrive.
struct AdapterSockets {
  // Members are initialised in the order of their declaration, so `send` must stay declared before
  // `receive`: its port is chosen by the kernel at bind and then reused for the second socket.
  explicit AdapterSockets(const std::string& ip) : send(ip, 0, true), receive("255.255.255.255", send.Port()) {}
  HostSocket send;
  HostSocket receive;
};

// This test does without the fixture, so no test namespace has been entered. A new thread starts
// in the namespace of the thread that creates it, and the guard must object there.
TEST(GigeNetworkGuard, RefusesTheMachinesOwnNamespace) {
  if (const std::string why = NetBenchUnavailable(); !why.empty()) GTEST_SKIP() << why;
  std::string refused;
  std::thread([&] { refused = RequireTestNamespace(); }).join();
  EXPECT_NE(refused.find("machine's own network namespace"), std::string::npos) << refused;
}

TEST_F(GigeNetwork, RefusesANamespaceWithOtherInterfaces) {
  Start();
  // A kernel may lack either interface type, so the second is tried when the first cannot be made.
  // Either one named d0 is enough to break the rule that only veths may be present.
  if (bench_->Ip(NetSide::Host, {"link", "add", "d0", "type", "ifb"}) != 0 &&
      bench_->Ip(NetSide::Host, {"link", "add", "d0", "type", "dummy"}) != 0)
    GTEST_SKIP() << "no ifb or dummy interfaces";
  EXPECT_EQ(RequireTestNamespace(), "refusing to run: interface d0 is not a veth");
}

TEST_F(GigeNetwork, ARawDiscoveryBroadcastIsAnsweredWithTheDescription) {
  Start({.mtu = 9000});
  SimCameraOptions o;
  o.profile.name = "bench";
  SimGigeCamera& cam = Camera(o);
  AdapterSockets adapter(HostIp());
  ASSERT_TRUE(adapter.send.ok() && adapter.receive.ok());
  GigeDatagram request;
  BuildGigeDiscovery(request);
  // The request leaves from the adapter's bound address, while the answer is read from the other
  // socket of the pair, which has the same port number on the broadcast address.
  adapter.send.SendTo(request, "255.255.255.255", kGigeDiscoveryPort);

  sockaddr_in from{};
  const auto reply = adapter.receive.Receive(kWaitMs, &from);
  ASSERT_TRUE(reply);
  EXPECT_EQ(IpOf(from), CamIp());
  const GigeReceived r = ParseGigeDatagram(reply->data(), reply->size());
  ASSERT_EQ(r.kind, GigeReceivedKind::Discovery);
  GigeAdmission a;
  ASSERT_TRUE(
      AdmitGigeDescription(r.payload, r.payloadLength, {10, 77, 0, 2}, bench_->Ifindex(NetSide::Host, 0), 9000, a));
  EXPECT_EQ(a.description.sid, "sim-0001");
  EXPECT_EQ(a.description.name, "bench");
  EXPECT_EQ(a.description.model, "SIMCAM-C1");
  EXPECT_EQ(a.description.ip, CamIp());
  // The host MTU of 9000 would leave room for 8800 or 8832, but this profile's flags take the
  // ladder whose top step is 8000.
  EXPECT_EQ(a.dsize, 8000);

  const auto requests = cam.Journal(SimEvent::DiscoveryRequest);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].fromIp, HostIp());
  EXPECT_EQ(requests[0].fromPort, adapter.send.Port());
  EXPECT_EQ(requests[0].length, 30u);
  EXPECT_EQ(requests[0].ifindex, bench_->Ifindex(NetSide::Cam, 0));
}

TEST_F(GigeNetwork, EachAdapterHearsTheCameraFromItsOwnSide) {
  Start({.secondAdapter = true});
  SimGigeCamera& cam = Camera();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    AdapterSockets adapter(HostIp(i));
    GigeDatagram request;
    BuildGigeDiscovery(request);
    adapter.send.SendTo(request, "255.255.255.255", kGigeDiscoveryPort);
    sockaddr_in from{};
    // Both adapters' receive sockets hear every broadcast; take the reply
    // from this adapter's camera side.
    std::optional<Bytes> reply;
    // The empty body is intended, as the condition does the reading. The loop ends with the wanted
    // reply or, after a full wait without any datagram, with an empty result that fails the
    // assertion below.
    while ((reply = adapter.receive.Receive(kWaitMs, &from)) && IpOf(from) != CamIp(i)) {
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(ParseGigeDatagram(reply->data(), reply->size()).kind, GigeReceivedKind::Discovery);
  }
  // Two requests make two replies in all, so neither request was answered on both sides.
  EXPECT_EQ(cam.Journal(SimEvent::DiscoveryReply).size(), 2u);
}

TEST_F(GigeNetwork, IdentityWritesNeedTheCamerasMac) {
  Start();
  SimGigeCamera& cam = Camera();
  // The hook can run on a thread of the camera, so the list it fills is locked both here and where
  // the test reads it.
  std::mutex toldMutex;
  std::vector<SimJournalEntry> told;
  cam.SetIdentityHook([&](const SimJournalEntry& e) {
    std::lock_guard<std::mutex> lock(toldMutex);
    told.push_back(e);
  });
  AdapterSockets adapter(HostIp());
  const GigeMac mac = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01};
  // The two payloads differ in the MAC alone, so nothing else can explain why one is taken and the
  // other is not.
  const auto wrong = GigeIpSettingsPayload({10, 77, 0, 9}, {1, 2, 3, 4, 5, 6}, {255, 255, 255, 0}, 2);
  const auto right = GigeIpSettingsPayload({10, 77, 0, 9}, mac, {255, 255, 255, 0}, 2);
  GigeDatagram d;
  ASSERT_TRUE(BuildGigeUnopenedPut(21, GIGE_PARA_IP_SETTINGS, wrong.data(), wrong.size(), d));
  adapter.send.SendTo(d, "255.255.255.255", kGigeDiscoveryPort);
  ASSERT_TRUE(BuildGigeUnopenedPut(22, GIGE_PARA_IP_SETTINGS, right.data(), right.size(), d));
  adapter.send.SendTo(d, "255.255.255.255", kGigeDiscoveryPort);
  // The wrong write went out first. Had it been answered, sequence 21 would be the first reply to
  // arrive instead of 22.
  const auto reply = adapter.receive.Receive();
  ASSERT_TRUE(reply);
  const GigeReceived r = ParseGigeDatagram(reply->data(), reply->size());
  EXPECT_EQ(r.kind, GigeReceivedKind::Reply);
  EXPECT_EQ(r.seq, 22u);  // the write with the wrong MAC got no answer
  EXPECT_EQ(r.para, 1u);
  // The journal records the ignored write as well, marked unanswered, while the hook hears only of
  // the write that took effect.
  const auto writes = cam.Journal(SimEvent::IdentityWrite);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_FALSE(writes[0].answered);
  EXPECT_TRUE(writes[1].answered);
  std::lock_guard<std::mutex> lock(toldMutex);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].seq, 22u);
  EXPECT_EQ(cam.Profile().ipcfg, 2);
  EXPECT_EQ(cam.Profile().ipblock1[3], 9);
}

// A control connection as the host holds it: a unicast socket (open,
// keepalive, and where every reply comes back) and a broadcast socket.
struct ControlSockets {
  // Connecting a UDP socket sends nothing; it fixes the destination and filters what is received.
  // Linux refuses to connect to the broadcast address without SO_BROADCAST, which the `true`
  // switches on.
  ControlSockets(const std::string& host, const std::string& cam, uint16_t port)
      : unicast(host, 0), broadcast(host, 0, true) {
    unicast.Connect(cam, port);
    broadcast.Connect("255.255.255.255", port);
  }
  HostSocket unicast;
  HostSocket broadcast;
};

// In the session test 'P' sets a value and 'G' reads it back. The builder is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value.
GigeDatagram Command(uint8_t type, uint8_t session, uint32_t seq, uint32_t para, int32_t v0 = 0) {
  GigeCommandFields c;
  c.type = type;
  c.session = session;
  c.seq = seq;
  c.para = para;
  c.val[0] = v0;
  GigeDatagram d;
  EXPECT_TRUE(BuildGigeCommand(c, d));
  return d;
}

// A receive that timed out becomes a default GigeReceived, so the checks that follow report a
// mismatch instead of reading through an empty optional.
GigeReceived Parse(const std::optional<Bytes>& b) {
  return b ? ParseGigeDatagram(b->data(), b->size()) : GigeReceived{};
}

TEST_F(GigeNetwork, AControlSessionAnswersOnTheUnicastSocket) {
  Start();
  SimCameraOptions o;
  // Parameter 11 is refused with an error status and parameter 15 is answered with an outdated
  // sequence number. The other parameters sent below get ordinary replies.
  o.faults = {{SimFault::On::Command, SimFault::Do::StatusReply, 11, kAny, kAny, 0, 1, int32_t(0x80070057)},
              {SimFault::On::Command, SimFault::Do::StaleReply, 15}};
  SimGigeCamera& cam = Camera(o);
  ControlSockets ctl(HostIp(), CamIp(), 59020);
  // Keeps a datagram alive while its parsed payload is read, since the parser is handed only a
  // pointer to the bytes. Where a test looks at plain fields such as seq, the temporary is enough.
  std::optional<Bytes> held;
  // The open goes first and on the unicast socket. The commands after it leave from the broadcast
  // socket, yet their replies come back here.
  ctl.unicast.Send(Command('P', 9, 0, GIGE_PARA_OPEN));
  GigeReceived r = Parse(held = ctl.unicast.Receive());
  ASSERT_EQ(r.kind, GigeReceivedKind::Open);
  EXPECT_EQ(r.openStatus, 0);
  EXPECT_EQ(cam.Session(), 9);

  ctl.broadcast.Send(Command('P', 9, 1, 12, 300));
  r = Parse(ctl.unicast.Receive());
  EXPECT_EQ(r.kind, GigeReceivedKind::Reply);
  EXPECT_EQ(r.seq, 1u);
  EXPECT_FALSE(ctl.broadcast.Receive(50)) << "replies go to the unicast socket only";
  ctl.broadcast.Send(Command('G', 9, 2, 12));
  r = Parse(held = ctl.unicast.Receive());
  ASSERT_EQ(r.kind, GigeReceivedKind::Reply);
  ASSERT_GE(r.payloadLength, 4u);  // padded to 30 bytes
  // The value is little-endian: 300 is 0x012C, so the bytes are 0x2C and 0x01.
  EXPECT_EQ(r.payload[0] | r.payload[1] << 8, 300);
  ctl.broadcast.Send(Command('P', 9, 3, 11, 5));
  r = Parse(ctl.unicast.Receive());
  EXPECT_EQ(r.kind, GigeReceivedKind::ReplyStatus);
  EXPECT_EQ(r.status, int32_t(0x80070057));
  ctl.broadcast.Send(Command('P', 9, 4, 15, 1));
  // The command has number 4, but the reply carries 3, the number of the command before it. A host
  // therefore has to match replies by sequence number and not by order of arrival.
  EXPECT_EQ(Parse(ctl.unicast.Receive()).seq, 3u) << "a stale reply";
  ctl.broadcast.Send(Command('P', 8, 5, 12, 1));  // another session's command
  EXPECT_FALSE(ctl.unicast.Receive(100));

  GigeDatagram keepalive;
  BuildGigeKeepalive(9, keepalive);
  ctl.unicast.Send(keepalive);
  // The camera's journal is the only sign of the keepalive here, so the test waits for the entry
  // instead of for a reply.
  ASSERT_TRUE(cam.WaitFor(SimEvent::Keepalive, kWaitMs));
  ASSERT_TRUE(cam.SendEvent(0x81, {1, 2, 3}));
  r = Parse(held = ctl.unicast.Receive());
  ASSERT_EQ(r.kind, GigeReceivedKind::Event);
  EXPECT_EQ(r.para, 0x81u);
  // A 30-byte datagram less 12 bytes of header leaves 18, of which 15 are padding. The length
  // alone does not tell how much data the camera gave.
  EXPECT_EQ(r.payloadLength, 18u);  // 3 bytes of data, padded to 30
  GigeDatagram ack;
  // The acknowledgement is built from the bytes of the event itself, so `held` must still contain
  // that event and no later datagram.
  BuildGigeEventAck(held->data(), ack);
  ctl.unicast.Send(ack);
  ASSERT_TRUE(cam.WaitFor(SimEvent::EventAck, kWaitMs, 0x81));
  ASSERT_TRUE(cam.SendNotification(4131, 235));
  r = Parse(ctl.unicast.Receive());
  EXPECT_EQ(r.kind, GigeReceivedKind::Notification);
  EXPECT_EQ(r.value, 235u);

  // Session 9 is still open, so a second host is turned away with status 'B'. The close that
  // follows is still sent for session 9 and leaves the camera with session 0, which means none.
  ControlSockets other(HostIp(), CamIp(), 59020);
  other.unicast.Send(Command('P', 10, 0, GIGE_PARA_OPEN));
  EXPECT_EQ(Parse(other.unicast.Receive()).openStatus, 'B');
  ctl.broadcast.Send(Command('P', 9, 0, GIGE_PARA_CLOSE));
  EXPECT_EQ(Parse(ctl.unicast.Receive()).kind, GigeReceivedKind::Close);
  EXPECT_EQ(cam.Session(), 0);

  const auto commands = cam.Journal(SimEvent::Command);
  ASSERT_GE(commands.size(), 5u);
  EXPECT_EQ(commands[0].para, 12u);
  EXPECT_EQ(commands[0].val[0], 300);
  EXPECT_EQ(commands[0].fromPort, ctl.broadcast.Port());
  EXPECT_TRUE(commands[0].answered);
  // The last journalled command is the one for session 8: it is recorded although it gets no
  // reply.
  EXPECT_FALSE(commands.back().answered);
}

// ---- Streams -------------------------------------------------------------

// The start packet the host sends (the SDK's builder).
GigeDatagram StartPacket(uint8_t session, uint8_t res, uint8_t pixfmt, uint8_t mtuClass,
                         const std::vector<uint16_t>& ports = {}) {
  GigeStartFields f;
  f.session = session;
  f.res = res;
  f.pixfmt = pixfmt;
  f.mtuClass = mtuClass;
  GigeDatagram d;
  EXPECT_TRUE(BuildGigeStart(f, d));
  // Either no extra ports are given or exactly three; with another count the packet goes out
  // without a list. The first of the four sockets is not listed because it is the one that sends
  // this packet.
  if (ports.size() == 3) {
    const uint16_t list[3] = {ports[0], ports[1], ports[2]};
    EXPECT_TRUE(AppendGigeStartPorts(list, d));
  }
  return d;
}

// A receive socket connected to the camera's stream port that has sent the
// start packet of session 4, RAW8 at resolution `res`, MTU class 1.
std::unique_ptr<HostSocket> StartStream(uint8_t res) {
  // Returned by pointer because HostSocket closes its descriptor when destroyed, so a copy would
  // close the same one twice.
  auto rx = std::make_unique<HostSocket>(NetBench::Address(NetSide::Host, 0), 0);
  EXPECT_TRUE(rx->Connect(NetBench::Address(NetSide::Cam, 0), 59030));
  rx->Send(StartPacket(4, res, 0, 1));
  return rx;
}

// Collects data packets into frames; `socket` says on which of several
// receive sockets each packet came.
struct FrameCollector {
  // The header size must match the camera's: the tests use 16, and 18 for the profile with
  // hsizemode 1. A wrong one shifts where the payload is taken from.
  explicit FrameCollector(uint32_t hsize) : hsize(hsize) {}
  uint32_t hsize;
  std::map<uint32_t, std::map<uint32_t, Bytes>> packets;  // frame -> pno -> payload
  std::map<uint32_t, uint32_t> totals;
  std::vector<uint32_t> reports, drops;
  std::vector<std::pair<uint32_t, int>> where;  // (pno, socket) of frame 1

  // Sorts one datagram into a report, a drop report or a data packet. Anything that does not
  // parse, or whose packet number is not below the total, is ignored, so the counts in Complete
  // can be relied on.
  void Take(const Bytes& d, int socket) {
    uint8_t type;
    uint32_t frame;
    // Reports start with the magic at byte 0 ('A' or 'D'); the camera's data
    // packets carry 'I' there, or the two leading bytes first.
    if (ParseGigeReport(d.data(), d.size(), &type, &frame)) {
      (type == 'A' ? reports : drops).push_back(frame);
      return;
    }
    GigeDataHeader h;
    if (!ParseGigeDataHeader(d.data(), d.size(), int(hsize), h) || h.packet >= h.total) return;
    const uint32_t f = h.frame, pno = h.packet;
    totals[f] = h.total;
    // A packet that arrives twice overwrites its first copy, so a resend never counts double.
    packets[f][pno] = Bytes(h.payload, h.payload + h.length);
    if (f == 1) where.emplace_back(pno, socket);
  }
  // Comparing counts is enough: packet numbers are distinct map keys and Take lets in only those
  // below the total, so having as many as the total means there is no gap.
  bool Complete(uint32_t f) const {
    auto t = totals.find(f);
    auto p = packets.find(f);
    return t != totals.end() && p != packets.end() && p->second.size() == t->second;
  }
  // The map is ordered by packet number, so the bytes come out in image order however they
  // arrived. A frame of which nothing came makes at() throw; call Complete or look for the frame
  // first.
  Bytes Frame(uint32_t f) const {
    Bytes out;
    for (const auto& [pno, b] : packets.at(f)) out.insert(out.end(), b.begin(), b.end());
    return out;
  }
};

// Receives on all sockets until `done` holds or `forMs` have passed.
void Collect(std::vector<HostSocket*> sockets, FrameCollector& c, const std::function<bool()>& done,
             int64_t forMs = kWaitMs) {
  std::vector<pollfd> fds;
  for (HostSocket* s : sockets) fds.push_back({s->fd(), POLLIN, 0});
  Bytes b(65536);
  const int64_t end = port::NowMs() + forMs;
  while (!done()) {
    const int64_t left = end - port::NowMs();
    if (left <= 0 || poll(fds.data(), fds.size(), int(left)) <= 0) return;
    for (size_t i = 0; i < fds.size(); ++i) {
      if ((fds[i].revents & POLLIN) == 0) continue;
      // Poll can report a socket readable and the read still find nothing, for example after a bad
      // checksum. Without MSG_DONTWAIT such a read would block past the time limit.
      const ssize_t n = recv(fds[i].fd, b.data(), b.size(), MSG_DONTWAIT);
      if (n > 0) c.Take(Bytes(b.begin(), b.begin() + n), int(i));
    }
  }
}

SimStreamSetup SetupOf(uint8_t res, uint8_t pixfmt) {
  SimStreamSetup s;
  s.res = res;
  s.pixfmt = pixfmt;
  return s;
}

class GigeStream : public GigeNetwork, public testing::WithParamInterface<int> {};

TEST_P(GigeStream, FramesArriveAsTheCameraSentThemAndArePaced) {
  const int mtu = GetParam();
  Start({.mtu = mtu});
  SimCameraOptions o;
  // With nothing acknowledged the camera may send three frames ahead, so it stops after frame 3
  // and keeps repeating that report, every 20 ms here.
  o.bufferFrames = 3;
  o.reportIntervalMs = 20;
  SimGigeCamera& cam = Camera(o);
  const SimCameraProfile p = cam.Profile();
  // Only the class travels in the start packet, and the camera must turn it back into the same
  // size. An MTU of 1500 gives 1408 and class 1, 9000 gives 8000 and class 0.
  const uint32_t dsize = GigePacketSize(MODEL_FLAG_GIGE, 0, 16, mtu);
  HostSocket rx(HostIp(), 0);
  ASSERT_TRUE(rx.Connect(CamIp(), p.streamport));
  rx.Send(StartPacket(9, 1, 2, GigeMtuClass(dsize)));

  FrameCollector c(16);
  Collect({&rx}, c, [&] { return c.Complete(3) && c.reports.size() >= 5; });
  for (uint32_t f = 1; f <= 3; ++f) {
    ASSERT_TRUE(c.Complete(f)) << f;
    EXPECT_EQ(c.totals[f], PacketCount(FrameBytes(p, SetupOf(1, 2), f).size(), dsize));
    EXPECT_EQ(c.Frame(f), FrameBytes(p, SetupOf(1, 2), f)) << "frame " << f;
  }
  EXPECT_FALSE(c.Complete(4)) << "no frame beyond the acknowledgement and the camera's buffer";
  // The report of frame 3 is repeated while the camera waits.
  EXPECT_EQ(std::count(c.reports.begin(), c.reports.end(), 3u), ptrdiff_t(c.reports.size() - 2));

  GigeDatagram ack;
  BuildGigeStreamAck(9, 2, ack);
  rx.Send(ack);
  // Acknowledging frame 2 moves the limit to 2 + 3 = 5, so frames 4 and 5 arrive and frame 6 does
  // not.
  Collect({&rx}, c, [&] { return c.Complete(5); });
  EXPECT_TRUE(c.Complete(5));
  EXPECT_EQ(c.Frame(5), FrameBytes(p, SetupOf(1, 2), 5));
  EXPECT_FALSE(c.Complete(6));
  EXPECT_EQ(cam.Journal(SimEvent::StreamAck).back().frame, 2u);

  GigeDatagram stop;
  BuildGigeShort(9, 'T', stop);
  rx.Send(stop);
  ASSERT_TRUE(cam.WaitFor(SimEvent::Stop, kWaitMs));
  EXPECT_FALSE(cam.Streaming());
}

INSTANTIATE_TEST_SUITE_P(Mtu, GigeStream, testing::Values(1500, 9000));

TEST_F(GigeNetwork, FourSocketCamerasSpreadBlocksOfSixtyFourPackets) {
  Start();
  SimCameraOptions o;
  // The flag makes the camera spread its packets over four sockets, and hsizemode 1 goes with the
  // 18-byte data header that the collector below is given.
  o.profile.flags |= SimBit(48);
  o.profile.hsizemode = 1;
  o.bufferFrames = 1;
  SimGigeCamera& cam = Camera(o);
  HostSocket s0(HostIp(), 0), s1(HostIp(), 0), s2(HostIp(), 0), s3(HostIp(), 0);
  for (HostSocket* s : {&s0, &s1, &s2, &s3}) ASSERT_TRUE(s->Connect(CamIp(), 59030));
  s0.Send(StartPacket(3, 0, 0, 1, {s1.Port(), s2.Port(), s3.Port()}));
  ASSERT_TRUE(cam.WaitFor(SimEvent::Start, kWaitMs));
  // For a start entry the journal's frame field holds the length of the packet, not a frame
  // number.
  EXPECT_EQ(cam.Journal(SimEvent::Start)[0].frame, 24u) << "start packet of 24 bytes";

  FrameCollector c(18);
  // The order of this list defines the socket numbers compared below: the sender of the start
  // packet is 0, then come the ports in the order it listed them.
  Collect({&s0, &s1, &s2, &s3}, c, [&] { return c.Complete(1) && !c.reports.empty(); });
  ASSERT_TRUE(c.Complete(1));
  EXPECT_EQ(c.Frame(1), FrameBytes(cam.Profile(), SetupOf(0, 0), 1));
  // Three blocks of 64 are 192 packets, so a frame must be longer than that for the fourth socket
  // to get any.
  ASSERT_GT(c.totals[1], 192u);
  // Packet 63 belongs to socket 0, packet 64 to socket 1 and packet 192 to socket 3; from 256 on
  // it would start again at 0.
  for (const auto& [pno, socket] : c.where) EXPECT_EQ(socket, int(pno / 64 % 4)) << pno;
  EXPECT_EQ(c.reports[0], 1u);
}

TEST_F(GigeNetwork, LostPacketsComeBackWhenAskedFor) {
  Start();
  SimCameraOptions o;
  o.bufferFrames = 1;
  // Drop loses the packet when the frame is first sent and lets a resend through, while
  // LoseForever swallows the resend too.
  o.faults = {{SimFault::On::Packet, SimFault::Do::Drop, kAny, 1, 2},
              {SimFault::On::Packet, SimFault::Do::Drop, kAny, 1, 3},
              {SimFault::On::Packet, SimFault::Do::LoseForever, kAny, 1, 7}};
  SimGigeCamera& cam = Camera(o);
  auto stream = StartStream(1);
  HostSocket& rx = *stream;
  FrameCollector c(16);
  // The report marks the end of frame 1, so a packet missing after it was dropped and is not
  // merely late.
  Collect({&rx}, c, [&] { return !c.reports.empty(); });
  ASSERT_EQ(c.packets[1].count(2), 0u);
  ASSERT_EQ(c.packets[1].count(3), 0u);

  // One range for packets 2 and 3, then the multi-range form for 7.
  GigeDatagram resend;
  BuildGigeResend(4, 1, {2, 3}, resend);
  rx.Send(resend);
  Collect({&rx}, c, [&] { return c.packets[1].count(3) != 0; });
  EXPECT_EQ(c.packets[1].count(2), 1u);
  GigeDatagram multi;
  const GigeRange seven[] = {{7, 7}};
  BuildGigeResendRanges(4, 1, seven, multi);
  rx.Send(multi);
  // Packet 7 is expected not to come, so the test first makes sure that the camera has taken both
  // requests. Otherwise its absence would prove nothing.
  ASSERT_TRUE(cam.WaitJournal(
      [](const auto& j) {
        return std::count_if(j.begin(), j.end(), [](auto& e) { return e.kind == SimEvent::Resend; }) == 2;
      },
      kWaitMs));
  // The condition is never true, so this reads for the full 200 ms and gives a wrongly sent packet
  // time to show up.
  Collect(
      {&rx}, c, [&] { return false; }, 200);
  EXPECT_EQ(c.packets[1].count(7), 0u) << "a packet lost for good";
  const auto resends = cam.Journal(SimEvent::Resend);
  EXPECT_EQ(resends[0].first, 2u);
  EXPECT_EQ(resends[0].last, 3u);
  EXPECT_EQ(resends[1].first, 7u);
  EXPECT_EQ(resends[1].last, 7u);
  // Everything else of frame 1 is what the camera sent.
  const Bytes expect = FrameBytes(cam.Profile(), SetupOf(1, 0), 1);
  // Packet n carries the bytes from n x 1408 up to the next multiple, so packet 2 holds 2816 to
  // 4223. The last packet may be shorter, which the min allows for.
  for (const auto& [pno, b] : c.packets[1])
    EXPECT_EQ(b, Bytes(expect.begin() + ptrdiff_t(pno) * 1408,
                       expect.begin() + ptrdiff_t(std::min<size_t>(expect.size(), (pno + 1) * 1408))));
}

TEST_F(GigeNetwork, DropReportsAndSkippedFrames) {
  Start();
  SimCameraOptions o;
  // Room for four frames lets the camera reach frame 4 without any acknowledgement from the test.
  o.bufferFrames = 4;
  o.faults = {{SimFault::On::Frame, SimFault::Do::DropReport, kAny, 2},
              {SimFault::On::Frame, SimFault::Do::SkipFrame, kAny, 3}};
  SimGigeCamera& cam = Camera(o);
  auto stream = StartStream(1);
  HostSocket& rx = *stream;
  FrameCollector c(16);
  // A complete frame 4 shows that the camera has gone past 2 and 3, so their packets are missing
  // for good. Frame 2 is announced by a drop report, frame 3 by nothing.
  Collect({&rx}, c, [&] { return c.Complete(4); });
  EXPECT_TRUE(c.Complete(1));
  EXPECT_EQ(c.packets.count(2), 0u);
  EXPECT_EQ(c.packets.count(3), 0u);
  EXPECT_TRUE(c.Complete(4));
  EXPECT_EQ(c.drops, std::vector<uint32_t>{2});
  EXPECT_EQ(cam.Journal(SimEvent::DropReportSent).size(), 1u);
}

TEST_F(GigeNetwork, ATriggeredCameraRepeatsItsReportWhileItWaits) {
  Start();
  SimCameraOptions o;
  o.freeRun = false;
  o.reportIntervalMs = 10;
  SimGigeCamera& cam = Camera(o);
  auto stream = StartStream(1);
  HostSocket& rx = *stream;
  FrameCollector c(16);
  Collect({&rx}, c, [&] { return c.reports.size() >= 3; });
  // Exactly three, because Collect tests its condition after each datagram when it has a single
  // socket. Before the first trigger there is no frame to name, so the reports carry 0.
  EXPECT_EQ(c.reports, (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_TRUE(c.packets.empty());
  cam.Trigger();
  // Asking for six reports keeps the test reading after frame 1, so a second frame sent without a
  // trigger would be noticed.
  Collect({&rx}, c, [&] { return c.Complete(1) && c.reports.size() >= 6; });
  EXPECT_TRUE(c.Complete(1));
  EXPECT_FALSE(c.Complete(2));
  EXPECT_EQ(c.reports.back(), 1u);
}

TEST_F(GigeNetwork, SeededLossIsTheSameEveryRun) {
  Start();
  std::vector<std::set<uint32_t>> missing;
  // The first two runs share a seed and must lose the same packets. The third has another seed and
  // shows that the pattern does depend on it.
  for (uint32_t seed : {5u, 5u, 6u}) {
    SimCameraOptions o;
    o.lossPer10000 = 500;
    o.lossSeed = seed;
    o.bufferFrames = 1;
    SimGigeCamera& cam = Camera(o);
    auto stream = StartStream(0);
    HostSocket& rx = *stream;
    FrameCollector c(16);
    Collect({&rx}, c, [&] { return !c.reports.empty(); });
    ASSERT_TRUE(cam.WaitFor(SimEvent::FrameSent, kWaitMs));
    // The `last` field of a sent frame holds its packet count, which includes the packets the
    // camera chose to lose.
    const uint32_t total = cam.Journal(SimEvent::FrameSent)[0].last;
    std::set<uint32_t> lost;
    for (uint32_t p = 0; p < total; ++p)
      if (c.packets[1].count(p) == 0) lost.insert(p);
    missing.push_back(lost);
    // The old camera has to go before the next one is made. Camera() builds the new object before
    // it replaces the old, so without this reset both would exist at once in the same namespace.
    camera_.reset();
  }
  EXPECT_FALSE(missing[0].empty());
  EXPECT_EQ(missing[0], missing[1]);
  EXPECT_NE(missing[0], missing[2]);
}

TEST_F(GigeNetwork, LossOnTheWireByNftables) {
  Start();
  if (RunProgram({"nft", "--version"}) != 0) GTEST_SKIP() << "no nft";
  // Dropped where the host receives, or where the camera sends.
  for (NetSide side : {NetSide::Host, NetSide::Cam}) {
    SCOPED_TRACE(side == NetSide::Host ? "host ingress" : "camera egress");
    SimCameraOptions o;
    o.bufferFrames = 10;  // ten frames, then the camera waits for an acknowledgement
    SimGigeCamera& cam = Camera(o);
    ASSERT_TRUE(bench_->SetLoss(side, 0, 5000));
    auto stream = StartStream(0);  // only UDP toward the host is dropped, never the start packet
    HostSocket& rx = *stream;
    FrameCollector c(16);
    Collect({&rx}, c, [&] { return cam.Journal(SimEvent::FrameSent).size() >= 10; });
    // The journal can show ten frames sent while datagrams still wait in the socket, so the rest
    // is read before counting.
    Collect(
        {&rx}, c, [&] { return false; }, 200);
    size_t got = 0, sent = 0;
    for (const auto& f : cam.Journal(SimEvent::FrameSent)) {
      sent += f.last;
      got += c.packets.count(f.frame) ? c.packets[f.frame].size() : 0;
    }
    // Ten frames of 219 packets. The count comes from the camera's side, so it does not shrink
    // with the loss on the wire.
    ASSERT_EQ(sent, 2190u);
    // For 2190 packets at one half the standard deviation is about 0.011, so 0.06 is more than
    // five of them and chance alone will hardly fail the test.
    EXPECT_NEAR(double(got) / double(sent), 0.5, 0.06);
    // Takes the loss off this side again, so that the next round measures the other side alone.
    EXPECT_TRUE(bench_->SetLoss(side, 0, 0));
    camera_.reset();
  }
}

TEST_F(GigeNetwork, ASilentCameraAnswersNothing) {
  Start();
  SimGigeCamera& cam = Camera();
  cam.SetSilent(true);
  AdapterSockets adapter(HostIp());
  GigeDatagram request;
  BuildGigeDiscovery(request);
  adapter.send.SendTo(request, "255.255.255.255", kGigeDiscoveryPort);
  // A silent camera still journals what it hears. Waiting for that entry shows that the request
  // arrived, so the missing reply is the camera's silence and not a lost broadcast.
  ASSERT_TRUE(cam.WaitFor(SimEvent::DiscoveryRequest, kWaitMs));
  EXPECT_FALSE(adapter.receive.Receive(100));
  cam.SetSilent(false);
  // The same request is answered once the silence is lifted, which rules out a fault in the
  // sockets as the reason for the quiet before.
  adapter.send.SendTo(request, "255.255.255.255", kGigeDiscoveryPort);
  EXPECT_TRUE(adapter.receive.Receive());
}

TEST_F(GigeNetwork, SysfsFixturesMakeTheVethsPhysicalOrVirtual) {
  Start({.mtu = 4000});
  namespace fs = std::filesystem;
  test::TempDir dir;
  const fs::path physical = dir.path() / "physical", virt = dir.path() / "virtual";
  bench_->WriteSysfsFixture(physical.string(), true, 2500);
  bench_->WriteSysfsFixture(virt.string(), false);
  EXPECT_EQ(test::ReadFile(physical / "sys/class/net/h0/mtu"), "4000\n");
  EXPECT_EQ(test::ReadFile(physical / "sys/class/net/h0/speed"), "2500\n");
  EXPECT_EQ(test::ReadFile(physical / "sys/class/net/h0/device/vendor"), "0x8086\n");
  EXPECT_EQ(fs::read_symlink(physical / "sys/class/net/h0/device/driver").filename(), "e1000e");
  // The presence of this directory is what marks an interface as virtual, so the physical tree
  // must not have it.
  EXPECT_FALSE(fs::exists(physical / "sys/devices/virtual/net/h0"));
  EXPECT_TRUE(fs::is_directory(virt / "sys/devices/virtual/net/h0"));
  // A MAC address as text has 17 characters, and the newline makes 18.
  EXPECT_EQ(test::ReadFile(virt / "sys/class/net/h0/address").size(), 18u);
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
