// The whole road of a host program, shared by the builds: the library loaded
// by name (dlopen / LoadLibraryW) with its exports bound by name, or, for a
// test-only unit, the same exports of the library objects linked into the
// test program. On an open camera whose simulated sensor draws a SimScene:
// the smallest resolution and an exposure time set; for each output format
// of the plan frames pulled (frames queued: every frame; real time on: only
// the newest, into a wider row pitch) and pushed to a callback (frames
// queued: every frame); raw output pulled and pushed; a snap at a still
// resolution while streaming; each frame checked against the scene
// (support/scene_checks.h). Pulls poll in real time, so a test may drive
// the library's clock by hand. The caller lists, opens and closes.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "support/library_copy.h"
#include "support/road_firmware.h"
#include "support/scene_checks.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_scene.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::test {

// The exports a host binds: member, export.
#define BCAM_ROAD_EXPORTS(X)                          \
  X(EnumV2, Brisomatcam_EnumV2)                       \
  X(Open, Brisomatcam_Open)                           \
  X(Close, Brisomatcam_Close)                         \
  X(putESize, Brisomatcam_put_eSize)                  \
  X(putExpoTime, Brisomatcam_put_ExpoTime)            \
  X(putRealTime, Brisomatcam_put_RealTime)            \
  X(StartPull, Brisomatcam_StartPullModeWithCallback) \
  X(WaitImageV4, Brisomatcam_WaitImageV4)             \
  X(StartPushV4, Brisomatcam_StartPushModeV4)         \
  X(Snap, Brisomatcam_Snap)                           \
  X(Stop, Brisomatcam_Stop)                           \
  X(putOption, Brisomatcam_put_Option)

struct HostSdk {
  void* lib = nullptr;
#define BCAM_ROAD_MEMBER(member, name) decltype(&name) member = nullptr;
  BCAM_ROAD_EXPORTS(BCAM_ROAD_MEMBER)
#undef BCAM_ROAD_MEMBER

  template <class F>
  void Bind(F& f, const char* name) {
#if defined(_WIN32)
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(lib), name)));
#else
    f = reinterpret_cast<F>(dlsym(lib, name));
#endif
    EXPECT_NE(reinterpret_cast<void*>(f), nullptr) << name;
  }
  // Loads the library by name and binds its exports by name.
  // `builtLibrary`: BRISOMATCAM_LIBRARY_FILE.
  explicit HostSdk(const char* builtLibrary) {
#if defined(_WIN32)
    lib = LoadLibraryW(HostPath(builtLibrary).make_preferred().wstring().c_str());
    EXPECT_NE(lib, nullptr) << GetLastError();
#else
    lib = dlopen(builtLibrary, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(lib, nullptr) << dlerror();
#endif
    if (lib == nullptr) return;
#define BCAM_ROAD_BIND(member, name) Bind(member, #name);
    BCAM_ROAD_EXPORTS(BCAM_ROAD_BIND)
#undef BCAM_ROAD_BIND
  }
  // The exports of the library objects linked into this program.
  static HostSdk Linked() {
    HostSdk s;
#define BCAM_ROAD_LINK(member, name) s.member = &name;
    BCAM_ROAD_EXPORTS(BCAM_ROAD_LINK)
#undef BCAM_ROAD_LINK
    return s;
  }
  // The library stays loaded, as in a host: what its globals hold is theirs
  // until the process ends.

 private:
  HostSdk() = default;
};

// What a road streams and what its frames are checked against.
struct RoadPlan {
  RoadScene scene;
  std::vector<unsigned> outputs = {BRISOMATCAM_RGB_RGB24, BRISOMATCAM_RGB_RGB32};  // OPTION_RGB codes
  bool raw = true;                                                                 // also raw output
  unsigned frames = 4;                                                             // frames per run
  int still = 0;  // the still resolution snapped while streaming, or -1
};

