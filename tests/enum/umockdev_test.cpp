// A camera emulated on the USB bus (umockdev in place of /sys and /dev) is
// listed through the export with its bus id, and opens by it.
#if defined(BCAM_ENUM_UMOCKDEV)

#include "enum_fixture.h"
#include "peers/umockdev/umockdev_camera.h"

namespace bcam::enumtest {
namespace {

TEST(EmulatedBus, ACameraOnTheBusIsListedAndOpensByItsId) {
  const VaskcamModelV2* model = TestModel("Alpha", 0xE001);
  libusbtest::UmockdevCamera bus;
  bus.Add(libusbtest::EmulatedDevice{1, 3, 7, 0x0547, 0xE001});
  bus.Add(libusbtest::EmulatedDevice{1, 4, 8, 0x1234, 0xE001});  // a foreign vendor
  bus.Add(libusbtest::EmulatedDevice{2, 1, 3, 0x0547, 0xE001});
  VaskcamDeviceV2 records[kEnumArrayRecords];
  ASSERT_EQ(Brisomatcam_EnumV2(records), 2u);
  EXPECT_STREQ(records[0].id, "kj-1-3-7-0547-e001");
  EXPECT_STREQ(records[1].id, "kj-2-1-3-0547-e001");
  EXPECT_STREQ(records[0].displayname, "Alpha #1");
  EXPECT_STREQ(records[1].displayname, "Alpha #2");
  EXPECT_EQ(records[0].model, model);
  BuiltCameras().clear();
  HVaskcam h = Brisomatcam_OpenByIndex(1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(BuiltCameras().back().id, "kj-2-1-3-0547-e001");
  Brisomatcam_Close(h);
}

}  // namespace
}  // namespace bcam::enumtest

#endif
