// The slots of CGARPO07, the first camera of the bandwidth design, on the
// unit bench against what the simulated bridge was told: the line length
// and frame-rate range of a bandwidth share by row, mode and format; the
// frame and shutter lines of an exposure under the precise frame rate; the
// gain codes; the capability bits and sharpening by FPGA version; both
// forms of the frame memory and transfer words; the denoise tables; the
// open that never finds its sensor.
#include "models/family_b/garpo_bw/cgarpo07.h"
#include "models_usb/unit_bench.h"
#include "usb/device/cusb.h"

namespace bcam::unittest {
namespace {

constexpr uint16_t kGarpo07 = 0x1328, kGarpo07Usb2 = 0x1329, kGarpo07Rgb = 0x15D7;

struct Garpo07Bench : FamilyBBench<CGARPO07> {
  explicit Garpo07Bench(uint16_t pid = kGarpo07, uint16_t fpga = 0x0700)
      : FamilyBBench<CGARPO07>(pid, usbsim::SimFamilyBConfig{.fpgaVersion = fpga}) {
    EXPECT_NE(Open(), nullptr);
    EXPECT_EQ(Dev().hrOpen, BRISOMATCAM_S_OK);
  }
  void Format(uint8_t format) {
    EXPECT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), 0);
    EXPECT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_PIXEL_FORMAT, format), 0);
  }
  uint32_t FrameLength() const { return uint32_t(bridge->Bridge(0x4000)) << 16 | bridge->Bridge(0x5000); }
  uint32_t Shutter() const { return bridge->BankReg(0, 0x0b) | uint32_t(bridge->BankReg(0, 0x0c)) << 8; }
  uint32_t GainCode() const { return bridge->BankReg(0, 0x09) | uint32_t(bridge->BankReg(0, 0x0a) & 7) << 8; }
};

TEST(Garpo07, BandwidthGivesTheLineLengthAndTheFrameRateRange) {
  struct Case {
    uint16_t pid;
    uint8_t format;
    uint8_t percent;
    uint32_t base, line, pace;
  } cases[] = {
      {kGarpo07, BRISOMATCAM_PIXELFORMAT_RAW8, 100, 640, 640, 3000},
      {kGarpo07, BRISOMATCAM_PIXELFORMAT_RAW8, 33, 640, 1940, 3000},  // 1939 made even
      {kGarpo07, BRISOMATCAM_PIXELFORMAT_RAW12, 100, 1280, 1280, 3000},
      {kGarpo07Usb2, BRISOMATCAM_PIXELFORMAT_RAW12, 1, 14716, 0xfffe, 30000},  // 1,471,600 limited
      {kGarpo07Rgb, BRISOMATCAM_PIXELFORMAT_RGB888, 100, 1920, 1920, 3000},    // three bytes a pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pid << " format " << int(c.format) << " at " << int(c.percent));
    Garpo07Bench cam(c.pid);
    cam.Layer().resolutionIndex = 0;
    cam.Format(c.format);
    ASSERT_GE(cam.Dev().bSetBandwidth(c.percent, 0), 0);
    EXPECT_EQ(cam.Dev().BaseLineLength(), c.base);
    EXPECT_EQ(cam.Dev().GetLineLength(), c.line);
    EXPECT_EQ(cam.bridge->Bridge(0x8000), c.line);
    EXPECT_EQ(cam.bridge->Bridge(0xec28), c.pace);
    EXPECT_EQ(cam.Dev().FrameBase(), 3728u);
    if (c.line == 640) {
      EXPECT_EQ(cam.Dev().GetMaxFrameRate(), 201u);
      EXPECT_EQ(cam.Dev().GetMinFrameRate(), 12u);
    }
  }
  // The frame base by mode; a failing line-length word is the answer.
  Garpo07Bench cam;
  for (const auto& [mode, base] : {std::pair{1, 3713u}, {2, 3744u}, {0, 3728u}}) {
    cam.Layer().resolutionIndex = uint8_t(mode);
    ASSERT_GE(cam.Dev().bSetBandwidth(100, 0), 0);
    EXPECT_EQ(cam.Dev().FrameBase(), base) << mode;
  }
  cam.bridge->FailWrite(0x8000);
  EXPECT_LT(cam.Dev().bSetBandwidth(50, 0), 0);
}

TEST(Garpo07, ExposureLinesUnderThePreciseFrameRate) {
  Garpo07Bench cam;
  cam.Layer().resolutionIndex = 0;
  cam.Format(BRISOMATCAM_PIXELFORMAT_RAW8);
  ASSERT_GE(cam.Dev().bSetBandwidth(100, 0), 0);  // L = 640, frame base 3728
  struct Case {
    uint32_t precise, us, frame, shutter;
  } cases[] = {
      {201, 10000, 3731, 2982},  {100, 10000, 7500, 6751},
      {201, 1000000, 75014, 15}, {0, 10000, 3731, 2982},  // no precise rate: the fastest one
      {5000, 10000, 3731, 2982},                          // above the fastest: the fastest
      {201, 4, 3731, 3727},                               // at or below the offset: the least 4 lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.precise << " " << c.us);
    cam.Layer().preciseFrameRateValue = c.precise;
    ASSERT_GE(cam.Dev().bSetExpoTime(c.us), 0);
    EXPECT_EQ(cam.FrameLength(), c.frame);
    EXPECT_EQ(cam.Shutter(), c.shutter);
  }
  cam.Layer().resolutionIndex = 2;  // mode 2 keeps 8 lines at least
  ASSERT_GE(cam.Dev().bSetBandwidth(100, 0), 0);
  cam.Layer().preciseFrameRateValue = 0;
  ASSERT_GE(cam.Dev().bSetExpoTime(1), 0);
  EXPECT_EQ(cam.FrameLength() - cam.Shutter(), 8u);
}

