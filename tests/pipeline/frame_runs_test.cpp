// Frame runs: order of the stages, stop byte, working size, monochrome
// outputs in every form, the small steps of the runs.
#include <cstring>
#include <numeric>

#include "kernels/demosaic/bayer.h"
#include "pipeline/runs/frame_steps.h"
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

struct StageRecord {
  int stage;
  int still;
  uint32_t fourcc;
  int width;
  int height;
  unsigned format;
};

// Must outlive the runs of the pipeline it is registered with, because the callback reaches it
// through the raw context pointer. With stopAt null the run is not disturbed.
struct Recorder {
  std::vector<StageRecord> stages;
  std::atomic<uint8_t>* stopAt = nullptr;  // set by the callback at stage 'F'
};

void BRISOMATCAM_CALL RecordStage(int stage, int still, uint32_t fourcc, int w, int h, void*, unsigned format,
                                  void* ctx) {
  auto* r = static_cast<Recorder*>(ctx);
  // Recorded before the stop is set, so the 'F' call that stops a run is itself in the list.
  r->stages.push_back({stage, still, fourcc, w, h, format});
  if (r->stopAt && stage == 'F') r->stopAt->store(1);
}

std::vector<int> StagesOf(const Recorder& r) {
  std::vector<int> s;
  for (const StageRecord& x : r.stages) s.push_back(x.stage);
  return s;
}

// Reference 16-to-8-bit reduction for the runs that need one.
void ShiftToByte(const uint16_t* src, uint8_t* dst, int32_t w, int32_t h, int channels, int depth, bool) {
  // The two strides count samples of their own type and may pad rows differently, so they are kept
  // apart. Just w * channels samples of a row are written: padding keeps its fill, which the 0xEE
  // comparisons depend on. At depth 12 the shift is 4, so 4095 becomes 255.
  const size_t s16 = RowStride16(w, channels), s8 = RowStride8(w, channels);
  for (int32_t y = 0; y < h; ++y)
    for (size_t i = 0; i < size_t(w) * channels; ++i)
      dst[s8 * y + i] = static_cast<uint8_t>(src[s16 * y + i] >> (depth - 8));
}

// Restores the kernel table at the end of the scope. Declare it before replacing an entry, since
// it saves what the table holds at that moment.
class KernelScope {
 public:
  KernelScope() : saved_(PlKernels()) {}
  ~KernelScope() { PlKernels() = saved_; }

 private:
  PlKernelTable saved_;
};

// Steps by 7 from 3, modulo mod: 3, 10, 17 and so on; with mod 256, sample 36 is 255 and sample 37
// wraps to 6. As 7 shares no factor with 256 or 4096, no value repeats within mod samples, so a
// misplaced sample shows up.
template <class T>
std::vector<T> Ramp(size_t n, unsigned mod) {
  std::vector<T> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<T>((i * 7 + 3) % mod);
  return v;
}

TEST(FrameRuns, MonoRunCallsTheStagesInOrder) {
  auto row = MakeRow(MODEL_FLAG_MONO);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputGray8, 6, 4));
  Recorder rec;
  PL_SetProcessCallback(p.get(), &RecordStage, &rec);
  auto raw = Ramp<uint8_t>(24, 256);
  std::vector<uint8_t> out(RowStride8(6, 1) * 4);
  PL_RunMono8(p.get(), raw.data(), out.data(), nullptr, 0, 1, nullptr);
  ASSERT_EQ(StagesOf(rec), (std::vector<int>{'F', 'B', 'D'}));
  for (const StageRecord& s : rec.stages) {
    EXPECT_EQ(s.fourcc, 0x59595959u);
    EXPECT_EQ(s.still, 1);
    EXPECT_EQ(s.width, 6);
    EXPECT_EQ(s.height, 4);
    EXPECT_EQ(s.format, unsigned(PIXELFORMAT_RAW8));
  }
}

