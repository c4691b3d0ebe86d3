// The frame loop over both Windows routes: reads completing at once or
// pending, restarts, the error budget, removal, no-packet and caller
// time-outs, the stop event; pauses measured on the pumped clock and the
// loop's step numbers read back from the log.
#include <fstream>
#include <sstream>
#include <thread>

#include "support/library_copy.h"
#include "winusb_fixture.h"

namespace bcam::winusbtest {
namespace {

using usbsim::SimBulkFault;
using usbsim::SimExpectedFrame;
using usbsim::SimFaultKind;

constexpr uint32_t kBlock = 0x400;
// 4 * 1024 + 512 = 4608 bytes: four full blocks and a half one, so each frame ends with a partial
// block and takes five packets.
constexpr uint32_t kFrame = 4 * kBlock + kBlock / 2;
constexpr SimRoute kRoutes[] = {SimRoute::WinUsb, SimRoute::VendorDriver};

// An opened camera on one route with its stream running and its log in a temporary directory.
// Members are built in declaration order: cam needs the path from set and the address of row, so
// both stand before it.
struct Reader {
  explicit Reader(SimRoute route, uint8_t retries = 1)
      : set(route), row(MakeRow(0, kBlock, retries)), cam(&row, set.path) {
    // Drops log state left by an earlier test before this test's file is opened. The level is
    // raised before Open so that the step lines the tests search for are written.
    LogResetForTest();
    EXPECT_EQ(LogOpenHostFile((dir.path() / "grab.log").native().c_str()), BRISOMATCAM_S_OK);
    EXPECT_GE(LogSetLevel(1), 0);
    EXPECT_EQ(cam.Open(), BRISOMATCAM_S_OK);
    set.fw->StartStream(kFrame, kBlock);
    frame.resize(kFrame);
  }
  // A destructor body runs before the members are destroyed, so the log is reset while the
  // temporary directory still exists.
  ~Reader() { LogResetForTest(); }
  int Grab(uint32_t timeoutMs = 3000) {
    // Overwrites the previous frame, so bytes that a grab failed to deliver cannot pass for
    // correct data.
    std::fill(frame.begin(), frame.end(), uint8_t(0xEE));
    return cam.UsbGrabFrame(frame.data(), &stop, kFrame, timeoutMs);
  }
  std::string Log() {
    std::ifstream in(dir.path() / "grab.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Clock times of the pipe operations `what` since `fromMs`.
  std::vector<int64_t> Times(const std::string& what, int64_t fromMs = 0) {
    std::vector<int64_t> out;
    for (const auto& o : set.device.Ops())
      if (o.what == what && o.ms >= fromMs) out.push_back(o.ms);
    return out;
  }

  test::TempDir dir;
  WinUsbSet set;
  ModelRow row;
  WinCam cam;
  port::Event stop{port::Event::Mode::Manual};
  std::vector<uint8_t> frame;
};

TEST(WinUsbGrab, FramesFromReadsPendingOrCompletedAtOnce) {
  for (SimRoute route : kRoutes) {
    for (bool atOnce : {false, true}) {
      Reader r(route);
      r.set.device.SetCompleteAtOnce(atOnce);
      for (uint32_t n = 0; n < 3; ++n) {
        ASSERT_EQ(r.Grab(), USB_GRAB_FRAME) << RouteName(route) << " at once " << atOnce;
        EXPECT_EQ(r.frame, SimExpectedFrame(n, kFrame, kBlock)) << RouteName(route) << " frame " << n;
      }
      if (atOnce)
        EXPECT_GT(r.set.device.ReadsCompletedAtOnce(), 0u) << RouteName(route);
      else
        EXPECT_EQ(r.set.device.ReadsCompletedAtOnce(), 0u) << RouteName(route);
      // 4608 / 1024 rounds up to 5 packets per frame, and three frames make 15.
      EXPECT_EQ(r.cam.packetCount.load(), 3u * 5u) << RouteName(route);
    }
  }
}

TEST(WinUsbGrab, RefusedBlockRestartsTheFrame) {
  for (SimRoute route : kRoutes) {
    {
      Reader r(route, 1);
      // The fault hits block 2 of frame 0. The restart does not resume that frame: the same Grab
      // call goes on to deliver frame 1, at the cost of one bad packet and one retry.
      r.set.fw->AddFault(SimBulkFault{SimFaultKind::RefuseBlock, 0, 2});
      ASSERT_EQ(r.Grab(), USB_GRAB_FRAME) << RouteName(route);
      EXPECT_EQ(r.frame, SimExpectedFrame(1, kFrame, kBlock)) << RouteName(route);
      EXPECT_EQ(r.cam.badPacketCount.load(), 1u);
      EXPECT_EQ(r.cam.grabRetryCount.load(), 1);
    }
    {
      Reader r(route, 0);  // no retries: the frame is given up
      r.set.fw->AddFault(SimBulkFault{SimFaultKind::ShortBlock, 0, 1});
      EXPECT_EQ(r.Grab(), USB_GRAB_NONE) << RouteName(route);
      // With a limit of 0 the retry count of 0 has already reached it, so the first bad block ends
      // the grab.
      EXPECT_NE(r.Log().find("retry give up, 0 >= 0"), std::string::npos) << RouteName(route);
      EXPECT_FALSE(SimWindowsUsb::Busy()) << "reads left in flight";
    }
  }
}

TEST(WinUsbGrab, ErrorBudgetThenReadError) {
  for (SimRoute route : kRoutes) {
    Reader r(route);
    r.set.device.FailReadStarts(100, ERROR_GEN_FAILURE);
    // This many failures in a row are absorbed as USB_GRAB_NONE; the next one is reported as a
    // read error.
    const int budget = int(r.cam.BufferCount()) + 1;
    for (int i = 0; i < budget; ++i) {
      // Taken anew for each error, so that Times returns only the abort and reset belonging to
      // this grab.
      const int64_t start = r.set.pump.NowMs();
      ASSERT_EQ(r.Grab(), USB_GRAB_NONE) << RouteName(route) << " error " << i;
      const auto aborts = r.Times("abort", start);
      const auto resets = r.Times("reset", start);
      ASSERT_EQ(aborts.size(), 1u);
      ASSERT_EQ(resets.size(), 1u);
      // Recovery order is abort, a pause of at least 20 ms, reset, then at least 50 ms more before
      // Grab returns.
      EXPECT_GE(resets[0] - aborts[0], 20) << RouteName(route);
      EXPECT_LE(resets[0] - aborts[0], 40) << RouteName(route);
      EXPECT_GE(r.set.pump.NowMs() - resets[0], 50) << RouteName(route);  // the pause after the reset
    }
    EXPECT_EQ(r.Grab(), USB_GRAB_READ_ERROR) << RouteName(route);
    // 31 is ERROR_GEN_FAILURE, the code injected above.
    EXPECT_NE(r.Log().find("errno = 31, line = 3537"), std::string::npos) << RouteName(route);

    r.set.device.FailReadStarts(0, 0);  // a completed block refills the budget
    EXPECT_EQ(r.Grab(), USB_GRAB_FRAME) << RouteName(route);
    // One good frame restores the full budget, not just one unit of it.
    EXPECT_EQ(r.cam.errorBudget, budget);
  }
}

TEST(WinUsbGrab, FailedReadResultIsAbsorbed) {
  for (SimRoute route : kRoutes) {
    Reader r(route);
    // Here the read starts but its result fails, a different step from a refused start, hence the
    // other step number in the log. Frame 0 is lost and the next grab delivers frame 1.
    r.set.fw->AddFault(SimBulkFault{SimFaultKind::Stall, 0, 1});
    EXPECT_EQ(r.Grab(), USB_GRAB_NONE) << RouteName(route);
    EXPECT_NE(r.Log().find("errno = 31, line = 3612"), std::string::npos) << RouteName(route);
    EXPECT_EQ(r.Grab(), USB_GRAB_FRAME) << RouteName(route);  // the reset cleared the halt
    EXPECT_EQ(r.frame, SimExpectedFrame(1, kFrame, kBlock));
  }
}

TEST(WinUsbGrab, RemovedDeviceIsGone) {
  for (SimRoute route : kRoutes) {
    Reader r(route);
    ASSERT_EQ(r.Grab(), USB_GRAB_FRAME);
    // The first grab used up frame 0, so the removal is placed in frame 1. It is reported at once
    // instead of being absorbed by the error budget.
    r.set.fw->AddFault(SimBulkFault{SimFaultKind::Gone, 1, 2});
    EXPECT_EQ(r.Grab(), USB_GRAB_DEVICE_GONE) << RouteName(route);
    EXPECT_FALSE(SimWindowsUsb::Busy()) << RouteName(route);
  }
}

TEST(WinUsbGrab, NoPacketTimeOutInVideoModeCallerTimeOutInTriggerMode) {
  for (SimRoute route : kRoutes) {
    {
      Reader r(route);
      r.cam.noPacketTimeoutMs = 500;
      r.set.fw->AddFault(SimBulkFault{SimFaultKind::NoPacket, 0, 0});
      const int64_t start = r.set.pump.NowMs();
      EXPECT_EQ(r.Grab(3000), USB_GRAB_NO_PACKET) << RouteName(route);
      const int64_t took = r.set.pump.NowMs() - start;
      // 500 ms of silence until the abort, then at least 20 ms of recovery. The caller's limit of
      // 3000 ms plays no part.
      EXPECT_GE(took, 520) << RouteName(route);
      EXPECT_LE(took, 700) << RouteName(route);
      const auto aborts = r.Times("abort", start);
      ASSERT_FALSE(aborts.empty());
      EXPECT_GE(aborts[0] - start, 500);
      EXPECT_LE(aborts[0] - start, 600);
      // The error number is 0 because a time limit ended the wait, not a failed system call.
      EXPECT_NE(r.Log().find("errno = 0, line = 3580"), std::string::npos) << RouteName(route);
    }
    {
      Reader r(route);
      // Set below the caller's 1000 ms to show that trigger mode ignores it: silence is normal
      // while no trigger comes. The grab lasts the full 1000 ms plus at least 20 ms of clean-up,
      // and ends as USB_GRAB_NONE.
      r.cam.noPacketTimeoutMs = 500;
      r.cam.triggerMode = 1;
      r.set.fw->SetTriggerMode(true);  // no trigger comes
      const int64_t start = r.set.pump.NowMs();
      EXPECT_EQ(r.Grab(1000), USB_GRAB_NONE) << RouteName(route);
      const int64_t took = r.set.pump.NowMs() - start;
      EXPECT_GE(took, 1020) << RouteName(route);
      EXPECT_LE(took, 1300) << RouteName(route);
      EXPECT_FALSE(SimWindowsUsb::Busy());
    }
  }
}

TEST(WinUsbGrab, StopEventEndsTheWait) {
  for (SimRoute route : kRoutes) {
    Reader r(route);
    r.cam.triggerMode = 1;
    r.set.fw->SetTriggerMode(true);
    const int64_t start = r.set.pump.NowMs();
    // The stopper polls the clock without waiting on it. The pump moves time only while some
    // thread waits, so it is the blocked Grab that brings the clock to start + 200.
    std::thread stopper([&] {
      while (r.set.pump.NowMs() < start + 200) std::this_thread::yield();
      r.stop.Set();
    });
    // With no time limit and no trigger, the stop event is what has to end this wait.
    EXPECT_EQ(r.Grab(port::kWaitForever), USB_GRAB_NONE) << RouteName(route);
    stopper.join();
    const int64_t took = r.set.pump.NowMs() - start;
    EXPECT_GE(took, 200) << RouteName(route);
    EXPECT_LE(took, 400) << RouteName(route);
    // The stop path must also abort the pending reads, since frame and stop are destroyed with the
    // Reader at the end of the round.
    EXPECT_FALSE(SimWindowsUsb::Busy()) << RouteName(route);
    EXPECT_GE(r.set.device.Count("abort"), 1u);
  }
}

}  // namespace
}  // namespace bcam::winusbtest
