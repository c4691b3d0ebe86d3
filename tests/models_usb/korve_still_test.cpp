// A snap at another resolution while streaming processed frames over the
// simulated firmware and sensor, on a CKORVE06 and on the 12-bit test unit
// (colour and monochrome), in each output form: the still comes at the
// still size and equals what the video road makes of the frame the sensor
// sent at that size (a second pipeline built for it); the video stream goes
// on at its own size afterwards, each frame the pipeline's video output.
// Output forms no pipeline can give a still in are refused by the snap.
#include "models_usb/unit_bench.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <numbers>
#include <thread>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/buffers/frame_header.h"
#include "peers/sim/reference_pipeline.h"
#include "scene/deep_unit.h"
#include "support/scene_checks.h"

namespace bcam::unittest {
namespace {

// The device frame number a raw frame carries in its first four bytes.
uint32_t FrameNumberOf(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The raw frames the pipeline started from, seen by the process callback
// at stage 'F' (stills and video frames apart, in the order they ran).
struct RawFrames {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::vector<uint8_t>> video, stills;
  bool keepVideo = true;  // off: stills only (a pushed stream has no pulls to keep up with)
  static void BRISOMATCAM_CALL OnStage(int stage, int still, unsigned, int w, int h, void* data, unsigned format,
                                       void* ctx) {
    auto* self = static_cast<RawFrames*>(ctx);
    if (stage != 'F' || (!still && !self->keepVideo)) return;
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    (still ? self->stills : self->video).emplace_back(p, p + size_t(w) * h * PixelFormatBytes(uint8_t(format)));
    self->cv.notify_all();
  }
  std::vector<uint8_t> Take(std::deque<std::vector<uint8_t>>& q) {
    std::unique_lock<std::mutex> hold(mutex);
    if (!cv.wait_for(hold, std::chrono::seconds(120), [&] { return !q.empty(); })) return {};
    std::vector<uint8_t> f = std::move(q.front());
    q.pop_front();
    return f;
  }
};

// One pull of a video (or still) frame into `pixels`, polled in real time:
// the pumped clock runs ahead while the pipeline works (slowly under the
// sanitizers), so a wait on the clock could end before the frame.
HRESULT PullPolled(HVaskcam h, std::vector<uint8_t>& pixels, bool still, int bits, int rowPitch,
                   VaskcamFrameInfoV4* info) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    const HRESULT hr = Brisomatcam_PullImageV4(h, pixels.data(), still ? 1 : 0, bits, rowPitch, info);
    if (hr != BRISOMATCAM_E_PENDING || std::chrono::steady_clock::now() > end) return hr;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The units a still is snapped on.
enum class SnapUnit { Korve06, Colour12, Mono12 };

struct SnapCase {
  SnapUnit unit;
  unsigned rgb;  // OPTION_RGB
  friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << int(c.unit) << "/" << c.rgb; }
};

std::string SnapCaseName(const ::testing::TestParamInfo<SnapCase>& info) {
  static const char* const kUnits[] = {"Korve06", "Colour12", "Mono12"};
  static const char* const kForms[] = {"Rgb24", "Rgb48", "Rgb32", "Gray8", "Gray16", "Rgb64"};
  return std::string(kUnits[int(info.param.unit)]) + kForms[info.param.rgb];
}

// A snap at the unit's still resolution while streaming by pull at its
// video resolution in output form `rgb`.
class StillSnap : public ::testing::TestWithParam<SnapCase> {
 protected:
  void SetUp() override {
    const SnapCase& c = GetParam();
    if (c.unit == SnapUnit::Korve06) {
      korve = std::make_unique<UnitSim>();
      ASSERT_NE(h = korve->Open(), nullptr);
      layer = &korve->Layer();
      video = 2;  // 800 x 600
      still = 1;  // 1600 x 1200
    } else {
      deep = std::make_unique<scenetest::DeepUnit>(c.unit == SnapUnit::Mono12);
      ASSERT_NE(h = deep->Open(), nullptr);
      layer = deep->Object().Layer();
      video = 1;  // 320 x 240
      still = 0;  // 640 x 480
    }
    ASSERT_EQ(Brisomatcam_put_eSize(h, video), BRISOMATCAM_S_OK);
    const VaskcamModelV2* m = layer->model;
    vw = m->res[video].width, vh = m->res[video].height;
    sw = m->res[still].width, sh = m->res[still].height;
    const HRESULT hr = Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RGB, int(c.rgb));
    ASSERT_TRUE(hr == BRISOMATCAM_S_OK || hr == BRISOMATCAM_S_FALSE) << hr;
    bits = int(OutputFormatBits(c.rgb));
  }
  void TearDown() override {
    if (korve) korve->Close();
    if (deep) deep->Close();
  }
  HRESULT StartNotified() {
    return Brisomatcam_StartPullModeWithCallback(
        h,
        [](unsigned code, void* ctx) {
          if (code == 5) static_cast<std::atomic<int>*>(ctx)->fetch_add(1);
        },
        &stills);
  }

