// A device that reports nonsense about the frames it delivers: every such
// frame is dropped and counted, the frames around it are delivered, and
// nothing is written outside a buffer (the address sanitizer build sees the
// packed case, whose unpacking would move the trailer past the buffer).
#include "stream/stream_fixture.h"

#include "camera/buffers/frame_buffers.h"
#include "camera/object/impl.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"

namespace bcam::test {
namespace {

constexpr uint32_t kOneTooMany = 1;

// Every odd frame comes with the trailer length or the sensor window the
// test chose; a trailer of kOneTooMany ends one byte past the buffer.
class GarbageLayer : public sim::SimLayer {
 public:
  using SimLayer::SimLayer;
  int32_t ReadFrame(FrontBuffer* b, uint32_t w, uint32_t h, port::Event* stop) override {
    const int32_t r = SimLayer::ReadFrame(b, w, h, stop);
    if (r == 1 && (b->header.seq & 1)) {
      b->trailerLength = trailer != kOneTooMany ? trailer : b->capacity - w * h * PixelFormatBytes(b->pixelFormat) + 1;
      if (!(sensor == CamRect{})) {
        b->roiFlag = 1;
        b->roi = sensor;
        b->sensor = sensor;
      }
    }
    return r;
  }
  uint32_t trailer = 0;
  CamRect sensor{};
};

using GarbageCamera = Impl<sim::SimDevice, GarbageLayer>;

TEST_F(StreamTest, FramesWithImpossibleSizesAreDroppedAndCounted) {
  const struct {
    const char* name;
    uint64_t flag;
    uint8_t format;
    uint32_t trailer;
    CamRect sensor;
  } cases[] = {
      {"trailer past the buffer", 0, 0, 0xFFFFFF00u, {}},
      {"trailer one byte too long", 0, 0, kOneTooMany, {}},
      {"packed frame with a long trailer", MODEL_FLAG_RAW12PACK, 12, 0x10000u, {}},
      {"window beyond the frame", 0, 0, 0, {0, 0, 64, 4000}},
      {"inverted window", 0, 0, 0, {32, 24, 8, 8}},
  };
  for (const auto& c : cases) {
    row.row.model.flag |= c.flag;
    sim::SimConfig config;
    config.modelFlags = row.row.model.flag;
    auto* camera = new GarbageCamera(row.Model(), new Implcfg(CfgModel{"SimCam"}, nullptr), config, row.Model());
    camera->FirstOpen();
    h = camera->Handle();
    camera->pixelFormat = c.format;
    if (c.format == 12) camera->SetGeometry(64, 48, 12, 12);
    camera->trailer = c.trailer;
    camera->sensor = c.sensor;
    camera->Cfg()->raw = true;
    frames.clear();
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK) << c.name;
    ASSERT_TRUE(Eventually([&] { return camera->badFrames.load() >= 5; })) << c.name;
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK) << c.name;
    const std::vector<Delivered> got = Frames();
    ASSERT_GE(got.size(), 4u) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].seq, 2 * i) << c.name;  // the sound frames, all of them
    EXPECT_GE(camera->badFrames.load(), got.size() - 1) << c.name;
    Brisomatcam_Close(h);
    h = nullptr;
    row.row.model.flag &= ~c.flag;
  }
}

}  // namespace
}  // namespace bcam::test
