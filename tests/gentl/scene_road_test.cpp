// The scene through a GenTL camera and the C interface of the library
// loaded by name: the test producer's camera sends the scene's own samples
// in the format the library programs (BayerRG12 as 16-bit words, or packed
// two samples in three bytes); every frame delivered by pull and by push, as
// RGB24, RGB48 and raw, equals the bilinear and output-stage references of
// the raw frame the producer sent, with no frame lost, repeated or out of
// order (support/whole_road.h). Beside it, 2 x 2 hardware binning: the
// camera's binned frames reach the program byte for byte, and they are the
// average of each colour's four sites of the scene.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "discovery_fixture.h"
#include "support/library_copy.h"
#include "support/whole_road.h"

namespace bcam::test {
namespace {

std::basic_string<BrisomatcamChar> SceneId(const std::string& text) { return {text.begin(), text.end()}; }

// The producer's frames as the camera made them, by frame number.
struct SentFrames {
  CamPort* port = nullptr;
  std::mutex mutex;
  std::map<uint64_t, featurecam::FeatureCam::Frame> frames;

  static size_t Fill(void* context, uint64_t frame, void* buffer, size_t capacity) {
    auto* self = static_cast<SentFrames*>(context);
    featurecam::FeatureCam::Frame f = self->port->cam.Capture(uint32_t(frame));
    if (f.bytes.size() > capacity) return 0;
    std::memcpy(buffer, f.bytes.data(), f.bytes.size());
    std::lock_guard<std::mutex> lock(self->mutex);
    self->frames[frame] = std::move(f);
    return self->frames[frame].bytes.size();
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
  }
};

// The library copy with the producer enabled and its one camera listed.
struct SceneBench {
  SceneBench() {
    bench.rawCameras = true;
    bench.Interface("if0", "CXP");
    sent.port = &bench.Camera(0, "devA", UniqueModel("GS"), "", "SN-S");
    bench.Sim()->setFrames(SentFrames::Fill, &sent);
  }
  // The library goes before the cameras behind the producer's ports (on
  // Windows it pins itself until the process ends).
  ~SceneBench() {
#if !defined(_WIN32)
    if (sdk && sdk->lib != nullptr) dlclose(sdk->lib);
#endif
  }
  // Loads the library, enables the producer and waits for the camera.
  const VaskcamModelV2* Enable() {
    sdk = std::make_unique<HostSdk>(lib.library().string().c_str());
    if (sdk->lib == nullptr) return nullptr;
    using Enable = HRESULT(BRISOMATCAM_CALL*)(BrisomatcamListCallback, void*, const BrisomatcamChar* const*);
    Enable ctiEnable = nullptr;
    sdk->Bind(ctiEnable, "Brisomatcam_CtiEnable");
    const auto path = bench.File().native();
    const BrisomatcamChar* list[] = {path.c_str(), nullptr};
    EXPECT_EQ(ctiEnable(nullptr, nullptr, list), 1);
    static VaskcamDeviceV2 devices[128];
    if (!Eventually([&] { return sdk->EnumV2(devices) == 1; })) return nullptr;
    return devices[0].model;
  }