  RawFrames raw;  // outlives the camera, whose pipeline thread fills it
  std::atomic<int> stills{0};
  std::unique_ptr<UnitSim> korve;
  std::unique_ptr<scenetest::DeepUnit> deep;
  HVaskcam h = nullptr;
  PlBase* layer = nullptr;
  unsigned video = 0, still = 0;
  uint32_t vw = 0, vh = 0, sw = 0, sh = 0;
  int bits = 24;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(1600) * 1200 * 4);  // the largest still
};

TEST_P(StillSnap, StillIsTheVideoRoadsOutputAtTheStillSizeAndTheStreamGoesOn) {
  ASSERT_EQ(Brisomatcam_put_Process(h, &RawFrames::OnStage, &raw), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  // Built after the start, which builds the pipeline for the output form.
  sim::ReferencePipeline videoRef(*layer), stillRef(*layer, sw, sh);
  ASSERT_TRUE(videoRef.Ready());
  // One video frame pulled and compared (the pipeline waits for free
  // records, so the test pulls while it waits for the still).
  int videoFrames = 0;
  auto pullVideo = [&] {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(PullPolled(h, pixels, false, bits, -1, &info), BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, vw);
    ASSERT_EQ(info.height, vh);
    EXPECT_EQ(info.flag & FRAME_FLAG_STILL, 0u);
    const std::vector<uint8_t> f = raw.Take(raw.video);
    ASSERT_EQ(f.size(), size_t(vw) * vh * PixelFormatBytes(layer->pixelFormat));
    const std::vector<uint8_t> want = sim::TightRows(videoRef.Video(f, vw, vh).data(), vw, vh, uint32_t(bits));
    EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin())) << "video frame " << videoFrames;
    ++videoFrames;
  };
  for (int i = 0; i < 2; ++i) pullVideo();

  ASSERT_EQ(Brisomatcam_Snap(h, still), BRISOMATCAM_S_OK);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (stills.load() < 1 && std::chrono::steady_clock::now() < end && !HasFatalFailure()) pullVideo();
  ASSERT_EQ(stills.load(), 1);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(PullPolled(h, pixels, true, bits, -1, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, sw);
  EXPECT_EQ(info.height, sh);
  EXPECT_NE(info.flag & FRAME_FLAG_STILL, 0u);
  const std::vector<uint8_t> f = raw.Take(raw.stills);
  ASSERT_EQ(f.size(), size_t(sw) * sh * PixelFormatBytes(layer->pixelFormat));
  // The sensor sent a frame of the still size: its stamp checks out.
  if (korve) EXPECT_EQ(f, usbsim::SimExpectedFrame(FrameNumberOf(f.data()), sw * sh, korve->Dev().BlockSize()));
  const std::vector<uint8_t> want = sim::TightRows(stillRef.Video(f, sw, sh, 1).data(), sw, sh, uint32_t(bits));
  EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin()));

  // The stream goes on at its own size, each frame the pipeline's own.
  for (int i = 0; i < 4; ++i) pullVideo();
  EXPECT_EQ(layer->resolutionIndex, video);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

