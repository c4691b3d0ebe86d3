// The slots of CGARPO07, CGARPO05 and CGARPO05V2 on the unit bench against
// what the simulated bridge was told: the line length and frame-rate range
// of a bandwidth share by row, mode and format (of a speed level on
// CGARPO05); the frame and shutter lines of an exposure under the precise
// frame rate; the gain codes; the capability bits and sharpening by FPGA
// version; the forms of the frame memory and transfer words; the denoise
// tables; the window registers; the open that never finds its sensor.
#include "models/family_b/garpo_bw/cgarpo05.h"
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
    EXPECT_EQ(cam.Dev().MinFrameLength(), 3728u);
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
    EXPECT_EQ(cam.Dev().MinFrameLength(), base) << mode;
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

// The start-up answers the failures it checks and passes over the writes
// it does not.
TEST(Garpo07, StartUpFailures) {
  struct Case {
    uint16_t word;
    bool fails;
  } cases[] = {{0x0a00, true}, {0xbe00, true}, {0xee00, true}, {0x1f01, false}, {0x0200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.word);
    Garpo07Bench cam;
    cam.bridge->FailWrite(c.word, true);
    EXPECT_EQ(cam.Dev().InitSensor() < 0, c.fails);
  }
}

TEST(Garpo07, ASensorThatNeverAnswersFailsTheOpen) {
  FamilyBBench<CGARPO07> cam(kGarpo07, usbsim::SimFamilyBConfig{.neverIdentifies = true});
  ASSERT_NE(cam.Open(), nullptr);
  EXPECT_EQ(cam.Dev().hrOpen, HRESULT(0x8007001F));
  EXPECT_GT(cam.bridge->IdReads(), 2u);
}

// ---- CGARPO05 and CGARPO05V2 ----

constexpr uint16_t kGarpo05 = 0x1217, kGarpo05V2 = 0x134B;

template <class Device>
struct Garpo05Bench : FamilyBBench<Device> {
  explicit Garpo05Bench(uint16_t pid, uint16_t fpga = 0x0500)
      : FamilyBBench<Device>(pid, usbsim::SimFamilyBConfig{.fpgaVersion = fpga}) {
    EXPECT_NE(this->Open(), nullptr);
    EXPECT_EQ(this->Dev().hrOpen, BRISOMATCAM_S_OK);
  }
  void Format(uint8_t format) {
    EXPECT_GE(Brisomatcam_put_Option(this->h, BRISOMATCAM_OPTION_RAW, 1), 0);
    EXPECT_GE(Brisomatcam_put_Option(this->h, BRISOMATCAM_OPTION_PIXEL_FORMAT, format), 0);
  }
  uint16_t Sensor(uint16_t reg) const { return this->bridge->SensorReg(reg); }
  uint32_t FrameLength() const { return uint32_t(this->bridge->Bridge(0x4000)) << 16 | this->bridge->Bridge(0x5000); }
  uint32_t Shutter() const { return Sensor(0x3034) | uint32_t(Sensor(0x3035)) << 8 | uint32_t(Sensor(0x3036)) << 16; }
};

TEST(Garpo05, ExposureLinesOfBothUnits) {
  {
    Garpo05Bench<CGARPO05> cam(kGarpo05);
    cam.Layer().resolutionIndex = 0;
    ASSERT_GE(cam.Dev().SetWindow(3072, 2048, 0, 0), 0);
    ASSERT_GE(cam.Dev().bSetSpeed(0), 0);  // L = 1020 on the USB 3 row
    ASSERT_EQ(cam.Dev().GetLineLength(), 1020u);
    ASSERT_GE(cam.Dev().bSetExpoTime(10000), 0);  // 424 lines
    EXPECT_EQ(cam.FrameLength(), 2128u);
    EXPECT_EQ(cam.Shutter(), 1704u);
    EXPECT_EQ(cam.Sensor(0x3007), 0u);  // the hold released
  }
  Garpo05Bench<CGARPO05V2> cam(kGarpo05V2);
  cam.Layer().resolutionIndex = 0;
  cam.Format(BRISOMATCAM_PIXELFORMAT_RAW8);
  ASSERT_GE(cam.Dev().bSetBandwidth(100, 0), 0);  // Lb = L = 340, Fmin = 2108
  ASSERT_EQ(cam.Dev().GetLineLength(), 340u);
  ASSERT_EQ(cam.Dev().MinFrameLength(), 2108u);
  EXPECT_EQ(cam.Dev().GetMaxFrameRate(), 602u);
  EXPECT_EQ(cam.Dev().GetMinFrameRate(), 10u);
  struct Case {
    uint32_t precise, frame, shutter;
  } cases[] = {{300, 4235, 2964}, {602, 2110, 839}, {0, 2108, 837}};  // 0: the fastest, Fmin
  for (const Case& c : cases) {
    SCOPED_TRACE(c.precise);
    cam.Layer().preciseFrameRateValue = c.precise;
    ASSERT_GE(cam.Dev().bSetExpoTime(10000), 0);  // 1271 lines
    EXPECT_EQ(cam.FrameLength(), c.frame);
    EXPECT_EQ(cam.Shutter(), c.shutter);
  }
}

