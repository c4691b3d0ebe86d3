// One-shot white and black balance on the joined road, through the C
// interface: a CKORVE06 over the simulated firmware films a flat scene with
// a colour cast (or with a dark offset per channel); after the one-shot the
// frames delivered equal the reference of the raw frames the sensor sent
// with the gains (or levels) the measurement must give, and their channels
// read equal (or the dark area 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <cmath>
#include <memory>

#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/table.h"
#include "models/korve_window/ckorve06.h"
#include "models/impl_usb.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "support/scene_checks.h"
#include "support/whole_road.h"

namespace bcam::test {
namespace {

#if defined(_WIN32)
#define BALANCE_UNIT_PATH L"\\\\?\\usb#vid_0547&pid_6801#1"
#else
#define BALANCE_UNIT_PATH "kj-1-3-7-0547-6801"
#endif

// Every site of the mosaic holds its channel's value; the counter is drawn
// over the upper left corner.
class FlatScene : public usbsim::SimScene {
 public:
  FlatScene(uint8_t pattern, uint32_t r, uint32_t g, uint32_t b) : SimScene(pattern, 8), rgb_{r, g, b} {}
  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) Put(out, size_t(y) * width + x, rgb_[SiteColour(x, y)]);
    DrawCounter(counter, width, height, out);
  }

 private:
  uint32_t rgb_[3];
};

// Another scene's frames less a level per channel, saturating at 0: what
// the sensor sent once the black balance took its offsets.
class BalanceLevelledScene : public usbsim::SimScene {
 public:
  BalanceLevelledScene(std::shared_ptr<const usbsim::SimScene> base, const uint32_t levels[3])
      : SimScene(base->Pattern(), 8), base_(std::move(base)), levels_{levels[0], levels[1], levels[2]} {}
  void Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const override {
    base_->Draw(counter, width, height, out);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t& v = out[size_t(y) * width + x];
        const uint32_t l = levels_[SiteColour(x, y)];
        v = v > l ? uint8_t(v - l) : 0;
      }
  }

 private:
  std::shared_ptr<const usbsim::SimScene> base_;
  uint32_t levels_[3];
};

// The delivered frame against the reference of the frame the sensor sent
// (its counter read from the frame); "" when equal.
std::string AgainstReference(const RoadScene& road, const std::vector<uint8_t>& f, uint32_t w, uint32_t h) {
  const DeliveredFrame d{f.data(), w, h, PaddedRowBytes(w, 3, 1), 0};
  const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(ViewOf(road, d));
  if (!counter) return "no readable frame counter";
  return scenecheck::Compare<uint8_t, uint8_t>(road, d, *counter, 0);
}

// Frames pushed after `armed` was set (by a one-shot callback).
struct AfterSink {
  std::atomic<bool> armed{false};
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::vector<uint8_t>> frames;
  size_t bytes = 0, wanted = 3;
  static void BRISOMATCAM_CALL Frame(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    auto* self = static_cast<AfterSink*>(ctx);
    if (data == nullptr || header == nullptr || !self->armed.load()) return;
    std::lock_guard<std::mutex> lock(self->mutex);
    if (self->frames.size() >= self->wanted) return;
    const auto* p = static_cast<const uint8_t*>(data);
    self->frames.emplace_back(p, p + self->bytes);
    self->cv.notify_all();
  }
  bool Await() {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(60), [&] { return frames.size() >= wanted; });
  }
};

struct BalanceOneshot {
  std::atomic<int> calls{0};
  int gains[3] = {};
  unsigned short levels[3] = {};
  AfterSink* sink = nullptr;
  static void BRISOMATCAM_CALL Wb(const int gain[3], void* ctx) {
    auto* self = static_cast<BalanceOneshot*>(ctx);
    std::copy(gain, gain + 3, self->gains);
    self->calls.fetch_add(1);
    self->sink->armed.store(true);
  }
  static void BRISOMATCAM_CALL Bb(const unsigned short level[3], void* ctx) {
    auto* self = static_cast<BalanceOneshot*>(ctx);
    std::copy(level, level + 3, self->levels);
    self->calls.fetch_add(1);
    self->sink->armed.store(true);
  }
};

