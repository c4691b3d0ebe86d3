// The stored name and serial through the public interface of the library
// loaded by name, on the emulated bus: a name given to an open camera is in
// the list after it is closed, and the camera opens by "name:" and "sn:".
#if defined(BCAM_IDENTITY_UMOCKDEV)

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "brisomatcam.h"
#include "peers/umockdev/umockdev_camera.h"
#include "peers/usb_sim/sim_firmware.h"
#include "support/road_firmware.h"
#include "support/whole_road.h"

namespace bcam::libusbtest {
namespace {

const char* const kId = "kj-1-3-7-0547-6801";

class IdentityRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.Add(EmulatedDevice{1, 3, 7, 0x0547, 0x6801}, fw);
    ASSERT_NE(sdk.lib, nullptr);
    sdk.Bind(setName, "Brisomatcam_set_Name");
    sdk.Bind(getOption, "Brisomatcam_get_Option");
    sdk.Bind(querySerial, "Brisomatcam_query_SerialNumber");
    sdk.Bind(enumWithName, "Brisomatcam_EnumWithName");
  }
  HVaskcam Open(const std::string& id) { return sdk.Open(id.c_str()); }
  void Close(HVaskcam h) {
    if (h != nullptr) sdk.Close(h);
  }
  // The camera's entry in the list with the stored names: its display name,
  // or "" when not listed.
  std::string Listed() {
    VaskcamDeviceV2 list[128] = {};
    const unsigned n = enumWithName(list);
    for (unsigned i = 0; i < n && i < 128; ++i)
      if (std::strcmp(list[i].id, kId) == 0) return list[i].displayname;
    return "";
  }
  test::RoadFirmware road{0x6801};
  std::shared_ptr<usbsim::SimFirmware> fw = road.firmware;
  UmockdevCamera camera;
  test::HostSdk sdk{BRISOMATCAM_LIBRARY_FILE};
  decltype(&Brisomatcam_set_Name) setName = nullptr;
  decltype(&Brisomatcam_get_Option) getOption = nullptr;
  decltype(&Brisomatcam_query_SerialNumber) querySerial = nullptr;
  decltype(&Brisomatcam_EnumWithName) enumWithName = nullptr;
};

TEST_F(IdentityRoad, NameOfAnOpenCameraIsListedAndOpensIt) {
  HVaskcam h = Open(kId);
  ASSERT_NE(h, nullptr);
  int opened = -1;
  EXPECT_EQ(getOption(h, 0x3b, &opened), 0);
  EXPECT_EQ(opened, 0) << "the device opened";
  EXPECT_EQ(setName(h, std::string(64, 'n').c_str()), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(setName(h, "left bench"), BRISOMATCAM_S_OK);
  Close(h);
  EXPECT_EQ(Listed(), "left bench");

  h = Open("name:left bench");
  EXPECT_NE(h, nullptr);
  Close(h);
  EXPECT_EQ(Open("name:left"), nullptr) << "the whole name only";

  // A damaged record leaves the model name in the list.
  fw->Eeprom()[0] = '#';
  EXPECT_EQ(Listed(), "Brisomat KV8000");
}

TEST_F(IdentityRoad, SerialBehindTheDefectTableOpensTheCamera) {
  const std::string serial = "XY250131235959ABCDEFGH012345678";
  auto& area = fw->DataArea();
  const uint32_t length = 64;
  std::memset(area.data(), 0, 256);
  std::memcpy(area.data(), &length, 4);
  area[4] = '2';
  std::memcpy(area.data() + length, serial.data(), serial.size());  // all 32 bytes used, no terminator
  area[length + 31] = 'Q';
  HVaskcam h = Open("sn:" + serial);
  ASSERT_NE(h, nullptr);
  Close(h);
  EXPECT_EQ(Open("sn:XY250131235959"), nullptr);
  char sn[32] = {};
  EXPECT_EQ(querySerial(kId, sn), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::string(sn), serial);
}

}  // namespace
}  // namespace bcam::libusbtest

#endif
