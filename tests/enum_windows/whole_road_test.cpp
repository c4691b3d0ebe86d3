// The whole road of a host on Windows: the library loaded by name lists the
// camera the system's device tables hold, opens it by its id, sets a
// resolution and an exposure time, streams by pull with a wait and by push
// callback with every frame's sequence stamp checked, stops and closes, and
// leaves neither the device file nor a WinUSB interface open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brisomatcam.h"
#include "enum_windows/listed_camera.h"
#include "foundation/model_table.h"
#include "support/whole_road.h"
#include "usb_sim/sim_firmware.h"
#include "usb_sim/sim_sensor.h"

namespace {

TEST(WholeRoad, ListOpenSetStreamPullAndPushStopClose) {
  bcam::usbsim::SimConfig cfg;
  cfg.productId = 0x6801;
  auto fw = std::make_shared<bcam::usbsim::SimFirmware>(cfg);
  // The sensor sends frames in the block size the model's device class reads.
  const VaskcamModelV2* model = bcam::FindModelByPid(0x6801);
  ASSERT_NE(model, nullptr);
  bcam::usbsim::SimSensorConfig sensorConfig;
  sensorConfig.blockSize = bcam::RowOf(model)->usb_block_size;
  auto sensor = std::make_shared<bcam::usbsim::SimSensor>(sensorConfig);
  fw->AttachSensor(sensor);
  bcam::roadtest::ListedCamera camera(BCAM_ROAD_PREFIX, 0x0547, 0x6801, L"5&2c0ffee&0&3", fw);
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
  EXPECT_EQ(std::wstring(list[0].model->name), model->name);
  HVaskcam h = sdk.Open(list[0].id);
  ASSERT_NE(h, nullptr);
  {
    // Whatever fails below, the camera is closed before the device goes away.
    bcam::test::RoadCloser closer{sdk, h};
    bcam::test::DriveWholeRoad(sdk, h, list[0], sensorConfig.blockSize);
    // The frames came through the simulated device.
    EXPECT_GT(camera.Device().ReadsStarted(), 0u);
  }
  // Closed: the device file and the WinUSB interface are given back.
  EXPECT_EQ(camera.Device().Interfaces(), 0u);
  EXPECT_EQ(camera.Device().OpenFiles(), 0u);
  EXPECT_TRUE(camera.FileFree());
}

}  // namespace
