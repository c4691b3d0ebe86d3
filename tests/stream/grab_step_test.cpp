// The parameter layer's grab step on single buffers: the front-buffer
// flags, the zero offset on every code path, software binning, zero padding.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "kernels/raw/zero_offset.h"
#include "kernels/isa/instruction_set.h"
#include "peers/sim/sim_camera.h"

namespace bcam::test {
namespace {

// Runs the grab step on one front buffer of a simulated camera without starting a stream. Each
// test sets fields on the camera, calls PrepareFrame to reset the buffer, writes samples by hand,
// then lets PreProcessRaw change them in place and reads them back through the buffer.
class GrabStep : public ::testing::Test {
 protected:
  void SetUp() override {
    h = sim::OpenSim(row);
    cam = sim::SimOf(h);
    ASSERT_EQ(cam->init_frontbuffer({row.row.model.flag, 0, 0, 64, 48, 64, 48, row.row.frame_bytes}, 0, false), 4);
    buffer = cam->take_free(nullptr);
  }
  void TearDown() override { Brisomatcam_Close(h); }

  // Tests change this row after the camera is open and expect the change to act, so it has to
  // outlive the handle; TearDown closes the camera before the members are destroyed.
  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
  FrontBuffer* buffer = nullptr;
};

TEST_F(GrabStep, RegionFlagsOnlyForRectanglesSmallerThanTheFrame) {
  const struct {
    CamRect roi, sensor;
    uint8_t roiFlag, sensorFlag;
  } cases[] = {
      {{}, {}, 0, 0},
      {{0, 0, 64, 48}, {0, 0, 32, 24}, 0, 0},  // full-size region: no sensor flag either
      {{8, 8, 40, 32}, {}, 1, 0},
      {{8, 8, 40, 32}, {0, 0, 64, 48}, 1, 0},
      {{8, 8, 40, 32}, {8, 8, 40, 32}, 1, 1},
  };
  for (const auto& c : cases) {
    cam->roi = c.roi;
    cam->roiDevice = c.sensor;
    // A stale number, so that the zero expected below proves PrepareFrame cleared the header.
    buffer->header.seq = 77;
    cam->PrepareFrame(buffer);
    EXPECT_EQ(buffer->roiFlag, c.roiFlag) << c.roi.right;
    EXPECT_EQ(buffer->sensorFlag, c.sensorFlag) << c.sensor.right;
    EXPECT_EQ(buffer->header.seq, 0u);  // nothing of an earlier frame survives
    EXPECT_EQ(buffer->data, buffer->allocation);
  }
}

// The subtraction is modulo the sample width: 3 - 16 gives 65536 - 13 = 65523 rather than stopping
// at 0.
TEST_F(GrabStep, ZeroOffsetWrapsAndEveryPathAgrees) {
  row.row.zero_offset = 16;
  cam->zeroOffsetActive = 1;
  cam->pixelFormat = 0;  // RAW8: not a zero-offset format
  cam->PrepareFrame(buffer);
  buffer->data[0] = 3;
  cam->PreProcessRaw(buffer, 64, 48);
  EXPECT_EQ(buffer->data[0], 3);
  cam->pixelFormat = 2;  // RAW12
  cam->PrepareFrame(buffer);
  reinterpret_cast<uint16_t*>(buffer->data)[0] = 3;
  cam->PreProcessRaw(buffer, 64, 48);
  EXPECT_EQ(reinterpret_cast<uint16_t*>(buffer->data)[0], 65523);

  std::mt19937 rng(7);
  // An odd width leaves a tail after any vector step. 37 bytes pad to 40, and 37 words are 74
  // bytes, padded to 76. The checks below cover the padding too, which is offset like the pixels.
  const uint32_t w = 37, hh = 5;  // rows padded to 40 bytes, 38 samples
  std::vector<uint8_t> bytes(40 * hh);
  std::vector<uint16_t> words(38 * hh);
  for (auto& b : bytes) b = uint8_t(rng());
  for (auto& x : words) x = uint16_t(rng());
  // The plain build, then every build up to the processor's widest.
  for (int p = 0; p <= int(InstructionSet::Avx2); ++p) {
    const ScopedInstructionSet ceiling{InstructionSet(p)};
    // Fresh copies for each pass, since the routines work in place and a second pass would
    // subtract 16 again.
    std::vector<uint8_t> b = bytes;
    std::vector<uint16_t> s = words;
    SubOffsetByte(b.data(), w, hh, 16, p > 0);
    SubOffsetUshort(s.data(), w, hh, 16, p > 0);
    for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b[i], uint8_t(bytes[i] - 16)) << p << " " << i;
    for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], uint16_t(words[i] - 16)) << p << " " << i;
  }
}

// Samples move up to fill 16 bits: format 2 shifts by 4 (0x0ABC to 0xABC0), format 1 by 6 (0x0123
// to 0x48C0), and format 4 stays as it is.
TEST_F(GrabStep, ZeroPaddingShiftsOnlyDepthsNineToFifteen) {
  cam->zeroPadding = 1;
  const struct {
    uint8_t format;
    uint16_t in, out;
  } cases[] = {{2, 0x0ABC, 0xABC0}, {1, 0x0123, 0x48C0}, {4, 0x1234, 0x1234}};
  for (const auto& c : cases) {
    cam->pixelFormat = c.format;
    cam->PrepareFrame(buffer);
    reinterpret_cast<uint16_t*>(buffer->data)[5] = c.in;
    cam->PreProcessRaw(buffer, 64, 48);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(buffer->data)[5], c.out) << int(c.format);
  }
}

TEST_F(GrabStep, SoftwareBinningGoesThroughTheDispatcher) {
  cam->binning = 0x42;  // factor 2, adding
  cam->pixelFormat = 0;
  cam->PrepareFrame(buffer);
  EXPECT_EQ(buffer->binFactor, 2);
  EXPECT_EQ(buffer->binMethod, 0x40);
  // A uniform frame makes the result independent of the colour pattern: adding gives 4 * 10 = 40,
  // where averaging would leave 10.
  std::fill(buffer->data, buffer->data + 64 * 48, uint8_t(10));
  cam->PreProcessRaw(buffer, 64, 48);
  EXPECT_EQ(buffer->data[0], 40);  // four samples of one colour added
}

}  // namespace
}  // namespace bcam::test
