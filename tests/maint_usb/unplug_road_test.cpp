// A streaming camera pulled off the emulated bus and plugged in again: the
// stream ends with the removal event, and the camera plugged in again
// opens by the same id and streams the scene its sensor draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "camera/sync/event_dispatch.h"
#include "maint_usb/registered_camera.h"
#include "models/korve_window/ckorve06.h"
#include "peers/umockdev/umockdev_camera.h"
#include "support/event_recorder.h"
#include "support/road_firmware.h"
#include "support/scene_checks.h"

namespace bcam::libusbtest {
namespace {

using Clock = std::chrono::steady_clock;

using Events = test::EventRecorder;

class UnplugRoad : public ::testing::Test {
 protected:
  // Opens the camera, starts raw frames at the smallest resolution and
  // checks `frames` of them against the scene of `camera`.
  HVaskcam OpenAndStream(const test::RoadFirmware& camera, Events& events, unsigned frames) {
    HVaskcam h = Brisomatcam_Open(kId);
    EXPECT_NE(h, nullptr);
    if (h == nullptr) return nullptr;
    const VaskcamModelV2* m = camera.model;
    const int resolution = int(m->preview) - 1;
    EXPECT_EQ(Brisomatcam_put_eSize(h, resolution), BRISOMATCAM_S_OK);
    EXPECT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), 0);
    EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(h, &Events::On, &events), BRISOMATCAM_S_OK);
    test::RoadScene road;
    road.scene = camera.scene;
    road.linear8 = CKorveSensor::DefaultLinearTable();
    const uint32_t w = m->res[resolution].width, hgt = m->res[resolution].height;
    std::vector<uint8_t> image(size_t(w) * hgt * 2, 0);
    unsigned got = 0;
    uint32_t last = 0;
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (got < frames && Clock::now() < end) {
      VaskcamFrameInfoV4 info{};
      const HRESULT hr = Brisomatcam_WaitImageV4(h, 0, image.data(), 0, 0, 0, &info);
      if (hr == BRISOMATCAM_E_PENDING) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      EXPECT_EQ(hr, BRISOMATCAM_S_OK);
      if (hr != BRISOMATCAM_S_OK) break;
      EXPECT_EQ(info.width, w);
      EXPECT_EQ(info.height, hgt);
      uint32_t counter = 0;
      EXPECT_EQ(test::CheckRawFrame(road, image.data(), w, hgt, counter), "") << "frame " << got;
      if (got > 0) EXPECT_GT(counter, last);
      last = counter;
      ++got;
    }
    EXPECT_EQ(got, frames) << "frames within 30 s";
    return h;
  }

  UmockdevCamera bus;
};

TEST_F(UnplugRoad, RemovalEndsTheStreamAndTheCameraComesBack) {
  test::RoadFirmware first(kPid);
  ASSERT_NE(first.model, nullptr);
  const std::string sys = bus.Add(EmulatedDevice{}, first.firmware);
  Events events;
  HVaskcam h = OpenAndStream(first, events, 3);
  ASSERT_NE(h, nullptr);

  bus.Unplug(sys);
  EXPECT_TRUE(events.Await(EVENT_DISCONNECTED)) << "the removal reaches the user";
  // No frame comes from a camera that has gone.
  std::vector<uint8_t> image(size_t(first.model->res[0].width) * first.model->res[0].height * 2);
  VaskcamFrameInfoV4 info{};
  EXPECT_NE(Brisomatcam_WaitImageV4(h, 0, image.data(), 0, 0, 0, &info), BRISOMATCAM_S_OK);
  Brisomatcam_Stop(h);
  Brisomatcam_Close(h);
  // While it is away the list has no camera, and a camera object made for
  // its id carries the failed device open and does not start.
  VaskcamDeviceV2 list[128];
  EXPECT_EQ(Brisomatcam_EnumV2(list), 0u);
  HVaskcam away = Brisomatcam_Open(kId);
  if (away != nullptr) {
    int open = 0;
    EXPECT_EQ(Brisomatcam_get_Option(away, BRISOMATCAM_OPTION_OPEN_RESULT, &open), BRISOMATCAM_S_OK);
    EXPECT_LT(open, 0);
    Events none;
    EXPECT_LT(Brisomatcam_StartPullModeWithCallback(away, &Events::On, &none), 0);
    Brisomatcam_Close(away);
  }

  // Plugged in again: a camera that has just powered up.
  test::RoadFirmware second(kPid);
  bus.Add(EmulatedDevice{}, second.firmware);
  Events again;
  h = OpenAndStream(second, again, 3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  Brisomatcam_Close(h);
  EXPECT_EQ(again.Count(EVENT_DISCONNECTED), 0u);
}

}  // namespace
}  // namespace bcam::libusbtest
