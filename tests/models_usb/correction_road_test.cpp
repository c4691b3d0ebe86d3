// The calibrations and correction files of a streaming camera through the C
// interface: a dark-field capture on the simulated sensor, its table
// exported, the corrected frames against that table, the import checks of a
// changed resolution and the table dropped by a new region; a flat-field
// capture of a vignetted scene making it flat, its file giving a fresh camera
// the same frames, and a dark-field capture removing a fixed offset pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "brisomatcam.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_scene.h"
#include "pipeline/corrections/corrections.h"
#include "support/library_copy.h"
#include "support/scene_checks.h"

namespace bcam::unittest {
namespace {

// The raw frame before the corrections ('F') and after them ('B'), paired.
struct Stages {
  std::mutex mutex;
  std::vector<uint8_t> before;
  std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> pairs;
  static void BRISOMATCAM_CALL Callback(int stage, int, unsigned, int w, int h, void* data, unsigned, void* ctx) {
    auto* self = static_cast<Stages*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    if (stage == 'F') self->before.assign(p, p + size_t(w) * size_t(h));
    if (stage == 'B' && !self->before.empty())
      self->pairs.emplace_back(self->before, std::vector<uint8_t>(p, p + size_t(w) * size_t(h)));
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex);
    return pairs.size();
  }
};

// Pulls frames of a real-time stream into `pixels` (bounded) until `done`.
template <class Done>
bool PullFramesUntil(HVaskcam h, std::vector<uint8_t>& pixels, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  VaskcamFrameInfoV4 info{};
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    Brisomatcam_PullImageV4(h, pixels.data(), 0, 24, 0, &info);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

class CorrectionRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim.Open(), nullptr);
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);  // 800 x 600
  }
  HRESULT Start() {
    const HRESULT hr = Brisomatcam_put_RealTime(sim.h, 1);
    if (hr < 0) return hr;
    return Brisomatcam_StartPullModeWithCallback(
        sim.h, [](unsigned, void*) {}, nullptr);
  }
  template <class Done>
  bool PullUntil(Done done) {
    return PullFramesUntil(sim.h, pixels, done);
  }
  uint32_t DfcWord() { return PL_CorrectionStatusWord(*sim.Layer().pipeline8, PlKind::Dfc); }

  UnitSim sim;
  test::TempDir dir;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(3264 * 2448 * 3);
};

TEST_F(CorrectionRoad, DarkFieldCaptureExportImportAndRegion) {
  for (auto once : {&Brisomatcam_FfcOnce, &Brisomatcam_DfcOnce, &Brisomatcam_FpncOnce})
    EXPECT_EQ(once(sim.h), BRISOMATCAM_E_UNEXPECTED);  // not running
  Stages stages;
  ASSERT_EQ(Brisomatcam_put_Process(sim.h, &Stages::Callback, &stages), BRISOMATCAM_S_OK);
  ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
  ASSERT_NE(sim.Layer().pipeline8, nullptr);
  // Without the defect switch the hot pixels of the dark frame stay as they are.
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_DEFECT_PIXEL, 0), BRISOMATCAM_S_OK);
  const std::filesystem::path file = dir.path() / "dark.dfc";
  EXPECT_EQ(Brisomatcam_DfcExport(sim.h, file.c_str()), BRISOMATCAM_E_UNEXPECTED);  // no table yet

  ASSERT_EQ(sim.Layer().SetDfcStatus(int32_t(0xFF000002)), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_DfcOnce(sim.h), BRISOMATCAM_S_OK);
  ASSERT_TRUE(PullUntil([&] { return DfcWord() == 2; }));
  int32_t w = 0, h = 0;
  sim.Layer().GetCorrectionSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  ASSERT_EQ(Brisomatcam_DfcExport(sim.h, file.c_str()), BRISOMATCAM_S_OK);
  const std::string bytes = test::ReadFile(file);
  ASSERT_EQ(bytes.size(), 25u + 800 * 600);

  // Switched on: every corrected frame is its raw frame less the table.
  ASSERT_EQ(sim.Layer().SetDfcStatus(1), BRISOMATCAM_S_OK);
  const size_t seen = stages.Count();
  ASSERT_TRUE(PullUntil([&] { return stages.Count() >= seen + 3; }));
  {
    std::lock_guard<std::mutex> hold(stages.mutex);
    const auto& [raw, corrected] = stages.pairs.back();
    ASSERT_EQ(raw.size(), 800u * 600);
    std::vector<uint8_t> want(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      const uint8_t dark = uint8_t(bytes[25 + i]);
      want[i] = raw[i] > dark ? uint8_t(raw[i] - dark) : 0;
    }
    EXPECT_EQ(corrected, want);
  }

  // The same file at the same size replaces the ready table (1); after a
  // resolution change it is refused.
  EXPECT_EQ(Brisomatcam_DfcImport(sim.h, file.c_str()), BRISOMATCAM_S_FALSE);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_DfcImport(sim.h, file.c_str()), BRISOMATCAM_E_INVALIDARG);
  // A new region drops a ready table.
  ASSERT_EQ(Brisomatcam_DfcOnce(sim.h), BRISOMATCAM_S_OK);
  ASSERT_TRUE(PullUntil([&] { return (DfcWord() & 0xFF) == 2; }));
  ASSERT_EQ(Brisomatcam_put_Roi(sim.h, 0, 0, 320, 240), BRISOMATCAM_S_OK);
  ASSERT_NE(sim.Layer().pipeline8, nullptr);
  EXPECT_EQ(DfcWord() & 0xFF, 0u);
  Brisomatcam_Stop(sim.h);
}