TEST(Garpo07, GainCodes) {
  Garpo07Bench cam;
  for (const auto& [gain, code] : {std::pair{100, 0u}, {200, 1024u}, {400, 1536u}, {1000, 1844u}}) {
    ASSERT_GE(cam.Dev().bSetExpoGain(uint16_t(gain)), 0);
    EXPECT_EQ(cam.GainCode(), code) << gain;
  }
}

TEST(Garpo07, CapabilityBitsAndSharpeningByFpgaVersion) {
  struct Case {
    uint16_t fpga;
    bool hardwareIsp;
    uint16_t sharpen;  // of 300
  } cases[] = {
      {0x05ff, false, 100}, {0x0600, true, 100}, {0x0606, false, 100}, {0x06ff, true, 100}, {0x0700, true, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.fpga);
    Garpo07Bench cam(kGarpo07, c.fpga);
    EXPECT_EQ((cam.Dev().GetCaps() & 0x28) == 0x28, c.hardwareIsp);
    ASSERT_GE(cam.Dev().bSetSharpen(300, 1, 2), 0);
    EXPECT_EQ(cam.bridge->Bridge(0xbc00), c.sharpen);
    EXPECT_EQ(cam.bridge->Bridge(0xbd00), c.sharpen);
  }
}

TEST(Garpo07, FrameMemoryAndTransferWordsOfBothForms) {
  {
    // FPGA 0x700: the frame slots in one bulk write, in real time without
    // a count but with size and total; the transfer in 64-byte bursts.
    Garpo07Bench cam;
    cam.Format(BRISOMATCAM_PIXELFORMAT_RAW8);
    ASSERT_GE(cam.Dev().bSetRealtime(1), 0);
    ASSERT_GE(cam.Dev().SetFrameTiming(5440, 3648), 0);
    const uint16_t slots[] = {0, 57344, 302, 0, 7269};  // d = 5440 x 3648 + 4096, 24 slots
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cam.bridge->Bridge(uint16_t(0x1fb6 + 2 * i)), slots[i]) << i;
    EXPECT_EQ(cam.bridge->Bridge(0x1f5a), 1024u);  // 1,240,324 bursts: 4 over 19380 x 64
    EXPECT_EQ(cam.bridge->Bridge(0x1f5c), 19380u);
    EXPECT_EQ(cam.bridge->Bridge(0x1f5e), 0u);
    ASSERT_GE(cam.Dev().bSetRealtime(0), 0);
    ASSERT_GE(cam.Dev().SetFrameTiming(5440, 3648), 0);
    EXPECT_EQ(cam.bridge->Bridge(0x1fb6), 24u);
  }
  {
    // RGB888 (the variant row) takes three bytes per pixel.
    Garpo07Bench cam(kGarpo07Rgb);
    cam.Format(BRISOMATCAM_PIXELFORMAT_RGB888);
    ASSERT_GE(cam.Dev().SetFrameTiming(1824, 1216), 0);
    EXPECT_EQ(cam.bridge->Bridge(0x1fb6), 75u);  // d = 3 x 1824 x 1216 + 4096
  }
  {
    // Older FPGA: 1024-byte blocks per line, sixteenths of a block.
    Garpo07Bench cam(kGarpo07, 0x0600);
    cam.Format(BRISOMATCAM_PIXELFORMAT_RAW8);
    ASSERT_GE(cam.Dev().SetFrameTiming(5440, 3648), 0);
    EXPECT_EQ(cam.bridge->Bridge(0x5c00), 0x1405u);     // 5 blocks and 20 sixteenths
    EXPECT_EQ(cam.bridge->Bridge(0x5e00), 6u * 3648u);  // 6 blocks a line
  }
}

TEST(Garpo07, DenoiseWritesTheBilateralTablesInOneBulkWrite) {
  Garpo07Bench cam;
  uint16_t range[64] = {}, spatial[25] = {};
  ASSERT_GE(CUsb::CalcBilateralTable(5, range, spatial), 0);
  const size_t mark = cam.Mark();
  ASSERT_GE(cam.Dev().bSetDenoise(1, 5), 0);
  const std::vector<usbsim::SimBridgeWrite> writes = cam.bridge->Writes(mark);
  ASSERT_EQ(writes.size(), 29u);
  for (const usbsim::SimBridgeWrite& w : writes) EXPECT_EQ(w.request, 0xda);
  EXPECT_EQ(writes.front(), (usbsim::SimBridgeWrite{0xda, 0, 0x3000, range[0]}));
  EXPECT_EQ(writes[11], (usbsim::SimBridgeWrite{0xda, 0, 0x9b00, range[13]}));
  EXPECT_EQ(writes[21], (usbsim::SimBridgeWrite{0xda, 0, 0xb500, range[51]}));
  EXPECT_EQ(writes[22], (usbsim::SimBridgeWrite{0xda, 0, 0xc600, spatial[0]}));
  EXPECT_EQ(writes[27], (usbsim::SimBridgeWrite{0xda, 0, 0xbb00, spatial[12]}));
  EXPECT_EQ(writes.back(), (usbsim::SimBridgeWrite{0xda, 0, 0xc500, 5}));
}

TEST(Garpo07, ASensorThatNeverAnswersFailsTheOpen) {
  FamilyBBench<CGARPO07> cam(kGarpo07, usbsim::SimFamilyBConfig{.neverIdentifies = true});
  ASSERT_NE(cam.Open(), nullptr);
  EXPECT_EQ(cam.Dev().hrOpen, HRESULT(0x8007001F));
  EXPECT_GT(cam.bridge->IdReads(), 2u);
}

}  // namespace
}  // namespace bcam::unittest
