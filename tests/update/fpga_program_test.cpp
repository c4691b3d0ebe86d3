// FPGA programming over the SPI bridge of the simulated firmware.
#include <gtest/gtest.h>

#include <vector>

#include "peers/usb_sim/sim_spi_bridge.h"
#include "update/fpga_image.h"
#include "usb/firmware/fpga_program.h"
#include "usb/usb_fixture.h"

namespace bcam::updatetest {
namespace {

using usbtest::TestUsb;
using usbtest::UsbSimSet;

// The callback is a plain function, so the object that collects the percents travels through the
// user pointer.
struct Recorded {
  std::vector<int> percents;
  static void BRISOMATCAM_CALL Callback(int percent, void* user) {
    static_cast<Recorded*>(user)->percents.push_back(percent);
  }
};

// The members are built in the order of their declaration. The device keeps a pointer to row, so
// row has to stand before usb and live as long as it does.
struct FpgaBench {
  explicit FpgaBench(usbsim::SimConfig config = {}) : sim(config), row(usbtest::MakeRow(0)), usb(&row) {
    // Attached before Open(), so the bridge is in place for every request the device sends.
    bridge = usbsim::SimSpiBridge::Attach(*sim.fw);
    EXPECT_EQ(usb.Open(), 0);
  }
  HRESULT Run(uint8_t action, const std::vector<uint8_t>& image, uint8_t* error = nullptr) {
    return fw_Program(usb, action, image.data(), uint32_t(image.size()), &Recorded::Callback, &seen, error);
  }
  UsbSimSet sim;
  ModelRow row;
  TestUsb usb;
  std::shared_ptr<usbsim::SimSpiBridge> bridge;
  Recorded seen;
};

TEST(FpgaProgram, ActionFourSendsEveryFrameAndReportsPerComponent) {
  FpgaBench b;
  const FpgaImage img = MakeFpgaImage({50, 3});
  // Starts at a value that success must overwrite, so the zero below is known to have been
  // written.
  uint8_t error = 99;
  EXPECT_EQ(b.Run(4, img.bytes, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(b.bridge->Frames(), img.frames);  // the bytes of every frame, in order
  std::vector<int> expected;
  // The percent of frame f out of n equals f * 99 / n in whole numbers and starts again for each
  // component. With 50 frames that gives 1, 3, 5 up to 99; with 3 frames 33, 66, 99.
  for (int p = 1; p <= 99; p += 2) expected.push_back(p);
  expected.insert(expected.end(), {33, 66, 99});
  EXPECT_EQ(b.seen.percents, expected);
  EXPECT_FALSE(b.bridge->ProgrammingMode());
}

// Refusals before the first frame report error 150; a bad status during the frames reports 10. The
// image accepts one identification code with all mask bits set, so a code that differs in a single
// digit counts as another family.
TEST(FpgaProgram, FailuresByCase) {
  struct Case {
    const char* name;
    uint8_t action;
    bool badCrc;
    uint32_t idCode;
    uint32_t failAtFrame;
    HRESULT result;
    uint8_t error;
  };
  // clang-format off
  const Case cases[] = {
      {"crc",           4, true,  0x0f8101cf, 0, BRISOMATCAM_E_FAIL, 150},
      {"action 1",      1, false, 0x0f8101cf, 0, BRISOMATCAM_E_FAIL, 150},
      {"action 2",      2, false, 0x0f8101cf, 0, BRISOMATCAM_E_FAIL, 150},
      {"other family",  4, false, 0x0f8201cf, 0, BRISOMATCAM_E_FAIL, 150},
      {"status 0x99",   4, false, 0x0f8101cf, 3, BRISOMATCAM_E_FAIL, 10},
      {"action 9",      9, false, 0x0f8101cf, 0, BRISOMATCAM_E_FAIL, 150},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bench per case, because a failure leaves the programming mode on.
    FpgaBench b;
    b.bridge->idCode = c.idCode;
    b.bridge->failAtFrame = c.failAtFrame;
    FpgaImage img = MakeFpgaImage({8});
    // The CRC sits in the last two bytes, so this breaks the CRC and leaves the data as it was.
    if (c.badCrc) img.bytes.back() ^= 0x01;
    uint8_t error = 0;
    EXPECT_EQ(b.Run(c.action, img.bytes, &error), c.result);
    EXPECT_EQ(error, c.error);
    const std::vector<usbsim::SimSpiWrite> writes = b.bridge->Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().opcode, 0x0F);  // the identification code is read first
    // With failAtFrame 3 at most three frames may have arrived. Zero means no planned failure, and
    // then the refusal must come before any frame is sent.
    EXPECT_LE(b.bridge->Frames().size(), c.failAtFrame ? c.failAtFrame : 0u);
    EXPECT_TRUE(b.bridge->ProgrammingMode());  // left on after a failure
  }
}

TEST(FpgaProgram, ImageShorterThanItsHeaderIsRefusedWithoutReadingPastIt) {
  FpgaBench b;
  FpgaImage img = MakeFpgaImage({4});
  // The table starts at byte 64 with entries of 9 bytes, so a cut at 70 ends inside its first
  // entry, while the header still states the full length.
  std::vector<uint8_t> cut(img.bytes.begin(), img.bytes.begin() + 70);  // header and part of the table
  EXPECT_EQ(b.Run(4, cut), BRISOMATCAM_E_FAIL);
  EXPECT_TRUE(b.bridge->Frames().empty());
  EXPECT_EQ(b.Run(4, {}), BRISOMATCAM_E_FAIL);
}

TEST(FpgaProgram, BootLoaderSendsSpiWritesAsMemoryRequests) {
  usbsim::SimConfig config;
  config.vendorId = 0x04B4;
  config.productId = 0x00E1;
  FpgaBench b(config);
  const FpgaImage img = MakeFpgaImage({2});
  EXPECT_EQ(b.Run(4, img.bytes), 0);
  // With the boot loader's ids each SPI write has to use request 0xA0. The frames must still
  // arrive unchanged.
  for (const usbsim::SimSpiWrite& w : b.bridge->Writes()) EXPECT_EQ(w.request, 0xA0);
  EXPECT_EQ(b.bridge->Frames(), img.frames);
}

}  // namespace
}  // namespace bcam::updatetest
