// Band workers: count rule, split table, banded output equal to one pass,
// histogram merge, failed thread starts, stop.
#include <cstring>

#include "pipeline/runs/frame_steps.h"
#include "pipeline/core/processors.h"
#include "pipeline/colour/tone.h"
#include "pipeline/corrections/vignet.h"
#include "pipeline/statistics/histogram.h"
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

struct Scope {
  PlKernelTable kernels = PlKernels();
  ~Scope() {
    PlKernels() = kernels;
    SetProcessorCount(0);
    SetWorkerCreateHook(nullptr);
  }
};

TEST(BandWorkers, CountByProcessorsAndModel) {
  EXPECT_EQ(BandWorkerCount(false, false, true, 3), 0u);
  EXPECT_EQ(BandWorkerCount(false, false, true, 4), 1u);
  EXPECT_EQ(BandWorkerCount(false, false, true, 6), 1u);
  EXPECT_EQ(BandWorkerCount(false, false, true, 8), 3u);
  EXPECT_EQ(BandWorkerCount(false, false, true, 64), 3u);
  EXPECT_EQ(BandWorkerCount(true, false, true, 8), 0u);
  EXPECT_EQ(BandWorkerCount(false, true, true, 8), 0u);
  EXPECT_EQ(BandWorkerCount(false, false, false, 8), 0u);
}

TEST(BandWorkers, StartFollowsTheCameraAndLogs) {
  Scope scope;
  auto colour = MakeRow(0);
  auto mono = MakeRow(MODEL_FLAG_MONO);
  PLConfigTV7 c = MakeConfig(*colour, PIXELFORMAT_RAW8, kPlOutputRgb24, 16, 16);
  c.multithread = 1;
  for (auto [procs, expect] : {std::pair{6u, 1u}, std::pair{8u, 3u}, std::pair{2u, 0u}}) {
    SetProcessorCount(procs);
    auto p = NewPipeline<uint8_t>(c);
    LogCapture log;
    EXPECT_EQ(PL_Start(p.get()), expect);
    EXPECT_EQ(p->workers.Count(), expect);
    PL_Stop(p.get());
    auto lines = log.Lines();
    if (expect) {
      EXPECT_EQ(lines.front(), "PL_Start: thread = " + std::to_string(expect));
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "threadBottom: <--"), long(expect));
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "threadBottom: -->"), long(expect));
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{"PL_Stop"});  // nothing to stop: only the line
    }
  }
  SetProcessorCount(8);
  c.model = &mono->model;
  auto m = NewPipeline<uint8_t>(c);
  EXPECT_EQ(PL_Start(m.get()), 0u);
}

TEST(BandWorkers, SplitTable) {
  Scope scope;
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 4, 4));
  ASSERT_EQ(p->workers.Start(3, &BandBody<uint8_t>, p.get()), 3u);
  std::vector<uint8_t> image(12 * 1001);
  for (auto [h, t] : {std::pair{1000u, 250u}, std::pair{1001u, 250u}, std::pair{2u, 0u}}) {
    p->workers.Split(image.data(), 12, h);
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_EQ(p->workers.BandRows(i), t);
      EXPECT_EQ(p->workers.BandStart(i), image.data() + 12 * i * t);
    }
  }
}

// One colour frame through PL_RunRaw8/16 with every band step in use
// (vignetting, colour matrix, tone, histogram, level range, curve), using
// `workers` band workers: the output image and the frame histogram. With
// `reference`, the demosaiced frame also goes through each band step over
// the whole frame, one step after the other, as a reference.
template <class T>
struct Banded {
  std::vector<T> image;
  std::vector<float> hist;
  std::vector<T> reference;
  std::vector<uint32_t> referenceHist;
};

