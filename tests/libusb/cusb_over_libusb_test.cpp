// The USB device class over the libusb transport: its open sequence, command
// words and frame reading through the real libusb against the emulated camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/linux/usb/transport/libusb_transport.h"
#include "port/clock.h"
#include "port/event.h"
#include "peers/umockdev/umockdev_camera.h"
#include "peers/usb_sim/clock_pump.h"
#include "usb/usb_fixture.h"

namespace bcam::libusbtest {
namespace {

using usbsim::SimBulkFault;
using usbsim::SimExpectedFrame;
using usbsim::SimFaultKind;
using usbtest::MakeRow;
using usbtest::TestUsb;

constexpr uint32_t kBlock = 0x400;

// The emulated camera at the path of the device-class tests.
struct Emulated {
  Emulated() {
    usbsim::SimConfig cfg;
    cfg.productId = 0x1234;
    fw = std::make_shared<usbsim::SimFirmware>(cfg);
    camera.Add(EmulatedDevice{1, 3, 7, 0x0547, 0x1234}, fw);
  }
  std::shared_ptr<usbsim::SimFirmware> fw;
  UmockdevCamera camera;
};

TEST(CUsbOverLibusb, OpensWithTheDeviceChecksAndSendsDecodableCommands) {
  Emulated e;
  const ModelRow row = MakeRow(0, kBlock);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  EXPECT_TRUE(usb.IsOpen());
  EXPECT_EQ(e.camera.Claims(), 1u);
  EXPECT_EQ(e.fw->Session(), usb.SessionValue());
  ASSERT_EQ(usb.WriteCmd(0x72, 0x03, 0x1234), 0);
  EXPECT_EQ(e.fw->Commands().back(), (usbsim::SimCommand{0x0B, false, 0x72, 0x03, 0x1234}));
  // A read of more than one 4096-byte chunk.
  for (size_t i = 0; i < 5000; ++i) e.fw->Eeprom()[i] = uint8_t(i * 7 + 1);
  std::vector<uint8_t> back(4097);
  ASSERT_EQ(usb.bRdEEPROM(0, back.data(), 4097), 4097);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), e.fw->Eeprom().begin()));
}

// A port reset under the open handle (the open of some units makes one):
// the handle, its claim and the session stay, and requests go on.
TEST(CUsbOverLibusb, APortResetLeavesTheOpenDeviceWorking) {
  Emulated e;
  const ModelRow row = MakeRow(0, kBlock);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  const HRESULT reset = usb.ResetPort();
  EXPECT_GE(reset, 0) << std::hex << reset;
  EXPECT_TRUE(usb.IsOpen());
  ASSERT_EQ(usb.WriteCmd(0x72, 0x03, 0x4321), 0);
  EXPECT_EQ(e.fw->Commands().back(), (usbsim::SimCommand{0x0B, false, 0x72, 0x03, 0x4321}));
}

// The device frame number a received frame carries in its first bytes.
uint32_t StampedFrame(const std::vector<uint8_t>& frame) {
  return frame[0] | frame[1] << 8 | frame[2] << 16 | uint32_t(frame[3]) << 24;
}

struct Grabber {
  explicit Grabber(uint32_t frameSize, uint8_t retries = 1) : row(MakeRow(0, kBlock, retries)), usb(&row) {
    EXPECT_EQ(usb.Open(), 0);
    e.fw->StartStream(frameSize, kBlock);
    frame.resize(frameSize);
  }
  int Grab(uint32_t timeoutMs = 3000) {
    std::fill(frame.begin(), frame.end(), uint8_t(0xEE));
    return usb.UsbGrabFrame(frame.data(), &stop, uint32_t(frame.size()), timeoutMs);
  }
  Emulated e;
  ModelRow row;
  TestUsb usb;
  port::Event stop{port::Event::Mode::Manual};
  std::vector<uint8_t> frame;
};

