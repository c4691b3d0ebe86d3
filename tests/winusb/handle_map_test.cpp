// The WinUSB route: the stand-in found in the system directory, the handle
// map shared per device, path parsing, pipe policies and the control retry.
#include "winusb_fixture.h"

namespace bcam::winusbtest {
namespace {

TEST(WinUsbHandleMap, StandInIsTheSystemsWinUsb) {
  SimWindowsUsb stack;
  EXPECT_TRUE(stack.StandInInstalled()) << "winusb.dll of the Wine prefix is not the stand-in";
}

// Follows one device file through its reference count: the first model opener and the accessory
// make 2, releasing the first leaves 1, a third opener makes 2 again, and the last release brings
// 0. The flag beside the count tells whether the exclusive place is free, which depends on the
// model openers and not on the count.
TEST(WinUsbHandleMap, ExclusiveBusySharedAndLastReleaseFrees) {
  WinUsbSet s;
  ASSERT_TRUE(s.stack.StandInInstalled());
  const ModelRow row = MakeRow(0);
  const std::wstring file = WinUsbFileName(kWinUsbPath);

  WinCam first(&row, kWinUsbPath);
  ASSERT_EQ(first.NewHandle(), BRISOMATCAM_S_OK);
  EXPECT_EQ(first.VendorId(), 0x0547);
  EXPECT_EQ(first.ProductId(), 0x1234);
  EXPECT_EQ(first.Revision(), 0x0100);

  // The refused opener must neither keep a handle nor add a reference; the count of 2 checked
  // further down would be 3 if it did.
  WinCam second(&row, kWinUsbPath);
  EXPECT_EQ(second.NewHandle(), BRISOMATCAM_E_BUSY);
  EXPECT_FALSE(second.HandleOpen());

  WinCam accessory(kWinUsbPath);  // model-less: a trivial opener
  ASSERT_TRUE(accessory.Trivial());
  ASSERT_EQ(accessory.NewHandle(), BRISOMATCAM_S_OK);
  // Starts as true so that the check for false proves the call wrote it.
  bool freeFlag = true;
  EXPECT_EQ(UsbHandleMapRefs(file, &freeFlag), 2);
  EXPECT_FALSE(freeFlag);
  EXPECT_EQ(s.device.OpenFiles(), 1u);  // one file and one interface, shared
  EXPECT_EQ(s.device.Interfaces(), 1u);

  // The exclusive opener leaves while the accessory still holds its reference, so the place
  // becomes free but the file stays open.
  first.DelHandle();
  EXPECT_EQ(UsbHandleMapRefs(file, &freeFlag), 1);
  EXPECT_TRUE(freeFlag);
  EXPECT_EQ(s.device.OpenFiles(), 1u);

  WinCam third(&row, kWinUsbPath);
  ASSERT_EQ(third.NewHandle(), BRISOMATCAM_S_OK);
  EXPECT_EQ(UsbHandleMapRefs(file, &freeFlag), 2);
  EXPECT_FALSE(freeFlag);
  EXPECT_EQ(second.NewHandle(), BRISOMATCAM_E_BUSY);

  third.DelHandle();
  accessory.DelHandle();
  EXPECT_EQ(UsbHandleMapRefs(file), 0);
  EXPECT_EQ(s.device.OpenFiles(), 0u);
  EXPECT_EQ(s.device.Interfaces(), 0u);
  // A released device opens again.
  EXPECT_EQ(second.NewHandle(), BRISOMATCAM_S_OK);
}

// The reverse order of the test above: a trivial opener that comes first must not take the
// exclusive place, yet a second model opener is still refused.
TEST(WinUsbHandleMap, TrivialFirstThenExclusive) {
  WinUsbSet s;
  const ModelRow row = MakeRow(0);
  WinCam accessory(kWinUsbPath);
  ASSERT_EQ(accessory.NewHandle(), BRISOMATCAM_S_OK);
  WinCam cam(&row, kWinUsbPath);
  EXPECT_EQ(cam.NewHandle(), BRISOMATCAM_S_OK);  // the entry is free for exclusive use
  WinCam other(&row, kWinUsbPath);
  EXPECT_EQ(other.NewHandle(), BRISOMATCAM_E_BUSY);
}

TEST(WinUsbPaths, ParseIdsInEitherCase) {
  struct Case {
    const wchar_t* path;
    bool ok;
    uint16_t vid, pid;
  } cases[] = {
      {L"\\\\?\\usb#vid_0547&pid_1234#x", true, 0x0547, 0x1234},
      {L"\\\\?\\USB#VID_0547&PID_A1B2#x", true, 0x0547, 0xA1B2},
      {L"\\\\?\\usb#vid_0000&pid_1234#x", false, 0, 0},
      {L"\\\\?\\usb#vid_0547&pid_0000#x", false, 0, 0},
      {L"\\\\?\\hid#vid_0547&pid_1234#x", false, 0, 0},
      {L"\\\\?\\usb#vid_&pid_1234", false, 0, 0},
      {L"", false, 0, 0},
  };
  for (const Case& c : cases) {
    uint16_t vid = 0, pid = 0;
    EXPECT_EQ(ParseWinUsbPath(c.path, &vid, &pid), c.ok) << c.path;
    // The ids are compared after a successful parse; the zeros in the failing rows are fillers.
    if (c.ok) {
      EXPECT_EQ(vid, c.vid);
      EXPECT_EQ(pid, c.pid);
    }
  }
}

// Text that cannot be parsed and a well-formed path without a device end in the same code,
// 0x80070002, the HRESULT of ERROR_FILE_NOT_FOUND.
TEST(WinUsbPaths, OpenFailures) {
  WinUsbSet s;
  const ModelRow row = MakeRow(0);
  WinCam unparsable(&row, L"\\\\?\\usb#vid_0000&pid_1234#1");
  EXPECT_EQ(unparsable.NewHandle(), HRESULT(0x80070002));
  WinCam absent(&row, L"\\\\?\\usb#vid_0547&pid_9999#1");  // no such device file
  EXPECT_EQ(absent.NewHandle(), HRESULT(0x80070002));
  EXPECT_FALSE(absent.HandleOpen());
}

TEST(WinUsbRoute, PipePoliciesAtOpenAndFirstFrameRead) {
  WinUsbSet s;
  const ModelRow row = MakeRow(0);
  WinCam cam(&row, kWinUsbPath);
  ASSERT_EQ(cam.Open(), BRISOMATCAM_S_OK);
  EXPECT_EQ(s.device.Count("policy 0 3 4 2000"), 1u);  // control pipe time-out
  s.fw->StartStream(0x1000, 0x400);
  std::vector<uint8_t> frame(0x1000);
  port::Event stop{port::Event::Mode::Manual};
  ASSERT_EQ(cam.UsbGrabFrame(frame.data(), &stop, 0x1000, 3000), USB_GRAB_FRAME);
  // The second grab gives the count below its meaning: a policy set per frame would be recorded
  // twice.
  ASSERT_EQ(cam.UsbGrabFrame(frame.data(), &stop, 0x1000, 3000), USB_GRAB_FRAME);
  EXPECT_EQ(s.device.Count("policy 129 7 1 1"), 1u);  // raw I/O on the frame pipe, once
}

TEST(WinUsbRoute, ControlRetryDeliversTheAnswer) {
  WinUsbSet s;
  const ModelRow row = MakeRow(0);
  WinCam cam(&row, kWinUsbPath);
  ASSERT_EQ(cam.Open(), BRISOMATCAM_S_OK);
  s.fw->FpgaRegisters()[0x20] = 0xBEEF;

  s.device.FailControls(1, ERROR_GEN_FAILURE);  // the first attempt fails, the retry answers
  uint16_t value = 0;
  EXPECT_EQ(cam.bReadFPGA(0x20, &value), BRISOMATCAM_S_OK);
  EXPECT_EQ(value, 0xBEEF);
  EXPECT_EQ(cam.controlTimeoutCount.load(), 0u);

  // Two failures use up the first attempt and its one retry. The counter rises by 1 for the whole
  // request, not once per attempt.
  s.device.FailControls(2, ERROR_SEM_TIMEOUT);  // both fail: counted time-out
  EXPECT_EQ(cam.bReadFPGA(0x20, &value), BRISOMATCAM_E_GEN_FAILURE);
  EXPECT_EQ(cam.controlTimeoutCount.load(), 1u);

  // One failure is queued, so a retry would have succeeded here; the error shows that the request
  // was sent once.
  s.device.FailControls(1, ERROR_SEM_TIMEOUT);  // without data there is no retry
  EXPECT_EQ(cam.bFeedPipe(3), BRISOMATCAM_E_GEN_FAILURE);
}

}  // namespace
}  // namespace bcam::winusbtest