// ---- Corrections of a known scene ----

constexpr uint32_t kW = 800, kH = 600;  // resolution 2
constexpr uint32_t kBelowCounter = 40;  // the frame counter lies in the rows above

// Every site its colour's level (none: a covered sensor), darkened towards
// the corners by up to `vignette`, plus, with `pattern`, a fixed offset per
// site with brighter columns; the frame counter over the upper left corner
// unless `counter` is off (then every frame is the same). `mosaic`: the
// pattern code of the colour sites.
class LitScene : public usbsim::SimScene {
 public:
  LitScene(const uint32_t* levels, double vignette, bool pattern, bool counter = true, uint8_t mosaic = 0)
      : SimScene(mosaic, 8), vignette_(vignette), pattern_(pattern), counter_(counter) {
    if (levels != nullptr) std::copy(levels, levels + 3, levels_);
  }
  static uint32_t Offset(uint32_t x, uint32_t y) { return ((x * 7 + y * 13) ^ (x >> 3)) % 16 + (x % 9 == 0 ? 8 : 0); }
  uint32_t Level(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const {
    const double dx = (x - width / 2.0) / (width / 2.0), dy = (y - height / 2.0) / (height / 2.0);
    const double falloff = 1.0 - vignette_ * (dx * dx + dy * dy) / 2.0;
    return uint32_t(std::lround(levels_[SiteColour(x, y)] * falloff));
  }
  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        Put(out, size_t(y) * width + x, Level(x, y, width, height) + (pattern_ ? Offset(x, y) : 0));
    if (counter_) DrawCounter(counter, width, height, out);
  }

 private:
  uint32_t levels_[3] = {};
  double vignette_;
  bool pattern_;
  bool counter_;
};

// A camera over the scene, streaming with the process callback's stages.
struct SceneCamera {
  explicit SceneCamera(std::shared_ptr<const usbsim::SimScene> scene) : sim(kUnitModels[0], Config(std::move(scene))) {}
  static usbsim::SimSensorConfig Config(std::shared_ptr<const usbsim::SimScene> scene) {
    usbsim::SimSensorConfig c;
    c.scene = std::move(scene);
    return c;
  }
  HRESULT Start() {
    if (sim.Open() == nullptr) return BRISOMATCAM_E_FAIL;
    HRESULT hr = Brisomatcam_put_AutoExpoEnable(sim.h, 0);
    if (hr >= 0) hr = Brisomatcam_put_eSize(sim.h, 2);
    if (hr >= 0) hr = Brisomatcam_put_Process(sim.h, &Stages::Callback, &stages);
    if (hr >= 0) hr = Brisomatcam_put_RealTime(sim.h, 1);
    if (hr >= 0)
      hr = Brisomatcam_StartPullModeWithCallback(
          sim.h, [](unsigned, void*) {}, nullptr);
    return hr;
  }
  template <class Done>
  bool PullUntil(Done done) {
    return PullFramesUntil(sim.h, pixels, done);
  }
  // The next delivered frame in `pixels` (24 bits, rows padded).
  bool PullFrame(VaskcamFrameInfoV4& info) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
      if (Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info) == BRISOMATCAM_S_OK) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // The state of a correction option (BRISOMATCAM_CORRECTION_*), -1 on failure.
  int32_t State(unsigned option) {
    int32_t v = 0;
    return Brisomatcam_get_Option(sim.h, option, &v) == BRISOMATCAM_S_OK ? v & BRISOMATCAM_CORRECTION_STATE_MASK : -1;
  }
  // A pair of frames taken after the call, before and after the corrections.
  bool NextPair(std::vector<uint8_t>& before, std::vector<uint8_t>& after) {
    const size_t seen = stages.Count();
    if (!PullUntil([&] { return stages.Count() >= seen + 2; })) return false;
    std::lock_guard<std::mutex> hold(stages.mutex);
    before = stages.pairs.back().first;
    after = stages.pairs.back().second;
    return before.size() == size_t(kW) * kH && after.size() == before.size();
  }

  Stages stages;
  UnitSim sim;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(3264 * 2448 * 3);
};

