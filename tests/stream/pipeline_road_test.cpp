// The camera object runs its layer's own pipeline on every frame: each
// delivered frame (push and pull) equals what a second pipeline built from
// the same record gives for the raw frame the device sent; flips, negative
// and rotation change it as their definitions say; a frame whose run a flush
// ends, or that no pipeline processed, is never delivered.
#include "stream/stream_fixture.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "camera/buffers/frame_buffers.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/models/flags.h"
#include "kernels/geometry/output_stage.h"
#include "pipeline/runs/api.h"
#include "peers/sim/reference_pipeline.h"

namespace bcam::test {
namespace {

constexpr uint32_t kW = 62, kH = 46;  // rows of RGB24 pixels need padding

uint32_t SeqOf(const void* raw) {
  uint32_t seq;
  std::memcpy(&seq, raw, sizeof seq);
  return seq;
}

// What the delivery handed over, keyed by the frame's sequence number: the
// raw frame (seen by the raw-frame callback just before the run) and the
// delivered image with its size.
struct Road {
  struct Frame {
    std::vector<uint8_t> raw;
    std::vector<uint8_t> image;
    uint32_t width = 0, height = 0;
  };
  std::mutex mutex;
  std::map<uint32_t, Frame> frames;
  size_t images = 0;
  size_t rawBytes = kW * kH;
  size_t imageBytes = 0;

  static void BRISOMATCAM_CALL OnRaw(const void* data, const BrisomatcamRect*, unsigned, void* ctx) {
    auto* self = static_cast<Road*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->frames[SeqOf(p)].raw.assign(p, p + self->rawBytes);
  }
  static void BRISOMATCAM_CALL OnPush(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    auto* self = static_cast<Road*>(ctx);
    if (data == nullptr || header == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    Frame& f = self->frames[header->seq];
    f.image.assign(p, p + self->imageBytes);
    f.width = header->width;
    f.height = header->height;
    ++self->images;
  }
  size_t Images() {
    std::lock_guard<std::mutex> hold(mutex);
    return images;
  }
};

// Memory transforms of an RGB24 image (rows padded), as the output stage
// defines them: flips, negative, quarter turns.
using Image = std::vector<uint8_t>;
Image Transform(const Image& in, uint32_t w, uint32_t h,
                const std::function<void(uint32_t, uint32_t, uint32_t&, uint32_t&)>& place, uint32_t ow, uint32_t oh) {
  Image out(RotatedImageBytes(w, h, 3, 1), 0);
  const size_t si = RowStride(w, 24), so = RowStride(ow, 24);
  (void)oh;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t ox, oy;
      place(x, y, ox, oy);
      std::memcpy(&out[oy * so + ox * 3], &in[y * si + x * 3], 3);
    }
  return out;
}

class PipelineRoad : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    row.res[0] = {kW, kH, 30, 1, 1};
    row.row.model.res[0] = {kW, kH};
  }
  void OpenRoad() {
    Open();
    ASSERT_EQ(cam->put_RawCallback(&Road::OnRaw, &road), BRISOMATCAM_S_OK);
  }
  HRESULT StartRoadPush() { return Brisomatcam_StartPushModeV4(h, &Road::OnPush, &road, nullptr, nullptr); }
  Road road;
};

TEST_F(PipelineRoad, PushedFramesAreThePipelinesOwnOutput) {
  OpenRoad();
  road.imageBytes = RowStride(kW, 24) * kH;
  ASSERT_EQ(StartRoadPush(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] { return road.Images() >= 4; }));
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  sim::ReferencePipeline ref(*cam->Layer());
  ASSERT_TRUE(ref.Ready());
  size_t checked = 0;
  for (auto& [seq, f] : road.frames) {
    if (f.image.empty()) continue;
    ASSERT_EQ(f.raw.size(), size_t(kW) * kH) << seq;
    EXPECT_EQ(f.width, kW);
    EXPECT_EQ(f.height, kH);
    Image want = ref.Video(f.raw, kW, kH);
    want.resize(road.imageBytes);
    EXPECT_EQ(f.image, want) << seq;  // the padding bytes too: cleared
    ++checked;
  }
  EXPECT_GE(checked, 4u);
  EXPECT_EQ(cam->pipelineFrames.load() >= checked, true);
}

