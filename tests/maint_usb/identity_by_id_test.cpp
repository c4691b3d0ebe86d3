// The user name and serial number of a USB camera by its id, read from and
// written to the emulated camera's EEPROM and data area.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "brisomatcam.h"
#include "maint_usb/registered_camera.h"
#include "peers/umockdev/umockdev_camera.h"
#include "peers/usb_sim/sim_firmware.h"

namespace bcam::libusbtest {
namespace {

// Checks the by-id calls against the memory of a simulated camera, with no camera handle opened by
// the tests. Each test gets a fresh camera; fw is shared with the emulated bus, so bytes a test
// places in it are what the next call reads, and a written name can be inspected there directly.
class IdentityById : public ::testing::Test {
 protected:
  void SetUp() override {
    usbsim::SimConfig cfg;
    cfg.productId = 0x6801;
    fw = std::make_shared<usbsim::SimFirmware>(cfg);
    camera.Add(EmulatedDevice{}, fw);
  }
  std::shared_ptr<usbsim::SimFirmware> fw;
  UmockdevCamera camera;
};

TEST_F(IdentityById, NameIsWrittenAndReadBack) {
  char name[64];
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(Brisomatcam_get_Name(kId, name), HRESULT(0x80070017)) << "an EEPROM without the signature";
  // Layout used here: the 8 signature bytes at offset 0, then the name from offset 8. Zeroing the
  // 64 bytes behind the signature makes the name empty.
  std::memcpy(fw->Eeprom().data(), "$NAMEV1$", 8);
  std::memset(fw->Eeprom().data() + 8, 0, 64);
  // 1 is a success code as an HRESULT, yet nothing is written, so a caller that tests only for
  // failure would read its old buffer.
  EXPECT_EQ(DllgetName(kId, name), 1) << "signature, no name";
  EXPECT_EQ(name[0], 'x') << "the buffer is left as it was";

  const std::string longest(63, 'n');
  // 63 characters and the terminator fill the 64-byte buffer; a 64th character is refused, not cut
  // off.
  EXPECT_EQ(Brisomatcam_put_Name(kId, std::string(64, 'n').c_str()), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_Name(kId, longest.c_str()), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fw->Eeprom().data()) + 8, 63), longest);
  EXPECT_EQ(Brisomatcam_get_Name("@kj-1-3-7-0547-6801;ae=false", name), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::string(name), longest);
  EXPECT_EQ(DllputName(kId, "short"), BRISOMATCAM_S_OK);
  // The shorter name replaces 63 characters; none of the old ones may show behind it.
  EXPECT_EQ(Brisomatcam_get_Name(kId, name), BRISOMATCAM_S_OK);
  EXPECT_STREQ(name, "short");
  // Bad input.
  EXPECT_EQ(Brisomatcam_put_Name(nullptr, "a"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_Name("@", "a"), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_get_Name(kId, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_LT(Brisomatcam_get_Name("kj-1-3-9-0547-6801", name), 0) << "no device at that address";
}

TEST_F(IdentityById, SerialNumberBehindTheDefectTable) {
  char sn[32] = {};
  const std::string serial = "AB1234567890";
  auto& area = fw->DataArea();
  const uint32_t length = 64;
  std::memset(area.data(), 0, 256);
  std::memcpy(area.data(), &length, 4);
  area[4] = '2';
  // The serial starts at the table length counted from the start of the area, here byte 64, not
  // from behind the length field.
  std::memcpy(area.data() + length, serial.c_str(), serial.size() + 1);
  EXPECT_EQ(Brisomatcam_query_SerialNumber(kId, sn), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::string(sn), serial);
  // The dated form fills all 31 characters of its field; what follows it
  // in the area is not part of it.
  const std::string dated = "AB250131235959ABCDEFGHIJ0123456";
  std::memcpy(area.data() + length, dated.c_str(), dated.size());
  area[length + dated.size()] = 'Z';
  // With no zero left in sn, the comparison below holds only if the call writes the terminator
  // itself, as the 32nd byte.
  std::memset(sn, 'x', sizeof sn);
  EXPECT_EQ(Brisomatcam_query_SerialNumber(kId, sn), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::string(sn), dated);
  struct Case {
    const char* what;
    uint32_t length;
    // The literal with the control character is split because a hex escape would otherwise take in
    // the digits that follow it.
    const char* serial;
  } bad[] = {{"table length 0", 0, "AB1234567890"},
             {"table length beyond the limit", 0x400001, "AB1234567890"},
             {"serial of 8 characters", 64, "AB123456"},
             {"dated serial in month 13", 64, "AB251331235959ABCDEFGHIJ0123456"},
             {"serial with a control character", 64,
              "AB12\x01"
              "4567890"}};
  for (const Case& c : bad) {
    std::memset(area.data(), 0, 256);
    std::memcpy(area.data(), &c.length, 4);
    area[4] = '2';
    // Stays at 64 whatever length the row states, so the first two rows hold a well-formed serial
    // and fail through their length.
    std::memcpy(area.data() + 64, c.serial, std::strlen(c.serial) + 1);
    EXPECT_EQ(Brisomatcam_query_SerialNumber(kId, sn), BRISOMATCAM_E_FAIL) << c.what;
  }
}

}  // namespace
}  // namespace bcam::libusbtest
