// Re-plug, the busy test and hot-plug notification through the real libusb,
// against cameras emulated by umockdev.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "brisomatcam.h"
#include "foundation/enumeration/hot_plug.h"
#include "maint_usb/registered_camera.h"
#include "peers/umockdev/umockdev_camera.h"
#include "peers/usb_sim/sim_firmware.h"
#include "platform/linux/usb/transport/libusb_transport.h"
#include "port/clock.h"

namespace bcam::libusbtest {
namespace {

std::shared_ptr<usbsim::SimFirmware> Firmware() {
  usbsim::SimConfig cfg;
  cfg.productId = kPid;
  return std::make_shared<usbsim::SimFirmware>(cfg);
}

TEST(Replug, ResetsAFreeCameraRefusesAHeldOneAndAGoneOne) {
  UmockdevCamera camera;
  camera.SetClaimExclusive(true);
  const std::string sys = camera.Add(EmulatedDevice{}, Firmware());
  EXPECT_EQ(DllIsBusy(kId), 0);
  EXPECT_EQ(Brisomatcam_Replug(kId), 1);
  EXPECT_EQ(DllIsBusy(kId), 0);  // the re-plug gave the interface back
  {
    LibusbTransport held(kId);
    ASSERT_EQ(held.Open(false), BRISOMATCAM_S_OK);
    EXPECT_EQ(Brisomatcam_Replug(kId), HRESULT(0x800700AA));
    EXPECT_EQ(DllReplug(kId), HRESULT(0x800700AA));
    EXPECT_EQ(DllIsBusy(kId), HRESULT(0x800700AA));
    held.Close();
  }
  EXPECT_EQ(DllIsBusy(kId), 0);
  EXPECT_EQ(Brisomatcam_Replug("kj-1-3-9-0547-6801"), BRISOMATCAM_E_FAIL);  // no device at that address
  EXPECT_EQ(Brisomatcam_Replug("kj-x"), BRISOMATCAM_E_INVALIDARG);
  camera.Remove(sys);
  EXPECT_EQ(Brisomatcam_Replug(kId), BRISOMATCAM_E_FAIL);
}

std::atomic<int> g_calls{0};
void BRISOMATCAM_CALL Count(void* ctx) {
  if (ctx) *static_cast<int*>(ctx) += 1;
  g_calls.fetch_add(1);  // last: the test reads the context once it sees this
}
void BRISOMATCAM_CALL StopFromCallback(void*) {
  Brisomatcam_HotPlug(nullptr, nullptr);
  g_calls.fetch_add(1);  // after the stop: the test goes on once it is done
}

class HotPlug : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = 0; }
  void TearDown() override { Brisomatcam_HotPlug(nullptr, nullptr); }