// Every run kind: the 8-bit and 16-bit Bayer and monochrome runs into
// 8-bit and 16-bit outputs, each frame the reference's.
TEST_F(PipelineRoad, EveryRunKindDeliversThePipelinesOwnOutput) {
  const struct Case {
    bool mono;
    uint8_t format;  // RAW8, RAW12, or RGB888 and the YUV forms (converted, then the RGB run)
    uint32_t rgb;    // output format
  } cases[] = {{false, 2, 0}, {false, 2, 1}, {true, 0, 3},   {true, 0, 0},  {true, 2, 4}, {true, 2, 0},
               {false, 8, 0}, {false, 6, 0}, {false, 11, 0}, {false, 5, 0}, {false, 7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mono " << c.mono << ", format " << int(c.format) << ", rgb " << c.rgb);
    if (c.mono) row.row.model.flag |= MODEL_FLAG_MONO;
    road.frames.clear();
    road.images = 0;
    OpenRoad();
    PlBase& layer = *cam->Layer();
    layer.pixelFormat = c.format;
    layer.formatOffered[c.format] = 1;
    ASSERT_EQ(cam->PutRgbOption(int(c.rgb)), c.rgb == 0 ? BRISOMATCAM_S_FALSE : BRISOMATCAM_S_OK);
    layer.DeletePipeline();
    layer.PLNew(nullptr);
    ASSERT_EQ(layer.pipeline16 != nullptr, c.format == 2);
    cam->SetGeometry(kW, kH, c.format, c.format == 2 ? 12 : 8);
    road.rawBytes = size_t(kW) * kH * PixelFormatBytes(c.format);
    const uint32_t bits = OutputFormatBits(c.rgb);
    road.imageBytes = RowStride(kW, bits) * kH;
    sim::ReferencePipeline ref(layer);
    ASSERT_EQ(StartRoadPush(), BRISOMATCAM_S_OK);
    ASSERT_TRUE(Eventually([&] { return road.Images() >= 2; }));
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    size_t checked = 0;
    for (auto& [seq, f] : road.frames) {
      if (f.image.empty()) continue;
      Image want = ref.Video(f.raw, kW, kH);
      want.resize(road.imageBytes);
      EXPECT_EQ(f.image, want) << seq;
      ++checked;
    }
    EXPECT_GE(checked, 2u);
    Brisomatcam_Close(h);
    h = nullptr;
    row.row.model.flag &= ~MODEL_FLAG_MONO;
  }
}

// RGB32 by pull: the rows the caller gets are the pipeline's.
TEST_F(PipelineRoad, PulledFramesAreThePipelinesOwnOutput) {
  OpenRoad();
  ASSERT_EQ(cam->PutRgbOption(2), BRISOMATCAM_S_OK);
  // The output format is taken when the pipeline is next built (a real
  // unit's start does it; the simulated device's start does not).
  ASSERT_TRUE(cam->Layer()->PLInit(cam->Layer()->pixelFormat, false));
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  sim::ReferencePipeline ref(*cam->Layer());
  std::vector<uint8_t> got(size_t(kW) * 4 * kH);
  for (int i = 0; i < 5; ++i) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, got.data(), 0, 32, -1, &info), BRISOMATCAM_S_OK) << i;
    std::vector<uint8_t> raw;
    {
      std::lock_guard<std::mutex> hold(road.mutex);
      raw = road.frames[info.seq].raw;
    }
    ASSERT_EQ(raw.size(), size_t(kW) * kH) << i;
    EXPECT_EQ(got, sim::TightRows(ref.Video(raw, kW, kH).data(), kW, kH, 32)) << i;
  }
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// Each output setting changes the delivered frame exactly as its definition
// says, against the reference image without it.
TEST_F(PipelineRoad, FlipsNegativeAndRotationChangeTheDeliveredFrame) {
  const uint32_t s = RowStride(kW, 24);
  struct Case {
    const char* name;
    std::function<void(BaseImpl&)> set;
    std::function<Image(const Image&)> expect;
    uint32_t w, h;
  } cases[] = {
      {"hflip", [](BaseImpl& c) { EXPECT_EQ(c.put_HFlip(1), BRISOMATCAM_S_OK); },
       [](const Image& in) {
         return Transform(
             in, kW, kH, [](uint32_t x, uint32_t y, uint32_t& ox, uint32_t& oy) { ox = kW - 1 - x, oy = y; }, kW, kH);
       },
       kW, kH},
      {"vflip", [](BaseImpl& c) { EXPECT_EQ(c.put_VFlip(1), BRISOMATCAM_S_OK); },
       [](const Image& in) {
         return Transform(
             in, kW, kH, [](uint32_t x, uint32_t y, uint32_t& ox, uint32_t& oy) { ox = x, oy = kH - 1 - y; }, kW, kH);
       },
       kW, kH},
      {"negative", [](BaseImpl& c) { EXPECT_EQ(c.put_Negative(1), BRISOMATCAM_S_OK); },
       [s](const Image& in) {
         Image out = in;
         for (uint32_t y = 0; y < kH; ++y)
           for (uint32_t i = 0; i < kW * 3; ++i) out[y * s + i] = uint8_t(255 - in[y * s + i]);
         return out;
       },
       kW, kH},
      {"rotate 90", [](BaseImpl& c) { EXPECT_EQ(PL_SetRotate(c.Layer()->pipeline8, 90), BRISOMATCAM_S_OK); },
       [](const Image& in) {
         return Transform(
             in, kW, kH, [](uint32_t x, uint32_t y, uint32_t& ox, uint32_t& oy) { ox = y, oy = kW - 1 - x; }, kH, kW);
       },
       kH, kW},
      {"rotate 270", [](BaseImpl& c) { EXPECT_EQ(PL_SetRotate(c.Layer()->pipeline8, 270), BRISOMATCAM_S_OK); },
       [](const Image& in) {
         return Transform(
             in, kW, kH, [](uint32_t x, uint32_t y, uint32_t& ox, uint32_t& oy) { ox = kH - 1 - y, oy = x; }, kH, kW);
       },
       kH, kW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    road.frames.clear();
    road.images = 0;
    OpenRoad();
    road.imageBytes = RowStride(c.w, 24) * c.h;
    // The reference leaves the setting out.
    sim::ReferencePipeline ref(*cam->Layer());
    c.set(*cam);
    ASSERT_EQ(StartRoadPush(), BRISOMATCAM_S_OK);
    ASSERT_TRUE(Eventually([&] { return road.Images() >= 2; }));
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    for (auto& [seq, f] : road.frames) {
      if (f.image.empty()) continue;
      EXPECT_EQ(f.width, c.w);
      EXPECT_EQ(f.height, c.h);
      Image want = c.expect(ref.Video(f.raw, kW, kH));
      want.resize(road.imageBytes);
      EXPECT_EQ(f.image, want) << seq;
    }
    Brisomatcam_Close(h);
    h = nullptr;
  }
}

TEST_F(PipelineRoad, AdjustmentsAnswerByTheirRules) {
  Open();
  int v = -1;
  EXPECT_EQ(cam->put_VFlip(1), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->put_VFlip(1), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(cam->get_VFlip(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(cam->get_HFlip(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(cam->put_HFlip(0), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(cam->get_HFlip(nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->put_Negative(1), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->put_Negative(1), BRISOMATCAM_S_OK);  // also when unchanged
  EXPECT_EQ(cam->get_Negative(&v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(cam->get_Negative(nullptr), BRISOMATCAM_E_POINTER);
  // The callbacks reach the pipeline and are kept for the next one.
  auto demosaic = [](unsigned, int, int, const void*, void*, int, void*) {};
  auto process = [](int, int, unsigned, int, int, void*, unsigned, void*) {};
  EXPECT_EQ(Brisomatcam_put_Demosaic(h, demosaic, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_Process(h, process, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->Layer()->pipeline8->demosaicCtx, &v);
  EXPECT_EQ(cam->Layer()->pipeline8->processCtx, &v);
  cam->Layer()->DeletePipeline();
  cam->Layer()->PLNew(nullptr);
  EXPECT_EQ(cam->Layer()->pipeline8->processCtx, &v);
  EXPECT_EQ(Brisomatcam_put_Process(h, nullptr, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->Layer()->pipeline8->processCallback, nullptr);
  // Without a pipeline every adjustment is refused.
  cam->Layer()->DeletePipeline();
  EXPECT_EQ(cam->put_VFlip(0), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(cam->get_VFlip(&v), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(cam->put_Negative(0), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(cam->get_Negative(&v), BRISOMATCAM_E_UNEXPECTED);
}

// Contrast, gamma, hue and the colour-matrix switch changed through the C
// interface while the camera streams: frames whose run began
// before the first change are the reference's for the old settings, frames
// whose raw frame came after the last change the reference's for the new
// ones, and those in between one of the settings on the way (a frame takes
// its tables whole at its start).
TEST_F(PipelineRoad, ToneChangesReachTheNextFrames) {
  OpenRoad();
  road.imageBytes = RowStride(kW, 24) * kH;
  ASSERT_EQ(StartRoadPush(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] { return road.Images() >= 2; }));
  PlBase& layer = *cam->Layer();
  std::vector<std::unique_ptr<sim::ReferencePipeline>> refs;
  refs.push_back(std::make_unique<sim::ReferencePipeline>(layer));
  auto latestRaw = [&] {
    std::lock_guard<std::mutex> hold(road.mutex);
    return road.frames.empty() ? 0u : road.frames.rbegin()->first;
  };
  const uint32_t before = latestRaw();
  const std::function<HRESULT()> changes[] = {
      [&] { return Brisomatcam_put_Contrast(h, 60); }, [&] { return Brisomatcam_put_Gamma(h, 150); },
      [&] { return Brisomatcam_put_Hue(h, 90); },
      // the option set's colour-matrix switch
      [&] { return Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_COLORMATRIX, 0); }};
  for (const auto& change : changes) {
    ASSERT_EQ(change(), BRISOMATCAM_S_OK);
    refs.push_back(std::make_unique<sim::ReferencePipeline>(layer));
  }
  const uint32_t after = latestRaw();
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> hold(road.mutex);
    size_t n = 0;
    for (auto& [seq, f] : road.frames) n += seq > after && !f.image.empty();
    return n >= 2;
  }));
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  int v = 0;
  EXPECT_EQ(Brisomatcam_get_Gamma(h, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 150);

  size_t changed = 0;
  for (auto& [seq, f] : road.frames) {
    if (f.image.empty()) continue;
    std::vector<Image> wants;
    for (const auto& ref : refs) {
      Image want = ref->Video(f.raw, kW, kH);
      want.resize(road.imageBytes);
      wants.push_back(std::move(want));
    }
    if (seq < before) {
      EXPECT_EQ(f.image, wants.front()) << seq;
    } else if (seq > after) {
      EXPECT_EQ(f.image, wants.back()) << seq;
      EXPECT_NE(f.image, wants.front()) << seq;  // the settings really act
      ++changed;
    } else {
      EXPECT_NE(std::find(wants.begin(), wants.end(), f.image), wants.end()) << seq;
    }
  }
  EXPECT_GE(changed, 2u);
}

// The colour and tone methods refuse what their rules refuse and change
// nothing then; monochrome models refuse the colour values.
TEST_F(PipelineRoad, ToneMethodsAnswerByTheirRules) {
  Open();
  const int32_t maxGamma = Settings().MaxGamma;
  struct Case {
    const char* name;
    std::function<HRESULT(int)> put;
    std::function<HRESULT(int*)> get;
    int ok[2];
    int bad[2];
  } cases[] = {
      {"hue",
       [&](int x) { return Brisomatcam_put_Hue(h, x); },
       [&](int* x) { return Brisomatcam_get_Hue(h, x); },
       {-180, 180},
       {-181, 181}},
      {"saturation",
       [&](int x) { return Brisomatcam_put_Saturation(h, x); },
       [&](int* x) { return Brisomatcam_get_Saturation(h, x); },
       {0, 255},
       {-1, 256}},
      {"brightness",
       [&](int x) { return Brisomatcam_put_Brightness(h, x); },
       [&](int* x) { return Brisomatcam_get_Brightness(h, x); },
       {-255, 255},
       {-256, 256}},
      {"contrast",
       [&](int x) { return Brisomatcam_put_Contrast(h, x); },
       [&](int* x) { return Brisomatcam_get_Contrast(h, x); },
       {-255, 255},
       {-256, 256}},
      {"gamma",
       [&](int x) { return Brisomatcam_put_Gamma(h, x); },
       [&](int* x) { return Brisomatcam_get_Gamma(h, x); },
       {20, 180},
       {19, 181}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int v = 0;
    for (int good : c.ok) {
      EXPECT_GE(c.put(good), 0);
      EXPECT_EQ(c.get(&v), BRISOMATCAM_S_OK);
      EXPECT_EQ(v, good);
    }
    for (int bad : c.bad) EXPECT_EQ(c.put(bad), BRISOMATCAM_E_INVALIDARG);
    EXPECT_EQ(c.get(&v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, c.ok[1]);
    EXPECT_EQ(c.get(nullptr), BRISOMATCAM_E_POINTER);
  }
  EXPECT_EQ(Brisomatcam_put_Contrast(h, 255), BRISOMATCAM_S_FALSE);  // both unchanged
  Settings().MaxGamma = 400;
  EXPECT_EQ(Brisomatcam_put_Gamma(h, 181), BRISOMATCAM_S_OK);
  Settings().MaxGamma = maxGamma;

  PlBase& layer = *cam->Layer();
  int32_t method = -1;
  EXPECT_EQ(layer.SetDemosaic(5, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(layer.SetDemosaic(2, 1), BRISOMATCAM_S_OK);
  EXPECT_EQ(layer.GetDemosaic(0, &method), BRISOMATCAM_E_INVALIDARG);  // video and still differ
  EXPECT_EQ(layer.GetDemosaic(1, &method), BRISOMATCAM_S_OK);
  EXPECT_EQ(method, 2);
  EXPECT_EQ(layer.GetDemosaic(2, &method), BRISOMATCAM_S_OK);
  EXPECT_EQ(method, 0);
  EXPECT_EQ(layer.SetDemosaic(2, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(layer.SetDemosaic(2, 0), BRISOMATCAM_S_FALSE);

  EXPECT_FALSE(layer.IsRotatedQuarter());
  PL_SetRotate(layer.pipeline8, 270);
  EXPECT_TRUE(layer.IsRotatedQuarter());
  PL_SetRotate(layer.pipeline8, 180);
  EXPECT_FALSE(layer.IsRotatedQuarter());

  EXPECT_EQ(Brisomatcam_put_Chrome(h, 1), BRISOMATCAM_S_OK);
  int mono = 0;
  EXPECT_EQ(Brisomatcam_get_Chrome(h, &mono), BRISOMATCAM_S_OK);
  EXPECT_EQ(mono, 1);
  EXPECT_EQ(cam->put_LutFlags(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(layer.GetLutSwitch(), 0);

  // The level range: an empty or inverted pair is the full range.
  const unsigned short low[4] = {16, 300, 9, 0}, high[4] = {235, 200, 9, 255};
  unsigned short gotLow[4], gotHigh[4];
  EXPECT_EQ(Brisomatcam_put_LevelRange(h, low, high), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_get_LevelRange(h, gotLow, gotHigh), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::vector<unsigned short>(gotLow, gotLow + 4), (std::vector<unsigned short>{16, 44, 0, 0}));
  EXPECT_EQ(std::vector<unsigned short>(gotHigh, gotHigh + 4), (std::vector<unsigned short>{235, 200, 255, 255}));
  EXPECT_EQ(Brisomatcam_put_LevelRange(h, nullptr, high), BRISOMATCAM_E_POINTER);

  // Tables: a deeper model wants both or neither; curves need the model's
  // curve support.
  std::vector<uint8_t> t8(256);
  std::vector<uint16_t> t16(65536);
  row.row.curve = 0;
  EXPECT_EQ(Brisomatcam_put_Curve(h, t8.data(), t16.data()), BRISOMATCAM_E_NOTIMPL);
  ASSERT_GT(layer.Row().max_bit_depth, 8);
  EXPECT_EQ(Brisomatcam_put_Linear(h, t8.data(), nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(layer.pipeline8->linear, nullptr);
  EXPECT_EQ(Brisomatcam_put_Linear(h, t8.data(), t16.data()), BRISOMATCAM_S_OK);
  EXPECT_EQ(layer.pipeline8->linear, t8.data());
  EXPECT_EQ(Brisomatcam_put_Linear(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(layer.pipeline8->linear, nullptr);

  // The matrix: copied into the layer and normalised into the pipeline.
  const double matrix[9] = {1.2, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(Brisomatcam_put_ColorMatrix(h, matrix), BRISOMATCAM_S_OK);
  EXPECT_DOUBLE_EQ(layer.colorMatrix[0], 1.2);
  EXPECT_DOUBLE_EQ(layer.pipeline8->matrix[0], 1.0);
  layer.SetMatrixSwitch(0);
  EXPECT_EQ(layer.pipeline8->matrixActive, 0);

  row.row.model.flag |= MODEL_FLAG_MONO;
  int v = 0;
  EXPECT_EQ(Brisomatcam_put_Hue(h, 0), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_Saturation(h, &v), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_Chrome(h, 0), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_Chrome(h, &v), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(Brisomatcam_put_ColorMatrix(h, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_Contrast(h, &v), BRISOMATCAM_S_OK);
  row.row.model.flag &= ~MODEL_FLAG_MONO;
}

// A flush while a run is in progress: its stop byte ends the run, and that
// frame is never delivered; the stream goes on with the next ones.
TEST_F(PipelineRoad, FlushDuringARunDeliversNothingForThatFrame) {
  Open();
  std::atomic<uint32_t> held{0xFFFFFFFFu};
  std::atomic<bool> armed{false};
  struct Hook {
    std::atomic<uint32_t>* held;
    std::atomic<bool>* armed;
    PlBase* layer;
  } hook{&held, &armed, cam->Layer()};
  // At stage 'F' of an armed run: tell the test which frame runs, then wait
  // until the flush has set the pipeline's stop byte.
  auto process = [](int stage, int, unsigned, int, int, void* frame, unsigned, void* ctx) {
    auto* k = static_cast<Hook*>(ctx);
    if (stage != 'F' || !k->armed->exchange(false)) return;
    k->held->store(SeqOf(frame));
    while (k->layer->pipeline8->stop.load() == 0) std::this_thread::yield();
  };
  ASSERT_EQ(Brisomatcam_put_Process(h, process, &hook), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_RealTime(h, 1), BRISOMATCAM_S_OK);  // unpulled frames never hold the pipeline
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 24, 0, &info), BRISOMATCAM_S_OK);
  armed = true;
  ASSERT_TRUE(Eventually([&] { return held.load() != 0xFFFFFFFFu; }));
  EXPECT_GE(Brisomatcam_Flush(h), 0);
  EXPECT_EQ(cam->unprocessedFrames.load(), 1u);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 24, 0, &info), BRISOMATCAM_S_OK) << i;
    EXPECT_NE(info.seq, held.load());
    EXPECT_GT(info.seq, held.load());
  }
  EXPECT_EQ(cam->Layer()->pipeline8->stop.load(), 0);  // cleared when the flush ended
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// No pipeline, no frames: nothing the pipeline did not write reaches the
// caller, by push or by pull.
TEST_F(PipelineRoad, WithoutAPipelineNothingIsDelivered) {
  Open();
  cam->Layer()->DeletePipeline();
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] { return cam->unprocessedFrames.load() >= 5; }));
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_TRUE(Frames().empty());
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] { return cam->unprocessedFrames.load() >= 10; }));
  VaskcamFrameInfoV4 info{};
  EXPECT_EQ(Brisomatcam_WaitImageV4(h, 0, pixels, 0, 24, 0, &info), BRISOMATCAM_E_PENDING);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// A snap served from the stream hands its tag to the push callback with
// buffers (in the extras after the format and the FourCC); video frames
// carry none.
TEST_F(PipelineRoad, SnapTagReachesThePushCallbackWithBuffers) {
  Open();
  struct Seen {
    std::mutex mutex;
    std::vector<std::pair<int, uint64_t>> frames;  // snap flag, tag
  } seen;
  auto push = [](const void* data, const BrisomatcamBitmapInfoHeader*, int snap, void*, void*,
                 const VaskcamFrameHeader*, const uint32_t* extras, void* ctx) {
    if (data == nullptr) return;
    auto* s = static_cast<Seen*>(ctx);
    std::lock_guard<std::mutex> hold(s->mutex);
    s->frames.emplace_back(snap, uint64_t(extras[2]) | uint64_t(extras[3]) << 32);
  };
  ASSERT_EQ(cam->start(nullptr, nullptr, nullptr, nullptr, push, nullptr, &seen, nullptr, nullptr, nullptr, nullptr, 0),
            BRISOMATCAM_S_OK);
  ASSERT_EQ(cam->snap(-1, 2, 0, 0x1122334455667788ull), BRISOMATCAM_S_OK);
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> hold(seen.mutex);
    size_t snaps = 0;
    for (const auto& f : seen.frames) snaps += f.first;
    return snaps >= 2 && seen.frames.back().first == 0;
  }));
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  for (const auto& [snap, tag] : seen.frames) EXPECT_EQ(tag, snap ? 0x1122334455667788ull : 0u);
}

}  // namespace
}  // namespace bcam::test