// The largest departure of a site from its colour's mean, in parts of that
// mean, below the frame counter.
double Unevenness(const usbsim::SimScene& scene, const std::vector<uint8_t>& f) {
  double sum[3] = {}, count[3] = {};
  for (uint32_t y = kBelowCounter; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      sum[scene.SiteColour(x, y)] += f[size_t(y) * kW + x];
      count[scene.SiteColour(x, y)] += 1;
    }
  double worst = 0;
  for (uint32_t y = kBelowCounter; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const unsigned c = scene.SiteColour(x, y);
      const double mean = sum[c] / count[c];
      worst = std::max(worst, std::fabs(f[size_t(y) * kW + x] - mean) / mean);
    }
  return worst;
}

std::vector<uint8_t> BelowCounter(const std::vector<uint8_t>& f) {
  return std::vector<uint8_t>(f.begin() + std::ptrdiff_t(kBelowCounter * kW), f.end());
}

TEST(SceneCorrectionRoad, FlatFieldMakesAVignettedSceneFlatAndItsFileGivesAFreshCameraTheSameFrames) {
  const uint32_t levels[3] = {230, 240, 220};
  const auto scene = std::make_shared<LitScene>(levels, 0.35, false);
  test::TempDir dir;
  const std::filesystem::path file = dir.path() / "flat.ffc";
  std::vector<uint8_t> before, flat;
  {
    SceneCamera cam(scene);
    ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
    const HVaskcam h = cam.sim.h;
    EXPECT_EQ(cam.State(BRISOMATCAM_OPTION_FFC), BRISOMATCAM_CORRECTION_NONE);
    EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_ON), BRISOMATCAM_E_UNEXPECTED);
    ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_FRAMES(2)), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_FfcOnce(h), BRISOMATCAM_S_OK);
    ASSERT_TRUE(cam.PullUntil([&] { return cam.State(BRISOMATCAM_OPTION_FFC) == BRISOMATCAM_CORRECTION_OFF; }));
    ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_ON), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.State(BRISOMATCAM_OPTION_FFC), BRISOMATCAM_CORRECTION_ON);
    ASSERT_TRUE(cam.NextPair(before, flat));
    EXPECT_GT(Unevenness(*scene, before), 0.2) << "the scene is vignetted as sent";
    EXPECT_LE(Unevenness(*scene, flat), 0.01);
    ASSERT_EQ(Brisomatcam_FfcExport(h, file.c_str()), BRISOMATCAM_S_OK);

    // Off keeps the table, -1 drops it (then there is nothing to drop).
    EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_NONE), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.State(BRISOMATCAM_OPTION_FFC), BRISOMATCAM_CORRECTION_OFF);
    EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_DROP), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam.State(BRISOMATCAM_OPTION_FFC), BRISOMATCAM_CORRECTION_NONE);
    EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_DROP), BRISOMATCAM_S_FALSE);
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  }
  SceneCamera fresh(scene);
  ASSERT_EQ(fresh.Start(), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_FfcImport(fresh.sim.h, file.c_str()), BRISOMATCAM_S_OK);
  EXPECT_EQ(fresh.State(BRISOMATCAM_OPTION_FFC), BRISOMATCAM_CORRECTION_OFF);
  ASSERT_EQ(Brisomatcam_put_Option(fresh.sim.h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_ON), BRISOMATCAM_S_OK);
  std::vector<uint8_t> before2, flat2;
  ASSERT_TRUE(fresh.NextPair(before2, flat2));
  EXPECT_EQ(BelowCounter(flat2), BelowCounter(flat));
  ASSERT_EQ(Brisomatcam_Stop(fresh.sim.h), BRISOMATCAM_S_OK);
}

