// The parameter layer's single-frame path on a camera object over the
// simulated device: the still's header marks, the raw copy, the processed
// image against a second pipeline of the same record, RGB888 rows padded,
// re-reads ended by the stop event, failures that deliver nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "camera/buffers/frame_header.h"
#include "object/object_fixture.h"
#include "port/event.h"
#include "peers/sim/reference_pipeline.h"
#include "support/log_capture.h"

namespace bcam::test {
namespace {

class SnapProcessTest : public ObjectTest {
 protected:
  PlBase& Layer() { return *cam->Layer(); }
  // The device frame of sequence `seq` at the device's geometry.
  std::vector<uint8_t> DeviceFrame(uint32_t seq, size_t bytes) {
    std::vector<uint8_t> f(bytes);
    sim::SimDevice::Stamp(f.data(), bytes, seq);
    return f;
  }
  port::Event stop{port::Event::Mode::Manual, false};
  SnapResult result;
};

TEST_F(SnapProcessTest, StillOfARawFrameCarriesItsMarksRawCopyAndProcessedImage) {
  const uint32_t w = 64, h = 48;
  std::vector<uint8_t> raw(w * h, 0xCD), rgb(RowStride(w, 24) * h, 0xCD);
  cam->ScriptGrab(0, 0);  // nothing at first: read again while the stop is clear
  Layer().SnapProcess(result, rgb.data(), raw.data(), 1, 24, &stop, 0);
  ASSERT_EQ(result.status, 1);
  EXPECT_EQ(result.pixelFormat, 0);
  EXPECT_NE(result.header.flag & FRAME_FLAG_STILL, 0u);
  EXPECT_EQ(result.header.width, w);
  EXPECT_EQ(result.header.height, h);
  EXPECT_EQ(cam->GrabCalls(), 2u);
  const std::vector<uint8_t> frame = DeviceFrame(1, w * h);
  EXPECT_EQ(raw, frame);
  sim::ReferencePipeline ref(Layer());
  std::vector<uint8_t> want = ref.Still(frame, w, h, 24);
  want.resize(rgb.size());
  EXPECT_EQ(rgb, want);

  // Bits 0: the rgb output gets the raw frame as it is.
  std::vector<uint8_t> copy(w * h, 0);
  Layer().SnapProcess(result, copy.data(), nullptr, 1, 0, &stop, 0);
  ASSERT_EQ(result.status, 1);
  EXPECT_EQ(copy, DeviceFrame(2, w * h));
}

// RGB888 frames are copied into rows padded to 4 bytes (62 x 3 = 186 bytes
// of pixels in rows of 188), the padding written as 0.
TEST_F(SnapProcessTest, Rgb888RowsArePadded) {
  const uint32_t w = 62, h = 46;
  row.res[0] = {w, h, 30, 1, 1};
  row.row.model.res[0] = {w, h};
  Layer().pixelFormat = 8;
  Layer().DeletePipeline();
  Layer().PLNew(nullptr);
  ASSERT_NE(Layer().pipeline8, nullptr);
  cam->SetGeometry(w, h, 8, 8);
  const size_t stride = RowStride(w, 24);
  std::vector<uint8_t> rgb(stride * h, 0xCD);
  Layer().SnapProcess(result, rgb.data(), nullptr, 1, 24, &stop, 0);
  ASSERT_EQ(result.status, 1);
  EXPECT_EQ(result.pixelFormat, 8);
  const std::vector<uint8_t> frame = DeviceFrame(0, size_t(w) * h * 3);
  for (uint32_t y = 0; y < h; ++y) {
    EXPECT_EQ(0, std::memcmp(&rgb[y * stride], &frame[y * w * 3], w * 3)) << y;
    EXPECT_EQ(rgb[y * stride + w * 3], 0) << y;
    EXPECT_EQ(rgb[y * stride + w * 3 + 1], 0) << y;
  }

  // A YUV still is converted, then processed as an RGB frame.
  Layer().pixelFormat = 6;  // VUYY
  Layer().DeletePipeline();
  Layer().PLNew(nullptr);
  cam->SetGeometry(w, h, 6, 8);
  Layer().SnapProcess(result, rgb.data(), nullptr, 1, 24, &stop, 0);
  ASSERT_EQ(result.status, 1);
  std::vector<uint8_t> want(stride * h, 0);
  PlBase::ConvertForRgbRun(6, DeviceFrame(1, size_t(w) * h * 2).data(), want.data(), w, h, 3);
  sim::ReferencePipeline ref(Layer());
  ASSERT_TRUE(PL_ProcessFrame<uint8_t>(ref.P8(), nullptr, want.data(), 24, int32_t(w), int32_t(h), 4));
  EXPECT_EQ(rgb, want);
}

// The conversion before the RGB run: RGB888 rows padded to 4 bytes, or
// spread to 4-byte pixels with a fourth byte 0 (3 pixels: rows of 9 bytes
// in, 12 out).
TEST(RgbRunConversion, Rgb888IntoThreeAndFourBytePixels) {
  std::vector<uint8_t> frame(3 * 3 * 2);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i + 1);
  std::vector<uint8_t> out(12 * 2, 0xCD);
  PlBase::ConvertForRgbRun(8, frame.data(), out.data(), 3, 2, 3);
  EXPECT_EQ(out,
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}));
  std::fill(out.begin(), out.end(), 0xCD);
  PlBase::ConvertForRgbRun(8, frame.data(), out.data(), 3, 2, 4);
  EXPECT_EQ(out,
            (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0}));
}

