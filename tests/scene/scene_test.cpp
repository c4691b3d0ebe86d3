// The simulated sensor's scene: its counter and patches read back from every
// layout a host may receive (after the reference demosaic and output stage),
// a damaged counter is refused, and the firmware sends the frames the sensor
// draws.
#include <gtest/gtest.h>

#include <memory>

#include "support/scene_checks.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::test {
namespace {

struct Size {
  uint32_t w, h;
};

// Frame `counter` through the references into the layout of `road` and
// output code `rgb`, with `extra` bytes after every row.
std::vector<uint8_t> Delivered(const RoadScene& road, uint32_t counter, Size s, unsigned rgb, size_t extra,
                               size_t& stride) {
  const OutputForm form = FormOf(rgb);
  // A 12-bit scene shown in a one-byte form drops its low 12 - 8 = 4 bits, so 4095 becomes 255. An
  // 8-bit scene, or a two-byte form, is not shifted.
  const unsigned shift = form.bytesPerSample == 1 ? road.scene->Depth() - 8 : 0;
  const OutputLayout layout{form.channels, road.bgr, road.topDown};
  std::vector<uint8_t> bytes;
  // Copies row by row as bytes, so one body serves 8-bit and 16-bit images. The source rows lie
  // `padded` bytes apart and the copy's rows `stride` apart; `stride` goes back to the caller, who
  // needs it to describe the frame.
  auto place = [&](const auto& samples) {
    const size_t padded = PaddedRowBytes(s.w, form.channels, form.bytesPerSample);
    stride = padded + extra;
    // The extra bytes after a row keep the 0xEE fill, so a reader that steps by the padded width
    // instead of the stride runs into them.
    bytes.assign(stride * s.h, 0xEE);
    for (uint32_t r = 0; r < s.h; ++r)
      std::memcpy(bytes.data() + stride * r, reinterpret_cast<const uint8_t*>(samples.data()) + padded * r, padded);
  };
  // The row length comes from the form, not from the image built here, so an 8-bit scene must be
  // paired with one-byte forms only; a two-byte form would make the copy read past the image.
  if (road.scene->BytesPerSample() == 1) {
    place(OutputImage<uint8_t>(scenecheck::Reference<uint8_t>(road, counter, s.w, s.h), layout, 0, 0, 0));
  } else {
    const Rgb<uint16_t> ref = scenecheck::Reference<uint16_t>(road, counter, s.w, s.h);
    if (form.bytesPerSample == 1)
      place(OutputImage<uint8_t>(ref, layout, shift, 0, 0));
    else
      place(OutputImage<uint16_t>(ref, layout, 0, 0, 0));
  }
  return bytes;
}

TEST(Scene, CounterAndPatchesReadBackFromEveryLayout) {
  // The counter is 24 bits wide: these values take it from all bits clear to all bits set, with
  // mixed patterns between.
  const uint32_t counters[] = {0u, 1u, 0x5A5A5Au, 0xFFFFFFu, 0x0F0F0Fu};
  unsigned run = 0;
  for (uint8_t pattern : {0, 1, 2, 3, 4})
    for (unsigned depth : {8u, 12u}) {
      RoadScene road;
      road.scene = std::make_shared<usbsim::SimScene>(pattern, depth);
      // An odd count of cell columns and rows once per pattern.
      const Size s = depth == 8 ? Size{320, 240} : Size{322, 242};
      // Codes 1 and 5 run at 12 bits only, as `Delivered` has no two-byte path for an 8-bit scene.
      const std::vector<unsigned> forms = depth == 8 ? std::vector<unsigned>{0, 2} : std::vector<unsigned>{0, 1, 2, 5};
      for (unsigned rgb : forms)
        for (bool bgr : {false, true})
          for (bool topDown : {false, true}) {
            // `run` moves on here, before its parity picks the extra row bytes below: the first
            // run has counter 0 and 20 extra bytes. With five counters, an odd number, the sixth
            // run has counter 0 again but no extra bytes, so each counter meets both strides.
            const uint32_t counter = counters[run++ % std::size(counters)];
            SCOPED_TRACE(testing::Message() << "pattern " << int(pattern) << " depth " << depth << " rgb " << rgb
                                            << " bgr " << bgr << " topDown " << topDown << " counter " << counter);
            // Both flags must be set before the image is made, because the builder and the check
            // read them from the same `road`.
            road.bgr = bgr;
            road.topDown = topDown;
            size_t stride = 0;
            const std::vector<uint8_t> image = Delivered(road, counter, s, rgb, run & 1 ? 20 : 0, stride);
            uint32_t read = 0;
            EXPECT_EQ(CheckProcessedFrame(road, DeliveredFrame{image.data(), s.w, s.h, stride, rgb}, read), "");
            EXPECT_EQ(read, counter);
          }
    }
}

TEST(Scene, MonochromeFramesReadBackFromGrey) {
  for (unsigned depth : {8u, 12u}) {
    RoadScene road;
    road.scene = std::make_shared<usbsim::SimScene>(usbsim::SimScene::kMono, depth);
    const unsigned rgb = depth == 8 ? 3 : 4;
    size_t stride = 0;
    // 318 is not a multiple of four, so an 8-bit grey row ends off a four-byte boundary and the
    // next row has to be found by the stride.
    const std::vector<uint8_t> image = Delivered(road, 77, {318, 240}, rgb, 0, stride);
    uint32_t read = 0;
    EXPECT_EQ(CheckProcessedFrame(road, DeliveredFrame{image.data(), 318, 240, stride, rgb}, read), "");
    EXPECT_EQ(read, 77u);
    // Eight distinct grey levels.
    for (unsigned i = 1; i < usbsim::SimScene::kPatches; ++i)
      EXPECT_GT(road.scene->PatchColour(i).g, road.scene->PatchColour(i - 1).g);
  }
}

TEST(Scene, RawFramesCarryTheirCounterAndDifferEveryFrame) {
  for (unsigned depth : {8u, 12u}) {
    RoadScene road;
    road.scene = std::make_shared<usbsim::SimScene>(2, depth);
    std::vector<uint8_t> frame = road.scene->Frame(4242, 320, 240);
    uint32_t read = 0;
    EXPECT_EQ(CheckRawFrame(road, frame.data(), 320, 240, read), "");
    EXPECT_EQ(read, 4242u);
    const std::vector<uint8_t> next = road.scene->Frame(4243, 320, 240);
    size_t same = 0;
    // Bytes are compared, not samples, so at 12 bits the two halves of a sample count separately.
    // The limit leaves room for repeats: 57600 of 76800 bytes at 8 bits.
    for (size_t i = 0; i < frame.size(); ++i) same += frame[i] == next[i];
    EXPECT_LT(same, frame.size() * 3 / 4);  // the background moves
    // One changed sample is found.
    frame[frame.size() - 1] ^= 1;
    // At 8 bits the flip moves the last sample by 1. At 12 bits the last byte is the high half of
    // a little-endian sample, which moves by 256.
    EXPECT_NE(CheckRawFrame(road, frame.data(), 320, 240, read), "");
  }
}

TEST(Scene, DamagedOrMissingCounterIsNotRead) {
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(1, 8);
  std::vector<uint8_t> frame = road.scene->Frame(0x123456, 320, 240);
  const usbsim::SceneLayout l = usbsim::SimScene::Layout(320, 240);
  // A bit's complement block painted like the bit itself.
  std::vector<uint8_t> damaged = frame;
  // Each bit has its complement in the block directly below. Copying the upper block of column 5
  // over the lower one makes the pair agree, so that bit has no valid reading.
  for (uint32_t y = l.counterY + l.block; y < l.counterY + 2 * l.block; ++y)
    for (uint32_t x = l.counterX + 5 * l.block; x < l.counterX + 6 * l.block; ++x)
      damaged[size_t(y) * 320 + x] = damaged[size_t(y - l.block) * 320 + x];
  EXPECT_FALSE(usbsim::ReadSceneCounter(usbsim::SceneView::Raw(damaged.data(), 320, 240, 1)));
  // On flat grey every block equals its complement, so no bit can be read.
  const std::vector<uint8_t> grey(frame.size(), 0x80);
  EXPECT_FALSE(usbsim::ReadSceneCounter(usbsim::SceneView::Raw(grey.data(), 320, 240, 1)));
  EXPECT_FALSE(usbsim::ReadSceneCounter(usbsim::SceneView::Raw(frame.data(), 100, 240, 1)));  // too narrow
}

// Reads one whole frame from the firmware's pipe.
std::vector<uint8_t> ReadFrame(usbsim::SimFirmware& fw, uint32_t blockSize) {
  std::vector<uint8_t> frame, block(blockSize);
  for (;;) {
    // A block shorter than `blockSize` is the only normal end of a frame. At 320 x 240 and 8 bits,
    // 76800 bytes arrive as 18 blocks of 4096 and one of 3072. A frame filling its last block
    // exactly would need an empty block after it, or the loop would read on into the next frame.
    const usbsim::SimBulk b = fw.BulkIn(0x82, block.data(), blockSize);
    EXPECT_EQ(b.kind, usbsim::SimBulk::Data);
    if (b.kind != usbsim::SimBulk::Data) return frame;
    frame.insert(frame.end(), block.begin(), block.begin() + b.length);
    if (b.length < blockSize) return frame;
  }
}

TEST(Scene, FirmwareSendsTheFramesTheSensorDraws) {
  for (unsigned depth : {8u, 12u}) {
    auto scene = std::make_shared<usbsim::SimScene>(3, depth);
    usbsim::SimSensorConfig config;
    // `ReadFrame` must be given this same size, since it finds the frame's end by comparing
    // against it.
    config.blockSize = 0x1000;
    config.scene = scene;
    auto sensor = std::make_shared<usbsim::SimSensor>(config);
    usbsim::SimFirmware fw;
    fw.AttachSensor(sensor);
    ASSERT_TRUE(sensor->OnWrite(config.widthReg, 320, 0));
    ASSERT_TRUE(sensor->OnWrite(config.heightReg, 240, 0));
    ASSERT_TRUE(sensor->OnWrite(config.streamReg, config.streamOn, 0));
    // Counters start at 0 with the stream, and each frame read takes the next one.
    for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(ReadFrame(fw, config.blockSize), scene->Frame(n, 320, 240)) << n;
    // A frame cut short by the pipe starts the next one afresh.
    fw.AddFault({usbsim::SimFaultKind::ShortBlock, 3, 2});
    const std::vector<uint8_t> cut = ReadFrame(fw, config.blockSize);
    const std::vector<uint8_t> whole = scene->Frame(3, 320, 240);
    // Two full blocks and a third one byte short: 12287 bytes. This has to stop the test on
    // failure, because the comparison below reads as many bytes from `whole` as `cut` holds.
    ASSERT_EQ(cut.size(), 3 * config.blockSize - 1);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin()));
    // The cut frame used up counter 3, so the next is 4 and not a repeat.
    EXPECT_EQ(ReadFrame(fw, config.blockSize), scene->Frame(4, 320, 240));
  }
}

}  // namespace
}  // namespace bcam::test