TEST(CUsbOverLibusb, FramesArriveByteExactAlsoAfterARestartAndAStall) {
  Grabber g(5 * kBlock / 2);
  for (uint32_t n = 0; n < 3; ++n) {
    ASSERT_EQ(g.Grab(), USB_GRAB_FRAME) << n;
    EXPECT_EQ(g.frame, SimExpectedFrame(n, uint32_t(g.frame.size()), kBlock)) << n;
  }
  const uint32_t next = g.e.fw->CurrentFrame();
  g.e.fw->AddFault(SimBulkFault{SimFaultKind::ShortBlock, next, 1});
  ASSERT_EQ(g.Grab(), USB_GRAB_FRAME);
  EXPECT_EQ(g.frame, SimExpectedFrame(next + 1, uint32_t(g.frame.size()), kBlock));
  g.e.fw->AddFault(SimBulkFault{SimFaultKind::Stall, g.e.fw->CurrentFrame(), 1});
  const uint32_t halts = g.e.camera.ClearHalts();
  int r = g.Grab();
  EXPECT_EQ(g.e.camera.ClearHalts(), halts + 1) << "the halt is cleared before the call returns";
  if (r != USB_GRAB_FRAME) r = g.Grab();  // the stalled frame may be given up
  ASSERT_EQ(r, USB_GRAB_FRAME);
  const uint32_t got = StampedFrame(g.frame);
  EXPECT_EQ(g.frame, SimExpectedFrame(got, uint32_t(g.frame.size()), kBlock));
}

// Every frame ends with a short or an empty block: three whole blocks need a
// fourth, empty transfer; two and a half blocks end with the half.
TEST(CUsbOverLibusb, FramesEndWithTheirShortOrEmptyBlock) {
  for (uint32_t size : {3 * kBlock, 5 * kBlock / 2, kBlock / 3}) {
    Grabber g(size);
    for (uint32_t n = 0; n < 2; ++n) {
      ASSERT_EQ(g.Grab(), USB_GRAB_FRAME) << size;
      EXPECT_EQ(g.frame, SimExpectedFrame(n, size, kBlock)) << size << " " << n;
    }
    EXPECT_EQ(g.usb.grabRetryCount.load(), 0u);
  }
}

// With one retry allowed, a second refused block in a row gives the frame up;
// the next call reads a whole frame again.
TEST(CUsbOverLibusb, RefusedBlocksBeyondTheRetriesGiveTheFrameUp) {
  Grabber g(4 * kBlock);
  const uint32_t next = g.e.fw->CurrentFrame();
  g.e.fw->AddFault(SimBulkFault{SimFaultKind::ShortBlock, next, 2});
  g.e.fw->AddFault(SimBulkFault{SimFaultKind::ShortBlock, next + 1, 1});
  EXPECT_EQ(g.Grab(), USB_GRAB_NONE);
  EXPECT_EQ(g.usb.grabRetryCount.load(), 1u);
  EXPECT_GE(g.usb.badPacketCount.load(), 2u);
  int r = g.Grab();
  if (r != USB_GRAB_FRAME) r = g.Grab();  // the rest of a given-up frame may come first
  ASSERT_EQ(r, USB_GRAB_FRAME);
  const uint32_t got = StampedFrame(g.frame);
  EXPECT_EQ(g.frame, SimExpectedFrame(got, 4 * kBlock, kBlock));
}

// Without retries the first refused block ends the call.
TEST(CUsbOverLibusb, WithoutRetriesARefusedBlockEndsTheCall) {
  Grabber g(4 * kBlock, 0);
  g.e.fw->AddFault(SimBulkFault{SimFaultKind::ShortBlock, g.e.fw->CurrentFrame(), 1});
  EXPECT_EQ(g.Grab(), USB_GRAB_NONE);
  EXPECT_EQ(g.usb.grabRetryCount.load(), 0u);
  EXPECT_GE(g.usb.badPacketCount.load(), 1u);
}

