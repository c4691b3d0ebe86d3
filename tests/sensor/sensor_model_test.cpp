// The sensor model on its own: its raw frames taken through the references
// of the pipeline's default look (support/tone_reference.h and the
// bilinear rules, written from the documented arithmetic, never the
// library's kernels) give the picture back in its own colours at the
// reference exposure; exposure and gain scale the signal and the samples
// saturate; the raw form is the scene's own frame and a window its cut; the
// sensor's effects sit where the whole frame has them; and the simulated
// sensors decode their registers as the model units write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_family_b.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_korve_readout.h"
#include "peers/usb_sim/sim_noxal_readout.h"
#include "port/clock.h"
#include "support/road_firmware.h"
#include "support/scene_checks.h"

namespace bcam::sensortest {
namespace {

using sensormodel::SensorFrame;
using sensormodel::SensorModel;
using sensormodel::SensorSpec;
using test::ColourLook;
using test::Rgb;

struct Colour {
  uint16_t r, g, b;
};

// A flat picture of w x h pixels.
std::vector<uint16_t> Flat(const Colour& c, uint32_t w, uint32_t h) {
  std::vector<uint16_t> rgb(size_t(w) * h * 3);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

SensorFrame Whole(uint32_t w, uint32_t h, unsigned depth, double us) {
  SensorFrame f;
  f.fullWidth = f.width = w;
  f.fullHeight = f.height = h;
  f.depth = depth;
  f.exposureUs = us;
  return f;
}

// One sample per site from a frame's bytes.
std::vector<uint16_t> Samples(const std::vector<uint8_t>& bytes, unsigned depth) {
  const size_t n = depth > 8 ? bytes.size() / 2 : bytes.size();
  std::vector<uint16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = depth > 8 ? uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8) : bytes[i];
  return s;
}

// A camera model as the references see it.
struct Camera {
  const char* name;
  uint16_t pid;
  unsigned depth;
};

struct Reference {
  SensorSpec spec;
  ColourLook look;
  const uint8_t* linear8;
  uint8_t pattern;
};

Reference ModelReferenceOf(const Camera& c) {
  test::RoadFirmware road(c.pid);
  Reference r{road.Spec({}), test::DefaultLook(*RowOf(road.model)), nullptr, RowOf(road.model)->bayer};
  if (c.depth == 8) r.linear8 = r.spec.look.linear8;
  return r;
}

// The pipeline's default look on a raw frame, by the references, as 8-bit
// R, G, B (deeper samples drop their low bits, as an RGB24 output does).
Rgb<uint32_t> Looked(const Reference& ref, const std::vector<uint16_t>& raw, uint32_t w, uint32_t h, unsigned depth) {
  const uint32_t max = (1u << depth) - 1;
  Rgb<uint32_t> out{w, h, std::vector<uint32_t>(size_t(w) * h * 3)};
  if (ref.pattern >= 4) {
    for (size_t i = 0; i < raw.size(); ++i)
      out.px[3 * i] = out.px[3 * i + 1] = out.px[3 * i + 2] = raw[i] >> (depth - 8);
    return out;
  }
  std::vector<uint16_t> plane = raw;
  test::ApplyRawWb(ref.look, ref.pattern, max, w, h, plane);
  if (ref.linear8 != nullptr) plane = test::Looked(std::move(plane), ref.linear8);
  Rgb<uint16_t> rgb = test::ReferenceBilinear(plane, w, h, ref.pattern, depth);
  test::ApplyLook(ref.look, max, rgb);
  for (size_t i = 0; i < rgb.px.size(); ++i) out.px[i] = rgb.px[i] >> (depth - 8);
  return out;
}

// The mean colour of the centre half of an image.
std::array<double, 3> CentreMeans(const Rgb<uint32_t>& img) {
  std::array<double, 3> sum{};
  size_t n = 0;
  for (uint32_t y = img.height / 4; y < img.height * 3 / 4; ++y)
    for (uint32_t x = img.width / 4; x < img.width * 3 / 4; ++x, ++n)
      for (unsigned c = 0; c < 3; ++c) sum[c] += img.at(y, x, c);
  for (double& s : sum) s /= double(n);
  return sum;
}

// The linear value the look reaches for colour c when it shows `out`
// (0..255): the curve's entry nearest it, then the matrix undone; false
// when the colour lies outside what the look can make.
bool InRange(const ColourLook& look, const Colour& colour) {
  if (!look.matrix) return true;
  const std::vector<uint32_t> curve = test::LogCurveReference(256);
  double q[3];
  const uint16_t v[3] = {colour.r, colour.g, colour.b};
  for (unsigned c = 0; c < 3; ++c) {
    q[c] = 0;
    for (uint32_t i = 0; i < 256; ++i)
      if (std::abs(int(curve[i]) - int(v[c])) < std::abs(int(curve[size_t(q[c])]) - int(v[c]))) q[c] = i;
  }
  double k[9];
  for (int i = 0; i < 9; ++i) k[i] = look.k[i] / 16384.0;
  const double det =
      k[0] * (k[4] * k[8] - k[5] * k[7]) - k[1] * (k[3] * k[8] - k[5] * k[6]) + k[2] * (k[3] * k[7] - k[4] * k[6]);
  // Cramer's rule for each channel of p = K^-1 q.
  for (unsigned c = 0; c < 3; ++c) {
    double m[9];
    std::copy(k, k + 9, m);
    for (unsigned r = 0; r < 3; ++r) m[r * 3 + c] = q[r];
    const double d =
        m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
    const double p = d / det;
    if (p < -0.5 || p > 255.5) return false;
  }
  return true;
}

const Colour kGreys[] = {{30, 30, 30},    {60, 60, 60},    {100, 100, 100}, {128, 128, 128},
                         {160, 160, 160}, {200, 200, 200}, {235, 235, 235}};
const Colour kColours[] = {{200, 40, 40},  {40, 200, 40}, {40, 40, 200}, {220, 220, 60}, {60, 200, 200},
                           {200, 60, 200}, {255, 0, 0},   {0, 0, 255},   {250, 128, 20}};

TEST(SensorModel, AtTheReferenceExposureTheDefaultLookShowsThePicturesOwnColours) {
  const Camera cameras[] = {
      {"CKORVE06", 0x6801, 8}, {"CKORVE07", 0x6901, 8},
      {"CNOXAL02", 0x124B, 8}, {"CNOXAL02 at 12 bits", 0x124B, 12},
      {"CNOXAL01", 0x124F, 8}, {"CNOXAL01 at 12 bits", 0x124F, 12},
  };
  constexpr uint32_t kW = 48, kH = 40;
  for (const Camera& cam : cameras) {
    SCOPED_TRACE(cam.name);
    const Reference ref = ModelReferenceOf(cam);
    const SensorModel model(ref.spec);
    const bool mono = ref.pattern >= 4;
    auto look = [&](const Colour& colour, int add) {
      std::vector<uint8_t> bytes(SensorModel::FrameBytes(Whole(kW, kH, cam.depth, 0)));
      model.Expose(Whole(kW, kH, cam.depth, ref.spec.referenceUs), Flat(colour, kW, kH).data(), 8, 0, bytes.data());
      std::vector<uint16_t> raw = Samples(bytes, cam.depth);
      for (uint16_t& s : raw) s = uint16_t(std::min<int>(std::max(int(s) + add, 0), (1 << cam.depth) - 1));
      return CentreMeans(Looked(ref, raw, kW, kH, cam.depth));
    };
    unsigned checked = 0;
    for (const Colour& colour : kGreys) {
      const std::array<double, 3> got = look(colour, 0), stepped = look(colour, 1);
      for (unsigned c = 0; c < 3; ++c) {
        // Four levels, or one raw step where one step of the look moves more.
        const double tolerance = std::max(4.0, std::abs(stepped[c] - got[c]) + 0.5);
        EXPECT_NEAR(got[c], colour.r, tolerance) << "grey " << colour.r << ", colour " << c;
      }
    }
    for (const Colour& colour : kColours) {
      const std::array<double, 3> got = look(colour, 0);
      const uint16_t want[3] = {colour.r, colour.g, colour.b};
      if (mono) {
        const double luma = 0.299 * colour.r + 0.587 * colour.g + 0.114 * colour.b;
        for (unsigned c = 0; c < 3; ++c) EXPECT_NEAR(got[c], luma, 2.0) << colour.r << "," << colour.g;
        continue;
      }
      if (!InRange(ref.look, colour)) continue;
      ++checked;
      for (unsigned c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], 8.0) << colour.r << "," << colour.g << "," << colour.b << ", colour " << c;
    }
    if (!mono) EXPECT_EQ(checked, std::size(kColours)) << "every colour of the chart lies in range";
  }
}

TEST(SensorModel, ExposureAndGainScaleTheSignalAndTheSamplesSaturateAtTheMaximum) {
  const Reference ref = ModelReferenceOf({"CKORVE06", 0x6801, 8});
  const SensorModel model(ref.spec);
  constexpr uint32_t kW = 64, kH = 48;
  const std::vector<uint16_t> picture = Flat({235, 200, 160}, kW, kH);
  // The signal: the mean linear value of each colour (the raw samples
  // through the look's steps before the demosaic), and the mean raw sample.
  auto take = [&](double time, double gain) {
    SensorFrame f = Whole(kW, kH, 8, ref.spec.referenceUs * time);
    f.gain[0] = f.gain[1] = f.gain[2] = gain;
    std::vector<uint8_t> raw(SensorModel::FrameBytes(f));
    model.Expose(f, picture.data(), 8, 0, raw.data());
    std::vector<uint16_t> plane(raw.begin(), raw.end());
    const std::vector<uint16_t> samples = plane;
    test::ApplyRawWb(ref.look, ref.pattern, 255, kW, kH, plane);
    plane = test::Looked(std::move(plane), ref.linear8);
    std::array<double, 4> sum{};
    std::array<double, 3> n{};
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x) {
        const unsigned c = model.SiteColour(x, y);
        sum[c] += plane[size_t(y) * kW + x];
        n[c] += 1;
        sum[3] += samples[size_t(y) * kW + x];
      }
    return std::array<double, 4>{sum[0] / n[0], sum[1] / n[1], sum[2] / n[2], sum[3] / (kW * kH)};
  };
  const auto full = take(0.5, 1), half = take(0.25, 1), quarter = take(0.125, 1), gained = take(0.125, 2);
  for (unsigned c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(half[c] * 2, full[c], 0.02 * full[c] + 0.5) << "half the exposure, half the signal";
    EXPECT_NEAR(quarter[c] * 2, half[c], 0.02 * half[c] + 0.5);
    EXPECT_NEAR(gained[c], half[c], 0.02 * half[c] + 0.5) << "twice the gain, twice the signal";
  }
  EXPECT_EQ(take(20, 1)[3], 255.0) << "every sample saturates at the maximum";
  EXPECT_EQ(take(0, 1)[3], 0.0) << "no exposure, no signal";
}

