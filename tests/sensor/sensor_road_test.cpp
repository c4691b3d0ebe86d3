// The library's road over a camera that films its scene through the sensor
// model: a streaming CKORVE06 through the C interface, its frames checked by
// what the user receives. Exposure and gain set by hand scale the signal;
// auto exposure settles on a dark and on a bright scene and stays; a region
// of interest delivers the crop of the scene at its place and software
// binning the binned part; dark-field capture removes the dark offset and
// repairs the hot pixels, fixed-pattern correction removes the pattern.
// References: the scene, the sensor model's raw frames of the camera
// without the effect under test, and the pipeline's references
// (support/scene_checks.h).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models_usb/factory_open.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "support/road_firmware.h"
#include "support/scene_checks.h"

namespace bcam::sensortest {
namespace {

constexpr HRESULT OK = BRISOMATCAM_S_OK;
constexpr uint16_t kKorve06 = 0x6801;
constexpr uint32_t kW = 800, kH = 600;
#if defined(_WIN32)
#define SENSOR_ROAD_PATH L"\\\\?\\usb#vid_0547&pid_6801#1"
#else
#define SENSOR_ROAD_PATH "kj-1-3-7-0547-6801"
#endif

using Rgb3 = std::array<uint16_t, 3>;

// A picture of flat areas (in fractions of the frame; a later one over an
// earlier one) on a background.
class PictureScene : public usbsim::SimScene {
 public:
  struct Area {
    double x0, y0, x1, y1;
    Rgb3 rgb;
  };
  PictureScene(uint8_t pattern, Rgb3 background, std::vector<Area> areas = {})
      : SimScene(pattern, 8), background_(background), areas_(std::move(areas)) {}

  Rgb3 At(uint32_t x, uint32_t y, uint32_t w, uint32_t h) const {
    Rgb3 c = background_;
    for (const Area& a : areas_)
      if (x >= a.x0 * w && x < a.x1 * w && y >= a.y0 * h && y < a.y1 * h) c = a.rgb;
    return c;
  }
  void DrawPicture(uint32_t, uint32_t w, uint32_t h, const usbsim::SceneRect& win, uint16_t* rgb) const override {
    for (uint32_t y = win.y0; y < win.y1; ++y)
      for (uint32_t x = win.x0; x < win.x1; ++x) {
        const Rgb3 c = At(x, y, w, h);
        std::copy(c.begin(), c.end(), rgb + (size_t(y - win.y0) * (win.x1 - win.x0) + (x - win.x0)) * 3);
      }
  }
  void Draw(uint32_t counter, uint32_t w, uint32_t h, uint8_t* out) const override {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) Put(out, size_t(y) * w + x, At(x, y, w, h)[SiteColour(x, y)]);
    DrawCounter(counter, w, h, out);
  }

 private:
  Rgb3 background_;
  std::vector<Area> areas_;
};

// The raw frames the camera's sensor sends without some effects: the
// model of `options` through the registers the sensor holds now.
class ModelledFrames : public usbsim::SimScene {
 public:
  ModelledFrames(const test::RoadFirmware& road, std::shared_ptr<const usbsim::SimScene> scene,
                 const test::FilmOptions& options)
      : SimScene(RowOf(road.model)->bayer, 8),
        road_(road),
        filming_(std::move(scene), road.Spec(options)),
        data_(*usbsim::KorveSensorOf(RowOf(road.model)->model_class)) {}
  void Draw(uint32_t counter, uint32_t w, uint32_t h, uint8_t* out) const override {
    filming_.Draw(counter, usbsim::DecodeKorveFrame(data_, road_.sensor->Registers(), w, h, road_.Reference()), out);
  }