  // Lets the hot-plug thread finish two whole slices (so it has seen the
  // events and the clock as they are now).
  static void Settle() {
    const uint64_t start = hotplug_detail::Slices();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hotplug_detail::Slices() < start + 2 && std::chrono::steady_clock::now() < deadline) {
      hotplug_detail::Wake();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Waits until the thread has seen `n` more events than `since`, so that
  // their time on the clock is the time before the test moves it.
  static void AwaitEvents(uint64_t since, uint64_t n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hotplug_detail::Events() < since + n && std::chrono::steady_clock::now() < deadline) {
      hotplug_detail::Wake();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Settle();
  }
  // Waits until `n` callbacks came (or a generous real-time bound passes).
  static bool AwaitCalls(int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_calls.load() < n && std::chrono::steady_clock::now() < deadline) {
      hotplug_detail::Wake();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return g_calls.load() >= n;
  }

  port::ManualClock clock{int64_t(1000) * 1000000000};
  port::ScopedClock scoped{clock};
};

TEST_F(HotPlug, OneCallbackAfterTheQuietTimeOfABurst) {
  UmockdevCamera bus;
  Brisomatcam_HotPlug(&Count, nullptr);
  Settle();
  uint64_t seen = hotplug_detail::Events();
  const std::string a = bus.Add(EmulatedDevice{});
  AwaitEvents(seen, 1);
  clock.AdvanceMs(kHotPlugQuietMs - 1);
  Settle();
  EXPECT_EQ(g_calls.load(), 0) << "called before the quiet time";
  // The burst goes on: a departure and a second camera restart the quiet time.
  seen = hotplug_detail::Events();
  bus.Unplug(a);
  EmulatedDevice second;
  second.address = 8;
  second.port = 4;
  bus.Add(second);
  AwaitEvents(seen, 2);
  clock.AdvanceMs(kHotPlugQuietMs - 1);
  Settle();
  EXPECT_EQ(g_calls.load(), 0);
  clock.AdvanceMs(1);
  ASSERT_TRUE(AwaitCalls(1));
  clock.AdvanceMs(10 * kHotPlugQuietMs);
  Settle();
  EXPECT_EQ(g_calls.load(), 1) << "one callback for the whole burst";
}

TEST_F(HotPlug, UnsupportedDevicesGiveNoCallback) {
  UmockdevCamera bus;
  Brisomatcam_HotPlug(&Count, nullptr);
  Settle();
  EmulatedDevice other;
  other.vendorId = 0x1234;
  EmulatedDevice noProduct;
  noProduct.address = 9;
  noProduct.port = 5;
  noProduct.productId = 0;
  bus.Add(other);
  bus.Add(noProduct);
  Settle();
  clock.AdvanceMs(10 * kHotPlugQuietMs);
  Settle();
  EXPECT_EQ(g_calls.load(), 0);
}

TEST_F(HotPlug, SecondRegistrationIgnoredStopAndRestart) {
  UmockdevCamera bus;
  int first = 0, second = 0;
  Brisomatcam_HotPlug(&Count, &first);
  Brisomatcam_HotPlug(&Count, &second);  // ignored: one registration at a time
  Settle();
  uint64_t seen = hotplug_detail::Events();
  const std::string a = bus.Add(EmulatedDevice{});
  AwaitEvents(seen, 1);
  clock.AdvanceMs(kHotPlugQuietMs);
  ASSERT_TRUE(AwaitCalls(1));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  Brisomatcam_HotPlug(nullptr, nullptr);
  Brisomatcam_HotPlug(nullptr, nullptr);  // repeated stops are harmless
  bus.Unplug(a);
  clock.AdvanceMs(kHotPlugQuietMs);
  Brisomatcam_HotPlug(&Count, &second);
  Settle();
  seen = hotplug_detail::Events();
  bus.Add(EmulatedDevice{});
  AwaitEvents(seen, 1);
  clock.AdvanceMs(kHotPlugQuietMs);
  ASSERT_TRUE(AwaitCalls(2));
  EXPECT_EQ(second, 1) << "notification resumes after a restart";
}

TEST_F(HotPlug, ACallbackThatStopsDoesNotDeadlock) {
  UmockdevCamera bus;
  Brisomatcam_HotPlug(&StopFromCallback, nullptr);
  Settle();
  uint64_t seen = hotplug_detail::Events();
  bus.Add(EmulatedDevice{});
  AwaitEvents(seen, 1);
  clock.AdvanceMs(kHotPlugQuietMs);
  ASSERT_TRUE(AwaitCalls(1));
  // Stopped: a new registration starts from scratch.
  Brisomatcam_HotPlug(&Count, nullptr);
  Settle();
  EmulatedDevice second;
  second.address = 8;
  second.port = 4;
  seen = hotplug_detail::Events();
  bus.Add(second);
  AwaitEvents(seen, 1);
  clock.AdvanceMs(kHotPlugQuietMs);
  EXPECT_TRUE(AwaitCalls(2));
}

}  // namespace
}  // namespace bcam::libusbtest
