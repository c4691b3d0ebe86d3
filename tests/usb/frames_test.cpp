// Bulk frame reading against the simulated camera: every frame byte-exact
// (block stamps) after restarts, pipe recovery, device gone, time-outs.
#include <thread>

#include "port/event.h"
#include "usb_fixture.h"

namespace bcam::usbtest {
namespace {

using usbsim::SimBulkFault;
using usbsim::SimExpectedFrame;
using usbsim::SimFaultKind;

// Grabs frames from a simulated camera and compares each with the expected frame of a given
// number, so a lost, repeated or misplaced block shows up. Reader ties the simulation, an open
// TestUsb, the stop event and the buffer together, and a test queues faults by frame and block
// number before Grab meets them. The model row and the stream both get kBlock, so both ends cut
// frames alike. The C2630 tests instead fill UsbFraming records and pass them through Calc2630 and
// OnGrabPacket.
constexpr uint32_t kBlock = 0x400;

struct Reader {
  explicit Reader(uint32_t frameSize, uint8_t retries = 1, bool c2630 = false)
      : row(MakeRow(0, kBlock, retries)), usb(&row, c2630) {
    EXPECT_EQ(usb.Open(), 0);
    sim.fw->StartStream(frameSize, kBlock);
    frame.resize(frameSize);
  }
  int Grab(uint32_t timeoutMs = 3000) {
    // Overwrites the previous frame, so that bytes the grab failed to deliver cannot pass as
    // correct.
    std::fill(frame.begin(), frame.end(), uint8_t(0xEE));
    return usb.UsbGrabFrame(frame.data(), &stop, uint32_t(frame.size()), timeoutMs);
  }
  // The order matters: usb takes the address of row when it is constructed, and it must be
  // destroyed before row and the simulation.
  UsbSimSet sim;
  ModelRow row;
  TestUsb usb;
  port::Event stop{port::Event::Mode::Manual};
  std::vector<uint8_t> frame;
};

TEST(UsbFrames, WholeFramesArriveByteExact) {
  // With 1024-byte blocks these are 4096, 2560, 3072 and 341 bytes: whole blocks, a half block at
  // the end, whole blocks again, and less than one block.
  for (uint32_t size : {4 * kBlock, 5 * kBlock / 2, 3 * kBlock, kBlock / 3}) {
    Reader r(size);
    for (uint32_t n = 0; n < 3; ++n) {
      ASSERT_EQ(r.Grab(), USB_GRAB_FRAME) << size;
      EXPECT_EQ(r.frame, SimExpectedFrame(n, size, kBlock)) << size << " frame " << n;
    }
    EXPECT_EQ(r.usb.badPacketCount.load(), 0u);
  }
}

struct RestartCase {
  const char* name;
  SimFaultKind kind;
  uint32_t block;
};

TEST(UsbFrames, RefusedAndShortBlocksRestartTheFrame) {
  const RestartCase cases[] = {{"refused first block", SimFaultKind::RefuseBlock, 0},
                               {"refused mid block", SimFaultKind::RefuseBlock, 2},
                               {"short mid block", SimFaultKind::ShortBlock, 1},
                               {"short last full block", SimFaultKind::ShortBlock, 3}};
  for (const RestartCase& c : cases) {
    Reader r(4 * kBlock);
    // The fault hits frame 0, which is given up whole. The same Grab call starts over and returns
    // frame 1, with no part of frame 0 in the buffer.
    r.sim.fw->AddFault(SimBulkFault{c.kind, 0, c.block});
    ASSERT_EQ(r.Grab(), USB_GRAB_FRAME) << c.name;
    EXPECT_EQ(r.frame, SimExpectedFrame(1, 4 * kBlock, kBlock)) << c.name;
    EXPECT_EQ(r.usb.badPacketCount.load(), 1u) << c.name;
    EXPECT_EQ(r.usb.grabRetryCount.load(), 1) << c.name;
    ASSERT_EQ(r.Grab(), USB_GRAB_FRAME) << c.name;
    EXPECT_EQ(r.frame, SimExpectedFrame(2, 4 * kBlock, kBlock)) << c.name;
  }
}

TEST(UsbFrames, RetriesUsedUpGiveUpTheFrame) {
  // With 0 retries the short block is still counted as bad, but Grab returns without a frame
  // instead of starting again.
  Reader r(4 * kBlock, 0);
  r.sim.fw->AddFault(SimBulkFault{SimFaultKind::ShortBlock, 0, 1});
  EXPECT_EQ(r.Grab(), USB_GRAB_NONE);
  EXPECT_EQ(r.usb.badPacketCount.load(), 1u);
  EXPECT_EQ(r.usb.grabRetryCount.load(), 0);
}

TEST(UsbFrames, StallIsAbsorbedThenGoodFramesFollow) {
  Reader r(3 * kBlock);
  r.sim.fw->AddFault(SimBulkFault{SimFaultKind::Stall, 0, 1});
  EXPECT_EQ(r.Grab(), USB_GRAB_NONE);
  EXPECT_GE(r.sim.installed.Last()->Resets(), 1u);
  ASSERT_EQ(r.Grab(), USB_GRAB_FRAME);
  // How many frames the recovery costs is not fixed, so the number is read from the stamp in the
  // first byte and the rest of the frame is checked against it.
  const uint32_t n = r.frame[0];
  EXPECT_GE(n, 1u);
  EXPECT_EQ(r.frame, SimExpectedFrame(n, 3 * kBlock, kBlock));
}

TEST(UsbFrames, ErrorBudgetRunsOutAfterBufferCountPlusOneStalls) {
  Reader r(3 * kBlock);
  int results[8];
  for (int i = 0; i < 8; ++i) {
    // The fault has to name the frame the stream is at now, because earlier stalls have moved it
    // on.
    r.sim.fw->AddFault(SimBulkFault{SimFaultKind::Stall, r.sim.fw->CurrentFrame(), 0});
    results[i] = r.Grab();
    if (results[i] != USB_GRAB_NONE) {
      // buffer count 4: five errors absorbed, the sixth is fatal
      EXPECT_EQ(i, 5);
      EXPECT_EQ(results[i], USB_GRAB_READ_ERROR);
      return;
    }
  }
  FAIL() << "the budget never ran out";
}

TEST(UsbFrames, DeviceGoneAnswersMinusTwo) {
  Reader r(4 * kBlock);
  r.sim.fw->AddFault(SimBulkFault{SimFaultKind::Gone, 0, 2});
  EXPECT_EQ(r.Grab(), USB_GRAB_DEVICE_GONE);
  EXPECT_EQ(r.Grab(), USB_GRAB_DEVICE_GONE);
}

TEST(UsbFrames, NoPacketTimeOutInVideoAndTriggerMode) {
  {
    Reader r(4 * kBlock);
    // This limit is shorter than the 3000 ms passed to Grab, so it ends the wait first, with its
    // own result code.
    r.usb.noPacketTimeoutMs = 500;
    r.sim.fw->AddFault(SimBulkFault{SimFaultKind::NoPacket, 0, 0});
    const int64_t t0 = r.sim.pump.NowMs();
    EXPECT_EQ(r.Grab(3000), USB_GRAB_NO_PACKET);
    const int64_t took = r.sim.pump.NowMs() - t0;
    EXPECT_GE(took, 520);
    EXPECT_LE(took, 700);
    ASSERT_EQ(r.Grab(), USB_GRAB_FRAME);  // the pipe reset restarts the stream
    EXPECT_EQ(r.frame, SimExpectedFrame(0, 4 * kBlock, kBlock));
  }
  {
    Reader r(4 * kBlock);
    r.usb.noPacketTimeoutMs = 500;
    // Object and firmware must both be in trigger mode. The 500 ms limit then no longer applies:
    // silence is normal before a trigger, so the full 1500 ms pass and the answer is NONE, not
    // NO_PACKET.
    r.usb.triggerMode = 1;
    r.sim.fw->SetTriggerMode(true);
    const int64_t t0 = r.sim.pump.NowMs();
    EXPECT_EQ(r.Grab(1500), USB_GRAB_NONE);
    const int64_t took = r.sim.pump.NowMs() - t0;
    EXPECT_GE(took, 1500);
    EXPECT_LE(took, 1800);
    r.sim.fw->Trigger();
    ASSERT_EQ(r.Grab(), USB_GRAB_FRAME);
    EXPECT_EQ(r.frame, SimExpectedFrame(0, 4 * kBlock, kBlock));
  }
}

TEST(UsbFrames, StopEventEndsAWaitWithNoFrame) {
  Reader r(4 * kBlock);
  r.sim.fw->AddFault(SimBulkFault{SimFaultKind::NoPacket, 0, 0});
  std::thread stopper([&] {
    // Waits until a waiter is registered on the clock, so the event is set during the wait and not
    // before it.
    r.sim.pump.Clock().AwaitWaiters(1);
    r.stop.Set();
  });
  EXPECT_EQ(r.Grab(0xFFFFFFFFu), USB_GRAB_NONE);
  // The thread uses r and its stop event by reference and must end before they are destroyed.
  stopper.join();
}

// C2630 framing, on records built by hand.
TEST(UsbFrames, C2630GeometryAndShortBlocks) {
  const ModelRow row = MakeRow(0, 0x10000);
  TestUsb usb(&row, true);
  UsbFraming f;
  f.blockSize = 0x10000;
  f.frameSize = 0x30000;
  usb.Calc2630(f);
  EXPECT_EQ(f.mode, USB_FRAMING_EXACT);
  // Three full blocks and one more.
  EXPECT_EQ(f.blockCount, 4u);
  f.frameSize = 0x30000 + 0x8000;
  usb.Calc2630(f);
  EXPECT_EQ(f.mode, USB_FRAMING_16K);
  // The half block of 0x8000 bytes is the fourth and last, with no further block behind it.
  EXPECT_EQ(f.blockCount, 4u);
  f.frameSize = 0x30000 + 100;
  usb.Calc2630(f);
  EXPECT_EQ(f.mode, USB_FRAMING_ODD);
  // The 100 odd bytes take a fourth block, and one more follows it.
  EXPECT_EQ(f.blockCount, 5u);
  EXPECT_EQ(f.lastBlockLength, 100u);
}

TEST(UsbFrames, C2630AcceptsTheLastButOneBlockSlightlyShort) {
  // Frame of 2.5 blocks read by the simulated camera whose last-but-one
  // block comes 16 bytes short: the frame needs one more block.
  UsbSimSet sim(usbsim::SimConfig{.c2630 = true});
  const ModelRow row = MakeRow(0, kBlock);
  TestUsb usb(&row, true);
  ASSERT_EQ(usb.Open(), 0);
  std::vector<uint8_t> frame(2 * kBlock + 100);
  UsbFraming f;
  f.frame = frame.data();
  f.blockSize = kBlock;
  f.frameSize = uint32_t(frame.size());
  usb.Calc2630(f);
  ASSERT_EQ(f.blockCount, 4u);  // mode 4: two full, the rest, a zero-length end
  uint32_t lengths[kUsbMaxReadSlots] = {};
  f.receivedLengths = lengths;
  // Each call handles one block, and slot 0 is reused for all of them, so its length must be set
  // again before every call.
  lengths[0] = kBlock;
  EXPECT_TRUE(usb.OnGrabPacket(f, 0, nullptr));
  lengths[0] = kBlock;
  EXPECT_TRUE(usb.OnGrabPacket(f, 0, nullptr));
  lengths[0] = 84;  // 16 short of 100
  EXPECT_TRUE(usb.OnGrabPacket(f, 0, nullptr));
  // The 16 missing bytes get a block of their own ahead of the zero-length end, which raises the
  // count from 4 to 5.
  EXPECT_EQ(f.blockCount, 5u);
  EXPECT_EQ(f.lastBlockLength, 16u);
  EXPECT_TRUE(f.mode & USB_FRAMING_SHORT);
  lengths[0] = 16;
  EXPECT_TRUE(usb.OnGrabPacket(f, 0, nullptr));
  lengths[0] = 0;
  EXPECT_TRUE(usb.OnGrabPacket(f, 0, nullptr));
  EXPECT_EQ(f.blocksRead.load(), 5u);
  // 1024 + 1024 + 84 + 16 = 2148 bytes, the whole frame.
  EXPECT_EQ(f.bytesCopied, f.frameSize);
  // 40 bytes short is refused.
  usb.Calc2630(f);
  // Places the record at its third block, the last but one, without feeding the first two again.
  // 60 of 100 bytes then leave 40 missing.
  f.blocksRead = 2;
  lengths[0] = 60;
  EXPECT_FALSE(usb.OnGrabPacket(f, 0, nullptr));
}

}  // namespace
}  // namespace bcam::usbtest