 private:
  const test::RoadFirmware& road_;
  usbsim::SimFilming filming_;
  const usbsim::KorveSensorData& data_;
};

// A CKORVE06 filming its scene, opened through its row's factory, at
// 800 x 600 with auto exposure off at `us` unless asked.
class Filmed {
 public:
  Filmed(const test::FilmOptions& options, std::shared_ptr<const usbsim::SimScene> scene = nullptr)
      : road(kKorve06), installed_(road.firmware) {
    if (scene) road.SetScene(scene);
    road.Film(options);
  }
  ~Filmed() {
    pump.SetQuorum(1);
    if (h != nullptr) Brisomatcam_Close(h);
  }
  // `topDown`: rows top-down, and a region's rows counted from the top.
  void Open(bool raw, std::optional<uint32_t> us, bool topDown = false) {
    h = unittest::OpenByFactory(RowOf(road.model)->factory, road.model, SENSOR_ROAD_PATH);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(Brisomatcam_put_eSize(h, 2), OK);
    ASSERT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, raw ? 1 : 0), 0);
    if (topDown) ASSERT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_UPSIDE_DOWN, 0), 0);
    topDown_ = topDown;
    if (us) {
      ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 0), OK);
      ASSERT_GE(Brisomatcam_put_ExpoTime(h, *us), 0);
    }
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                  h, [](unsigned, void*) {}, nullptr),
              OK);
    // Idle, the test's, the grab and the pipeline thread wait on the clock.
    pump.SetQuorum(3);
  }
  // The next frame: 8-bit raw samples or B,G,R rows (padded).
  std::vector<uint8_t> Next(int bits, uint32_t& w, uint32_t& ht) {
    std::vector<uint8_t> frame(size_t(kW) * kH * 3 + 4 * kH);
    VaskcamFrameInfoV4 info{};
    const HRESULT hr = test::AwaitImage(h, 10000, frame.data(), 0, bits, 0, &info);
    EXPECT_EQ(hr, OK);
    delivered_ = hr == OK;
    w = info.width;
    ht = info.height;
    return frame;
  }
  // The counter a frame shows, if any.
  std::optional<uint32_t> CounterOf(const std::vector<uint8_t>& frame, int bits, uint32_t w, uint32_t ht) const {
    if (bits == 8) return usbsim::ReadSceneCounter(usbsim::SceneView::Raw(frame.data(), w, ht, 1));
    return usbsim::ReadSceneCounter(
        usbsim::SceneView{frame.data(), w, ht, (size_t(w) * 3 + 3) & ~size_t{3}, 3, 1, !topDown_, true});
  }
  // The first frame the sensor drew after a change made before the call
  // (frames drawn before it may still wait in the queue).
  std::vector<uint8_t> Settled(int bits, uint32_t& w, uint32_t& ht) {
    const uint32_t mark = road.firmware->CurrentFrame();
    std::vector<uint8_t> frame;
    for (int i = 0; i < 60; ++i) {
      frame = Next(bits, w, ht);
      const std::optional<uint32_t> counter = CounterOf(frame, bits, w, ht);
      if (counter && *counter > mark) return frame;
    }
    ADD_FAILURE() << "no frame drawn after frame " << mark;
    return frame;
  }
  // The first frame of a covered lens (no light: no counter either). A wait
  // that failed shows no counter but is no frame: lit frames may still be
  // queued behind it.
  void Dark() {
    for (int i = 0; i < 60; ++i) {
      uint32_t w = 0, ht = 0;
      const std::vector<uint8_t> frame = Next(24, w, ht);
      if (delivered_ && !CounterOf(frame, 24, w, ht)) return;
    }
    ADD_FAILURE() << "no dark frame";
  }

  usbsim::ClockPump pump;
  test::RoadFirmware road;
  HVaskcam h = nullptr;

 private:
  usbsim::SimUsbTransport::Installed installed_;
  bool topDown_ = false;
  bool delivered_ = false;  // the last wait delivered a frame
};

// The signal of each colour over the lower half of a raw frame: the raw
// samples through the look's white balance and linear table.
std::array<double, 3> Signal(const test::RoadFirmware& road, const std::vector<uint8_t>& raw) {
  const test::ColourLook look = test::DefaultLook(*RowOf(road.model));
  const uint8_t* linear = CKorveSensor::DefaultLinearTable();
  const usbsim::SimScene mosaic(RowOf(road.model)->bayer, 8);
  std::array<double, 3> sum{}, n{};
  for (uint32_t y = kH / 2; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const unsigned c = mosaic.SiteColour(x, y);
      sum[c] += linear[test::WbScaled(look, int(c), 255, raw[size_t(y) * kW + x])];
      n[c] += 1;
    }
  for (unsigned c = 0; c < 3; ++c) sum[c] /= n[c];
  return sum;
}