TEST(SimFilming, TheRawFormIsTheScenesOwnFrameAndAWindowItsCut) {
  for (const uint8_t pattern : {0, 1, 2, 3, 4})
    for (const unsigned depth : {8u, 12u}) {
      SCOPED_TRACE(testing::Message() << "pattern " << int(pattern) << ", depth " << depth);
      auto scene = std::make_shared<usbsim::SimScene>(pattern, depth);
      SensorSpec spec;
      spec.pattern = pattern;
      spec.raw = true;
      const usbsim::SimFilming filming(scene, spec);
      constexpr uint32_t kW = 320, kH = 240;
      std::vector<uint8_t> got(scene->FrameBytes(kW, kH));
      filming.Draw(41, Whole(kW, kH, depth, 0), got.data());
      EXPECT_EQ(got, scene->Frame(41, kW, kH));

      // A window: the whole frame's pixels at its place, its own counter in
      // its corner (the corners of both counters left out).
      SensorFrame f = Whole(kW, kH, depth, 0);
      f.x = 64;
      f.y = 40;
      f.width = 160;
      f.height = 96;
      std::vector<uint8_t> window(SensorModel::FrameBytes(f));
      filming.Draw(42, f, window.data());
      const std::vector<uint16_t> cut = Samples(window, depth);
      const std::vector<uint16_t> whole = scene->Samples(42, kW, kH);
      const usbsim::SceneLayout own = usbsim::SimScene::Layout(f.width, f.height);
      const usbsim::SceneLayout all = usbsim::SimScene::Layout(kW, kH);
      size_t compared = 0;
      for (uint32_t y = 0; y < f.height; ++y)
        for (uint32_t x = 0; x < f.width; ++x) {
          const bool ownCounter = y < own.counterY + 2 * own.block && x < own.counterX + 24 * own.block;
          const bool allCounter = f.y + y < all.counterY + 2 * all.block && f.x + x < all.counterX + 24 * all.block;
          if (ownCounter || allCounter) continue;
          ASSERT_EQ(cut[size_t(y) * f.width + x], whole[size_t(f.y + y) * kW + f.x + x]) << x << ", " << y;
          ++compared;
        }
      EXPECT_GT(compared, size_t(f.width) * f.height / 2);
      EXPECT_EQ(usbsim::ReadSceneCounter(usbsim::SceneView::Raw(window.data(), f.width, f.height, depth > 8 ? 2 : 1)),
                42u);
    }
}

