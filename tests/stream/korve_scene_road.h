// A CKORVE06 over the simulated firmware filming a still test-side scene,
// through the C interface: opened in RGB-gain mode at its smallest
// resolution, pushing frames that a sink keeps once it is armed (by a
// one-shot callback or by the test), each frame checked against the
// references of support/ computed on the raw frame the sensor drew.
//
// The scenes here draw no frame counter: every frame the sensor sends is
// the same, so any delivered frame has the same reference.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/models/table.h"
#include "foundation/store/implcfg.h"
#include "models/korve_window/ckorve06.h"
#include "models/impl_usb.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_usb_transport.h"
#include "support/scene_checks.h"

namespace bcam::test {

#if defined(_WIN32)
#define KORVE_SCENE_ROAD_PATH L"\\\\?\\usb#vid_0547&pid_6801#1"
#else
#define KORVE_SCENE_ROAD_PATH "kj-1-3-7-0547-6801"
#endif

// Every site holds its colour's level of the top half (rows above
// height / 2) or of the bottom half.
class HalvesScene : public usbsim::SimScene {
 public:
  HalvesScene(uint8_t pattern, const std::array<uint32_t, 3>& top, const std::array<uint32_t, 3>& bottom)
      : SimScene(pattern, 8), top_(top), bottom_(bottom) {}
  void Draw(uint32_t, uint32_t width, uint32_t height, uint8_t* out) const override {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        Put(out, size_t(y) * width + x, (y < height / 2 ? top_ : bottom_)[SiteColour(x, y)]);
  }

 private:
  std::array<uint32_t, 3> top_, bottom_;
};

// Another scene's frames less a level per colour, saturating at 0: what the
// sensor sent once the black balance took its levels.
class LevelledScene : public usbsim::SimScene {
 public:
  LevelledScene(std::shared_ptr<const usbsim::SimScene> base, const std::array<uint32_t, 3>& levels)
      : SimScene(base->Pattern(), 8), base_(std::move(base)), levels_(levels) {}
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
  std::array<uint32_t, 3> levels_;
};

// Frames pushed after `armed` was set, copied as they came.
struct ArmedSink {
  std::atomic<bool> armed{false};
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::vector<uint8_t>> frames;
  size_t bytes = 0, wanted = 3;
  static void BRISOMATCAM_CALL Frame(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    auto* self = static_cast<ArmedSink*>(ctx);
    if (data == nullptr || header == nullptr || !self->armed.load()) return;
    std::lock_guard<std::mutex> lock(self->mutex);
    if (self->frames.size() >= self->wanted) return;
    // A frame of another size (a binned one) is kept at its own size.
    const size_t size = std::min(self->bytes, PaddedRowBytes(header->width, 3, 1) * header->height);
    const auto* p = static_cast<const uint8_t*>(data);
    self->frames.emplace_back(p, p + size);
    self->cv.notify_all();
  }
  // Keeps nothing until armed again.
  void Disarm() {
    armed.store(false);
    std::lock_guard<std::mutex> lock(mutex);
    frames.clear();
    wanted = 3;
  }
  // Starts keeping `n` frames from the next one on.
  void Arm(size_t n) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      frames.clear();
      wanted = n;
    }
    armed.store(true);
  }
  bool Await() {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(60), [&] { return frames.size() >= wanted; });
  }
};

// A rectangle of the picture: left, top, right, bottom, rows counted from
// the picture's top.
struct PictureRect {
  int32_t left, top, right, bottom;
};