// Bits per pixel of an output format code (what a pull asks for).
inline int RoadBits(unsigned rgb) {
  static constexpr int kBits[6] = {24, 48, 32, 8, 16, 64};
  return kBits[rgb < 6 ? rgb : 0];
}

// Frames a push callback received, copied as they came.
struct RoadPushSink {
  struct Got {
    std::vector<uint8_t> bytes;
    uint32_t width, height, flag;
    int snap;
  };
  size_t wanted = 0;
  size_t bytesPerFrame = 0;  // as many bytes of each frame are kept
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Got> frames;
  size_t nulls = 0;
  static void BRISOMATCAM_CALL Frame(const void* data, const VaskcamFrameHeader* header, int snap, void* ctx) {
    auto* self = static_cast<RoadPushSink*>(ctx);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (data == nullptr || header == nullptr) {
      ++self->nulls;
      return;
    }
    if (self->frames.size() >= self->wanted) return;
    const auto* p = static_cast<const uint8_t*>(data);
    self->frames.push_back(
        Got{std::vector<uint8_t>(p, p + self->bytesPerFrame), header->width, header->height, header->flag, snap});
    self->cv.notify_all();
  }
  bool Await() {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(60), [&] { return frames.size() >= wanted; });
  }
};

// One road of camera `h` (model `model`) by `plan`.
class WholeRoad {
 public:
  WholeRoad(HostSdk& sdk, HVaskcam h, const VaskcamModelV2* model, const RoadPlan& plan)
      : sdk_(sdk), h_(h), model_(model), plan_(plan) {
    if (model != nullptr && !plan_.scene.look.matrix && !plan_.scene.look.logCurve)
      plan_.scene.look = DefaultLook(*RowOf(model));
  }

  void Drive() {
    // The smallest resolution, a short exposure.
    resolution_ = model_->preview - 1;
    ASSERT_EQ(sdk_.putESize(h_, resolution_), BRISOMATCAM_S_OK);
    width_ = model_->res[resolution_].width;
    height_ = model_->res[resolution_].height;
    EXPECT_GE(sdk_.putExpoTime(h_, 2000), 0);
    const uint32_t maxW = model_->res[0].width, maxH = model_->res[0].height;
    image_.assign(size_t(maxW) * maxH * 8 + 64 * maxH, 0);

    for (unsigned rgb : plan_.outputs) {
      SCOPED_TRACE(testing::Message() << "output " << rgb);
      ASSERT_TRUE(Set(BRISOMATCAM_OPTION_RAW, 0));
      ASSERT_TRUE(Set(BRISOMATCAM_OPTION_RGB, int(rgb)));
      PullRun(rgb, false);
      PullRun(rgb, true);
      PushRun(rgb);
    }
    if (plan_.raw) {
      SCOPED_TRACE("raw");
      ASSERT_TRUE(Set(BRISOMATCAM_OPTION_RAW, 1));
      PullRun(kRaw, false);
      PushRun(kRaw);
      ASSERT_TRUE(Set(BRISOMATCAM_OPTION_RAW, 0));
    }
    if (plan_.still >= 0) SnapWhileStreaming(unsigned(plan_.still));
  }

 private:
  static constexpr unsigned kRaw = 0xFFFFFFFFu;

  // An option set (S_FALSE: it already had the value).
  bool Set(unsigned option, int value) {
    const HRESULT hr = sdk_.putOption(h_, option, value);
    EXPECT_TRUE(hr == BRISOMATCAM_S_OK || hr == BRISOMATCAM_S_FALSE) << option << " = " << value << ": " << hr;
    return hr == BRISOMATCAM_S_OK || hr == BRISOMATCAM_S_FALSE;
  }