TEST(SensorModel, TheSensorsEffectsSitWhereTheWholeFrameHasThem) {
  constexpr uint32_t kW = 320, kH = 240;
  const std::vector<uint16_t> grey = Flat({100, 100, 100}, kW, kH);
  auto expose = [&](const SensorSpec& spec, const SensorFrame& f, uint32_t frame, const std::vector<uint16_t>& pic) {
    const SensorModel model(spec);
    std::vector<uint8_t> bytes(SensorModel::FrameBytes(f));
    model.Expose(f, pic.data(), 8, frame, bytes.data());
    return Samples(bytes, f.depth);
  };
  SensorSpec raw;
  raw.raw = true;

  SensorSpec dark = raw;
  dark.dark = 12;
  for (const uint16_t s : expose(dark, Whole(kW, kH, 8, 0), 0, grey)) ASSERT_EQ(s, 112);
  for (const uint16_t s : expose(dark, Whole(kW, kH, 12, 0), 0, grey)) ASSERT_EQ(s, 1600 + 193);  // 12 x 4095 / 255

  // The fixed pattern: offsets up to the amplitude around a mean near 0,
  // with columns of their own; a window shows the offsets of its place.
  SensorSpec pattern = raw;
  pattern.fixedPattern = 8;
  const SensorModel patterned(pattern);
  const std::vector<uint16_t> offsets = expose(pattern, Whole(kW, kH, 8, 0), 0, grey);
  double sum = 0;
  std::vector<double> columns(kW, 0);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const int o = int(offsets[size_t(y) * kW + x]) - 100;
      ASSERT_EQ(o, patterned.FixedPattern(x, y, 8));
      ASSERT_LE(std::abs(o), 8);
      sum += o;
      columns[x] += o / double(kH);
    }
  EXPECT_LT(std::abs(sum / (kW * kH)), 0.5);
  const double spread = std::sqrt(std::inner_product(columns.begin(), columns.end(), columns.begin(), 0.0) / kW);
  EXPECT_GT(spread, 1.5) << "the columns differ";
  SensorFrame part = Whole(kW, kH, 8, 0);
  part.x = 33;
  part.y = 17;
  part.width = 100;
  part.height = 50;
  const std::vector<uint16_t> windowed = expose(pattern, part, 0, Flat({100, 100, 100}, 100, 50));
  for (uint32_t y = 0; y < 50; ++y)
    for (uint32_t x = 0; x < 100; ++x) ASSERT_EQ(windowed[size_t(y) * 100 + x], offsets[size_t(y + 17) * kW + x + 33]);

  // Hot pixels: inside the frame's margins, apart, full scale; nothing else changes.
  SensorSpec hot = raw;
  hot.hotPixels = 25;
  const SensorModel hotModel(hot);
  const auto places = hotModel.HotPixels(kW, kH);
  ASSERT_EQ(places.size(), 25u);
  std::set<std::pair<uint32_t, uint32_t>> set(places.begin(), places.end());
  for (size_t i = 0; i < places.size(); ++i) {
    const auto [x, y] = places[i];
    EXPECT_TRUE(x >= 4 && y >= 4 && x < kW - 4 && y < kH - 4) << x << ", " << y;
    for (size_t j = 0; j < i; ++j)
      EXPECT_GE(std::max(std::abs(int(x) - int(places[j].first)), std::abs(int(y) - int(places[j].second))), 5);
  }
  EXPECT_EQ(hotModel.HotPixels(kW, kH), places) << "the same places every time";
  const std::vector<uint16_t> withHot = expose(hot, Whole(kW, kH, 8, 0), 0, grey);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) ASSERT_EQ(withHot[size_t(y) * kW + x], set.count({x, y}) ? 255 : 100);

  // Noise: seeded by the frame; read noise alone over black, more with light.
  SensorSpec noisy = raw;
  noisy.noise = 2;
  noisy.dark = 40;
  const std::vector<uint16_t> black = Flat({0, 0, 0}, kW, kH);
  EXPECT_EQ(expose(noisy, Whole(kW, kH, 8, 0), 7, black), expose(noisy, Whole(kW, kH, 8, 0), 7, black));
  EXPECT_NE(expose(noisy, Whole(kW, kH, 8, 0), 7, black), expose(noisy, Whole(kW, kH, 8, 0), 8, black));
  auto sigma = [&](const std::vector<uint16_t>& s) {
    const double mean = std::accumulate(s.begin(), s.end(), 0.0) / s.size();
    double var = 0;
    for (uint16_t v : s) var += (v - mean) * (v - mean);
    return std::sqrt(var / s.size());
  };
  const double read = sigma(expose(noisy, Whole(kW, kH, 8, 0), 7, black));
  EXPECT_NEAR(read, 2.0, 0.2);
  const double lit = sigma(expose(noisy, Whole(kW, kH, 8, 0), 7, Flat({128, 128, 128}, kW, kH)));
  EXPECT_NEAR(lit, std::sqrt(4 + 128.0 * 255 / sensormodel::kFullWellElectrons), 0.25) << "shot noise on top";
}