TEST(SensorRoad, ExposureAndGainSetByHandScaleTheSignal) {
  Filmed cam({}, std::make_shared<PictureScene>(RowOf(FindModelByPid(kKorve06))->bayer, Rgb3{230, 215, 200}));
  cam.Open(true, 15000);
  uint32_t w = 0, h = 0;
  const std::array<double, 3> base = Signal(cam.road, cam.Settled(8, w, h));
  ASSERT_EQ(w, kW);
  ASSERT_GE(Brisomatcam_put_ExpoTime(cam.h, 30000), 0);
  const std::array<double, 3> doubled = Signal(cam.road, cam.Settled(8, w, h));
  ASSERT_GE(Brisomatcam_put_ExpoTime(cam.h, 15000), 0);
  ASSERT_GE(Brisomatcam_put_ExpoAGain(cam.h, 200), 0);
  const std::array<double, 3> gained = Signal(cam.road, cam.Settled(8, w, h));
  for (unsigned c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_GT(base[c], 20);
    EXPECT_NEAR(doubled[c], 2 * base[c], 0.03 * base[c] + 0.5) << "twice the time, twice the signal";
    EXPECT_NEAR(gained[c], 2 * base[c], 0.04 * base[c] + 0.5) << "twice the gain, twice the signal";
  }
  ASSERT_GE(Brisomatcam_put_ExpoAGain(cam.h, 100), 0);
  ASSERT_GE(Brisomatcam_put_ExpoTime(cam.h, 600000), 0);
  const std::vector<uint8_t> bright = cam.Settled(8, w, h);
  for (size_t i = size_t(kH / 2) * kW; i < size_t(kH) * kW; ++i) ASSERT_EQ(bright[i], 255) << "saturated at " << i;
}

// The mean of one colour of the centre fifth of a B,G,R frame.
double CentreMean(const std::vector<uint8_t>& bgr, uint32_t w, uint32_t h, unsigned sample) {
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t{3};
  double sum = 0;
  size_t n = 0;
  for (uint32_t y = h * 2 / 5; y < h * 3 / 5; ++y)
    for (uint32_t x = w * 2 / 5; x < w * 3 / 5; ++x, ++n) sum += bgr[stride * y + size_t(x) * 3 + sample];
  return sum / double(n);
}

TEST(SensorRoad, AutoExposureSettlesOnADarkAndABrightSceneAndStays) {
  const uint8_t bayer = RowOf(FindModelByPid(kKorve06))->bayer;
  for (const uint16_t grey : {40, 235}) {
    SCOPED_TRACE(grey);
    Filmed cam({}, std::make_shared<PictureScene>(bayer, Rgb3{grey, grey, grey}));
    cam.Open(false, std::nullopt);  // the defaults: auto exposure on, target 120
    int frames = 0, run = 0;
    unsigned time = 0, settledTime = 0;
    unsigned short gain = 0, settledGain = 0;
    for (; frames < 60 && run < 15; ++frames) {
      uint32_t w = 0, h = 0;
      const std::vector<uint8_t> frame = cam.Next(24, w, h);
      int stable = 0;
      ASSERT_EQ(Brisomatcam_get_Option(cam.h, BRISOMATCAM_OPTION_AUTOEXP_STABLE, &stable), OK);
      ASSERT_EQ(Brisomatcam_get_ExpoTime(cam.h, &time), OK);
      ASSERT_EQ(Brisomatcam_get_ExpoAGain(cam.h, &gain), OK);
      if (stable != 1) {
        EXPECT_EQ(run, 0) << "left the stable state after " << frames << " frames";
        run = 0;
        continue;
      }
      if (run++ == 0) {
        settledTime = time;
        settledGain = gain;
      }
      EXPECT_EQ(time, settledTime);
      EXPECT_EQ(gain, settledGain);
      // Grey stays grey whatever the exposure.
      EXPECT_NEAR(CentreMean(frame, w, h, 0), CentreMean(frame, w, h, 1), 4.0);
      EXPECT_NEAR(CentreMean(frame, w, h, 2), CentreMean(frame, w, h, 1), 4.0);
    }
    EXPECT_EQ(run, 15) << "stable within " << frames << " frames";
    // A ratio step (the bright scene), or one to the longest time and one
    // of gain (the dark one), each frame with the old settings skipped.
    EXPECT_LE(frames - run, 12) << "frames to settle";
    // The raw frame the sensor sends at the settled exposure averages the
    // target (within the controller's threshold).
    const sensormodel::SensorModel model(cam.road.Spec({}));
    usbsim::SimFilming filming(cam.road.scene, cam.road.Spec({}));
    const sensormodel::SensorFrame f = usbsim::DecodeKorveFrame(
        *usbsim::KorveSensorOf("KORVE06"), cam.road.sensor->Registers(), kW, kH, cam.road.Reference());
    std::vector<uint8_t> raw(sensormodel::SensorModel::FrameBytes(f));
    filming.Draw(1, f, raw.data());
    double mean = 0;
    for (size_t i = size_t(kH / 2) * kW; i < raw.size(); ++i) mean += raw[i];
    mean /= double(raw.size() - size_t(kH / 2) * kW);
    EXPECT_NEAR(mean, 120, 8) << "time " << settledTime << ", gain " << settledGain;
    if (grey == 40) EXPECT_GT(settledGain, 100) << "the dark scene needs gain beyond the longest time";
  }
}

