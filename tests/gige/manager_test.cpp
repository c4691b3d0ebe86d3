// The GigE manager against simulated cameras on the test network:
// discovery on every adapter, the device list and its finds, renames,
// conflicts, the drop of a silent camera, spoofed replies, address changes
// and the identity write that brings an off-subnet camera back.
#if defined(__linux__)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "gige/control/backend.h"
#include "gige/net/net.h"
#include "peers/gige_sim/sim_description.h"
#include "manager_fixture.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::GigeManagerNet;
using test::Text;
using test::WaitUntil;

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(GigeManagerNet, TheScanKeepsPhysicalEthernetAdaptersWithTheirDetails) {
  Start({.mtu = 1460, .secondAdapter = true, .secondMtu = 1459});
  const std::vector<GigeAdapterInfo> found = gigeos::ScanAdapters(false);
  ASSERT_EQ(found.size(), 1u) << "MTU 1459 is below the least the back-end takes";
  const GigeAdapterInfo& a = found[0];
  EXPECT_EQ(a.name, "h0");
  EXPECT_EQ(a.ip, HostIp());
  EXPECT_EQ(a.prefix, 24);
  EXPECT_EQ(a.mtu, 1460);
  EXPECT_EQ(a.ifindex, bench_->Ifindex(NetSide::Host, 0));
  EXPECT_EQ(a.speed, 1000);
  EXPECT_EQ(a.driver, "e1000e");
  EXPECT_EQ(a.vendor, "Intel");
  EXPECT_EQ(a.devid, 0x10d3u);
  EXPECT_EQ(a.pci, "0000:01:00.0: 2.5 GT/s PCIe, x1");
  EXPECT_TRUE(a.OnSubnet({10, 77, 0, 200}));
  EXPECT_FALSE(a.OnSubnet({10, 78, 0, 2}));
  EXPECT_EQ(GigeSpeedText(a.speed), "1.0G");
}

TEST_F(GigeManagerNet, VirtualAdaptersAreLeftOut) {
  Start({}, /*physical=*/false);
  EXPECT_TRUE(gigeos::ScanAdapters(false).empty());
  SimGigeCamera& cam = Camera();
  Manager();
  EXPECT_FALSE(Find("~sim-0001", 1500));
  EXPECT_TRUE(cam.Journal(SimEvent::DiscoveryRequest).empty()) << "nothing is broadcast without an adapter";
}

TEST_F(GigeManagerNet, DiscoveryOnEveryAdapterListsFindsAndRefusesTheSecondSighting) {
  Start({.secondAdapter = true});
  test::LogCapture& log = Log();
  SimCameraOptions o;
  o.profile.name = "bench";
  SimGigeCamera& cam = Camera(o);
  const int64_t t0 = port::NowMs();
  GMngr& m = Manager();
  const std::shared_ptr<GCam> gcam = Find("~sim-0001");
  ASSERT_TRUE(gcam);
  EXPECT_LT(port::NowMs() - t0, 1500) << "the first broadcast goes out at once";
  ASSERT_TRUE(cam.WaitJournal(
      [](const std::vector<SimJournalEntry>& j) {
        bool a = false, b = false;
        for (const auto& e : j) {
          a |= e.kind == SimEvent::DiscoveryRequest && e.fromIp == HostIp(0);
          b |= e.kind == SimEvent::DiscoveryRequest && e.fromIp == HostIp(1);
        }
        return a && b;
      },
      1500));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(log.Lines(), "discovery: conflict, sid = sim-0001"); }, 1500))
      << "the camera answers on both adapters; the second sighting is refused";

  for (const char* id : {"~sim-0001", "~SIM0001", "sn:SIM0001", "name:bench", "SIM0001"})
    EXPECT_EQ(m.Find(id), gcam) << id;
  EXPECT_EQ(m.Find("ip:" + gcam->Ip()), gcam);
  EXPECT_FALSE(m.Find("name:"));
  EXPECT_FALSE(m.Find("~sim-0002"));
  std::vector<VaskcamDeviceV2> records;
  m.EnumList(records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Text(records[0].displayname), "bench");
  EXPECT_EQ(Text(records[0].id), "~sim-0001");
  ASSERT_NE(records[0].model, nullptr);
  EXPECT_EQ(Text(records[0].model->name), "SIMCAM-C1");
  EXPECT_EQ(callbacks_.load(), 1);
  EXPECT_EQ(m.Adapters().size(), 2u);
}