TEST(FrameRuns, ColourRunCallsTheStagesInOrder) {
  KernelScope kernels;
  PlKernels().demosaic16 = &SpreadDemosaic<uint16_t>;
  auto row = MakeRow(0);
  auto p = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, kPlOutputRgb48, 8, 4));
  Recorder rec;
  PL_SetProcessCallback(p.get(), &RecordStage, &rec);
  auto raw = Ramp<uint16_t>(32, 4096);
  std::vector<uint16_t> out(RowStride16(8, 3) * 4);
  // The 16-bit runs take two output pointers, bytes first and 16-bit samples second; the one for
  // the form not wanted is null.
  PL_RunRaw16(p.get(), raw.data(), nullptr, out.data(), nullptr, 0, 0, nullptr);
  EXPECT_EQ(StagesOf(rec), (std::vector<int>{'F', 'B', 'D'}));
  EXPECT_EQ(rec.stages.back().fourcc, 0x59595959u);
  // The demosaic wrote the bottom-up image: output row 0 is mosaic row 3.
  EXPECT_EQ(out[0], raw[24]);
  // The last output row is mosaic row 0, and index 3 is the first sample of its pixel 1, hence
  // raw[1].
  EXPECT_EQ(out[RowStride16(8, 3) * 3 + 3], raw[1]);
}

TEST(FrameRuns, StopSetByTheCallbackEndsTheRun) {
  auto row = MakeRow(MODEL_FLAG_MONO);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 5, 3));
  Recorder rec;
  // The callback writes the pipeline's own stop byte, so the run has to look at it again after the
  // 'F' stage. Nothing may have reached the output by then, which the 0xAB fill shows.
  rec.stopAt = &p->stop;
  PL_SetProcessCallback(p.get(), &RecordStage, &rec);
  auto raw = Ramp<uint8_t>(15, 256);
  std::vector<uint8_t> out(RowStride8(5, 3) * 3, 0xAB);
  PL_RunMono8(p.get(), raw.data(), out.data(), nullptr, 0, 0, nullptr);
  EXPECT_EQ(StagesOf(rec), std::vector<int>{'F'});
  EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xAB));

  // Already set before the run: not even the first callback.
  rec.stages.clear();
  // The run does not clear the stop byte, so the 1 stored during the first run still holds here.
  PL_RunMono8(p.get(), raw.data(), out.data(), nullptr, 0, 0, nullptr);
  EXPECT_TRUE(rec.stages.empty());
  EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xAB));
}

TEST(FrameRuns, WithoutOutputTheRawStepsStillRun) {
  auto row = MakeRow(MODEL_FLAG_MONO);
  auto p = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, kPlOutputGray16, 4, 2));
  Recorder rec;
  PL_SetProcessCallback(p.get(), &RecordStage, &rec);
  auto raw = Ramp<uint16_t>(8, 4096);
  PL_RunMono16(p.get(), raw.data(), nullptr, nullptr, nullptr, 0, 0, nullptr);
  EXPECT_EQ(StagesOf(rec), (std::vector<int>{'F', 'B'}));
}

TEST(FrameRuns, RegionAndBinGiveTheWorkingSize) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 200, 100));
  const PlRect region{1, 0, 101, 50};
  // The region is 100 x 50. Divided by 3 that is 33 x 16, and the width drops to the even 32. The
  // start column 1 moves the Bayer pattern from 1 to 0.
  RunGeometry g = BeginRun(*p, &region, 3);
  EXPECT_EQ(g.width, 32);
  EXPECT_EQ(g.height, 16);
  EXPECT_EQ(g.pattern, BayerShift(1, 1, 0));
  EXPECT_EQ(g.pattern, 0);
  // The pipeline keeps the address of the rectangle and not a copy, so the caller's region has to
  // live through the run.
  EXPECT_EQ(p->region, &region);
  EXPECT_EQ(p->bin, 3);

  Recorder rec;
  PL_SetProcessCallback(p.get(), &RecordStage, &rec);
  // The output is sized for the 32 x 16 working frame, not for 200 x 100; a run that ignored the
  // region would write past its end.
  std::vector<uint8_t> raw(200 * 100), out(RowStride8(32, 3) * 16);
  PL_RunRaw8(p.get(), raw.data(), out.data(), &region, 3, 0, nullptr);
  ASSERT_FALSE(rec.stages.empty());
  EXPECT_EQ(rec.stages[0].width, 32);
  EXPECT_EQ(rec.stages[0].height, 16);

  g = BeginRun(*p, nullptr, 1);
  EXPECT_EQ(g.width, 200);
  EXPECT_EQ(g.height, 100);
  EXPECT_EQ(g.pattern, 1);
}

