// The whole road of a host: the library loaded by name lists a camera on the
// (emulated) bus, opens it by its id, sets a resolution and an exposure time,
// streams by pull with a wait and by push callback with every frame's
// sequence stamp checked, stops and closes.
#if defined(BCAM_ENUM_UMOCKDEV)

#include <gtest/gtest.h>

#include <memory>

#include "brisomatcam.h"
#include "foundation/model_table.h"
#include "libusb/umockdev_camera.h"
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
  bcam::libusbtest::UmockdevCamera bus;
  bus.Add(bcam::libusbtest::EmulatedDevice{1, 3, 7, 0x0547, 0x6801}, fw);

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
  bcam::test::DriveWholeRoad(sdk, h, list[0], sensorConfig.blockSize);
}

}  // namespace

#endif