INSTANTIATE_TEST_SUITE_P(OutputForms, StillSnap,
                         ::testing::Values(SnapCase{SnapUnit::Korve06, BRISOMATCAM_RGB_RGB24},
                                           SnapCase{SnapUnit::Korve06, BRISOMATCAM_RGB_RGB32},
                                           SnapCase{SnapUnit::Colour12, BRISOMATCAM_RGB_RGB32},
                                           SnapCase{SnapUnit::Colour12, BRISOMATCAM_RGB_RGB64},
                                           SnapCase{SnapUnit::Mono12, BRISOMATCAM_RGB_GRAY8},
                                           SnapCase{SnapUnit::Mono12, BRISOMATCAM_RGB_GRAY16}),
                         SnapCaseName);

class KorveSnap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim.Open(), nullptr);
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);  // video at 800 x 600
  }
  HRESULT StartNotified() {
    return Brisomatcam_StartPullModeWithCallback(
        sim.h,
        [](unsigned code, void* ctx) {
          if (code == 5) static_cast<std::atomic<int>*>(ctx)->fetch_add(1);
        },
        &stills);
  }
  HRESULT Pull(bool still, int bits, int rowPitch, VaskcamFrameInfoV4* info) {
    return PullPolled(sim.h, pixels, still, bits, rowPitch, info);
  }
  // Pulls video frames (each handed to `seen`) until `n` stills came: the
  // pipeline waits for free records, so a test pulls while it waits.
  void PullVideoUntilStills(int n, const std::function<void()>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (stills.load() < n && std::chrono::steady_clock::now() < end && !HasFatalFailure()) seen();
    ASSERT_EQ(stills.load(), n);
  }
  RawFrames raw;  // outlives the camera, whose pipeline thread fills it
  std::atomic<int> stills{0};
  UnitSim sim;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(3264) * 2448 * 3);
};