TEST_F(GigeManagerNet, ARenameAndADropEachCallBackOnce) {
  Start();
  SimGigeCamera& cam = Camera();
  GMngr& m = Manager();
  const std::shared_ptr<GCam> gcam = Find("~sim-0001");
  ASSERT_TRUE(gcam);
  std::vector<VaskcamDeviceV2> records;
  m.EnumList(records);
  EXPECT_EQ(Text(records.at(0).displayname), "SIMCAM-C1") << "no name: the model";
  // The camera is listed before the list's callback runs: waited for, then
  // counted, like each callback below.
  EXPECT_TRUE(WaitUntil([&] { return callbacks_.load() >= 1; }, 2500));
  ASSERT_EQ(callbacks_.load(), 1);

  cam.SetName("renamed");
  ASSERT_TRUE(WaitUntil([&] { return gcam->Name() == "renamed"; }, 2500));
  // The name changes before the list's callback runs (on the manager's
  // thread): waited for, then counted.
  EXPECT_TRUE(WaitUntil([&] { return callbacks_.load() >= 2; }, 2500));
  EXPECT_EQ(callbacks_.load(), 2);
  records.clear();
  m.EnumList(records);
  EXPECT_EQ(Text(records.at(0).displayname), "renamed");

  cam.SetSilent(true);
  const int64_t silentFrom = port::NowMs();
  ASSERT_TRUE(WaitUntil([&] { return m.Find("~sim-0001") == nullptr; }, 5000));
  const auto replies = cam.Journal(SimEvent::DiscoveryReply);
  ASSERT_FALSE(replies.empty());
  const int64_t last = std::max(replies.back().timeMs, silentFrom - 1000);
  EXPECT_GE(port::NowMs() - last, 3001) << "dropped no earlier than 3 s after the last reply";
  EXPECT_TRUE(WaitUntil([&] { return callbacks_.load() >= 3; }, 2500));
  EXPECT_EQ(callbacks_.load(), 3) << "one callback for the drop";
  EXPECT_EQ(gcam->Sid(), "sim-0001") << "the connection lives on while held";
}