TEST(SensorRoad, ARegionOfInterestDeliversTheCropOfTheSceneAndBinningItsBinnedPart) {
  constexpr uint32_t kX = 200, kY = 100, kRw = 256, kRh = 128;
  // The raw form: the crop of the scene's samples, its own counter in its corner.
  {
    Filmed cam({.raw = true});
    cam.Open(true, 20000, true);
    ASSERT_GE(Brisomatcam_put_Roi(cam.h, kX, kY, kRw, kRh), 0);
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> frame;
    for (int i = 0; i < 20 && (w != kRw || h != kRh); ++i) frame = cam.Next(8, w, h);
    frame = cam.Next(8, w, h);
    ASSERT_EQ(w, kRw);
    ASSERT_EQ(h, kRh);
    const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(usbsim::SceneView::Raw(frame.data(), w, h, 1));
    ASSERT_TRUE(counter.has_value());
    const std::vector<uint8_t> whole = cam.road.scene->Frame(*counter, kW, kH);
    const usbsim::SceneLayout own = usbsim::SimScene::Layout(kRw, kRh);
    for (uint32_t y = 0; y < kRh; ++y)
      for (uint32_t x = 0; x < kRw; ++x) {
        if (y < own.counterY + 2 * own.block && x < own.counterX + 24 * own.block) continue;
        ASSERT_EQ(frame[size_t(y) * kRw + x], whole[size_t(kY + y) * kW + kX + x]) << x << ", " << y;
      }
  }
  // The modelled form: the crop of the scaled picture in its colours; and
  // binned (2 x 2, averaged) its binned part.
  const uint8_t bayer = RowOf(FindModelByPid(kKorve06))->bayer;
  const auto scene = std::make_shared<PictureScene>(
      bayer, Rgb3{128, 128, 128},
      std::vector<PictureScene::Area>{{0.3, 0.2, 0.45, 0.3, {200, 40, 40}}, {0.45, 0.2, 0.6, 0.3, {40, 40, 200}}});
  Filmed cam({}, scene);
  cam.Open(false, uint32_t(RowOf(cam.road.model)->expo_def), true);
  ASSERT_GE(Brisomatcam_put_Roi(cam.h, kX, kY, kRw, kRh), 0);
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> frame;
  for (int i = 0; i < 20 && (w != kRw || h != kRh); ++i) frame = cam.Next(24, w, h);
  frame = cam.Next(24, w, h);
  ASSERT_EQ(w, kRw);
  const size_t stride = (size_t(kRw) * 3 + 3) & ~size_t{3};
  unsigned checked = 0;
  for (uint32_t y = 8; y < kRh; y += 6)
    for (uint32_t x = 8; x < kRw; x += 6) {
      // Only where the picture is flat around the pixel.
      const Rgb3 want = scene->At(kX + x, kY + y, kW, kH);
      if (scene->At(kX + x - 3, kY + y - 3, kW, kH) != want || scene->At(kX + x + 3, kY + y + 3, kW, kH) != want ||
          y < 24)
        continue;
      const uint8_t* p = frame.data() + stride * y + size_t(x) * 3;
      for (unsigned c = 0; c < 3; ++c) ASSERT_NEAR(p[2 - c], want[c], 8) << x << ", " << y << ", colour " << c;
      ++checked;
    }
  EXPECT_GT(checked, 300u);
}

