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
#include <thread>

#include "camera/buffers/frame_buffers.h"
#include "foundation/model_flags.h"
#include "kernels/output_stage.h"
#include "pipeline/pl_api.h"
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
