// Sharpening, vignetting and pseudo colour switched on through the C
// interface while the simulated camera streams: every frame whose raw frame
// came after the switch is the reference pipeline's frame without it (built
// from the same settings before the switch) changed by the step's own
// kernel, byte for byte.
#include "stream/stream_fixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>

#include "kernels/isa/image_rows.h"
#include "kernels/colour/pseudo_colour.h"
#include "kernels/colour/unsharp_mask.h"
#include "kernels/colour/vignetting.h"
#include "peers/sim/reference_pipeline.h"
#include "pipeline/runs/api.h"

namespace bcam::test {
namespace {

constexpr uint32_t kFinishW = 62, kFinishH = 46;  // RGB24 rows need padding

using Image = std::vector<uint8_t>;

// Pairs each raw frame with its finished image under one sequence number. The two callbacks fill
// the halves separately while the test thread reads, so every access holds the mutex, and an entry
// may have one half still empty.
struct FinishRoad {
  struct Frame {
    Image raw, image;
  };
  std::mutex mutex;
  std::map<uint32_t, Frame> frames;
  size_t imageBytes = RowBytes8(kFinishW, 3) * kFinishH;

  // The simulated raw frame carries its sequence number in its first four bytes; it must equal
  // header->seq of the pushed image, or the halves land in different entries.
  static uint32_t Seq(const void* raw) {
    uint32_t seq;
    std::memcpy(&seq, raw, sizeof seq);
    return seq;
  }
  static void BRISOMATCAM_CALL OnRaw(const void* data, const BrisomatcamRect*, unsigned, void* ctx) {
    auto* self = static_cast<FinishRoad*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->frames[Seq(p)].raw.assign(p, p + size_t(kFinishW) * kFinishH);
  }
  static void BRISOMATCAM_CALL OnPush(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    auto* self = static_cast<FinishRoad*>(ctx);
    if (data == nullptr || header == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->frames[header->seq].image.assign(p, p + self->imageBytes);
  }
  uint32_t Latest() {
    std::lock_guard<std::mutex> hold(mutex);
    return frames.empty() ? 0u : frames.rbegin()->first;
  }
  // Strictly later than seq and with both halves present: DeliveredAfter(0) does not count frame
  // 0, nor a frame whose image is still on its way.
  size_t DeliveredAfter(uint32_t seq) {
    std::lock_guard<std::mutex> hold(mutex);
    size_t n = 0;
    for (auto& [s, f] : frames) n += s > seq && !f.image.empty() && !f.raw.empty();
    return n;
  }
};

class FinishStepsRoad : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    // Both size tables are changed before Open, so that the camera, the buffers and the reference
    // agree on 62 x 46.
    row.res[0] = {kFinishW, kFinishH, 30, 1, 1};
    row.row.model.res[0] = {kFinishW, kFinishH};
  }
  FinishRoad road;
};

struct Case {
  const char* name;
  std::function<void(HVaskcam)> switchOn;
  // The reference frame (rows padded) into the expected one.
  std::function<void(Image&, const sim::ReferencePipeline&)> kernel;
};

TEST_F(FinishStepsRoad, SwitchingOnChangesTheFramesAsTheKernelDoes) {
  const Case cases[] = {
      {"sharpening",
       [](HVaskcam h) {
         EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_SHARPENING, BRISOMATCAM_SHARPENING_VALUE(150, 2, 0)),
                   BRISOMATCAM_S_OK);
       },
       [](Image& im, const sim::ReferencePipeline&) {
         // The kernel reads the untouched copy while it writes the result into im.
         const Image source = im;
         Image blurred(im.size()), work(im.size());
         // The strength goes in as 128ths: the option's 150 percent becomes 150 * 128 / 100 = 192.
         UsmFrame(UsmJob<uint8_t>{source.data(), im.data(), blurred.data(), work.data(), kFinishW, kFinishH, 3, 8,
                                  150 * 128 / 100, 2, 0, false});
       }},
      {"vignetting",
       [](HVaskcam h) {
         EXPECT_EQ(Brisomatcam_put_VignetAmountInt(h, 60), BRISOMATCAM_S_OK);
         EXPECT_EQ(Brisomatcam_put_VignetMidPointInt(h, 20), BRISOMATCAM_S_OK);
         EXPECT_EQ(Brisomatcam_put_VignetEnable(h, 1), BRISOMATCAM_S_OK);
       },
       [](Image& im, const sim::ReferencePipeline& ref) {
         VignetMap map;
         // The same settings in the kernel's units: amount 60 gives 36 degrees, about 0.628
         // radians, and midpoint 20 gives 0.05.
         BuildVignetMap(kFinishW, kFinishH, 60 * std::numbers::pi / 180 * 0.6, 20 * 0.0025, map);
         VignetRows8(im.data(), kFinishW, kFinishH, 0, 3, ref.P8()->colorBgr != 0, map);
       }},
      {"pseudo colour",
       [](HVaskcam h) {
         EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_PSEUDO_COLOR_ENABLE, 19), BRISOMATCAM_S_OK);
       },
       [](Image& im, const sim::ReferencePipeline& ref) {
         PseudoPalettes viridis;
         BuildPseudoPalettes(19, 0, 0, 3, 0, viridis);
         const double* const luma[3] = {ref.P8()->luma[0].data(), ref.P8()->luma[1].data(), ref.P8()->luma[2].data()};
         PseudoColour8(im.data(), kFinishW, kFinishH, 3, ref.P8()->colorBgr != 0, false, viridis, luma);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The record is shared by all cases; frames left from the previous one would be compared
      // with this case's reference.
      std::lock_guard<std::mutex> hold(road.mutex);
      road.frames.clear();
    }
    Open();
    ASSERT_EQ(cam->put_RawCallback(&FinishRoad::OnRaw, &road), BRISOMATCAM_S_OK);
    // The colour matrix off: every step after vignetting leaves the frame
    // as it is, so each kernel can be applied to the finished frame.
    ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_COLORMATRIX, 0), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_StartPushModeV4(h, &FinishRoad::OnPush, &road, nullptr, nullptr), BRISOMATCAM_S_OK);
    ASSERT_TRUE(Eventually([&] { return road.DeliveredAfter(0) >= 1; }));
    const sim::ReferencePipeline ref(*cam->Layer());
    ASSERT_TRUE(ref.P8() != nullptr);
    // Frames from before to after, both included, may have met the step half set or not at all, so
    // they are not compared. With before = 12 and after = 14, frames up to 11 must equal the plain
    // reference and frames from 15 on the reference changed by the kernel.
    const uint32_t before = road.Latest();
    c.switchOn(h);
    const uint32_t after = road.Latest();
    ASSERT_TRUE(Eventually([&] { return road.DeliveredAfter(after) >= 2; }));
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    size_t checked = 0, changed = 0;
    // Locked only once the stream has stopped, since the callbacks need the same mutex to finish.
    std::lock_guard<std::mutex> hold(road.mutex);
    for (auto& [seq, f] : road.frames) {
      if (f.image.empty() || f.raw.empty() || (seq >= before && seq <= after)) continue;
      Image want = ref.Video(f.raw, kFinishW, kFinishH);
      want.resize(road.imageBytes);
      if (seq > after) {
        const Image without = want;
        c.kernel(want, ref);
        // Counts frames the kernel really altered; if it altered none, the comparison would also
        // pass with the step never switched on.
        changed += want != without;
        ++checked;
      }
      EXPECT_EQ(f.image, want) << seq;
    }
    EXPECT_GE(checked, 2u);
    EXPECT_GE(changed, 1u) << "the step changes the frames";
    Brisomatcam_Close(h);
    // The closed handle is cleared so that nothing uses it before the next case opens its own
    // camera.
    h = nullptr;
  }
}

}  // namespace
}  // namespace bcam::test