template <class T>
Banded<T> RunColour(uint32_t height, unsigned workers, bool mono, int32_t w = 37, bool reference = false) {
  auto row = MakeRow(0);
  row->curve = 1;
  const uint8_t fmt = sizeof(T) == 1 ? PIXELFORMAT_RAW8 : PIXELFORMAT_RAW12;
  const uint32_t out = sizeof(T) == 1 ? kPlOutputRgb32 : kPlOutputRgb48;
  auto p = NewPipeline<T>(MakeConfig(*row, fmt, out, w, static_cast<int32_t>(height)));
  p->settings.mono = mono ? 1 : 0;
  PL_SetHSB(p.get(), 40, 170, 20);
  PL_SetContrastGamma(p.get(), 30, 140);
  PL_SetCurve(p.get(), 1);
  const uint8_t low[4] = {10, 5, 0, 1}, high[4] = {250, 240, 200, 255};
  PL_SetLevelRange(p.get(), low, high);
  PL_SetVignet(p.get(), 40.0, 0.1);
  EXPECT_TRUE(PL_EnableVignet(p.get(), true));
  PL_SetHistogram<T>(
      p.get(), +[](const float*, const float*, const float*, const float*, void*) {}, nullptr, 2);
  if (workers) EXPECT_EQ(p->workers.Start(workers, &BandBody<T>, p.get()), workers);
  std::vector<T> raw(size_t(w) * height);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<T>((i * 131 + i / w) % (sizeof(T) == 1 ? 256 : 4096));
  const size_t stride = RowStride<T>(w, p->channels);
  Banded<T> r;
  r.image.assign(stride * height, 0);
  if constexpr (sizeof(T) == 1) {
    PL_RunRaw8(p.get(), raw.data(), r.image.data(), nullptr, 0, 0, nullptr);
  } else {
    PL_RunRaw16(p.get(), raw.data(), nullptr, r.image.data(), nullptr, 0, 0, nullptr);
  }
  for (const auto& k : p->hist) r.hist.insert(r.hist.end(), std::begin(k), std::end(k));
  if (reference) {
    // The run's own table snapshot, over the whole demosaiced frame.
    r.reference.assign(stride * height, 0);
    DemosaicJob<T> job{raw.data(),
                       r.reference.data(),
                       w,
                       static_cast<int32_t>(height),
                       0,
                       p->channelTable,
                       0,
                       p->depth,
                       p->channels,
                       p->upsideDown != 0,
                       p->colorBgr != 0,
                       false,
                       nullptr,
                       nullptr,
                       nullptr,
                       false};
    SpreadDemosaic(job);
    T* image = r.reference.data();
    const int32_t h = static_cast<int32_t>(height);
    p->bandFrame = reinterpret_cast<uint8_t*>(image);
    VignetStep(*p, image, w, h, 0u, p->channels);
    ColorStep(*p, image, w, h, mono);
    uint32_t counts[4][256];
    HistogramStep(*p, image, w, h, mono, counts);
    for (const auto& k : counts) r.referenceHist.insert(r.referenceHist.end(), std::begin(k), std::end(k));
    LevelStep(*p, mono, image, w, h, p->channels, 0, true);
    CurveStep(*p, image, w, h, 0u);
  }
  return r;
}

TEST(BandWorkers, BandedOutputEqualsOnePass) {
  Scope scope;
  PlKernels().demosaic8 = &SpreadDemosaic<uint8_t>;
  PlKernels().demosaic16 = &SpreadDemosaic<uint16_t>;
  // Heights that split evenly, unevenly, below the band count and a single
  // row; a width whose rows need padding and one whose blocks of the band
  // steps end inside a band.
  for (auto [w, h] : {std::pair{37, 1000u}, std::pair{37, 1001u}, std::pair{37, 2u}, std::pair{37, 3u},
                      std::pair{37, 1u}, std::pair{5001, 63u}}) {
    for (bool mono : {false, true}) {
      SCOPED_TRACE("size " + std::to_string(w) + "x" + std::to_string(h) + (mono ? " mono" : ""));
      const auto single8 = RunColour<uint8_t>(h, 0, mono, w, true);
      const auto single16 = RunColour<uint16_t>(h, 0, mono, w, true);
      // One pass equals the steps one after the other over the whole frame
      // (the frame histogram: the luma counts everywhere in monochrome).
      EXPECT_EQ(single8.image, single8.reference);
      EXPECT_EQ(single16.image, single16.reference);
      for (size_t i = 0; i < single8.hist.size(); ++i) {
        const size_t k = mono ? i % 256 : i;
        ASSERT_EQ(single8.hist[i], float(single8.referenceHist[k])) << i;
        ASSERT_EQ(single16.hist[i], float(single16.referenceHist[k])) << i;
      }
      // The level table really changed the image.
      ASSERT_NE(single8.image, RunColour<uint8_t>(h, 0, !mono, w).image);
      for (unsigned n = 1; n <= 3; ++n) {
        SCOPED_TRACE("workers " + std::to_string(n));
        const auto banded8 = RunColour<uint8_t>(h, n, mono, w);
        const auto banded16 = RunColour<uint16_t>(h, n, mono, w);
        EXPECT_EQ(banded8.image, single8.image);
        EXPECT_EQ(banded8.hist, single8.hist);
        EXPECT_EQ(banded16.image, single16.image);
        EXPECT_EQ(banded16.hist, single16.hist);
      }
    }
  }
}