TEST(Garpo05, GainAndBlackLevel) {
  Garpo05Bench<CGARPO05> cam(kGarpo05);
  for (const auto& [gain, code] : {std::pair{100, 0u}, {200, 60u}, {1000, 200u}}) {
    ASSERT_GE(cam.Dev().bSetExpoGain(uint16_t(gain)), 0);
    EXPECT_EQ(cam.Sensor(0x301f) | uint32_t(cam.Sensor(0x3020)) << 8, code) << gain;
  }
  ASSERT_GE(cam.Dev().bSetBlackLevel(0x2a), 0);  // 8-bit steps of the 12-bit level
  EXPECT_EQ(cam.Sensor(0x3015) | uint32_t(cam.Sensor(0x3016)) << 8, 0x2a0u);
}

TEST(Garpo05, TransferBlocksAndFrameMemoryByFpga) {
  struct Case {
    uint16_t fpga;
    bool deep;
    uint32_t w, h;
    uint16_t blocks, total;
  } cases[] = {
      {0x0500, false, 3072, 2048, 0x0003, 6144}, {0x0500, true, 3072, 2048, 0x0006, 12288},
      {0x0500, false, 1000, 500, 0x3e00, 500},   {0x04ff, false, 1000, 500, 0x3d01, 1000},
      {0x04ff, true, 1000, 500, 0x3a03, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.fpga << " " << std::dec << c.w << (c.deep ? " deep" : ""));
    Garpo05Bench<CGARPO05> cam(kGarpo05, c.fpga);
    cam.Format(c.deep ? BRISOMATCAM_PIXELFORMAT_RAW10 : BRISOMATCAM_PIXELFORMAT_RAW8);
    ASSERT_GE(cam.Dev().SetFrameTiming(c.w, c.h), 0);
    EXPECT_EQ(cam.bridge->Bridge(0x5c00), c.blocks);
    EXPECT_EQ(cam.bridge->Bridge(0x5e00), c.total);
  }
  // CGARPO05V2 from FPGA 0x608: the bridge's frame memory, RAW10 doubling the slot.
  Garpo05Bench<CGARPO05V2> cam(kGarpo05V2, 0x0608);
  cam.Format(BRISOMATCAM_PIXELFORMAT_RAW10);
  ASSERT_GE(cam.Dev().SetFrameTiming(3072, 2048), 0);
  EXPECT_EQ(cam.bridge->Bridge(0x1fb8), uint16_t((3072u * 2048u * 2u + 4096u) & 0xfff8));
  EXPECT_EQ(cam.bridge->Bridge(0x1fb6), 512000000u / (3072u * 2048u * 2u + 4096u) - 1u);
}

TEST(Garpo05, WindowRegistersModesAndSharpening) {
  Garpo05Bench<CGARPO05V2> cam(kGarpo05V2, 0x0606);
  cam.Layer().resolutionIndex = 1;
  cam.Dev().ApplyMode();
  EXPECT_EQ(cam.bridge->Bridge(0xaa00), 1u);
  EXPECT_EQ(cam.bridge->Bridge(0xac00), 1u);
  cam.Layer().resolutionIndex = 0;
  cam.Dev().ApplyMode();  // back to mode 0: 0xaa00 only
  EXPECT_EQ(cam.bridge->Bridge(0xaa00), 0u);
  EXPECT_EQ(cam.bridge->Bridge(0xac00), 1u);
  EXPECT_EQ(cam.Sensor(0x31a0), 0x00u);  // 4096 - 0
  EXPECT_EQ(cam.Sensor(0x31a1), 0x10u);
  EXPECT_EQ(cam.Sensor(0x319e) | uint32_t(cam.Sensor(0x319f)) << 8, 3072u + 32u);
  EXPECT_EQ(cam.bridge->Bridge(0xa600), 0u);  // CGARPO05 writes 2 here
  ASSERT_GE(cam.Dev().bSetSharpen(300, 0, 0), 0);
  EXPECT_EQ(cam.bridge->Bridge(0xbd00), 20u);
  Garpo05Bench<CGARPO05V2> newer(kGarpo05V2, 0x0607);
  ASSERT_GE(newer.Dev().bSetSharpen(300, 0, 0), 0);
  EXPECT_EQ(newer.bridge->Bridge(0xbd00), 300u);
  EXPECT_EQ((newer.Dev().GetCaps() & 0x28), 0x28u);
}

}  // namespace
}  // namespace bcam::unittest