// Pushed with the buffers of the application's supplier, an output and a
// second output: the 8-bit pipeline has no 16-bit samples for the second
// one, so the still comes into the output in the output form (rgb32), as
// the video frames do, and equals the video road's output at its size.
TEST_F(KorveSnap, SuppliedBuffersTakeTheStillInTheOutputForm) {
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RGB, BRISOMATCAM_RGB_RGB32), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Process(sim.h, &RawFrames::OnStage, &raw), BRISOMATCAM_S_OK);
  raw.keepVideo = false;
  struct Supplied {
    std::vector<uint8_t> out = std::vector<uint8_t>(size_t(1600) * 1200 * 4);
    std::vector<uint8_t> second = std::vector<uint8_t>(size_t(1600) * 1200 * 6);
    std::mutex mutex;
    std::vector<uint8_t> still;
    BrisomatcamBitmapInfoHeader bmi{};
  } s;
  auto supplier = [](void** out, void** rawCopy, void** second, void* ctx) {
    auto* self = static_cast<Supplied*>(ctx);
    *out = self->out.data();
    *rawCopy = nullptr;
    *second = self->second.data();
  };
  auto push = [](const void* data, const BrisomatcamBitmapInfoHeader* bmi, int snap, void*, void*,
                 const VaskcamFrameHeader*, const uint32_t*, void* ctx) {
    auto* self = static_cast<Supplied*>(ctx);
    if (!snap || data == nullptr || bmi == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->bmi = *bmi;
    self->still.assign(p, p + bmi->biSizeImage);
  };
  ASSERT_EQ(sim.parts.object->start(nullptr, nullptr, nullptr, nullptr, push, supplier, &s, nullptr, nullptr, nullptr,
                                    nullptr, 0),
            BRISOMATCAM_S_OK);
  sim::ReferencePipeline ref(sim.Layer(), 1600, 1200);
  ASSERT_EQ(Brisomatcam_Snap(sim.h, 1), BRISOMATCAM_S_OK);
  const std::vector<uint8_t> f = raw.Take(raw.stills);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  auto got = [&] {
    std::lock_guard<std::mutex> hold(s.mutex);
    return !s.still.empty();
  };
  while (!got() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
  ASSERT_EQ(f.size(), size_t(1600) * 1200);
  EXPECT_EQ(s.bmi.biBitCount, 32);
  EXPECT_EQ(s.bmi.biWidth, 1600);
  EXPECT_EQ(s.bmi.biHeight, 1200);
  std::vector<uint8_t> want = ref.Video(f, 1600, 1200, 1);
  want.resize(size_t(1600) * 1200 * 4);
  EXPECT_TRUE(s.still == want);
}

// A still that never comes (the sensor stops sending frames once the still
// mode is programmed): a flush ends its re-reads without losing the
// request, which is served once frames flow again; a stop ends them too.
TEST_F(KorveSnap, FlushAndStopEndTheReReadsOfAStillThatDoesNotCome) {
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Pull(false, 24, 0, &info), BRISOMATCAM_S_OK);
  auto stillModeWrites = [&] {
    size_t n = 0;
    for (const usbsim::SimSensorWrite& w : sim.sensor->Writes()) n += w.reg == 0x034C && w.value == 1600;
    return n;
  };
  // Waits (real time, bounded), pulling the video frames that come, so the
  // pipeline never waits for a free record.
  auto await = [&](const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info);
      std::this_thread::yield();
    }
    return true;
  };
  sim.fw->SetTriggerMode(true);  // no frame without a trigger from now on
  ASSERT_EQ(Brisomatcam_Snap(sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_TRUE(await([&] { return stillModeWrites() == 1; }));
  EXPECT_GE(Brisomatcam_Flush(sim.h), 0);  // returns: the re-reads ended
  // The request is taken up again after the flush.
  ASSERT_TRUE(await([&] { return stillModeWrites() == 2; }));
  EXPECT_EQ(stills.load(), 0);
  sim.fw->SetTriggerMode(false);
  PullVideoUntilStills(1, [&] { Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info); });
  ASSERT_EQ(Pull(true, 24, 0, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 1600u);

  sim.fw->SetTriggerMode(true);
  ASSERT_EQ(Brisomatcam_Snap(sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_TRUE(await([&] { return stillModeWrites() == 3; }));
  EXPECT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);  // returns: the re-reads ended
  EXPECT_EQ(stills.load(), 1);
}

TEST_F(KorveSnap, RawSnapAtAnotherResolutionIsTheSensorsFrame) {
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  VaskcamFrameInfoV4 info{};
  ASSERT_EQ(Pull(false, 24, 0, &info), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_SnapR(sim.h, 1, 1), BRISOMATCAM_S_OK);
  PullVideoUntilStills(1, [&] { Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info); });
  ASSERT_EQ(Pull(true, 8, 0, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 1600u);
  EXPECT_EQ(info.height, 1200u);
  const std::vector<uint8_t> want =
      usbsim::SimExpectedFrame(FrameNumberOf(pixels.data()), 1600 * 1200, sim.Dev().BlockSize());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin()));
  ASSERT_EQ(Pull(false, 24, 0, &info), BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 800u);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

// ---- Vignetting on a still ----

// Every site of the camera's mosaic at one grey level, every frame alike.
class GreyScene : public usbsim::SimScene {
 public:
  GreyScene(uint8_t pattern, uint32_t level) : SimScene(pattern, 8), level_(level) {}
  void Draw(uint32_t, uint32_t width, uint32_t height, uint8_t* out) const override {
    std::fill_n(out, size_t(width) * height, uint8_t(level_));
  }

 private:
  uint32_t level_;
};

// The vignetting correction written from its rules on an image laid out
// bottom-up (memory row r is image row height - 1 - r), as the pipeline's
// work image is: each pixel's gain by its distance from the centre in
// memory rows, the luma scaled, 8-bit results truncated.
void VignetReference(test::Rgb<uint8_t>& img, double amount, double mid) {
  const uint32_t w = img.width, h = img.height;
  const uint32_t radius = uint32_t(std::sqrt(w * 0.5 * w * 0.5 + h * 0.5 * h * 0.5) + 0.5);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const double dr = double(int64_t(h / 2) - int64_t(h - 1 - y)), dc = double(int64_t(w / 2) - int64_t(x));
      const uint32_t d = std::min(uint32_t(std::sqrt(dr * dr + dc * dc)), radius);
      const double a = std::max(d - radius * mid, 0.0) / radius * amount;
      const double e = 1 / std::pow(std::cos(a), 4);
      const double r = img.at(y, x, 0), g = img.at(y, x, 1), b = img.at(y, x, 2);
      const double out[3] = {
          (0.29901792 * e + 0.70096) * r + (0.58697404 * e - 0.58701) * g + (0.11399476 * e - 0.11395) * b +
              18.6304 * e - 18.634,
          (0.29901792 * e - 0.299) * r + (0.58697404 * e + 0.41304) * g + (0.11399476 * e - 0.11403) * b + 18.6304 * e -
              18.639,
          (0.29901792 * e - 0.29895) * r + (0.58697404 * e - 0.58701) * g + (0.11399476 * e + 0.88595) * b +
              18.6304 * e - 18.635,
      };
      for (unsigned c = 0; c < 3; ++c) img.at(y, x, c) = uint8_t(out[c] > 255 ? 255 : out[c] > 0 ? out[c] : 0);
    }
}

