// The vendor-driver route: its id form, exclusive device, descriptor and
// requests through device-control calls, interface set-up and port reset.
#include "platform/windows/usb/transport/vendor_driver_transport.h"
#include "usb/transport/host_os.h"
#include "winusb_fixture.h"

namespace bcam::winusbtest {
namespace {

// The number is decimal and the product id hexadecimal with at most four digits, in either case:
// "12-a1B2" gives 12 and 0xA1B2. 4294967296 is 2^32, one more than a uint32_t holds, so it is
// refused instead of wrapping to 0. Zero ids are accepted here, unlike in the WinUSB path.
TEST(VendorDriverIds, WholeTextMustBeNumberAndProductId) {
  struct Case {
    const wchar_t* id;
    bool ok;
    uint32_t number;
    uint16_t pid;
  } cases[] = {
      {L"1-1234", true, 1, 0x1234},
      {L"12-a1B2", true, 12, 0xA1B2},
      {L"0-0", true, 0, 0},
      {L"1-", false, 0, 0},
      {L"-1234", false, 0, 0},
      {L"x-1234", false, 0, 0},
      {L"1-12345", false, 0, 0},
      {L"1-1234\\..\\..\\pipe", false, 0, 0},  // nothing may follow: it becomes a device name
      {L"4294967296-1", false, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t number = 0;
    uint16_t pid = 0;
    EXPECT_EQ(ParseVendorDriverId(c.id, &number, &pid), c.ok) << c.id;
    if (c.ok) {
      EXPECT_EQ(number, c.number) << c.id;
      EXPECT_EQ(pid, c.pid) << c.id;
    }
  }
  EXPECT_EQ(VendorDriverDeviceName(L"1-1234"), L"\\\\.\\vaskcam-1-1234");
}

TEST(VendorDriver, OpensChecksAndClosesThroughDeviceControl) {
  WinUsbSet s(SimRoute::VendorDriver);
  const ModelRow row = MakeRow(0);
  {
    WinCam cam(&row, kVendorId);
    ASSERT_EQ(cam.Open(), BRISOMATCAM_S_OK);  // device checks answered by the firmware
    EXPECT_EQ(cam.VendorId(), 0x0547);
    EXPECT_EQ(cam.Revision(), 0x0100);
    // Both ends must hold the same session value after the open.
    EXPECT_EQ(s.fw->Session(), cam.SessionValue());
    s.fw->Registers()[0x3012] = 0x0456;
    uint16_t v = 0;
    EXPECT_EQ(cam.ReadReg(0x3012, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, 0x0456);
    EXPECT_EQ(s.device.OpenFiles(), 1u);
  }
  // The camera went out of scope without an explicit close, so its destructor has to release the
  // device file.
  EXPECT_EQ(s.device.OpenFiles(), 0u);
  WinCam again(&row, kVendorId);  // closed, so it opens again
  EXPECT_EQ(again.Open(), BRISOMATCAM_S_OK);
}

TEST(VendorDriver, AccessDeniedIsBusyAndBadIdsDoNotOpen) {
  WinUsbSet s(SimRoute::VendorDriver);
  const ModelRow row = MakeRow(0);
  WinCam first(&row, kVendorId);
  ASSERT_EQ(first.NewHandle(), BRISOMATCAM_S_OK);
  WinCam second(&row, kVendorId);
  EXPECT_EQ(second.NewHandle(), BRISOMATCAM_E_BUSY);
  // The model-less opener that shares a device on the WinUSB route is refused here, because the
  // driver's file is exclusive for every kind of opener.
  WinCam accessory(kVendorId);  // not shared on this route either
  EXPECT_EQ(accessory.NewHandle(), BRISOMATCAM_E_BUSY);
  first.DelHandle();
  EXPECT_EQ(second.NewHandle(), BRISOMATCAM_S_OK);

  // The first id fails in the parser because of the text after the product id; the second parses
  // but names no device. Both report file not found.
  WinCam bad(&row, L"1-1234#x");
  EXPECT_EQ(bad.NewHandle(), HRESULT(0x80070002));
  WinCam absent(&row, L"2-1234");
  EXPECT_EQ(absent.NewHandle(), HRESULT(0x80070002));
}

// The set-up runs when it is asked for, the model lacks the USB 3 flag and the device reports
// state 0. State 1 skips it, and a negative state makes the open itself fail.
TEST(VendorDriver, InterfaceSetUp) {
  struct Case {
    const char* name;
    uint64_t flags;
    bool asked;
    int32_t state;
    HRESULT open;
    bool setUp;
  } cases[] = {
      {"needs set-up", 0, true, 0, BRISOMATCAM_S_OK, true},
      {"already set up", 0, true, 1, BRISOMATCAM_S_OK, false},
      {"state fails", 0, true, -1, BRISOMATCAM_E_FAIL, false},
      {"not asked for", 0, false, 0, BRISOMATCAM_S_OK, false},
      {"usb3 model", MODEL_FLAG_USB30, true, 0, BRISOMATCAM_S_OK, false},
  };
  // Each case gets its own stack and device, so the recorded operations start empty. The state
  // must be set before the open, which acts on it.
  for (const Case& c : cases) {
    WinUsbSet s(SimRoute::VendorDriver);
    s.device.SetInterfaceState(c.state);
    const ModelRow row = MakeRow(c.flags);
    WinCam cam(&row, kVendorId);
    EXPECT_EQ(cam.Open(c.asked), c.open) << c.name;
    const auto ops = s.device.Ops();
    std::vector<SimUsbDevice::Op> setUp;
    for (const auto& o : ops)
      if (o.what == "alternate" || o.what == "interface-done") setUp.push_back(o);
    if (!c.setUp) {
      EXPECT_TRUE(setUp.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(setUp.size(), 2u) << c.name;
    EXPECT_EQ(setUp[0].what, "alternate");
    EXPECT_EQ(setUp[1].what, "interface-done");
    // The pause must lie between selecting the alternate setting and reporting the interface as
    // done; 20 ms of slack is allowed above it.
    EXPECT_GE(setUp[1].ms - setUp[0].ms, VendorDriverTransport::kInterfacePauseMs);
    EXPECT_LE(setUp[1].ms - setUp[0].ms, VendorDriverTransport::kInterfacePauseMs + 20);
  }
}

TEST(VendorDriver, ResetPortAndPipes) {
  WinUsbSet s(SimRoute::VendorDriver);
  const ModelRow row = MakeRow(0);
  WinCam cam(&row, kVendorId);
  ASSERT_EQ(cam.Open(), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam.ResetPort(), BRISOMATCAM_S_OK);
  EXPECT_EQ(s.device.Count("reset-port"), 1u);
  EXPECT_EQ(cam.AbortPipe(), BRISOMATCAM_S_OK);
  // The result tells of a removed device, not of success, so false is the good answer here.
  EXPECT_FALSE(cam.ResetPipe());
  EXPECT_EQ(s.device.Count("abort"), 1u);
  EXPECT_EQ(s.device.Count("reset"), 1u);
  s.fw->SetGone(true);
  EXPECT_FALSE(cam.ResetPipe()) << "the driver's reset never reports a removed device";
  EXPECT_TRUE(cam.IsDeviceGone(UsbIoResult{UsbIoStatus::Failure, 0, BRISOMATCAM_E_GEN_FAILURE, ERROR_GEN_FAILURE}));
}

// The order of the three calls matters. The device is already gone at the first, but a bad-command
// error does not make the code ask. The general failure does, and its answer is kept, so the same
// bad-command result that gave false before gives true at the end.
TEST(VendorDriver, RemovalIsAskedOnlyAfterGeneralFailure) {
  WinUsbSet s(SimRoute::VendorDriver);
  const ModelRow row = MakeRow(0);
  WinCam cam(&row, kVendorId);
  ASSERT_EQ(cam.Open(), BRISOMATCAM_S_OK);
  s.fw->SetGone(true);
  EXPECT_FALSE(cam.IsDeviceGone(UsbIoResult{UsbIoStatus::Other, 0, HRESULT(0x80070016), ERROR_BAD_COMMAND}));
  EXPECT_TRUE(cam.IsDeviceGone(UsbIoResult{UsbIoStatus::Failure, 0, BRISOMATCAM_E_GEN_FAILURE, ERROR_GEN_FAILURE}));
  // Latched: any error now tells of the removal.
  EXPECT_TRUE(cam.IsDeviceGone(UsbIoResult{UsbIoStatus::Other, 0, HRESULT(0x80070016), ERROR_BAD_COMMAND}));
}

TEST(WindowsHostOs, VersionWordNamesTheSystem) {
  const UsbHostOsWord w = UsbHostOsVersion();
  EXPECT_EQ(w.value, 0x5749);
  // The major version sits above the low byte: an index of 0x0A00 gives 10 and passes.
  EXPECT_GE(w.index >> 8, 6) << "major version of the running system";
}

}  // namespace
}  // namespace bcam::winusbtest
