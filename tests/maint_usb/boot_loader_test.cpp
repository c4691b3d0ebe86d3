// A camera restarting into its boot loader on the emulated bus: after the
// switch request it leaves the bus, the boot loader appears at its port
// after the peer's delay on the clock and is listed and opened as the
// updater ("FwUpdater") without a chip-id poll; after the return request the
// camera comes back. A boot loader that never appears leaves nothing listed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "brisomatcam.h"
#include "peers/umockdev/boot_loader_peer.h"
#include "peers/usb_sim/clock_pump.h"
#include "platform/linux/usb/transport/libusb_transport.h"
#include "port/clock.h"
#include "support/road_firmware.h"

namespace bcam::libusbtest {
namespace {

using State = BootLoaderPeer::State;

bool AwaitState(const BootLoaderPeer& peer, State state) { return AwaitPeerState(peer, state); }

// Sends the vendor request `code` (OUT, no data) to the device `id`.
void Request(const std::string& id, uint8_t code) {
  LibusbTransport t(id.c_str());
  ASSERT_EQ(t.Open(true), BRISOMATCAM_S_OK) << id;
  EXPECT_TRUE(t.Control(UsbSetup{0x40, code, 0, 0, 0}, nullptr).ok()) << id;
  t.Close();
}

struct Listed {
  unsigned count = 0;
  std::string id;
  std::string name;
};
Listed List() {
  VaskcamDeviceV2 records[128];
  Listed l;
  l.count = Brisomatcam_EnumV2(records);
  if (l.count > 0) {
    l.id = records[0].id;
    for (const BrisomatcamChar* p = records[0].model->name; *p; ++p) l.name.push_back(char(*p));
  }
  return l;
}

std::shared_ptr<usbsim::SimFirmware> RoadCamera(const usbsim::SimFirmware*) {
  return test::RoadFirmware(0x6801).firmware;
}

TEST(BootLoaderPeer, TheCameraGoesIntoItsBootLoaderAndComesBack) {
  usbsim::ClockPump pump;
  UmockdevCamera bus;
  BootLoaderPeer peer(bus, EmulatedDevice{}, &RoadCamera, {});
  EXPECT_EQ(List().id, "kj-1-3-7-0547-6801");
  Request(peer.Id(), 0x83);
  ASSERT_TRUE(AwaitState(peer, State::Away));
  // The bus lists the device until its removal has gone through; the
  // count seen empty is the answer (on the pumped clock the next device may
  // appear right after).
  auto awaitGone = [] {
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    unsigned count = List().count;
    while (count != 0 && std::chrono::steady_clock::now() < gone) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      count = List().count;
    }
    return count;
  };
  EXPECT_EQ(awaitGone(), 0u);
  const int64_t away = pump.NowMs();
  port::SleepMs(3000);
  ASSERT_TRUE(AwaitState(peer, State::BootLoader));
  EXPECT_GE(pump.NowMs() - away, 3000);
  const Listed boot = List();
  ASSERT_EQ(boot.count, 1u);
  EXPECT_EQ(boot.id, "kj-1-3-8-04b4-00e1");
  EXPECT_EQ(boot.name, "FwUpdater");
  HVaskcam h = Brisomatcam_Open(boot.id.c_str());
  ASSERT_NE(h, nullptr);
  int open = 1;
  EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_OPEN_RESULT, &open), BRISOMATCAM_S_OK);
  EXPECT_EQ(open, 0);
  for (const usbsim::SimRequest& r : peer.Firmware()->Requests())
    EXPECT_NE(r.request, 0x0A) << "no register read: a boot loader opens without a chip-id poll";
  Brisomatcam_Close(h);

  Request(peer.Id(), 0xE0);
  ASSERT_TRUE(AwaitState(peer, State::Returning));
  EXPECT_EQ(awaitGone(), 0u);
  port::SleepMs(2000);
  ASSERT_TRUE(AwaitState(peer, State::Camera));
  EXPECT_EQ(List().id, "kj-1-3-9-0547-6801");
}

TEST(BootLoaderPeer, ABootLoaderThatNeverAppearsLeavesNothingListed) {
  usbsim::ClockPump pump;
  UmockdevCamera bus;
  BootLoaderPeer::Timing never;
  never.neverAppears = true;
  BootLoaderPeer peer(bus, EmulatedDevice{}, &RoadCamera, never);
  Request(peer.Id(), 0x83);
  ASSERT_TRUE(AwaitState(peer, State::Away));
  port::SleepMs(10000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(peer.Now(), State::Away);
  EXPECT_EQ(List().count, 0u);
}

}  // namespace
}  // namespace bcam::libusbtest