TEST(SceneCorrectionRoad, DarkFieldRemovesAFixedOffsetPattern) {
  const uint32_t levels[3] = {120, 140, 100};
  const auto dark = std::make_shared<LitScene>(nullptr, 0, true);
  const auto lit = std::make_shared<LitScene>(levels, 0, true);
  SceneCamera cam(dark);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  const HVaskcam h = cam.sim.h;
  // Without the defect switch the dark frame's bright pixels are not repaired.
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_DEFECT_PIXEL, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_DFC, BRISOMATCAM_CORRECTION_FRAMES(2)), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_DfcOnce(h), BRISOMATCAM_S_OK);
  ASSERT_TRUE(cam.PullUntil([&] { return cam.State(BRISOMATCAM_OPTION_DFC) == BRISOMATCAM_CORRECTION_OFF; }));
  cam.sim.sensor->SetScene(lit);
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_DFC, BRISOMATCAM_CORRECTION_ON), BRISOMATCAM_S_OK);
  // The first frames after the switch may still show the covered sensor.
  const std::vector<uint8_t> sentLit = BelowCounter(lit->Frame(0, kW, kH));
  std::vector<uint8_t> before, after;
  ASSERT_TRUE(cam.PullUntil([&] { return cam.NextPair(before, after) && BelowCounter(before) == sentLit; }));
  std::vector<uint8_t> want(size_t(kW) * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) want[size_t(y) * kW + x] = uint8_t(lit->Level(x, y, kW, kH));
  EXPECT_EQ(BelowCounter(after), BelowCounter(want));
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// ---- Corrections with another frame size or another correction ----

// The colour sites of the camera's mosaic (the model's pattern code).
const uint8_t kKorvePattern = RowOf(FindModelByPid(0x6801))->bayer;

// A scene whose frames are the given frame, whatever their counter.
class FixedScene : public usbsim::SimScene {
 public:
  FixedScene(uint8_t mosaic, std::vector<uint8_t> frame) : SimScene(mosaic, 8), frame_(std::move(frame)) {}
  void Draw(uint32_t, uint32_t width, uint32_t height, uint8_t* out) const override {
    std::copy_n(frame_.begin(), std::min(frame_.size(), size_t(width) * height), out);
  }

 private:
  std::vector<uint8_t> frame_;
};

// Another scene's frames binned by 2 in the mosaic's own colours, averaging:
// output site (2R + pr, 2C + pc) is the truncated mean of the source sites
// (4R + pr + 2i, 4C + pc + 2j), i and j 0 or 1.
class AveragedBy2 : public usbsim::SimScene {
 public:
  explicit AveragedBy2(std::shared_ptr<const usbsim::SimScene> base)
      : SimScene(base->Pattern(), 8), base_(std::move(base)) {}
  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override {
    const uint32_t fw = width * 2;
    const std::vector<uint8_t> full = base_->Frame(counter, fw, height * 2);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t sy = y / 2 * 4 + (y & 1), sx = x / 2 * 4 + (x & 1);
        uint32_t sum = 0;
        for (uint32_t i : {0u, 2u})
          for (uint32_t j : {0u, 2u}) sum += full[size_t(sy + i) * fw + sx + j];
        Put(out, size_t(y) * width + x, sum / 4);
      }
  }

 private:
  std::shared_ptr<const usbsim::SimScene> base_;
};

// A delivered 24-bit frame against the reference of the raw frames `scene`
// draws on the camera's road (its linear table, gains, matrix and curve).
std::string DeliveredAgainst(std::shared_ptr<const usbsim::SimScene> scene, const std::vector<uint8_t>& pixels,
                             const VaskcamFrameInfoV4& info) {
  test::RoadScene road;
  road.scene = std::move(scene);
  road.linear8 = CKORVE06::DefaultLinearTable();
  road.look = test::DefaultLook(*RowOf(FindModelByPid(0x6801)));
  const test::DeliveredFrame d{pixels.data(), info.width, info.height, test::PaddedRowBytes(info.width, 3, 1),
                               BRISOMATCAM_RGB_RGB24};
  return test::scenecheck::Compare<uint8_t, uint8_t>(road, d, 0, 0);
}