TEST(SensorReadouts, DecodeTheRegistersAsTheUnitsWriteThem) {
  const usbsim::KorveSensorData& korve = *usbsim::KorveSensorOf("KORVE06");
  const usbsim::FilmReference reference{60000, 100};
  const struct {
    const char* name;
    std::map<uint16_t, uint16_t> regs;
    uint32_t x, y, fullWidth;
    double us, gain[3];
  } cases[] = {
      // Mode 0: 50 lines of 9528 clocks at 48 per us.
      {"mode 0",
       {{0x3040, 0x41}, {0x0344, 232}, {0x0346, 158}, {0x3012, 50}, {0x300C, 9528}},
       0,
       0,
       3264,
       50 * 9528 / 48.0,
       {1, 1, 1}},
      // Mode 2 at the faster clock, a window at (200, 100): four units a pixel.
      {"mode 2",
       {{0x3040, 0x1C7}, {0x0306, 0x28}, {0x0344, 96 + 800}, {0x0346, 54 + 400}, {0x3012, 1000}, {0x300C, 2050}},
       200,
       100,
       800,
       1000 * 2050 / 60.0,
       {1, 1, 1}},
      // Binning in mode 1 doubles the line; the codes of the default gain count as 1.
      {"mode 1 binning",
       {{0x3040, 0x4C3},
        {0x3012, 46},
        {0x300C, 5200},
        {0x3056, 0x1069},
        {0x3058, 0x1078},
        {0x305A, 0x10D2},
        {0x305C, 0x1069}},
       0,
       0,
       1600,
       46 * 10400 / 48.0,
       {1, 1, 1}},
      // The codes of gain 300: each colour three times its own reference.
      {"gain 300",
       {{0x3056, 0x11CE}, {0x3058, 0x11DA}, {0x305A, 0x11FC}},
       0,
       0,
       3264,
       60000,
       {496 / 164.0, 312 / 105.0, 360 / 120.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SensorFrame f = usbsim::DecodeKorveFrame(korve, c.regs, 160, 120, reference);
    EXPECT_EQ(f.x, c.x);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.fullWidth, c.fullWidth);
    EXPECT_DOUBLE_EQ(f.exposureUs, c.us);
    for (unsigned k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(f.gain[k], c.gain[k]) << k;
  }

  // The family-B bridge: the exposure word counts 1/20 us from 5 us, the
  // gain 0.1 dB; the depth follows the samples' size.
  usbsim::SimFamilyBState state;
  state.width = 64;
  state.height = 32;
  state.bytesPerSample = 2;
  const uint32_t ticks = (100000 - 5) * 20;
  state.bridge = {{0xec05, uint16_t(ticks >> 16)}, {0xec06, uint16_t(ticks)}};
  state.bank = {{0x0320, 0x40}, {0x0321, 0x01}, {0x0322, 0x10}, {0x0714, 60}, {0x0715, 0}};
  const SensorFrame f = usbsim::DecodeNoxalFrame(usbsim::kNoxalSensor, state, {100000, 100});
  EXPECT_EQ(f.x, 0x140u);
  EXPECT_EQ(f.y, 0x10u);
  EXPECT_EQ(f.depth, 12u);
  EXPECT_DOUBLE_EQ(f.exposureUs, 100000);
  EXPECT_NEAR(f.gain[1], std::pow(10.0, 0.3), 1e-12);  // 6 dB
}

TEST(SimFamilyB, TheCoolerMovesTheTemperatureTowardItsTarget) {
  port::ManualClock clock{int64_t(1000) * 1000000000};
  port::ScopedClock scoped{clock};
  usbsim::SimFamilyB bridge(usbsim::SimFamilyBConfig{.temperature = 253, .coolingPerSecond = 1.0});
  EXPECT_EQ(bridge.Temperature(), 253);
  ASSERT_TRUE(bridge.OnWrite(0x0b, 0x2600, uint16_t(int16_t(-100))));  // -10 degC
  ASSERT_TRUE(bridge.OnWrite(0x0b, 0xa000, 0x30));
  clock.AdvanceMs(5000);
  EXPECT_EQ(bridge.Temperature(), 203);
  uint16_t read = 0;
  ASSERT_TRUE(bridge.OnRead(0x6000, read));
  EXPECT_EQ(int16_t(read), 203);
  clock.AdvanceMs(60000);
  EXPECT_EQ(bridge.Temperature(), -100) << "held at the target";
  ASSERT_TRUE(bridge.OnWrite(0x0b, 0xf000, 0));
  clock.AdvanceMs(10000);
  EXPECT_EQ(bridge.Temperature(), 0) << "warming back toward its own";
}

}  // namespace
}  // namespace bcam::sensortest