// The camera events of a run, as the application's event callback sees them.
struct BalanceEvents {
  std::mutex mutex;
  std::vector<unsigned> seen;
  static void BRISOMATCAM_CALL Event(unsigned event, void* ctx) {
    auto* self = static_cast<BalanceEvents*>(ctx);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->seen.push_back(event);
  }
  bool Saw(unsigned event) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::find(seen.begin(), seen.end(), event) != seen.end();
  }
};

class BalanceRoad : public testing::Test {
 protected:
  // Opens the camera over the firmware filming `scene`, in RGB-gain mode.
  HVaskcam Open(std::shared_ptr<usbsim::SimScene> scene) {
    model_ = FindModelByPid(0x6801);
    EXPECT_NE(model_, nullptr);
    usbsim::SimConfig fwConfig;
    fwConfig.productId = 0x6801;
    fw_ = std::make_shared<usbsim::SimFirmware>(fwConfig);
    usbsim::SimSensorConfig sensorConfig;
    sensorConfig.scene = scene;
    sensorConfig.blockSize = RowOf(model_)->usb_block_size;
    fw_->AttachSensor(std::make_shared<usbsim::SimSensor>(sensorConfig));
    installed_ = std::make_unique<usbsim::SimUsbTransport::Installed>(fw_);
    auto* cfg = new Implcfg(CfgModel{"KORVE06"}, nullptr);
    cfg->temptint = false;
    auto* camera = new ModelImpl<CKORVE06>(model_, cfg, BALANCE_UNIT_PATH);
    h_ = camera->Handle();
    layer_ = camera;
    road_.scene = scene;
    road_.linear8 = CKORVE06::DefaultLinearTable();
    road_.look = DefaultLook(*RowOf(model_));
    EXPECT_EQ(Brisomatcam_put_eSize(h_, model_->preview - 1), BRISOMATCAM_S_OK);
    w_ = model_->res[model_->preview - 1].width;
    hgt_ = model_->res[model_->preview - 1].height;
    sink_.bytes = PaddedRowBytes(w_, 3, 1) * hgt_;
    return h_;
  }
  void TearDown() override {
    if (h_ != nullptr) Brisomatcam_Close(h_);
  }
  // Streams `scene`, arms a one-shot with `arm` and keeps the frames pushed
  // after its callback; the callback ran once.
  void Film(std::shared_ptr<usbsim::SimScene> scene, BalanceOneshot& once, HRESULT (*arm)(HVaskcam, BalanceOneshot&)) {
    const HVaskcam h = Open(std::move(scene));
    once.sink = &sink_;
    ASSERT_EQ(Brisomatcam_StartPushModeV4(h, &AfterSink::Frame, &sink_, &BalanceEvents::Event, &events_),
              BRISOMATCAM_S_OK);
    ASSERT_EQ(arm(h, once), BRISOMATCAM_S_OK);
    ASSERT_TRUE(sink_.Await());
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    EXPECT_EQ(once.calls.load(), 1);
  }
  // Mean of channel c (delivered B,G,R, bottom-up) over the centre fifth.
  double CentreMean(const std::vector<uint8_t>& f, int c) const {
    const size_t stride = PaddedRowBytes(w_, 3, 1);
    double sum = 0;
    size_t n = 0;
    for (uint32_t y = hgt_ * 2 / 5; y < hgt_ * 3 / 5; ++y)
      for (uint32_t x = w_ * 2 / 5; x < w_ * 3 / 5; ++x, ++n) sum += f[stride * y + size_t(x) * 3 + c];
    return sum / double(n);
  }

  usbsim::ClockPump pump_;
  std::shared_ptr<usbsim::SimFirmware> fw_;
  std::unique_ptr<usbsim::SimUsbTransport::Installed> installed_;
  const VaskcamModelV2* model_ = nullptr;
  HVaskcam h_ = nullptr;
  PlBase* layer_ = nullptr;
  RoadScene road_;
  AfterSink sink_;
  BalanceEvents events_;
  uint32_t w_ = 0, hgt_ = 0;
};

// The gains the one-shot must give (RGB-gain mode) from the scene's means
// and the model's own gains: g = mG x bG / (b x m / 256), normalised to 128
// for the largest, rounded.
void ExpectedFlatGains(const int32_t base[3], const double mean[3], int32_t out[3]) {
  const double t = mean[1] * base[1];
  double g[3] = {std::trunc(t / (base[0] * mean[0] / 256)), 256, std::trunc(t / (mean[2] * base[2] / 256))};
  const double m = std::max({g[0], g[1], g[2]});
  for (int c = 0; c < 3; ++c) out[c] = int32_t((uint64_t(g[c]) * 128 + uint64_t(m) / 2) / uint64_t(m));
}