// Expected output of a monochrome frame: bottom-up unless upside down.
template <class T>
std::vector<T> ExpectedMono(const std::vector<T>& raw, int32_t w, int32_t h, unsigned ch, bool topDown, T pad) {
  // Grey goes into up to three samples of a pixel, and a fourth is expected to be 0. Padding keeps
  // the caller's pad value, since a run must not write there.
  const size_t stride = RowStride<T>(w, ch);
  std::vector<T> out(stride * h, pad);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Bottom-up, row y lands at h - 1 - y: with h = 3, raw row 0 is output row 2.
      T* px = &out[stride * (topDown ? y : h - 1 - y) + size_t(x) * ch];
      for (unsigned c = 0; c < std::min(ch, 3u); ++c) px[c] = raw[size_t(y) * w + x];
      if (ch == 4) px[3] = 0;
    }
  return out;
}

TEST(FrameRuns, MonochromeFramesInEveryOutputForm) {
  KernelScope kernels;
  PlKernels().ushortToByte = &ShiftToByte;
  auto row = MakeRow(MODEL_FLAG_MONO);
  constexpr int32_t w = 5, h = 3;  // odd width: rows are padded
  for (uint32_t code :
       {kPlOutputRgb24, kPlOutputRgb48, kPlOutputRgb32, kPlOutputGray8, kPlOutputGray16, kPlOutputRgb64}) {
    for (uint8_t upside : {0, 1}) {
      SCOPED_TRACE(std::to_string(code) + (upside ? " top-down" : " bottom-up"));
      const unsigned ch = OutputChannels(code);
      // 8-bit pipeline: 8-bit forms only.
      if (!IsOutput16(code)) {
        PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, code, w, h);
        c.upsideDown = upside;
        auto p = NewPipeline<uint8_t>(c);
        auto raw = Ramp<uint8_t>(w * h, 256);
        std::vector<uint8_t> out(RowStride8(w, ch) * h, 0xEE);
        PL_RunMono8(p.get(), raw.data(), out.data(), nullptr, 0, 0, nullptr);
        EXPECT_EQ(out, ExpectedMono<uint8_t>(raw, w, h, ch, upside, 0xEE));
        // The single-frame run gives the same form.
        std::vector<uint8_t> still(out.size(), 0xEE);
        // Refilled so that the still run starts from the same input, whatever the first run did to
        // the frame.
        raw = Ramp<uint8_t>(w * h, 256);
        EXPECT_TRUE(PL_ProcessFrame(p.get(), raw.data(), still.data(), int(ch) * 8, w, h, 4));
        EXPECT_EQ(still, out);
      }
      // 16-bit pipeline, depth 12.
      PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW12, code, w, h);
      c.upsideDown = upside;
      auto p = NewPipeline<uint16_t>(c);
      auto raw = Ramp<uint16_t>(w * h, 4096);
      if (IsOutput16(code)) {
        std::vector<uint16_t> out16(RowStride16(w, ch) * h, 0xEEEE);
        PL_RunMono16(p.get(), raw.data(), nullptr, out16.data(), nullptr, 0, 0, nullptr);
        EXPECT_EQ(out16, ExpectedMono<uint16_t>(raw, w, h, ch, upside, 0xEEEE));
        // The core may hand the 16-bit back buffer as its only buffer.
        std::vector<uint16_t> back(RowStride16(w, ch) * h, 0xEEEE);
        // The byte pointer carries 16-bit samples here: the output form of the pipeline, not the
        // slot used, decides the sample size.
        PL_RunMono16(p.get(), raw.data(), reinterpret_cast<uint8_t*>(back.data()), nullptr, nullptr, 0, 0, nullptr);
        EXPECT_EQ(back, out16);
        std::vector<uint16_t> still(out16.size(), 0xEEEE);
        EXPECT_TRUE(PL_ProcessFrame(p.get(), raw.data(), still.data(), int(ch) * 16, w, h, 4));
        EXPECT_EQ(still, out16);
      } else {
        std::vector<uint8_t> out8(RowStride8(w, ch) * h, 0xEE);
        PL_RunMono16(p.get(), raw.data(), out8.data(), nullptr, nullptr, 0, 0, nullptr);
        std::vector<uint8_t> shifted(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) shifted[i] = static_cast<uint8_t>(raw[i] >> 4);
        EXPECT_EQ(out8, ExpectedMono<uint8_t>(shifted, w, h, ch, upside, 0xEE));
        std::vector<uint8_t> still(out8.size(), 0xEE);
        EXPECT_TRUE(PL_ProcessFrame(p.get(), raw.data(), still.data(), int(ch) * 8, w, h, 4));
        EXPECT_EQ(still, out8);
      }
    }
  }
}