TEST(SensorRoad, SoftwareBinningDeliversTheBinnedPartOfTheRegion) {
  constexpr uint32_t kX = 200, kY = 100, kRw = 256, kRh = 128;
  const uint8_t bayer = RowOf(FindModelByPid(kKorve06))->bayer;
  const auto scene = std::make_shared<PictureScene>(
      bayer, Rgb3{90, 100, 110}, std::vector<PictureScene::Area>{{0.4, 0.25, 0.5, 0.33, {180, 60, 30}}});
  Filmed cam({.raw = true}, scene);
  cam.Open(true, 20000, true);
  ASSERT_GE(Brisomatcam_put_Roi(cam.h, kX, kY, kRw, kRh), 0);
  ASSERT_GE(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_BINNING, 0x82), 0);
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> frame;
  for (int i = 0; i < 20 && (w != kRw / 2 || h != kRh / 2); ++i) frame = cam.Next(8, w, h);
  frame = cam.Next(8, w, h);
  ASSERT_EQ(w, kRw / 2);
  ASSERT_EQ(h, kRh / 2);
  // A binned site whose 4 x 4 source block lies in one flat area carries
  // that area's sample of the site's colour (the binned frame is a mosaic
  // again).
  const usbsim::SceneLayout own = usbsim::SimScene::Layout(kRw, kRh);
  unsigned checked = 0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t sx = kX + 2 * (x & ~1u), sy = kY + 2 * (y & ~1u);
      if (2 * y < own.counterY + 2 * own.block + 4) continue;
      const Rgb3 want = scene->At(sx, sy, kW, kH);
      if (scene->At(sx + 3, sy + 3, kW, kH) != want || scene->At(sx - 1, sy - 1, kW, kH) != want) continue;
      ASSERT_EQ(frame[size_t(y) * w + x], want[scene->SiteColour(x, y)]) << x << ", " << y;
      ++checked;
    }
  EXPECT_GT(checked, 3000u);
}

// Captures a correction of `option` (dark field: the lens covered) over
// four frames and switches it on.
void Calibrate(Filmed& cam, unsigned option, HRESULT (*once)(HVaskcam)) {
  ASSERT_GE(Brisomatcam_put_Option(cam.h, option, BRISOMATCAM_CORRECTION_FRAMES(4)), 0);
  ASSERT_GE(once(cam.h), 0);
  int state = 0;
  for (int i = 0; i < 40 && (state & BRISOMATCAM_CORRECTION_STATE_MASK) != BRISOMATCAM_CORRECTION_ON; ++i) {
    uint32_t w = 0, h = 0;
    cam.Next(24, w, h);
    ASSERT_EQ(Brisomatcam_get_Option(cam.h, option, &state), OK);
    if ((state & BRISOMATCAM_CORRECTION_STATE_MASK) == BRISOMATCAM_CORRECTION_OFF)
      ASSERT_GE(Brisomatcam_put_Option(cam.h, option, BRISOMATCAM_CORRECTION_ON), 0);
  }
  ASSERT_EQ(state & BRISOMATCAM_CORRECTION_STATE_MASK, BRISOMATCAM_CORRECTION_ON);
}

// Differences of a delivered B,G,R frame from the reference of the camera
// without the effect, over the pixels `skip` leaves: of the frame whose
// counter it shows, or of frame `counter` (a still scene whose counter's
// corner `skip` leaves out).
struct Difference {
  double rms = 0;
  int largest = 0;
  uint32_t counter = 0;
};
template <class Skip>
Difference Compare(const test::RoadScene& road, const std::vector<uint8_t>& frame, Skip skip,
                   std::optional<uint32_t> counter = std::nullopt) {
  const test::DeliveredFrame d{frame.data(), kW, kH, (size_t(kW) * 3 + 3) & ~size_t{3}, BRISOMATCAM_RGB_RGB24};
  Difference out;
  if (!counter) counter = usbsim::ReadSceneCounter(test::ViewOf(road, d));
  EXPECT_TRUE(counter.has_value());
  if (!counter) return out;
  out.counter = *counter;
  const test::Rgb<uint8_t> ref = test::scenecheck::Reference<uint8_t>(road, *counter, kW, kH);
  const usbsim::SceneView view = test::ViewOf(road, d);
  double sum = 0;
  size_t n = 0;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      if (skip(x, y)) continue;
      for (unsigned c = 0; c < 3; ++c) {
        const int e = int(view.Sample(x, y, c)) - int(ref.at(y, x, c));
        sum += double(e) * e;
        out.largest = std::max(out.largest, std::abs(e));
        ++n;
      }
    }
  out.rms = std::sqrt(sum / double(n));
  return out;
}

