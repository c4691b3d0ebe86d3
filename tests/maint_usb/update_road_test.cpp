// Brisomatcam_Update through the public C interface on a camera emulated on
// the bus, whose firmware image goes through its boot loader: the camera
// leaves on the switch request, the boot loader (a device peer) appears and
// takes the image in 512-byte blocks, leaves on the return request, and the
// camera comes back running the new image and reports its version; the
// update's progress only rises, to 100. A boot loader that never appears
// ends the update with 0x8001011F after 10 s on the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "peers/umockdev/boot_loader_peer.h"
#include "peers/usb_sim/clock_pump.h"
#include "support/library_copy.h"
#include "support/road_firmware.h"
#include "update/test_packer.h"

namespace bcam::libusbtest {
namespace {

std::vector<int> g_progress;
void BRISOMATCAM_CALL Progress(int percent, void*) { g_progress.push_back(percent); }

constexpr uint8_t kFwVersionRequest = 0x1E;

// The bytes the boot loader took with its memory writes, by address.
std::vector<uint8_t> Written(const usbsim::SimFirmware& fw) {
  std::map<uint32_t, std::vector<uint8_t>> blocks;
  for (const usbsim::SimRequest& r : fw.Requests())
    if (!r.in && r.request == 0xA0) blocks[((uint32_t(r.index) << 16) | r.value) - 0x10008000u] = r.data;
  std::vector<uint8_t> all;
  for (const auto& [address, data] : blocks) {
    if (address != all.size()) return {};  // a gap
    all.insert(all.end(), data.begin(), data.end());
  }
  return all;
}

// A firmware image of `n` bytes that starts with its version text.
std::vector<uint8_t> Image(const std::string& version, size_t n) {
  std::vector<uint8_t> image = updatetest::Pattern(n, 5);
  std::copy(version.begin(), version.end(), image.begin());
  image[version.size()] = 0;
  return image;
}

// The camera's firmware. The one that comes back from the boot loader runs
// the image the boot loader took and reports the version text it starts
// with; the first one reports "1.0.0.0".
std::shared_ptr<usbsim::SimFirmware> Camera(const usbsim::SimFirmware* bootLoader) {
  std::shared_ptr<usbsim::SimFirmware> fw = test::RoadFirmware(0x6801).firmware;
  std::string version = "1.0.0.0";
  if (bootLoader != nullptr) {
    const std::vector<uint8_t> image = Written(*bootLoader);
    const auto end = std::find(image.begin(), image.begin() + std::min<ptrdiff_t>(15, ptrdiff_t(image.size())), 0);
    version.assign(image.begin(), end);
  }
  fw->AddExtension([version](const UsbSetup& s, uint8_t* data, usbsim::SimXfer& x) {
    if (s.request != kFwVersionRequest || (s.requestType & 0x80) == 0) return false;
    const uint32_t n = std::min<uint32_t>(uint32_t(version.size() + 1), s.length);
    std::memcpy(data, version.c_str(), n);
    x = usbsim::SimXfer{UsbIoStatus::Ok, n};
    return true;
  });
  return fw;
}

// The update fits a package to the camera by its model name and tells a
// boot loader by the named value "bootloader": both must answer. Gives the
// camera's firmware version, empty when the camera does not answer.
std::string CameraVersion(const std::string& id) {
  HVaskcam h = Brisomatcam_Open(id.c_str());
  if (h == nullptr) return {};
  char name[64] = {};
  char version[16] = {};
  int boot = 0;
  BaseImpl* object = BaseImpl::FromHandle(h);
  const bool ok = object->get_ModelName(name) >= 0 && object->ReadPtr("bootloader", &boot, 0) >= 0 &&
                  Brisomatcam_get_FwVersion(h, version) >= 0;
  Brisomatcam_Close(h);
  return ok ? std::string(version) : std::string();
}

class UpdateRoad : public ::testing::Test {
 protected:
  HRESULT Update(const std::string& id, const std::vector<uint8_t>& package) {
    const auto file = dir_.path() / "update.bin";
    test::WriteFile(file, std::string(package.begin(), package.end()));
    g_progress.clear();
    return Brisomatcam_Update(id.c_str(), file.c_str(), &Progress, nullptr);
  }
  usbsim::ClockPump pump{1000, &BootLoaderPeer::Moving};
  UmockdevCamera bus;
  test::TempDir dir_;
};

TEST_F(UpdateRoad, TheFirmwareGoesThroughTheBootLoaderAndTheCameraComesBack) {
  BootLoaderPeer peer(bus, EmulatedDevice{}, &Camera, {});
  ASSERT_EQ(CameraVersion(peer.Id()), "1.0.0.0");
  updatetest::PackLayout layout;
  layout.firmware = Image("2.1.0.7", 1300);
  ASSERT_EQ(Update(peer.Id(), updatetest::Pack(layout)), BRISOMATCAM_S_OK);
  const std::shared_ptr<usbsim::SimFirmware> boot = peer.BootFirmware();
  ASSERT_NE(boot, nullptr);
  std::vector<uint8_t> expected = layout.firmware;
  expected.resize(3 * 512, 0xFF);  // two whole blocks and one padded
  EXPECT_EQ(Written(*boot), expected);
  // The boot loader was sent back after the last block.
  const std::vector<usbsim::SimRequest> requests = boot->Requests();
  const auto back = std::find_if(requests.begin(), requests.end(),
                                 [](const usbsim::SimRequest& r) { return !r.in && r.request == 0xE0; });
  ASSERT_NE(back, requests.end());
  EXPECT_TRUE(std::none_of(back, requests.end(), [](const usbsim::SimRequest& r) { return r.request == 0xA0; }));
  // The camera comes back a moment after the boot loader has gone, running
  // the new image.
  ASSERT_TRUE(AwaitPeerState(peer, BootLoaderPeer::State::Camera));
  EXPECT_EQ(peer.Id(), "kj-1-3-9-0547-6801") << "the camera is back";
  EXPECT_EQ(CameraVersion(peer.Id()), "2.1.0.7");
  ASSERT_FALSE(g_progress.empty());
  for (size_t i = 1; i < g_progress.size(); ++i) EXPECT_GE(g_progress[i], g_progress[i - 1]) << i;
  for (int p : g_progress) EXPECT_LE(p, 100);
  EXPECT_EQ(g_progress.back(), 100);
}

TEST_F(UpdateRoad, ABootLoaderThatNeverAppearsTimesOutAfterTenSeconds) {
  BootLoaderPeer::Timing never;
  never.neverAppears = true;
  BootLoaderPeer peer(bus, EmulatedDevice{}, &Camera, never);
  ASSERT_EQ(CameraVersion(peer.Id()), "1.0.0.0");
  updatetest::PackLayout layout;
  layout.firmware = Image("2.1.0.7", 1300);
  const int64_t start = pump.NowMs();
  EXPECT_EQ(Update(peer.Id(), updatetest::Pack(layout)), HRESULT(0x8001011F));
  EXPECT_GE(pump.NowMs() - start, 10000);
  EXPECT_LT(pump.NowMs() - start, 15000);
  EXPECT_EQ(peer.BootFirmware(), nullptr);
}

}  // namespace
}  // namespace bcam::libusbtest