TEST(FrameRuns, MonoBlackLevelAndLinearTable) {
  auto row = MakeRow(MODEL_FLAG_MONO);
  std::vector<uint16_t> table(4096);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint16_t>(4095 - i);
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW12, kPlOutputGray16, 4, 1);
  c.linear16 = table.data();
  auto p = NewPipeline<uint16_t>(c);
  p->settings.blackLevel[0] = 100;
  // Less the black level of 100 these are 0 (floored), 0, 1000 and 4096; the inverting table then
  // gives 4095, 4095, 3095 and, with 4096 held to index 4095, 0.
  std::vector<uint16_t> raw = {50, 100, 1100, 4196};  // 4196 - 100 = 4096: above the depth
  std::vector<uint16_t> out(RowStride16(4, 1));
  PL_RunMono16(p.get(), raw.data(), nullptr, out.data(), nullptr, 0, 0, nullptr);
  // Floor at 0, then the table; a sample above the depth reads its last entry.
  EXPECT_EQ(out, (std::vector<uint16_t>{4095, 4095, 3095, 0}));

  p->settings.mode = 0;  // bit 2 off: no table
  raw = {50, 100, 1100, 4000};
  PL_RunMono16(p.get(), raw.data(), nullptr, out.data(), nullptr, 0, 0, nullptr);
  EXPECT_EQ(out, (std::vector<uint16_t>{0, 0, 1000, 3900}));
}

TEST(FrameRuns, HardwareHistogramComesFromTheBlockAfterTheFrame) {
  auto row = MakeRow(MODEL_FLAG_MONO | MODEL_FLAG_LEVELRANGE_HARDWARE);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputGray8, 4, 2));
  // 8 bytes of picture, 64 bytes between, then the block of 2072 bytes. The run reads the block
  // from behind the picture, so the raw buffer must include it.
  std::vector<uint8_t> raw(8 + 64 + 2072, 0);
  uint8_t* block = raw.data() + 8 + 64;
  const uint64_t count = 12345;
  // The counts are 64-bit, so bin 17 starts at byte 136. memcpy avoids treating the byte buffer as
  // uint64_t.
  std::memcpy(block + 8 * 17, &count, 8);
  block[2064] = 1;
  p->histRequest = 1;
  std::vector<uint8_t> out(RowStride8(4, 1) * 2);
  PL_RunMono8(p.get(), raw.data(), out.data(), nullptr, 1, 0, nullptr);
  // One count goes to all four histograms as a float; 12345 is far below 2^24, so the comparison
  // is exact.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p->hist[k][17], 12345.0f);
  EXPECT_EQ(p->histRequest.load(), 0u);  // one frame only
}