TEST_F(SnapProcessTest, StopsAndFailuresDeliverNothing) {
  std::vector<uint8_t> rgb(RowStride(64, 24) * 48, 0);
  // Stop already signalled and a device with nothing to give: status 0.
  cam->SetGrabDefault(0);
  stop.Set();
  Layer().SnapProcess(result, rgb.data(), nullptr, 1, 24, &stop, 0);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.header.width, 0u);
  EXPECT_EQ(cam->GrabCalls(), 1u);
  // A failed read is the status as it came.
  cam->SetGrabDefault(-1);
  Layer().SnapProcess(result, rgb.data(), nullptr, 1, 24, &stop, 0);
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.header.flag, 0u);
  // A frame the pipeline cannot process (no pipeline, an output the
  // single-frame run cannot give) is no still.
  cam->SetGrabDefault(1);
  Layer().SnapProcess(result, rgb.data(), nullptr, 1, 48, &stop, 0);
  EXPECT_EQ(result.status, 0);
  Layer().DeletePipeline();
  Layer().SnapProcess(result, rgb.data(), nullptr, 1, 24, &stop, 0);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.header.width, 0u);
}

// A processed still no pipeline can make (16-bit samples from the 8-bit
// pipeline of a RAW8 frame, on a model of 12 bits) is refused by the snap
// at once, with the reason in the log, at a still size or the stream's; a
// raw still is taken.
TEST_F(SnapProcessTest, SnapRefusesAStillThePipelineCannotMake) {
  ASSERT_EQ(cam->PutRgbOption(1), BRISOMATCAM_S_OK);  // rgb48
  Layer().DeletePipeline();
  Layer().PLNew(nullptr);
  ASSERT_NE(Layer().pipeline8, nullptr);
  EXPECT_STREQ(Layer().StillRefusal(48), "no 16-bit samples from the 8-bit pipeline");
  EXPECT_STREQ(Layer().StillRefusal(8), "no grey image from a colour frame");
  EXPECT_EQ(Layer().StillRefusal(32), nullptr);
  cam->started = 1;
  {
    LogCapture log;
    EXPECT_EQ(cam->snap(1, 1, 0, 0), BRISOMATCAM_E_NOTIMPL);
    EXPECT_EQ(cam->snap(-1, 1, 0, 0), BRISOMATCAM_E_NOTIMPL);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "snap: cannot process, no 16-bit samples from the 8-bit pipeline, format = 0, rgb = 1"),
              2);
  }
  EXPECT_EQ(cam->snap(1, 1, 1, 0), BRISOMATCAM_S_OK);
  cam->started = 0;
}

}  // namespace
}  // namespace bcam::test
