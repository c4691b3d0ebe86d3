// What the simulated GigE camera films: the shared scene over the whole
// sensor, cut to the stream's region, through the profile's raw response,
// and laid out in the stream's pixel format as the SDK's unpacking reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "kernels/raw/unpack.h"
#include "peers/gige_sim/sim_frames.h"
#include "peers/gige_sim/sim_sensor.h"

namespace bcam {
namespace {

using namespace gigesim;

SimStreamSetup Stream(uint8_t pixfmt, uint16_t left = 0, uint16_t top = 0, uint16_t width = 0, uint16_t height = 0) {
  SimStreamSetup s;
  s.res = 1;  // 320 x 240
  s.pixfmt = pixfmt;
  s.roiLeft = left;
  s.roiTop = top;
  s.roiWidth = width;
  s.roiHeight = height;
  return s;
}

TEST(GigeSimFilm, TheWholeFrameIsTheScenesAndARegionItsPart) {
  const SimCameraProfile p = SimColourCamera();  // mosaic 1 (R G / G B)
  const usbsim::SimScene scene(p.bayer, 12);
  const std::vector<uint16_t> whole = FrameSamples(p, Stream(2), 9);
  EXPECT_EQ(whole, scene.Samples(9, 320, 240));
  // An odd column and row start: the window's own cell is B G / G R.
  const SimFilm window = FilmOf(p, Stream(2, 33, 21, 64, 48));
  EXPECT_EQ(window.Pattern(), 2);
  const std::vector<uint16_t> part = FrameSamples(p, Stream(2, 33, 21, 64, 48), 9);
  ASSERT_EQ(part.size(), 64u * 48u);
  for (uint32_t y = 0; y < 48; ++y)
    for (uint32_t x = 0; x < 64; ++x) ASSERT_EQ(part[y * 64 + x], whole[(y + 21) * 320 + x + 33]) << x << ", " << y;
  // RAW8 films the 8-bit scene.
  EXPECT_EQ(FrameImage(p, Stream(0), 9), usbsim::SimScene(p.bayer, 8).Frame(9, 320, 240));
}

TEST(GigeSimFilm, TheRawResponseStandsBetweenSceneAndSamples) {
  SimCameraProfile p = SimMonoCamera();
  uint32_t calls = 0;
  // A sensor that reads everything one step darker, down to 0.
  p.response = [&calls](const usbsim::SimScene& scene, uint32_t counter, uint32_t w, uint32_t h) {
    ++calls;
    std::vector<uint16_t> s = scene.Samples(counter, w, h);
    for (uint16_t& v : s) v = v > 0 ? uint16_t(v - 1) : 0;
    return s;
  };
  std::vector<uint16_t> want = usbsim::SimScene(usbsim::SimScene::kMono, 8).Samples(4, 320, 240);
  for (uint16_t& v : want) v = v > 0 ? uint16_t(v - 1) : 0;
  EXPECT_EQ(FrameSamples(p, Stream(0), 4), want);
  EXPECT_EQ(calls, 1u);
}

// The shared sensor model as the response: in its raw form the samples are
// the scene's own, and what it adds (here a dark offset, in 8-bit units)
// shows in every sample, clipped at the depth's maximum, a region included.
TEST(GigeSimFilm, TheSharedSensorModelFilmsTheScene) {
  struct Case {
    const char* name;
    SimCameraProfile profile;
    uint8_t pixfmt;
    unsigned depth;
    double dark;
  };
  for (const Case& c :
       {Case{"colour raw12", SimColourCamera(), 2, 12, 0}, Case{"colour raw8 dark", SimColourCamera(), 0, 8, 6},
        Case{"mono raw12 dark", SimMonoCamera(), 2, 12, 3}}) {
    SCOPED_TRACE(c.name);
    sensormodel::SensorSpec spec;
    spec.pattern = c.profile.bayer;
    spec.raw = true;
    spec.dark = c.dark;
    SimCameraProfile p = c.profile;
    p.response = SensorModelResponse(std::make_shared<const sensormodel::SensorModel>(spec));
    const uint32_t max = (1u << c.depth) - 1;
    const uint32_t offset = uint32_t(c.dark * max / 255.0 + 0.5);
    std::vector<uint16_t> want = usbsim::SimScene(c.profile.bayer, c.depth).Samples(7, 320, 240);
    for (uint16_t& v : want) v = uint16_t(std::min(uint32_t(v) + offset, max));
    EXPECT_EQ(FrameSamples(p, Stream(c.pixfmt), 7), want);
    // A region is the part of the whole frame the model filmed.
    const std::vector<uint16_t> part = FrameSamples(p, Stream(c.pixfmt, 33, 21, 64, 48), 7);
    ASSERT_EQ(part.size(), 64u * 48u);
    for (uint32_t y = 0; y < 48; ++y)
      for (uint32_t x = 0; x < 64; ++x) ASSERT_EQ(part[y * 64 + x], want[(y + 21) * 320 + x + 33]) << x << ", " << y;
  }
}

// The packed formats read back through the SDK's unpacking into the
// samples filmed.
TEST(GigeSimFilm, PackedFramesUnpackToTheSamplesFilmed) {
  const SimCameraProfile p = SimMonoCamera();
  struct Packed {
    uint8_t pixfmt;
    void (*unpack)(void*, uint32_t, int, int);
  };
  for (const Packed& c : {Packed{12, PL_UnpackPacked12}, Packed{19, PL_UnpackPacked10}}) {
    SCOPED_TRACE(int(c.pixfmt));
    const std::vector<uint16_t> samples = FrameSamples(p, Stream(c.pixfmt), 3);
    const std::vector<uint8_t> image = FrameImage(p, Stream(c.pixfmt), 3);
    EXPECT_EQ(image.size(), ImageBytes(c.pixfmt, 320u * 240u));
    std::vector<uint8_t> buffer(samples.size() * 2, 0);
    std::memcpy(buffer.data(), image.data(), image.size());
    c.unpack(buffer.data(), 0, 320, 240);
    std::vector<uint16_t> got(samples.size());
    std::memcpy(got.data(), buffer.data(), buffer.size());
    EXPECT_EQ(got, samples);
  }
}

}  // namespace
}  // namespace bcam
