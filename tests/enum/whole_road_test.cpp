// The whole road of a host: the library loaded by name lists a colour camera
// on the (emulated) bus, opens it by its id, sets a resolution and an
// exposure time, streams RGB24, RGB32 and raw output by pull and by push and
// snaps a still at the largest resolution while streaming, every frame
// checked against the scene the simulated sensor drew (support/
// whole_road.h), stops and closes.
#if defined(BCAM_ENUM_UMOCKDEV)

#include <gtest/gtest.h>

#include "brisomatcam.h"
#include "peers/umockdev/umockdev_camera.h"
#include "models/korve_window/ckorve06.h"
#include "support/whole_road.h"

namespace {

TEST(WholeRoad, ListOpenSetStreamPullAndPushStopClose) {
  bcam::test::RoadFirmware camera(0x6801);
  ASSERT_NE(camera.model, nullptr);
  bcam::libusbtest::UmockdevCamera bus;
  bus.Add(bcam::libusbtest::EmulatedDevice{1, 3, 7, 0x0547, 0x6801}, camera.firmware);

  bcam::test::HostSdk sdk(BRISOMATCAM_LIBRARY_FILE);
  ASSERT_NE(sdk.lib, nullptr);
  VaskcamDeviceV2 list[128];
  const unsigned count = sdk.EnumV2(list);
  ASSERT_GE(count, 1u);
  EXPECT_STREQ(list[0].id, "kj-1-3-7-0547-6801");
  HVaskcam h = sdk.Open(list[0].id);
  ASSERT_NE(h, nullptr);
  // Whatever fails below, the camera is closed before the bus goes away.
  bcam::test::RoadCloser closer{sdk, h};
  bcam::test::RoadPlan plan;
  plan.scene.scene = camera.scene;
  plan.scene.linear8 = bcam::CKorveSensor::DefaultLinearTable();
  bcam::test::DriveWholeRoad(sdk, h, list[0].model, plan);
}

}  // namespace

#endif