  // Checks one delivered frame; answers its counter.
  uint32_t Check(unsigned rgb, const uint8_t* data, uint32_t w, uint32_t h, size_t stride) {
    uint32_t counter = 0;
    const std::string what = rgb == kRaw
                                 ? CheckRawFrame(plan_.scene, data, w, h, counter)
                                 : CheckProcessedFrame(plan_.scene, DeliveredFrame{data, w, h, stride, rgb}, counter);
    EXPECT_EQ(what, "");
    return counter;
  }
  // One frame pulled (still or video): polled without a wait of the
  // library's clock (which a test may drive by hand), up to a minute of
  // real time.
  HRESULT Pull(int still, int bits, int pitch, VaskcamFrameInfoV4& info) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      const HRESULT hr = sdk_.WaitImageV4(h_, 0, image_.data(), still, bits, pitch, &info);
      if (hr != BRISOMATCAM_E_PENDING || std::chrono::steady_clock::now() > end) return hr;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  size_t RowBytes(unsigned rgb, uint32_t w) const {
    if (rgb == kRaw) return size_t(w) * plan_.scene.scene->BytesPerSample();
    const OutputForm f = FormOf(rgb);
    return PaddedRowBytes(w, f.channels, f.bytesPerSample);
  }

  // A network camera's start is a control exchange; on a machine loaded by
  // sanitizer builds its reply can miss the window once, and a user starts
  // again.
  template <class Start>
  static HRESULT Started(Start&& start) {
    const HRESULT first = start();
    return first == BRISOMATCAM_E_TIMEOUT ? start() : first;
  }

  // Pull: with frames queued every frame arrives, one counter after the
  // other; with real time on a frame may be replaced by a newer one before
  // it is pulled, so the counters only rise. The real-time run asks for a
  // row pitch 12 bytes wider than the padded row.
  void PullRun(unsigned rgb, bool realTime) {
    SCOPED_TRACE(realTime ? "pull, real time" : "pull");
    ASSERT_EQ(sdk_.putRealTime(h_, realTime ? 1 : 0) >= 0, true);
    ASSERT_EQ(Started([&] {
                return sdk_.StartPull(
                    h_, [](unsigned, void*) {}, nullptr);
              }),
              BRISOMATCAM_S_OK);
    const size_t stride = rgb == kRaw ? RowBytes(rgb, width_) : RowBytes(rgb, width_) + (realTime ? 12 : 0);
    std::vector<uint32_t> counters;
    for (unsigned i = 0; i < plan_.frames; ++i) {
      VaskcamFrameInfoV4 info{};
      const int bits = rgb == kRaw ? 0 : RoadBits(rgb);
      const int pitch = realTime && rgb != kRaw ? int(stride) : 0;
      ASSERT_EQ(Pull(0, bits, pitch, info), BRISOMATCAM_S_OK) << i;
      ASSERT_EQ(info.width, width_);
      ASSERT_EQ(info.height, height_);
      EXPECT_EQ(info.flag & BRISOMATCAM_FRAMEINFO_FLAG_STILL, 0u);
      counters.push_back(Check(rgb, image_.data(), width_, height_, stride));
    }
    EXPECT_EQ(sdk_.Stop(h_), BRISOMATCAM_S_OK);
    EXPECT_EQ(CheckCounters(counters, !realTime), "");
  }

  // Push with frames queued: every frame reaches the callback, one counter
  // after the other.
  void PushRun(unsigned rgb) {
    SCOPED_TRACE("push");
    ASSERT_EQ(sdk_.putRealTime(h_, 0) >= 0, true);
    RoadPushSink sink;
    sink.wanted = plan_.frames;
    sink.bytesPerFrame = RowBytes(rgb, width_) * height_;
    ASSERT_EQ(Started([&] { return sdk_.StartPushV4(h_, &RoadPushSink::Frame, &sink, nullptr, nullptr); }),
              BRISOMATCAM_S_OK);
    EXPECT_TRUE(sink.Await());
    EXPECT_EQ(sdk_.Stop(h_), BRISOMATCAM_S_OK);
    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_EQ(sink.nulls, 0u);
    std::vector<uint32_t> counters;
    for (const RoadPushSink::Got& f : sink.frames) {
      EXPECT_EQ(f.width, width_);
      EXPECT_EQ(f.height, height_);
      EXPECT_EQ(f.snap, 0);
      counters.push_back(Check(rgb, f.bytes.data(), width_, height_, RowBytes(rgb, width_)));
    }
    EXPECT_EQ(CheckCounters(counters, true), "");
  }