class KorveSceneRoad : public testing::Test {
 protected:
  // Opens the camera over the firmware filming `scene`, in RGB-gain mode,
  // with output rows bottom-up (`upsideDown` 1, the default) or top-down, at
  // resolution `resolution` (-1: the smallest).
  HVaskcam Open(std::shared_ptr<usbsim::SimScene> scene, int upsideDown = 1, int resolution = -1) {
    model_ = FindModelByPid(0x6801);
    EXPECT_NE(model_, nullptr);
    usbsim::SimConfig fwConfig;
    fwConfig.productId = 0x6801;
    fw_ = std::make_shared<usbsim::SimFirmware>(fwConfig);
    usbsim::SimSensorConfig sensorConfig;
    sensorConfig.scene = scene;
    sensorConfig.blockSize = RowOf(model_)->usb_block_size;
    sensor_ = std::make_shared<usbsim::SimSensor>(sensorConfig);
    fw_->AttachSensor(sensor_);
    installed_ = std::make_unique<usbsim::SimUsbTransport::Installed>(fw_);
    auto* cfg = new Implcfg(CfgModel{"KORVE06"}, nullptr);
    cfg->temptint = false;
    auto* camera = new ModelImpl<CKORVE06>(model_, cfg, KORVE_SCENE_ROAD_PATH);
    h_ = camera->Handle();
    object_ = camera;
    road_.scene = scene;
    road_.linear8 = CKORVE06::DefaultLinearTable();
    road_.look = DefaultLook(*RowOf(model_));
    road_.topDown = upsideDown == 0;
    const unsigned r = resolution < 0 ? model_->preview - 1 : unsigned(resolution);
    EXPECT_EQ(Brisomatcam_put_eSize(h_, r), BRISOMATCAM_S_OK);
    const HRESULT hr = Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_UPSIDE_DOWN, upsideDown);
    EXPECT_TRUE(hr == BRISOMATCAM_S_OK || hr == BRISOMATCAM_S_FALSE) << hr;
    w_ = model_->res[r].width;
    hgt_ = model_->res[r].height;
    sink_.bytes = PaddedRowBytes(w_, 3, 1) * hgt_;
    sink_.Disarm();
    return h_;
  }
  void Close() {
    if (h_ != nullptr) Brisomatcam_Close(h_);
    h_ = nullptr;
    installed_.reset();
  }
  void TearDown() override { Close(); }

  HRESULT StartPush() { return Brisomatcam_StartPushModeV4(h_, &ArmedSink::Frame, &sink_, nullptr, nullptr); }

  // A delivered 24-bit frame read in scene coordinates.
  usbsim::SceneView View(const std::vector<uint8_t>& f, const RoadScene& road) const {
    return ViewOf(road, DeliveredFrame{f.data(), w_, hgt_, PaddedRowBytes(w_, 3, 1), BRISOMATCAM_RGB_RGB24});
  }
  // The delivered frame against the reference of the scene `road` holds;
  // "" when equal.
  std::string AgainstReference(const std::vector<uint8_t>& f, const RoadScene& road) const {
    if (f.size() != sink_.bytes) return "a frame of " + std::to_string(f.size()) + " bytes";
    const DeliveredFrame d{f.data(), w_, hgt_, PaddedRowBytes(w_, 3, 1), BRISOMATCAM_RGB_RGB24};
    return scenecheck::Compare<uint8_t, uint8_t>(road, d, 0, 0);
  }
  // The delivered bytes of the reference of `road` (computed once for a
  // still scene).
  std::vector<uint8_t> ReferenceBytes(const RoadScene& road) const {
    const Rgb<uint8_t> ref = scenecheck::Reference<uint8_t>(road, 0, w_, hgt_);
    return OutputImage<uint8_t>(ref, OutputLayout{3, road.bgr, road.topDown}, 0, 0, 0);
  }
  // Mean of each colour (red, green, blue) over a rectangle of the picture.
  static std::array<double, 3> AreaMean(const usbsim::SceneView& v, const PictureRect& r) {
    std::array<double, 3> sum{};
    double n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x, ++n)
        for (unsigned c = 0; c < 3; ++c) sum[c] += v.Sample(uint32_t(x), uint32_t(y), c);
    for (double& s : sum) s /= n;
    return sum;
  }
  // Off-centre, inside the top half of the picture, clear of its edges and
  // of the middle row.
  PictureRect UpperLeftRect() const {
    return PictureRect{int32_t(w_ / 8), int32_t(hgt_ / 8), int32_t(w_ * 3 / 8), int32_t(hgt_ * 3 / 8)};
  }

  usbsim::ClockPump pump_;
  std::shared_ptr<usbsim::SimFirmware> fw_;
  std::shared_ptr<usbsim::SimSensor> sensor_;
  std::unique_ptr<usbsim::SimUsbTransport::Installed> installed_;
  const VaskcamModelV2* model_ = nullptr;
  HVaskcam h_ = nullptr;
  BaseImpl* object_ = nullptr;
  RoadScene road_;
  ArmedSink sink_;
  uint32_t w_ = 0, hgt_ = 0;
};

}  // namespace bcam::test