// A band body that counts the first sample of each pixel into its band's
// first histogram and the others into the rest.
void CountBand(void* owner, unsigned band, uint8_t* start, uint32_t rows, bool) {
  auto& p = *static_cast<Pipeline8*>(owner);
  for (uint32_t r = 0; r < rows; ++r)
    for (int x = 0; x < p.width; ++x)
      for (int k = 0; k < 4; ++k) p.bandHist[band][k][start[r * RowStride8(p.width, 4) + x * 4 + k]]++;
}

TEST(BandWorkers, MergedHistogramEqualsTheWholeFrame) {
  Scope scope;
  auto row = MakeRow(0);
  constexpr int32_t w = 9;
  constexpr uint32_t h = 1001;
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb32, w, h));
  std::vector<uint8_t> image(RowStride8(w, 4) * h);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 37 + i / 11);
  uint32_t whole[4][256] = {};
  for (uint32_t y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k) whole[k][image[y * RowStride8(w, 4) + x * 4 + k]]++;

  ASSERT_EQ(p->workers.Start(3, &CountBand, p.get()), 3u);
  p->workers.Split(image.data(), RowStride8(w, 4), h);
  MergeBandHistograms(*p, 4, false);
  for (int k = 0; k < 4; ++k)
    for (int b = 0; b < 256; ++b) ASSERT_EQ(p->hist[k][b], float(whole[k][b])) << k << " " << b;
  MergeBandHistograms(*p, 4, true);  // monochrome: the first histograms everywhere
  for (int k = 0; k < 4; ++k)
    for (int b = 0; b < 256; ++b) ASSERT_EQ(p->hist[k][b], float(whole[0][b]));
}

TEST(BandWorkers, FailedThreadStartNeverHangsTheSplit) {
  Scope scope;
  PlKernels().demosaic8 = &SpreadDemosaic<uint8_t>;
  const auto single = RunColour<uint8_t>(1001, 0, false).image;
  auto row = MakeRow(0);
  for (WorkerCreateHook hook : {+[](unsigned i) { return i != 1; }, +[](unsigned) { return false; }}) {
    SetWorkerCreateHook(hook);
    auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb32, 37, 1001));
    const unsigned made = p->workers.Start(3, &BandBody<uint8_t>, p.get());
    EXPECT_EQ(made, hook(0) ? 1u : 0u);  // creation stops at the first failure
    EXPECT_EQ(p->workers.Running(), made > 0);
    SetWorkerCreateHook(nullptr);
    EXPECT_EQ(RunColour<uint8_t>(1001, 0, false).image, single);
    std::vector<uint8_t> image(RowStride8(37, 4) * 1001);
    if (made) p->workers.Split(image.data(), RowStride8(37, 4), 1001);  // returns
  }
}

TEST(BandWorkers, StopByteSkipsWorkerBandsAndStopClearsIt) {
  Scope scope;
  auto row = MakeRow(0);
  auto p = NewPipeline<uint8_t>(MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb32, 8, 8));
  PL_SetContrastGamma(p.get(), -255, 100);  // the tone table maps 0 to 128
  p->frame = p->tables.Snapshot();
  ASSERT_EQ(p->workers.Start(3, &BandBody<uint8_t>, p.get()), 3u);
  p->stop = 1;
  std::vector<uint8_t> image(RowStride8(8, 4) * 8, 0);
  p->workers.Split(image.data(), RowStride8(8, 4), 8);  // the done event still fires
  const size_t stride = RowStride8(8, 4);
  EXPECT_EQ(image[0], 0);             // worker band 0 untouched
  EXPECT_EQ(image[stride * 6], 128);  // the calling thread's band ran
  PL_Stop(p.get());
  EXPECT_EQ(p->stop.load(), 0);
  EXPECT_FALSE(p->workers.Running());
  EXPECT_EQ(p->workers.Count(), 0u);
}

}  // namespace
}  // namespace bcam::test