// A still at another size than the video is corrected over its whole area,
// about its own centre: it equals the camera's road of the grey frame the
// sensor sent at the still size with the correction in place of the colour
// matrix and curve (both off), within one level of rounding. After it the
// device, which crops in hardware, has the video frame size again.
TEST_F(KorveSnap, VignettingCorrectsTheWholeStillAboutItsOwnCentre) {
  sim.sensor->SetScene(std::make_shared<GreyScene>(RowOf(sim.Model())->bayer, 120));
  const HVaskcam h = sim.h;
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_CURVE, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_COLORMATRIX, 0), BRISOMATCAM_S_OK);
  ASSERT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_DEMOSAIC, 0), 0);
  ASSERT_EQ(Brisomatcam_put_VignetAmountInt(h, 60), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_VignetMidPointInt(h, 40), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_VignetEnable(h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartNotified(), BRISOMATCAM_S_OK);
  ASSERT_EQ(sim.Dev().FrameWidth(), 0u);
  ASSERT_EQ(Brisomatcam_Snap(h, 1), BRISOMATCAM_S_OK);
  VaskcamFrameInfoV4 info{};
  PullVideoUntilStills(1, [&] { Pull(false, 24, 0, &info); });
  ASSERT_EQ(Pull(true, 24, 0, &info), BRISOMATCAM_S_OK);
  ASSERT_EQ(info.width, 1600u);
  ASSERT_EQ(info.height, 1200u);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  // The unit crops in hardware: the still's end gave it the video size back.
  ASSERT_NE(sim.Dev().modelFlags & MODEL_FLAG_ROI_HARDWARE, 0u);
  EXPECT_EQ(sim.Dev().FrameWidth(), 800u);
  EXPECT_EQ(sim.Dev().FrameHeight(), 600u);

  const ModelRow& row = *RowOf(sim.Model());
  test::ColourLook look = test::DefaultLook(row);
  look.matrix = false;
  look.logCurve = false;
  const uint32_t w = info.width, hgt = info.height;
  std::vector<uint8_t> plane = GreyScene(row.bayer, 120).Frame(0, w, hgt);
  test::ApplyRawWb(look, row.bayer, 255, w, hgt, plane);
  plane = test::Looked(std::move(plane), CKORVE06::DefaultLinearTable());
  test::Rgb<uint8_t> want = test::ReferenceBilinear(plane, w, hgt, row.bayer, 8);
  VignetReference(want, 60 * (std::numbers::pi / 180 * 0.6), 40 * 0.0025);
  const std::vector<uint8_t> out = test::OutputImage<uint8_t>(want, test::OutputLayout{}, 0, 0, 0);
  size_t off = 0;
  int worst = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const int d = std::abs(int(pixels[i]) - int(out[i]));
    worst = std::max(worst, d);
    off += d > 1;
  }
  EXPECT_EQ(off, 0u) << "worst " << worst;
  // The corners are raised alike, the centre is not.
  const size_t stride = test::PaddedRowBytes(w, 3, 1);
  EXPECT_GT(pixels[1], pixels[stride * (hgt / 2) + size_t(w / 2) * 3 + 1] + 20);
  EXPECT_EQ(pixels[1], pixels[stride * (hgt - 1) + size_t(w - 1) * 3 + 1]);
}

}  // namespace
}  // namespace bcam::unittest