// Software binning changes the frame size under the calibrations: the three
// tables of the old size go (their states read "none"), and the binned
// frames come out as the camera's road makes them of the binned raw frame,
// without a gain of the old table.
TEST(SceneCorrectionRoad, BinningDropsTheTablesOfTheOldFrameSize) {
  const uint32_t levels[3] = {230, 240, 220};
  const auto scene = std::make_shared<LitScene>(levels, 0.35, false, false, kKorvePattern);
  SceneCamera cam(scene);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  const HVaskcam h = cam.sim.h;
  for (unsigned option : {BRISOMATCAM_OPTION_FFC, BRISOMATCAM_OPTION_DFC, BRISOMATCAM_OPTION_FPNC})
    ASSERT_EQ(Brisomatcam_put_Option(h, option, BRISOMATCAM_CORRECTION_FRAMES(2)), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_FfcOnce(h), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_DfcOnce(h), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_FpncOnce(h), BRISOMATCAM_S_OK);
  ASSERT_TRUE(cam.PullUntil([&] {
    return cam.State(BRISOMATCAM_OPTION_FFC) == BRISOMATCAM_CORRECTION_OFF &&
           cam.State(BRISOMATCAM_OPTION_DFC) == BRISOMATCAM_CORRECTION_OFF &&
           cam.State(BRISOMATCAM_OPTION_FPNC) == BRISOMATCAM_CORRECTION_OFF;
  }));
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_ON), BRISOMATCAM_S_OK);

  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_BINNING, 0x82), BRISOMATCAM_S_OK);  // 2 x 2, averaged
  for (unsigned option : {BRISOMATCAM_OPTION_FFC, BRISOMATCAM_OPTION_DFC, BRISOMATCAM_OPTION_FPNC})
    EXPECT_EQ(cam.State(option), BRISOMATCAM_CORRECTION_NONE) << option;
  EXPECT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_ON), BRISOMATCAM_E_UNEXPECTED);
  VaskcamFrameInfoV4 info{};
  ASSERT_TRUE(cam.PullFrame(info));
  ASSERT_EQ(info.width, kW / 2);
  ASSERT_EQ(info.height, kH / 2);
  EXPECT_EQ(DeliveredAgainst(std::make_shared<AveragedBy2>(scene), cam.pixels, info), "");
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// With the dark field on, a flat-field capture learns the gains of the
// frames without their dark signal, and both corrections together give
// (raw - dark) x gain: the lit scene made flat, no trace of the dark
// pattern in it.
TEST(SceneCorrectionRoad, DarkFieldBeforeFlatFieldLeavesTheLitSceneFlat) {
  const uint32_t levels[3] = {120, 140, 100};
  const auto dark = std::make_shared<LitScene>(nullptr, 0, true, false, kKorvePattern);
  const auto lit = std::make_shared<LitScene>(levels, 0.3, true, false, kKorvePattern);
  SceneCamera cam(dark);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  const HVaskcam h = cam.sim.h;
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_DEFECT_PIXEL, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_DFC, BRISOMATCAM_CORRECTION_FRAMES(2)), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_DfcOnce(h), BRISOMATCAM_S_OK);
  ASSERT_TRUE(cam.PullUntil([&] { return cam.State(BRISOMATCAM_OPTION_DFC) == BRISOMATCAM_CORRECTION_OFF; }));
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_DFC, BRISOMATCAM_CORRECTION_ON), BRISOMATCAM_S_OK);

  cam.sim.sensor->SetScene(lit);
  const std::vector<uint8_t> sentLit = lit->Frame(0, kW, kH);
  std::vector<uint8_t> before, after;
  ASSERT_TRUE(cam.PullUntil([&] { return cam.NextPair(before, after) && before == sentLit; }));
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_FRAMES(2)), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_FfcOnce(h), BRISOMATCAM_S_OK);
  ASSERT_TRUE(cam.PullUntil([&] { return cam.State(BRISOMATCAM_OPTION_FFC) == BRISOMATCAM_CORRECTION_OFF; }));
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_FFC, BRISOMATCAM_CORRECTION_ON), BRISOMATCAM_S_OK);

  // What the two tables make of a lit frame: the dark table is the pattern,
  // the gains scale each site's level to its colour's mean (12 fraction
  // bits, truncated).
  double sum[3] = {}, count[3] = {};
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      sum[lit->SiteColour(x, y)] += lit->Level(x, y, kW, kH);
      count[lit->SiteColour(x, y)] += 1;
    }
  std::vector<uint8_t> want(size_t(kW) * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const unsigned c = lit->SiteColour(x, y);
      const uint32_t level = lit->Level(x, y, kW, kH);
      const uint32_t gain = uint32_t(sum[c] * 4096 / (count[c] * std::max(level, 1u)));
      want[size_t(y) * kW + x] = uint8_t(std::min<uint32_t>(level * gain >> 12, 255));
    }
  ASSERT_TRUE(cam.NextPair(before, after));
  EXPECT_EQ(test::ImageDifference(before.data(), sentLit.data(), kH, kW, kW, 1), "");
  EXPECT_EQ(test::ImageDifference(after.data(), want.data(), kH, kW, kW, 1), "");
  EXPECT_LE(Unevenness(*lit, after), 0.01);
  VaskcamFrameInfoV4 info{};
  ASSERT_TRUE(cam.PullFrame(info));
  EXPECT_EQ(DeliveredAgainst(std::make_shared<FixedScene>(kKorvePattern, want), cam.pixels, info), "");
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::unittest