// A camera that sends nothing: in video mode the no-packet time-out ends the
// call with -3; in trigger mode the call waits its whole time-out and answers
// 0; a stop ends the wait with 0. Each time every read in flight has come
// back, so the next frame arrives whole. Times are the clock's.
TEST(CUsbOverLibusb, SilentCameraEndsByNoPacketTimeOutTriggerWaitOrStop) {
  usbsim::ClockPump pump;
  Grabber g(4 * kBlock);
  g.usb.noPacketTimeoutMs = 500;
  g.e.fw->AddFault(SimBulkFault{SimFaultKind::NoPacket, g.e.fw->CurrentFrame(), 0});
  int64_t t0 = pump.NowMs();
  EXPECT_EQ(g.Grab(3000), USB_GRAB_NO_PACKET);
  int64_t took = pump.NowMs() - t0;
  EXPECT_GE(took, 500);
  EXPECT_LT(took, 3000);
  // The camera sends again (a time-out leaves the pipe alone). The pumped
  // clock runs ahead of the emulation, so frames are read without a time-out.
  g.e.fw->ResetPipe();
  g.usb.noPacketTimeoutMs = 0;
  ASSERT_EQ(g.Grab(0xFFFFFFFFu), USB_GRAB_FRAME);
  uint32_t got = StampedFrame(g.frame);
  EXPECT_EQ(g.frame, SimExpectedFrame(got, 4 * kBlock, kBlock));

  g.usb.triggerMode = 1;
  g.e.fw->SetTriggerMode(true);
  t0 = pump.NowMs();
  EXPECT_EQ(g.Grab(1500), USB_GRAB_NONE);
  took = pump.NowMs() - t0;
  EXPECT_GE(took, 1500);

  std::thread stopper([&] {
    pump.Clock().AwaitWaiters(1);
    g.stop.Set();
  });
  EXPECT_EQ(g.Grab(0xFFFFFFFFu), USB_GRAB_NONE);
  stopper.join();
  g.stop.Reset();
  g.e.fw->Trigger();
  ASSERT_EQ(g.Grab(0xFFFFFFFFu), USB_GRAB_FRAME);
  got = StampedFrame(g.frame);
  EXPECT_EQ(g.frame, SimExpectedFrame(got, 4 * kBlock, kBlock));
}

TEST(CUsbOverLibusb, ARemovedDeviceEndsTheGrab) {
  Grabber g(4 * kBlock);
  ASSERT_EQ(g.Grab(), USB_GRAB_FRAME);
  g.e.fw->AddFault(SimBulkFault{SimFaultKind::Gone, g.e.fw->CurrentFrame(), 2});
  EXPECT_EQ(g.Grab(), USB_GRAB_DEVICE_GONE);
}

TEST(CUsbOverLibusb, RequestsToARemovedDeviceFailAsGeneralFailuresAndAreCounted) {
  Emulated e;
  const ModelRow row = MakeRow(0, kBlock);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  const uint32_t before = usb.controlTimeoutCount.load();
  e.fw->SetGone(true);
  EXPECT_EQ(usb.WriteCmd(0x72, 0x03, 0x1234), BRISOMATCAM_E_GEN_FAILURE);
  EXPECT_EQ(usb.controlTimeoutCount.load(), before + 1);
  EXPECT_TRUE(usb.ResetPipe()) << "the halt reset sees the device gone";
}

TEST(CUsbOverLibusb, APipeReadOnASilentPipeEndsWhenStopped) {
  Emulated e;  // not streaming: the firmware holds every read back
  LibusbTransport t("kj-1-3-7-0547-1234");
  ASSERT_EQ(t.Open(false), 0);
  port::Event stop(port::Event::Mode::Manual);
  uint8_t buffer[512];
  {
    // The read looks at the stop in slices of 250 ms of the clock: the stop
    // is seen when the slice ends, then the cancellation completes the read.
    port::ManualClock clock(int64_t(1000) * 1000000);
    port::ScopedClock scoped(clock);
    UsbIoResult r;
    int64_t returnedAt = -1;
    std::thread reader([&] {
      r = t.BulkRead(0x81, buffer, sizeof buffer, &stop);
      returnedAt = port::NowMs();
    });
    clock.AwaitWaiters(1);
    stop.Set();
    clock.AdvanceMs(249);
    clock.AdvanceMs(1);
    reader.join();
    EXPECT_EQ(r.status, UsbIoStatus::Aborted);
    EXPECT_EQ(returnedAt, 1250);
  }
  // The pipe still works afterwards.
  e.fw->StartStream(512, 512);
  const UsbIoResult next = t.BulkRead(0x81, buffer, sizeof buffer, &stop);
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next.transferred, 512u);
  EXPECT_EQ(buffer[0], 0);
}

TEST(CUsbOverLibusb, AStalledPipeReadClearsTheHaltForTheNextRead) {
  Emulated e;
  const ModelRow row = MakeRow(0, kBlock);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  e.fw->StartStream(512, 512);
  e.fw->AddFault(SimBulkFault{SimFaultKind::Stall, e.fw->CurrentFrame(), 0});
  port::Event run(port::Event::Mode::Manual);
  uint8_t buffer[512];
  EXPECT_EQ(usb.bReadPipe(1, buffer, sizeof buffer, &run), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(usb.bReadPipe(1, buffer, sizeof buffer, &run), 512);
}

}  // namespace
}  // namespace bcam::libusbtest
