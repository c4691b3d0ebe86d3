// The whole road of a host on Windows: the library loaded by name lists the
// colour camera the system's device tables hold, opens it by its id, sets a
// resolution and an exposure time, streams RGB24, RGB32 and raw output by
// pull and by push and snaps a still at the largest resolution while
// streaming, every frame checked against the scene the simulated sensor
// drew (support/whole_road.h), stops and closes, and leaves neither the
// device file nor a WinUSB interface open.
#include <gtest/gtest.h>

#include <string>

#include "brisomatcam.h"
#include "peers/windows_usb/listed_camera.h"
#include "models/korve_window/ckorve06.h"
#include "support/whole_road.h"

namespace {

TEST(WholeRoad, ListOpenSetStreamPullAndPushStopClose) {
  bcam::test::RoadFirmware sim(0x6801);
  ASSERT_NE(sim.model, nullptr);
  bcam::roadtest::ListedCamera camera(BCAM_ROAD_PREFIX, 0x0547, 0x6801, L"5&2c0ffee&0&3", sim.firmware);
  ASSERT_EQ(camera.Error(), "");

  bcam::test::HostSdk sdk(BRISOMATCAM_LIBRARY_FILE);
  ASSERT_NE(sdk.lib, nullptr);
  // Listed once, though both the SDK's interface and the generic USB device
  // interface name it.
  VaskcamDeviceV2 list[128];
  ASSERT_EQ(sdk.EnumV2(list), 1u);
  EXPECT_EQ(std::wstring(list[0].id), camera.Id());
  // (The library's own model table, not this program's copy.)
  ASSERT_NE(list[0].model, nullptr);
  EXPECT_EQ(std::wstring(list[0].model->name), sim.model->name);
  HVaskcam h = sdk.Open(list[0].id);
  ASSERT_NE(h, nullptr);
  {
    // Whatever fails below, the camera is closed before the device goes away.
    bcam::test::RoadCloser closer{sdk, h};
    bcam::test::RoadPlan plan;
    plan.scene.scene = sim.scene;
    plan.scene.linear8 = bcam::CKorveSensor::DefaultLinearTable();
    bcam::test::DriveWholeRoad(sdk, h, list[0].model, plan);
    // The frames came through the simulated device.
    EXPECT_GT(camera.Device().ReadsStarted(), 0u);
  }
  // Closed: the device file and the WinUSB interface are given back.
  EXPECT_EQ(camera.Device().Interfaces(), 0u);
  EXPECT_EQ(camera.Device().OpenFiles(), 0u);
  EXPECT_TRUE(camera.FileFree());
}

}  // namespace