TEST(FrameRuns, WhiteBalanceTriggerSequences) {
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, 0, 4, 4));
  auto sequence = [&](int32_t n) {
    p->settings.awbContinuous = n;
    // The counter is reset so that each sequence starts at its first frame. For negative n the
    // expected strings leave out the frames whose number is a multiple of -n: -2 measures frames
    // 1, 3, 5 and 7, and -1 measures none.
    p->wbCounter = 0;
    std::string s;
    for (int i = 0; i < 8; ++i) s += WbTrigger(*p) ? '1' : '0';
    return s;
  };
  EXPECT_EQ(sequence(0), "00000000");
  EXPECT_EQ(sequence(-1), "00000000");
  EXPECT_EQ(sequence(-2), "10101010");
  EXPECT_EQ(sequence(-3), "11011011");  // frames 1, 2, 4, 5, 7 ...
  p->awbOnce = 1;
  p->settings.awbContinuous = 0;
  // The one-shot request works with continuous mode off and is used up by the trigger, so the
  // second call gives false.
  EXPECT_TRUE(WbTrigger(*p));
  EXPECT_FALSE(WbTrigger(*p));
  // Continuous by time: the first frame measures, the next within the interval does not.
  p->settings.awbContinuous = 1000000;
  // A positive setting is an interval in milliseconds, and the counter then holds a time. It is
  // set 2000000 ms back, twice the interval, so the next call is due; that call must move the time
  // forward, or the one after it would measure again.
  p->wbCounter = static_cast<uint32_t>(NowMs()) - 2000000;
  EXPECT_TRUE(WbTrigger(*p));
  EXPECT_FALSE(WbTrigger(*p));
}

TEST(FrameRuns, RgbBlackLevelFloorsAtZero) {
  const uint16_t levels[3] = {10, 20, 30};
  std::vector<uint8_t> img = {7, 30, 40, 200, 19, 31, 0, 0};  // two RGB pixels, padded to 8
  // Levels 10, 20 and 30 apply in order: 7 - 10 floors at 0, 40 - 30 is 10, and 19 - 20 floors at
  // 0. The last two bytes are padding.
  SubBlackRgb<uint8_t>(levels, false, 2, 1, img.data(), 3);
  EXPECT_EQ(img, (std::vector<uint8_t>{0, 10, 10, 190, 0, 1, 0, 0}));
  img = {7, 30, 40, 200, 19, 31, 0, 0};
  // The levels now apply in reverse within a pixel: sample 2 is 40 - 10 = 30, and sample 3 is 200
  // - 30 = 170.
  SubBlackRgb<uint8_t>(levels, true, 2, 1, img.data(), 3);  // sample 0 is blue
  EXPECT_EQ(img, (std::vector<uint8_t>{0, 10, 30, 170, 0, 21, 0, 0}));
}

TEST(FrameRuns, CropFrameMovesTheRegionAndTrailer) {
  // 4 x 3 frame of 1-byte pixels and a 2-byte trailer.
  std::vector<uint8_t> f = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 98, 99};
  // Keeps the 2 x 2 region at (1, 1), in place. The rows are packed without padding, so the
  // trailer moves from byte 12 to byte 4, directly behind the 4 pixels.
  CropFrame(f.data(), 4, 3, 2, 2, 1, 1, 1, 2);
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 6), (std::vector<uint8_t>{11, 12, 21, 22, 98, 99}));
}