// RGB-gain mode: gains quantised to 1/128 of the largest channel. The
// delivered channels of a grey after the one-shot then differ by at most
// the quantisation (half a step of 1/128 over the smallest gain, 1/64 of
// the level here) plus one level of table truncation, taken through the
// camera's colour matrix: within 4 levels.
TEST_F(BalanceRoad, OneShotWhiteBalanceEqualisesTheChannels) {
  const uint32_t cast[3] = {180, 120, 60};  // red-heavy
  auto scene = std::make_shared<FlatScene>(RowOf(FindModelByPid(0x6801))->bayer, cast[0], cast[1], cast[2]);
  BalanceOneshot once;
  Film(scene, once, [](HVaskcam h, BalanceOneshot& o) { return Brisomatcam_AwbInit(h, &BalanceOneshot::Wb, &o); });
  const HVaskcam h = h_;

  const ModelRow& row = *RowOf(model_);
  const int32_t base[3] = {row.wb_gain[0], row.wb_gain[1], row.wb_gain[2]};
  const double mean[3] = {double(cast[0]), double(cast[1]), double(cast[2])};
  int32_t want[3];
  ExpectedFlatGains(base, mean, want);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(once.gains[c], want[c] - 128) << c;
  EXPECT_TRUE(events_.Saw(6)) << "the finished white balance is an event";
  int got[3];
  ASSERT_EQ(Brisomatcam_get_WhiteBalanceGain(h, got), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(once.gains, once.gains + 3));

  // The delivered bytes are the reference's with the products of the model's
  // and the measured gains on the raw samples.
  for (int c = 0; c < 3; ++c) road_.look.wbGain[c] = base[c] * want[c];
  std::lock_guard<std::mutex> lock(sink_.mutex);
  for (const std::vector<uint8_t>& f : sink_.frames) {
    EXPECT_EQ(AgainstReference(road_, f, w_, hgt_), "");
    const double b = CentreMean(f, 0), g = CentreMean(f, 1), r = CentreMean(f, 2);
    EXPECT_NEAR(r, g, 4.0);
    EXPECT_NEAR(b, g, 4.0);
  }
}

TEST_F(BalanceRoad, OneShotBlackBalanceTakesTheOffsets) {
  const uint32_t dark[3] = {12, 8, 20};
  auto scene = std::make_shared<FlatScene>(RowOf(FindModelByPid(0x6801))->bayer, dark[0], dark[1], dark[2]);
  BalanceOneshot once;
  Film(scene, once, [](HVaskcam h, BalanceOneshot& o) { return Brisomatcam_AbbOnce(h, &BalanceOneshot::Bb, &o); });
  const HVaskcam h = h_;
  EXPECT_EQ(std::vector<int>(once.levels, once.levels + 3), std::vector<int>(dark, dark + 3));
  EXPECT_TRUE(events_.Saw(8)) << "the finished black balance is an event";
  unsigned short levels[3];
  ASSERT_EQ(Brisomatcam_get_BlackBalance(h, levels), BRISOMATCAM_S_OK);
  EXPECT_EQ(levels[0], 12);

  // With the offsets gone the dark area is raw 0: the frames are the
  // references of the scene less the levels, and the centre reads what
  // the camera's table and look make of 0.
  RoadScene levelled = road_;
  levelled.scene = std::make_shared<BalanceLevelledScene>(scene, dark);
  const uint8_t table0 = road_.linear8 ? road_.linear8[0] : 0;
  std::lock_guard<std::mutex> lock(sink_.mutex);
  for (const std::vector<uint8_t>& f : sink_.frames) {
    EXPECT_EQ(AgainstReference(levelled, f, w_, hgt_), "");
    uint32_t zero[3] = {table0, table0, table0};
    const std::vector<uint32_t> curve = road_.look.logCurve ? LogCurveReference(256) : std::vector<uint32_t>{};
    LookPixel(road_.look, curve, 255, zero);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(CentreMean(f, c), double(zero[2 - c])) << c;
  }
}

}  // namespace
}  // namespace bcam::test