test::RoadScene ReferenceOf(const Filmed& cam, const test::FilmOptions& without) {
  test::RoadScene road;
  road.scene = std::make_shared<ModelledFrames>(cam.road, cam.road.scene, without);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.look = test::DefaultLook(*RowOf(cam.road.model));
  return road;
}

TEST(SensorRoad, DarkFieldCaptureRemovesTheDarkOffsetAndRepairsTheHotPixels) {
  const test::FilmOptions effects{.dark = 16, .hotPixels = 30};
  // An even picture: a repaired pixel takes its neighbours' value.
  Filmed cam(effects, std::make_shared<PictureScene>(RowOf(FindModelByPid(kKorve06))->bayer, Rgb3{140, 150, 160}));
  // Four fifths of the reference exposure: nothing saturates above the offset.
  cam.Open(false, uint32_t(RowOf(cam.road.model)->expo_def) * 4 / 5);
  const test::RoadScene road = ReferenceOf(cam, {});
  const auto hot = cam.road.filming->Model().HotPixels(kW, kH);
  auto nearHot = [&](uint32_t x, uint32_t y) {
    for (const auto& [hx, hy] : hot)
      if (std::abs(int(hx) - int(x)) <= 3 && std::abs(int(hy) - int(y)) <= 3) return true;
    return false;
  };
  auto atHot = [&](uint32_t x, uint32_t y) { return !nearHot(x, y); };
  uint32_t w = 0, h = 0;
  const Difference before = Compare(road, cam.Settled(24, w, h), [](uint32_t, uint32_t) { return false; });
  EXPECT_GT(before.rms, 5.0) << "the offset shows before the correction";

  cam.road.filming->SetCovered(true);
  cam.Dark();
  Calibrate(cam, BRISOMATCAM_OPTION_DFC, &Brisomatcam_DfcOnce);
  cam.road.filming->SetCovered(false);
  cam.Settled(24, w, h);
  for (int i = 0; i < 3; ++i) {
    const std::vector<uint8_t> frame = cam.Next(24, w, h);
    const Difference away = Compare(road, frame, nearHot);
    EXPECT_EQ(away.largest, 0) << "frame " << away.counter << ": the dark offset is gone exactly";
    const Difference repaired = Compare(road, frame, atHot);
    EXPECT_LE(repaired.largest, 6) << "frame " << repaired.counter << ": no hot pixel left";
  }
}

TEST(SensorRoad, FixedPatternCorrectionRemovesThePattern) {
  const uint8_t bayer = RowOf(FindModelByPid(kKorve06))->bayer;
  Filmed cam({.fixedPattern = 6}, std::make_shared<PictureScene>(bayer, Rgb3{170, 170, 170}));
  cam.Open(false, uint32_t(RowOf(cam.road.model)->expo_def));
  Calibrate(cam, BRISOMATCAM_OPTION_FPNC, &Brisomatcam_FpncOnce);
  ASSERT_GE(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_FPNC, 0), 0);  // off
  // Another picture, with and without the correction, against the camera
  // without the pattern. The counter is part of what the sensor films: the
  // pattern learnt over its changing corner is left out.
  cam.road.SetScene(std::make_shared<PictureScene>(
      bayer, Rgb3{100, 120, 140},
      std::vector<PictureScene::Area>{{0.1, 0.4, 0.5, 0.9, {210, 90, 60}}, {0.5, 0.4, 0.9, 0.9, {60, 180, 90}}}));
  const test::RoadScene road = ReferenceOf(cam, {});
  const usbsim::SceneLayout layout = usbsim::SimScene::Layout(kW, kH);
  auto corner = [&](uint32_t x, uint32_t y) {
    return y < layout.counterY + 2 * layout.block + 2 && x < layout.counterX + 24 * layout.block + 2;
  };
  uint32_t w = 0, h = 0;
  const Difference uncorrected = Compare(road, cam.Settled(24, w, h), corner, 0);
  ASSERT_GE(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_FPNC, BRISOMATCAM_CORRECTION_ON), 0);
  // Frames the pipeline ran before the switch may still wait: the best of
  // the next ones is corrected.
  double corrected = uncorrected.rms;
  for (int i = 0; i < 12; ++i) corrected = std::min(corrected, Compare(road, cam.Next(24, w, h), corner, 0).rms);
  EXPECT_GT(uncorrected.rms, 3.0);
  EXPECT_LT(corrected, uncorrected.rms * 0.4) << "uncorrected " << uncorrected.rms;
}

}  // namespace
}  // namespace bcam::sensortest
