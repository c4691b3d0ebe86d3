// The libusb transport through the real libusb, against a camera emulated by
// umockdev whose firmware is the simulated camera firmware.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/models/table.h"
#include "platform/linux/usb/transport/libusb_errors.h"
#include "platform/linux/usb/transport/libusb_transport.h"
#include "platform/linux/usb/device/enum.h"
#include "platform/linux/usb/device/id.h"
#include "port/event.h"
#include "peers/umockdev/umockdev_camera.h"
#include "usb/device/cusb.h"
#include "usb/transport/request.h"
#include "peers/usb_sim/sim_firmware.h"

namespace bcam::libusbtest {
namespace {

// Runs the libusb transport, device enumeration, id text and error mapping against a camera
// emulated in-process. The fixture plugs one simulated device in for each test; enumeration or an
// id string then finds it, and requests sent through real libusb end in the firmware object, where
// a test can plant data beforehand and read back what arrived. The id and error tests need no
// device and use no fixture. This product id has to agree with the id strings below, which spell
// it as 6801.
constexpr uint16_t kPid = 0x6801;  // a registered camera

std::vector<std::string> ListedIds() {
  std::vector<VaskcamDeviceV2> records;
  EnumUsb(records);
  std::vector<std::string> ids;
  for (const auto& r : records) ids.push_back(r.id);
  return ids;
}

// Each test gets a fresh fixture object, so EEPROM contents, logged requests and the busy setting
// do not carry over from one test to the next.
class Libusb : public ::testing::Test {
 protected:
  void SetUp() override {
    usbsim::SimConfig cfg;
    cfg.productId = kPid;
    fw = std::make_shared<usbsim::SimFirmware>(cfg);
    camera = std::make_unique<UmockdevCamera>();
    // The default EmulatedDevice sits at bus 1, port 3, address 7 with vendor 0547, which is why
    // the tests open kj-1-3-7-0547-6801.
    syspath = camera->Add(EmulatedDevice{}, fw);
  }
  // Shared with the emulated camera, so bytes a test writes here are what the device answers with.
  // Declared before camera, so this reference is released after the camera is destroyed.
  std::shared_ptr<usbsim::SimFirmware> fw;
  std::unique_ptr<UmockdevCamera> camera;
  std::string syspath;
};

// Bus, port and address are decimal; vendor and product are hex, written as four lower-case digits
// (0x00E1 gives 00e1) but also read in upper case or unpadded. With only four numbers the port
// becomes kUsbIdNoPort, and text from a semicolon on does not disturb the parse.
TEST(UsbIdText, BothFormsParseAndTheLongFormIsBuilt) {
  EXPECT_EQ(FormatUsbId(1, 3, 7, 0x0547, 0xa1b2), "kj-1-3-7-0547-a1b2");
  EXPECT_EQ(FormatUsbId(255, 12, 127, 0x04B4, 0x00E1), "kj-255-12-127-04b4-00e1");
  struct Case {
    const char* text;
    bool ok;
    UsbId want;
  } cases[] = {
      {"kj-1-3-7-0547-a1b2", true, {1, 3, 7, 0x0547, 0xa1b2}},
      {"kj-1-7-0547-a1b2", true, {1, kUsbIdNoPort, 7, 0x0547, 0xa1b2}},
      {"kj-2-1-9-0547-A1B2;ini=x", true, {2, 1, 9, 0x0547, 0xa1b2}},
      {"kj-1-3-7-0-0", true, {1, 3, 7, 0, 0}},
      {"kj-x", false, {}},
      {"cam1", false, {}},
      {"kj-1-3", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // Filled with nines so that a rejected text can be seen to leave the caller's value untouched.
    UsbId got{9, 9, 9, 9, 9};
    EXPECT_EQ(ParseUsbId(c.text, got), c.ok) << c.text;
    const UsbId want = c.ok ? c.want : UsbId{9, 9, 9, 9, 9};
    EXPECT_EQ(got.bus, want.bus) << c.text;
    EXPECT_EQ(got.port, want.port) << c.text;
    EXPECT_EQ(got.address, want.address) << c.text;
    EXPECT_EQ(got.vendorId, want.vendorId) << c.text;
    EXPECT_EQ(got.productId, want.productId) << c.text;
  }
}

// Several libusb codes share one result: I/O error, time-out and a vanished device all give the
// general failure, so the HRESULT alone cannot tell them apart. A code outside the table, such as
// -77, falls back to the plain failure.
TEST(LibusbErrors, EveryCodeHasItsResult) {
  const std::pair<int, HRESULT> table[] = {
      {0, 0},
      {LIBUSB_ERROR_IO, BRISOMATCAM_E_GEN_FAILURE},
      {LIBUSB_ERROR_INVALID_PARAM, BRISOMATCAM_E_INVALIDARG},
      {LIBUSB_ERROR_ACCESS, BRISOMATCAM_E_ACCESSDENIED},
      {LIBUSB_ERROR_NO_DEVICE, BRISOMATCAM_E_GEN_FAILURE},
      {LIBUSB_ERROR_NOT_FOUND, BRISOMATCAM_E_GEN_FAILURE},
      {LIBUSB_ERROR_BUSY, BRISOMATCAM_E_BUSY},
      {LIBUSB_ERROR_TIMEOUT, BRISOMATCAM_E_GEN_FAILURE},
      {LIBUSB_ERROR_OVERFLOW, BRISOMATCAM_E_FAIL},
      {LIBUSB_ERROR_PIPE, BRISOMATCAM_E_FAIL},
      {LIBUSB_ERROR_INTERRUPTED, BRISOMATCAM_E_FAIL},
      {LIBUSB_ERROR_NO_MEM, BRISOMATCAM_E_OUTOFMEMORY},
      {LIBUSB_ERROR_NOT_SUPPORTED, BRISOMATCAM_E_NOTIMPL},
      {LIBUSB_ERROR_OTHER, BRISOMATCAM_E_FAIL},
      {-77, BRISOMATCAM_E_FAIL},
  };
  for (const auto& [error, hr] : table) EXPECT_EQ(LibusbErrorToHresult(error), hr) << error;
  EXPECT_STREQ(LibusbTransferStatusName(LIBUSB_TRANSFER_STALL), "stall");
  EXPECT_STREQ(LibusbTransferStatusName(LIBUSB_TRANSFER_NO_DEVICE), "nodevice");
  // libusb's transfer statuses end at 6, so 9 exercises the fallback name.
  EXPECT_STREQ(LibusbTransferStatusName(9), "unknown");
}

TEST_F(Libusb, EnumerationListsQualifyingDevicesOnlyUnderEveryMatchingRow) {
  // Without a registered row the expected count would be zero and an empty enumeration would pass.
  ASSERT_NE(FindModelByProductId(0x0547, kPid), nullptr);
  camera->Add(EmulatedDevice{1, 4, 8, 0x1234, kPid});    // foreign vendor
  camera->Add(EmulatedDevice{1, 5, 9, 0x0547, 0});       // no product id
  camera->Add(EmulatedDevice{2, 1, 3, 0x0547, 0x7FFE});  // no row lists it
  std::vector<VaskcamDeviceV2> records;
  EnumUsb(records);
  size_t rows = 0;
  for (size_t i = 0; i < NamedRowCount(); ++i)
    if (UsbModelMatch(0x0547, kPid, ModelRowAt(i))) ++rows;
  // One record for each matching row: a product id found in two rows is listed twice under the
  // same id. Equality also proves that the three extra devices added nothing.
  ASSERT_EQ(records.size(), rows);
  for (const auto& r : records) {
    EXPECT_STREQ(r.id, "kj-1-3-7-0547-6801");
    ASSERT_NE(r.model, nullptr);
    EXPECT_STREQ(r.displayname, r.model->name);
  }
}

// Bus, address, vendor and product select the device. Text that does not parse gives the
// invalid-argument code, while a well-formed id with no matching device gives the plain failure.
TEST_F(Libusb, OpensByBothIdFormsAndRefusesWhatDoesNotMatch) {
  struct Case {
    const char* id;
    HRESULT hr;
  } cases[] = {
      {"kj-1-3-7-0547-6801", 0},
      {"kj-1-7-0547-6801", 0},
      {"kj-1-9-7-0547-6801", 0},                   // the port is not compared
      {"kj-1-3-8-0547-6801", BRISOMATCAM_E_FAIL},  // replugged to another address
      {"kj-1-3-7-0547-6802", BRISOMATCAM_E_FAIL},
      {"cam1", BRISOMATCAM_E_INVALIDARG},
  };
  for (const Case& c : cases) {
    // Constructed anew for each case, so no open state carries over from the one before.
    LibusbTransport t(c.id);
    EXPECT_EQ(t.Open(false), c.hr) << c.id;
    EXPECT_EQ(t.IsOpen(), c.hr == 0) << c.id;
    if (c.hr == 0) {
      UsbDeviceInfo info;
      ASSERT_EQ(t.ReadDeviceInfo(info), 0);
      EXPECT_EQ(info.vendorId, 0x0547);
      EXPECT_EQ(info.productId, kPid);
      EXPECT_EQ(info.bcdDevice, 0x0100);
    }
  }
}

TEST_F(Libusb, ABusyInterfaceGivesTheBusyCode) {
  camera->SetClaimBusy(true);
  LibusbTransport t("kj-1-3-7-0547-6801");
  EXPECT_EQ(t.Open(false), BRISOMATCAM_E_BUSY);
  EXPECT_FALSE(t.IsOpen());
  camera->SetClaimBusy(false);
  // The same object is opened again: a refused claim must leave the transport reusable.
  EXPECT_EQ(t.Open(false), 0);
}

TEST_F(Libusb, VendorRequestRoundTripsAndAClosedTransportTouchesNothing) {
  LibusbTransport t("kj-1-3-7-0547-6801");
  ASSERT_EQ(t.Open(false), 0);
  uint8_t eeprom[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::copy(std::begin(eeprom), std::end(eeprom), fw->Eeprom().begin() + 0x40);
  uint8_t got[8] = {};
  // 0xC0 marks a vendor request from device to host. The value field carries the EEPROM offset, so
  // 0x0040 with length 8 returns the bytes planted at 0x40.
  const UsbIoResult r = t.Control(UsbSetup{0xC0, 0xEF, 0x0040, 0, 8}, got);
  ASSERT_TRUE(r.ok()) << r.hr;
  EXPECT_EQ(r.transferred, 8u);
  EXPECT_EQ(std::memcmp(got, eeprom, 8), 0);
  // Checked at the firmware's end too, to show that the request and value fields crossed libusb
  // unchanged.
  const auto requests = fw->Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().request, 0xEF);
  EXPECT_EQ(requests.back().value, 0x0040);
  t.Close();
  EXPECT_EQ(t.Control(UsbSetup{0xC0, 0xEF, 0, 0, 8}, got).hr, BRISOMATCAM_E_UNEXPECTED);
}

TEST_F(Libusb, ReadBuffersFallBackToAlignedMemoryWithoutDeviceMemory) {
  // The emulated device node cannot map usbfs memory (as a kernel that grants
  // none): every buffer is ordinary memory on a 1024-byte boundary, also
  // where the size alone (100000: not whole packets) or the setting rules
  // device memory out.
  LibusbTransport t("kj-1-3-7-0547-6801");
  ASSERT_EQ(t.Open(false), 0);
  // 102400 is exactly 200 packets of 512 bytes, whereas 100000 leaves 160 bytes over after 195.
  for (const auto& [size, zeroCopy] : {std::pair{102400u, true}, {100000u, true}, {102400u, false}, {512u, true}}) {
    UsbReadBuffer b = t.AllocReadBuffer(0, size, zeroCopy);
    ASSERT_NE(b.data, nullptr) << size;
    EXPECT_FALSE(b.deviceMemory) << size;
    EXPECT_EQ(b.size, size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % 1024, 0u) << size;
    b.data[size - 1] = 1;  // the whole size is usable
    t.FreeReadBuffer(b);
    // Freeing also clears the caller's pointer, so the buffer no longer refers to released memory.
    EXPECT_EQ(b.data, nullptr);
  }
}

}  // namespace
}  // namespace bcam::libusbtest