  // A snap at another resolution while streaming by pull, the host pulling
  // video frames meanwhile (with frames queued the pipeline serves the snap
  // once a queued frame is taken): the still has the still resolution's
  // size and shows the scene, and the stream goes on at its own size with
  // later frames.
  void SnapWhileStreaming(unsigned still) {
    SCOPED_TRACE(testing::Message() << "snap at " << still);
    const unsigned rgb = plan_.outputs.front();
    ASSERT_TRUE(Set(BRISOMATCAM_OPTION_RGB, int(rgb)));
    ASSERT_EQ(sdk_.putRealTime(h_, 0) >= 0, true);
    ASSERT_EQ(Started([&] {
                return sdk_.StartPull(
                    h_, [](unsigned, void*) {}, nullptr);
              }),
              BRISOMATCAM_S_OK);
    const int bits = RoadBits(rgb);
    const size_t stride = RowBytes(rgb, width_);
    const uint32_t sw = model_->res[still].width, sh = model_->res[still].height;
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(Pull(0, bits, 0, info), BRISOMATCAM_S_OK);
    std::vector<uint32_t> video{Check(rgb, image_.data(), width_, height_, stride)};
    ASSERT_EQ(sdk_.Snap(h_, still), BRISOMATCAM_S_OK);
    std::optional<uint32_t> snapped;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!snapped || video.size() < 4 || video.back() < *snapped) && std::chrono::steady_clock::now() < end) {
      if (!snapped && sdk_.WaitImageV4(h_, 0, image_.data(), 1, bits, 0, &info) == BRISOMATCAM_S_OK) {
        EXPECT_EQ(info.width, sw);
        EXPECT_EQ(info.height, sh);
        EXPECT_NE(info.flag & BRISOMATCAM_FRAMEINFO_FLAG_STILL, 0u);
        snapped = Check(rgb, image_.data(), sw, sh, RowBytes(rgb, sw));
        EXPECT_GT(*snapped, video.front());
        continue;
      }
      if (sdk_.WaitImageV4(h_, 0, image_.data(), 0, bits, 0, &info) == BRISOMATCAM_S_OK) {
        EXPECT_EQ(info.width, width_);
        EXPECT_EQ(info.height, height_);
        video.push_back(Check(rgb, image_.data(), width_, height_, stride));
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(snapped.has_value());
    // Video frames came on after the still.
    ASSERT_FALSE(video.empty());
    if (snapped) EXPECT_GT(video.back(), *snapped);
    EXPECT_EQ(CheckCounters(video, false), "");
    EXPECT_EQ(sdk_.Stop(h_), BRISOMATCAM_S_OK);
  }

  HostSdk& sdk_;
  HVaskcam h_;
  const VaskcamModelV2* model_;
  RoadPlan plan_;
  unsigned resolution_ = 0;
  uint32_t width_ = 0, height_ = 0;
  std::vector<uint8_t> image_;
};

// Drives the road of camera `h` opened from `device` by `plan`.
inline void DriveWholeRoad(HostSdk& sdk, HVaskcam h, const VaskcamModelV2* model, const RoadPlan& plan) {
  WholeRoad(sdk, h, model, plan).Drive();
}

// Closes a camera however the scope is left.
struct RoadCloser {
  HostSdk& sdk;
  HVaskcam h;
  ~RoadCloser() { sdk.Close(h); }
};

}  // namespace bcam::test