// The single-frame run of a colour frame in each RGB form equals the video
// run of a pipeline built for that form (the still demosaic in both).
TEST(FrameRuns, ProcessFrameGivesTheColourFormsOfTheVideoRun) {
  auto row = MakeRow(0);
  constexpr int32_t w = 10, h = 6;
  for (uint32_t code : {kPlOutputRgb24, kPlOutputRgb32, kPlOutputRgb48, kPlOutputRgb64}) {
    SCOPED_TRACE(code);
    const unsigned ch = OutputChannels(code);
    if (!IsOutput16(code)) {
      auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, code, w, h));
      auto raw = Ramp<uint8_t>(w * h, 256);
      std::vector<uint8_t> video(RowStride8(w, ch) * h, 0), still(video.size(), 0);
      PL_RunRaw8(p.get(), raw.data(), video.data(), nullptr, 0, 1, nullptr);
      raw = Ramp<uint8_t>(w * h, 256);
      EXPECT_TRUE(PL_ProcessFrame(p.get(), raw.data(), still.data(), int(ch) * 8, w, h, 4));
      EXPECT_EQ(still, video);
      // Two untouched buffers would also compare equal; this shows that a picture was written.
      EXPECT_NE(video, std::vector<uint8_t>(video.size(), 0));
    }
    auto p = NewPipeline<uint16_t>(MakeConfig(*row, PIXELFORMAT_RAW12, code, w, h));
    auto raw = Ramp<uint16_t>(w * h, 4096);
    // Kept so that the second run starts from the same samples even if the first changed them.
    const auto copy = raw;
    if (IsOutput16(code)) {
      std::vector<uint16_t> video(RowStride16(w, ch) * h, 0), still(video.size(), 0);
      PL_RunRaw16(p.get(), raw.data(), nullptr, video.data(), nullptr, 0, 1, nullptr);
      raw = copy;
      EXPECT_TRUE(PL_ProcessFrame(p.get(), raw.data(), still.data(), int(ch) * 16, w, h, 4));
      EXPECT_EQ(still, video);
      EXPECT_NE(video, std::vector<uint16_t>(video.size(), 0));
    } else {
      std::vector<uint8_t> video(RowStride8(w, ch) * h, 0), still(video.size(), 0);
      PL_RunRaw16(p.get(), raw.data(), video.data(), nullptr, nullptr, 0, 1, nullptr);
      raw = copy;
      EXPECT_TRUE(PL_ProcessFrame(p.get(), raw.data(), still.data(), int(ch) * 8, w, h, 4));
      EXPECT_EQ(still, video);
      EXPECT_NE(video, std::vector<uint8_t>(video.size(), 0));
    }
  }
}

TEST(FrameRuns, ProcessFrameRefusesWhatItCannotDeliver) {
  auto row = MakeRow(MODEL_FLAG_MONO);
  auto p8 = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 4, 2));
  std::vector<uint8_t> raw = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> out(RowStride8(4, 3) * 2, 0);
  // No 16-bit samples from the 8-bit pipeline, no such form, no such rows.
  for (int bits : {16, 48, 64, 12, 0}) EXPECT_FALSE(PL_ProcessFrame(p8.get(), raw.data(), out.data(), bits, 4, 2, 4));
  EXPECT_FALSE(PL_ProcessFrame(p8.get(), raw.data(), out.data(), 24, 4, 2, 8));
  // Grey only from a monochrome frame.
  auto colour = MakeRow(0);
  auto c8 = NewPipeline<uint8_t>(MakeConfig(*colour, PIXELFORMAT_RAW8, kPlOutputRgb24, 4, 2));
  auto c16 = NewPipeline<uint16_t>(MakeConfig(*colour, PIXELFORMAT_RAW12, kPlOutputRgb48, 4, 2));
  std::vector<uint16_t> raw16(8, 100);
  EXPECT_FALSE(PL_ProcessFrame(c8.get(), raw.data(), out.data(), 8, 4, 2, 4));
  EXPECT_FALSE(PL_ProcessFrame(c16.get(), raw16.data(), out.data(), 8, 4, 2, 4));
  EXPECT_FALSE(PL_ProcessFrame(c16.get(), raw16.data(), out.data(), 16, 4, 2, 4));
  Recorder rec;
  PL_SetProcessCallback(p8.get(), &RecordStage, &rec);
  EXPECT_TRUE(PL_ProcessFrame(p8.get(), raw.data(), out.data(), 24, 4, 2, 4));
  // The single-frame run reports no 'B', unlike the monochrome video run with its 'F', 'B', 'D'.
  EXPECT_EQ(StagesOf(rec), (std::vector<int>{'F', 'D'}));
  EXPECT_EQ(out, ExpectedMono<uint8_t>(raw, 4, 2, 3, false, 0));
}

}  // namespace
}  // namespace bcam::test