// A datagram from a namespace-local socket bound to `ip` in the camera
// namespace.
void SendFromCamSide(const NetBench& bench, const std::string& ip, const std::vector<uint8_t>& bytes, uint16_t port) {
  int fd;
  {
    ScopedNetns in(bench.CamNs());
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  }
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  std::vector<uint8_t> padded = bytes;
  if (padded.size() < 30) padded.resize(30, 0);
  EXPECT_EQ(sendto(fd, padded.data(), padded.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            ssize_t(padded.size()));
  close(fd);
}

TEST_F(GigeManagerNet, ASpoofedReplyFromAnotherAddressChangesNothing) {
  Start();
  test::LogCapture& log = Log();
  SimGigeCamera& cam = Camera();
  GMngr& m = Manager();
  const std::shared_ptr<GCam> gcam = Find("~sim-0001");
  ASSERT_TRUE(gcam);
  const uint16_t managerPort = SpooferReady(cam);
  SimCameraProfile spoof = cam.Profile();
  spoof.name = "evil";
  cam.SetSilent(true);
  // The spoofer keeps answering for the silent camera under another name.
  for (int i = 0; i < 40 && m.Find("~sim-0001") != nullptr; ++i) {
    SendFromCamSide(*bench_, "10.77.0.3", EncodeDiscoveryReply(spoof), managerPort);
    port::SleepMs(100);
  }
  EXPECT_EQ(m.Find("~sim-0001"), nullptr) << "the spoofed replies did not keep the camera listed";
  EXPECT_EQ(gcam->Name(), "");
  // The drop's callback follows the camera's removal from the list.
  EXPECT_TRUE(WaitUntil([&] { return callbacks_.load() >= 2; }, 2500));
  EXPECT_EQ(callbacks_.load(), 2) << "found, then dropped; never renamed";
  EXPECT_TRUE(HasLine(log.Lines(), "discovery: ignore, sid = sim-0001, ip = 10.77.0.3"));
}

TEST_F(GigeManagerNet, AnAddressRemovedClosesTheAdapterAndAddedBackFindsTheCameraAgain) {
  Start();
  test::LogCapture& log = Log();
  Camera();
  GMngr& m = Manager();
  ASSERT_TRUE(Find("~sim-0001"));
  ASSERT_EQ(bench_->Ip(NetSide::Host, {"addr", "del", HostIp() + "/24", "dev", "h0"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return HasLine(log.Lines(), "notifyproc: del, " + HostIp()); }, 4000));
  ASSERT_TRUE(WaitUntil([&] { return m.Find("~sim-0001") == nullptr; }, 8000));
  ASSERT_TRUE(WaitUntil([&] { return m.Adapters().empty(); }, 2000));
  ASSERT_EQ(bench_->Ip(NetSide::Host, {"addr", "add", HostIp() + "/24", "dev", "h0"}), 0);
  EXPECT_TRUE(Find("~sim-0001", 8000)) << "the adapter came back and its broadcasts found the camera";
  EXPECT_EQ(m.Adapters().size(), 1u);
}

TEST_F(GigeManagerNet, AnIdentityWriteBringsBackACameraOutsideTheSubnet) {
  Start();
  ASSERT_EQ(bench_->Ip(NetSide::Cam, {"addr", "flush", "dev", "c0"}), 0);
  ASSERT_EQ(bench_->Ip(NetSide::Cam, {"addr", "add", "10.99.0.2/24", "dev", "c0"}), 0);
  SimGigeCamera& cam = Camera();
  cam.SetIdentityHook([this](const SimJournalEntry& e) {
    if (e.para != GIGE_PARA_IP_SETTINGS) return;
    bench_->Ip(NetSide::Cam, {"addr", "flush", "dev", "c0"});
    bench_->Ip(NetSide::Cam, {"addr", "add", CamIp() + "/24", "dev", "c0"});
  });
  GMngr& m = Manager();
  std::shared_ptr<GCam> gcam = Find("~sim-0001");
  ASSERT_TRUE(gcam) << "replies from outside the subnet are not filtered";
  EXPECT_EQ(gcam->Ip(), "10.99.0.2");
  EXPECT_FALSE(gcam->Unicast());
  EXPECT_EQ(gcam->open(nullptr, {}, {}), kGigeUnreachable);

  uint8_t block[49] = {};
  block[0] = 1;
  const uint8_t first[4] = {10, 77, 0, 2}, mask[4] = {255, 255, 255, 0};
  std::memcpy(block + 1, first, 4);
  std::memcpy(block + 33, mask, 4);
  EXPECT_EQ(gcam->putdata(GIGE_PARA_IP_SETTINGS, block, sizeof block, 40), 0);
  const auto writes = cam.Journal(SimEvent::IdentityWrite);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(writes[0].answered);
  EXPECT_EQ(writes[0].fromIp, HostIp()) << "broadcast through the adapter";

  ASSERT_TRUE(WaitUntil([&] { return (gcam = m.Find("~sim-0001")) && gcam->Ip() == CamIp(); }, 6000))
      << "dropped at the old address, found at the new one";
  EXPECT_TRUE(gcam->Unicast());
  EXPECT_EQ(gcam->open(nullptr, {}, {}), 0);
  gcam->close();
}

TEST_F(GigeManagerNet, IdentityWriteAnswersFromAnotherSenderDoNotCount) {
  Start();
  test::LogCapture& log = Log();
  SimGigeCamera& cam = Camera();
  GMngr& m = Manager();
  const std::shared_ptr<GCam> gcam = Find("~sim-0001");
  ASSERT_TRUE(gcam);
  const uint16_t managerPort = SpooferReady(cam);
  // The camera does not answer; a spoofer answers every sequence number.
  cam.SetSilent(true);
  std::atomic<bool> stop{false};
  std::thread spoofer([&] {
    while (!stop) {
      for (uint32_t seq = 1; seq <= 4; ++seq) {
        std::vector<uint8_t> r = {'X', 'W', 0, 'R', uint8_t(seq), 0, 0, 0, 0, 0, 0, 0};
        SendFromCamSide(*bench_, "10.77.0.3", r, managerPort);
      }
      port::SleepMs(2);
    }
  });
  const uint8_t mac[6] = {0x02, 0, 0x5e, 0, 0, 9};
  EXPECT_EQ(gcam->putdata(GIGE_PARA_NEW_MAC, mac, 6, 40), kGigeTimeout);
  stop = true;
  spoofer.join();
  EXPECT_TRUE(HasLine(log.Lines(), "onread: ignore, seq = 0x00000001, para = 0x00000000, ip = 10.77.0.3"));
  (void)m;
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
