// Switching the hub port of a camera through the real libusb, against hubs
// emulated by umockdev and a sysfs fixture of the ports' "disable" files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "brisomatcam.h"
#include "peers/umockdev_hubs/umockdev_hubs.h"
#include "peers/usb_sim/clock_pump.h"
#include "platform/linux/usb/hub/hub_power.h"

namespace bcam::libusbtest {
namespace {

namespace fs = std::filesystem;
const std::string kCid = "5a5a5a5a000011112222333344445555";

class PortPower : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("bcam_ports_" + std::to_string(::getpid()));
    fs::remove_all(root);
    previous = SetHubSysfsRoot(root.string());
    EmulatedHub usb2;
    usb2.containerId = kCid;
    EmulatedHub ss;
    ss.bus = 2;
    ss.productId = 0x0003;
    ss.usbRelease = 0x0300;
    ss.containerId = kCid;
    usb2Hub = hubs.AddHub(usb2);
    ssHub = hubs.AddHub(ss);
    hubs.AddDevice(1, {3}, 7, 0x0547, 0x6801);
    hubs.SetPortStatus(usb2Hub, 3, 0x0503);
  }
  void TearDown() override {
    SetHubSysfsRoot(previous);
    fs::remove_all(root);
  }
  // A writable "disable" attribute of a port.
  fs::path DisableFile(const std::string& hubDir, const std::string& portDir) {
    const fs::path dir = root / "bus/usb/devices" / hubDir / portDir;
    fs::create_directories(dir);
    std::ofstream(dir / "disable") << "0";
    return dir / "disable";
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root;
  std::string previous;
  UmockdevHubs hubs;
  size_t usb2Hub = 0, ssHub = 0;
};

TEST_F(PortPower, OffThroughSysfsElseTheClassRequestWithThePauseAfterSuperSpeed) {
  usbsim::ClockPump pump;
  const fs::path usb2File = DisableFile("1-0:1.0", "usb1-port3");
  const int64_t start = pump.NowMs();
  // The long form's port (1) is not trusted: the camera hangs on port 3.
  EXPECT_EQ(Brisomatcam_Enable("kj-1-1-7-0547-6801", 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(Read(usb2File), "1");
  EXPECT_TRUE(hubs.PowerRequests(usb2Hub).empty()) << "the sysfs write was enough";
  ASSERT_EQ(hubs.PowerRequests(ssHub).size(), 1u);  // no attribute for the dual: the class request
  const HubRequest r = hubs.PowerRequests(ssHub)[0];
  EXPECT_EQ((std::vector<int>{r.requestType, r.request, r.value, r.index}), (std::vector<int>{0x23, 1, 8, 3}));
  EXPECT_EQ(hubs.PortStatus(ssHub, 3) & 0x0200, 0);
  EXPECT_EQ(hubs.PortStatus(ssHub, 1), 0x02A0) << "no other port touched";
  EXPECT_GE(pump.NowMs() - start, 150);
  // Already off: nothing is sent to that port.
  EXPECT_EQ(Brisomatcam_Enable("kj-1-7-0547-6801", 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(hubs.PowerRequests(ssHub).size(), 1u);
  // On again: set feature.
  EXPECT_EQ(Brisomatcam_Enable("kj-1-7-0547-6801", 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(hubs.PowerRequests(ssHub).size(), 2u);
  EXPECT_EQ(hubs.PowerRequests(ssHub)[1].request, 3);
  EXPECT_NE(hubs.PortStatus(ssHub, 3) & 0x0200, 0);
}

TEST_F(PortPower, BadIdsAndNoDevice) {
  EXPECT_EQ(Brisomatcam_Enable("kj-1-9-0547-6801", 0), BRISOMATCAM_E_INVALIDARG);  // no device at address 9
  EXPECT_EQ(Brisomatcam_Enable("kj-x", 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_Enable("kj-2-1-0003-1d6b", 0), BRISOMATCAM_E_INVALIDARG) << "a root hub hangs on no port";
  EXPECT_TRUE(hubs.PowerRequests(usb2Hub).empty());
  EXPECT_TRUE(hubs.PowerRequests(ssHub).empty());
}

TEST(PortPowerHubs, OnlyUnreadableUsb2HubsGiveNotImplemented) {
  UmockdevHubs hubs;
  EmulatedHub shortAnswer;
  shortAnswer.hubDescriptorLength = 8;
  hubs.AddHub(shortAnswer);
  hubs.AddDevice(1, {2}, 5, 0x0547, 0x6801);
  EXPECT_EQ(Brisomatcam_Enable("kj-1-5-0547-6801", 0), BRISOMATCAM_E_NOTIMPL);
}

}  // namespace
}  // namespace bcam::libusbtest