  Bench bench;
  SentFrames sent;
  LibraryCopy lib{BRISOMATCAM_LIBRARY_FILE};
  std::unique_ptr<HostSdk> sdk;
};

struct FormatCase {
  const char* name;
  int pixelFormat;
  uint32_t cameraFormat;
  std::vector<unsigned> outputs;
};

class GentlSceneRoad : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GentlSceneRoad, FramesEqualTheReferencesOfTheRawFramesSent) {
  const FormatCase& c = GetParam();
  SceneBench road;
  const VaskcamModelV2* model = road.Enable();
  ASSERT_NE(model, nullptr);
  HVaskcam h = road.sdk->Open(SceneId("^0^devA").c_str());
  ASSERT_NE(h, nullptr);
  RoadCloser closer{*road.sdk, h};
  ASSERT_GE(road.sdk->putOption(h, BRISOMATCAM_OPTION_PIXEL_FORMAT, c.pixelFormat), 0);
  EXPECT_EQ(road.sent.port->cam.Value(0x120), c.cameraFormat) << "the camera's PixelFormat";
  RoadPlan plan;
  plan.scene.scene = std::make_shared<usbsim::SimScene>(1, 12);
  plan.outputs = c.outputs;
  plan.frames = 3;
  plan.still = -1;
  DriveWholeRoad(*road.sdk, h, model, plan);
  // The references are the scene's frames: the producer sent exactly those.
  std::lock_guard<std::mutex> lock(road.sent.mutex);
  ASSERT_FALSE(road.sent.frames.empty());
  for (const auto& [n, f] : road.sent.frames) {
    ASSERT_EQ(f.pixelFormat, c.cameraFormat);
    if (c.cameraFormat == featurecam::FeatureCam::kBayerRG12) {
      EXPECT_EQ(f.bytes, plan.scene.scene->Frame(uint32_t(n), f.width, f.height)) << "frame " << n;
      if (HasFailure()) break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GentlSceneRoad,
                         ::testing::Values(FormatCase{"BayerRG12",
                                                      BRISOMATCAM_PIXELFORMAT_RAW12,
                                                      featurecam::FeatureCam::kBayerRG12,
                                                      {BRISOMATCAM_RGB_RGB24, BRISOMATCAM_RGB_RGB48}},
                                           FormatCase{"BayerRG12Packed",
                                                      BRISOMATCAM_PIXELFORMAT_RAW12PACK,
                                                      featurecam::FeatureCam::kBayerRG12Packed,
                                                      {BRISOMATCAM_RGB_RGB48}}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(GentlBinning, TwoByTwoFramesAreTheCamerasAndAverageEachColoursFourSites) {
  SceneBench road;
  const VaskcamModelV2* model = road.Enable();
  ASSERT_NE(model, nullptr);
  HostSdk& sdk = *road.sdk;
  HVaskcam h = sdk.Open(SceneId("^0^devA").c_str());
  ASSERT_NE(h, nullptr);
  RoadCloser closer{sdk, h};
  using PutBinning = HRESULT(BRISOMATCAM_CALL*)(HVaskcam, const char*, const char*);
  PutBinning putBinning = nullptr;
  sdk.Bind(putBinning, "Brisomatcam_put_Binning");
  ASSERT_EQ(putBinning(h, "2x2", "Average"), BRISOMATCAM_S_OK);
  featurecam::FeatureCam& cam = road.sent.port->cam;
  EXPECT_EQ(cam.Value(0x124), 2u) << "Binning";
  EXPECT_EQ(cam.Value(0x128), 0u) << "BinningMode";
  const uint32_t fullW = model->res[0].width, fullH = model->res[0].height, w = fullW / 2, hgt = fullH / 2;
  ASSERT_GE(sdk.putOption(h, BRISOMATCAM_OPTION_PIXEL_FORMAT, BRISOMATCAM_PIXELFORMAT_RAW12), 0);
  ASSERT_EQ(sdk.putOption(h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(sdk.StartPull(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  std::vector<uint16_t> image(size_t(fullW) * fullH);
  const usbsim::SimScene scene(1, 12);
  for (int i = 0; i < 3; ++i) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(sdk.WaitImageV4(h, 5000, image.data(), 0, 0, 0, &info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, hgt);
    // The frame the producer sent with these bytes.
    const featurecam::FeatureCam::Frame* match = nullptr;
    uint64_t number = 0;
    {
      std::lock_guard<std::mutex> lock(road.sent.mutex);
      for (const auto& [n, f] : road.sent.frames)
        if (f.bytes.size() == size_t(w) * hgt * 2 && std::memcmp(f.bytes.data(), image.data(), f.bytes.size()) == 0)
          match = &f, number = n;
    }
    ASSERT_NE(match, nullptr) << "frame " << i << " is none the producer sent";
    // Each binned site: the rounded mean of the four sites of its colour in
    // its 4 x 4 block of the scene's frame.
    const std::vector<uint16_t> whole = scene.Samples(uint32_t(number), fullW, fullH);
    size_t mismatches = 0;
    for (uint32_t y = 0; y < hgt; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        uint32_t total = 0;
        for (uint32_t j = 0; j < 2; ++j)
          for (uint32_t k = 0; k < 2; ++k)
            total += whole[size_t(4 * (y / 2) + y % 2 + 2 * j) * fullW + 4 * (x / 2) + x % 2 + 2 * k];
        const uint32_t mean = (total + 2) / 4;
        mismatches += image[size_t(y) * w + x] != mean ? 1 : 0;
      }
    EXPECT_EQ(mismatches, 0u) << "frame " << number;
  }
  EXPECT_EQ(sdk.Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
