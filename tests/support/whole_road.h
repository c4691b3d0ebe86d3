// The whole road of a host program, shared by the builds: the library loaded
// by name (dlopen / LoadLibraryW) with its exports bound by name, and, on an
// open camera, a resolution and an exposure time set, frames pulled with a
// wait and pushed to a callback with every frame's sequence stamp checked,
// and the stream stopped. The caller lists, opens and closes.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "brisomatcam.h"
#include "foundation/model_table.h"
#include "support/library_copy.h"
#include "usb_sim/sim_firmware.h"
#include "usb_sim/sim_sensor.h"

namespace bcam::test {

// The simulated camera of a model's product id: firmware with a sensor that
// sends frames in the block size the model's device class reads. `model` is
// null for an unknown product.
struct RoadFirmware {
  explicit RoadFirmware(uint16_t productId) : model(FindModelByPid(productId)) {
    usbsim::SimConfig cfg;
    cfg.productId = productId;
    firmware = std::make_shared<usbsim::SimFirmware>(cfg);
    if (model == nullptr) return;
    usbsim::SimSensorConfig sensorConfig;
    sensorConfig.blockSize = blockSize = RowOf(model)->usb_block_size;
    firmware->AttachSensor(std::make_shared<usbsim::SimSensor>(sensorConfig));
  }
  const VaskcamModelV2* model;
  uint32_t blockSize = 0;
  std::shared_ptr<usbsim::SimFirmware> firmware;
};

// The exports the host binds by name.
struct HostSdk {
  void* lib = nullptr;
  unsigned (*EnumV2)(VaskcamDeviceV2*) = nullptr;
  HVaskcam (*Open)(const BrisomatcamChar*) = nullptr;
  void (*Close)(HVaskcam) = nullptr;
  HRESULT (*putESize)(HVaskcam, unsigned) = nullptr;
  HRESULT (*putExpoTime)(HVaskcam, unsigned) = nullptr;
  HRESULT (*StartPull)(HVaskcam, BrisomatcamPullCallback, void*) = nullptr;
  HRESULT (*WaitImageV4)(HVaskcam, unsigned, void*, int, int, int, VaskcamFrameInfoV4*) = nullptr;
  HRESULT (*StartPushV2)(HVaskcam, BrisomatcamPushCallbackV2, void*) = nullptr;
  HRESULT (*Stop)(HVaskcam) = nullptr;
  HRESULT (*putOption)(HVaskcam, unsigned, int) = nullptr;

  template <class F>
  void Bind(F& f, const char* name) {
#if defined(_WIN32)
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(lib), name)));
#else
    f = reinterpret_cast<F>(dlsym(lib, name));
#endif
    EXPECT_NE(reinterpret_cast<void*>(f), nullptr) << name;
  }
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
    Bind(EnumV2, "Brisomatcam_EnumV2");
    Bind(Open, "Brisomatcam_Open");
    Bind(Close, "Brisomatcam_Close");
    Bind(putESize, "Brisomatcam_put_eSize");
    Bind(putExpoTime, "Brisomatcam_put_ExpoTime");
    Bind(StartPull, "Brisomatcam_StartPullModeWithCallback");
    Bind(WaitImageV4, "Brisomatcam_WaitImageV4");
    Bind(StartPushV2, "Brisomatcam_StartPushModeV2");
    Bind(Stop, "Brisomatcam_Stop");
    Bind(putOption, "Brisomatcam_put_Option");
  }
  // The library stays loaded, as in a host: what its globals hold is theirs
  // until the process ends.
};

// The device frame number a raw frame carries in its first bytes, and
// whether the rest is that frame as the firmware sent it.
inline uint32_t RoadStampOf(const uint8_t* data) {
  return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}
inline bool RoadFrameIntact(const uint8_t* data, uint32_t bytes, uint32_t blockSize) {
  const std::vector<uint8_t> want = usbsim::SimExpectedFrame(RoadStampOf(data), bytes, blockSize);
  return std::equal(want.begin(), want.end(), data);
}

struct RoadPushSink {
  bool raw = false;
  uint32_t blockSize = 0;
  std::mutex mutex;
  std::condition_variable cv;
  size_t frames = 0;
  std::vector<uint32_t> stamps;  // the firmware's stamps, or the sequence numbers the frames carry
  size_t broken = 0;
  static void BRISOMATCAM_CALL Frame(const void* data, const VaskcamFrameInfoV2* info, int snap, void* ctx) {
    auto* self = static_cast<RoadPushSink*>(ctx);
    if (data == nullptr || info == nullptr || snap) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const bool intact = !self->raw || RoadFrameIntact(bytes, info->width * info->height, self->blockSize);
    std::lock_guard<std::mutex> lock(self->mutex);
    ++self->frames;
    if (self->raw)
      self->stamps.push_back(RoadStampOf(bytes));
    else if (info->flag & BRISOMATCAM_FRAMEINFO_FLAG_SEQ)
      self->stamps.push_back(info->seq);
    if (!intact) ++self->broken;
    self->cv.notify_all();
  }
};

// Sets, streams by pull and by push, and stops camera `h` opened from
// `device`, whose sensor sends frames in blocks of `blockSize` bytes.
inline void DriveWholeRoad(HostSdk& sdk, HVaskcam h, const VaskcamDeviceV2& device, uint32_t blockSize) {
  // The smallest resolution, a short exposure.
  const unsigned last = device.model->preview - 1;
  ASSERT_EQ(sdk.putESize(h, last), BRISOMATCAM_S_OK);
  const unsigned w = device.model->res[last].width, hgt = device.model->res[last].height;
  EXPECT_GE(sdk.putExpoTime(h, 2000), 0);
  // Raw frames carry the firmware's stamp; processed frames are checked by
  // the sequence number they carry, when they carry one (USB frames do not).
  // The raw option may not be built yet: then it answers E_NOTIMPL.
  const HRESULT rawSet = sdk.putOption(h, BRISOMATCAM_OPTION_RAW, 1);
  if (rawSet != BRISOMATCAM_E_NOTIMPL) EXPECT_EQ(rawSet, BRISOMATCAM_S_OK);
  const bool raw = rawSet == BRISOMATCAM_S_OK;
  const uint32_t maxW = device.model->res[0].width, maxH = device.model->res[0].height;
  std::vector<uint8_t> image(size_t(maxW) * maxH * 3);

  // Pull: a frame may be replaced by a newer one before it is pulled, so the
  // stamps rise; every pulled frame is whole.
  ASSERT_EQ(sdk.StartPull(h, [](unsigned, void*) {}, nullptr), BRISOMATCAM_S_OK);
  std::vector<uint32_t> pulled;
  for (int i = 0; i < 5; ++i) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(sdk.WaitImageV4(h, 10000, image.data(), 0, raw ? 0 : 24, 0, &info), BRISOMATCAM_S_OK) << i;
    EXPECT_EQ(info.width, w);
    EXPECT_EQ(info.height, hgt);
    if (raw) EXPECT_TRUE(RoadFrameIntact(image.data(), info.width * info.height, blockSize)) << i;
    if (raw)
      pulled.push_back(RoadStampOf(image.data()));
    else if (info.flag & BRISOMATCAM_FRAMEINFO_FLAG_SEQ)
      pulled.push_back(info.seq);
  }
  for (size_t i = 1; i < pulled.size(); ++i) EXPECT_GT(pulled[i], pulled[i - 1]);
  EXPECT_EQ(sdk.Stop(h), BRISOMATCAM_S_OK);

  // Push: every frame reaches the callback, one stamp after the other.
  RoadPushSink sink;
  sink.raw = raw;
  sink.blockSize = blockSize;
  ASSERT_EQ(sdk.StartPushV2(h, &RoadPushSink::Frame, &sink), BRISOMATCAM_S_OK);
  {
    std::unique_lock<std::mutex> lock(sink.mutex);
    EXPECT_TRUE(sink.cv.wait_for(lock, std::chrono::seconds(20), [&] { return sink.frames >= 5; }));
  }
  EXPECT_EQ(sdk.Stop(h), BRISOMATCAM_S_OK);
  std::lock_guard<std::mutex> lock(sink.mutex);
  EXPECT_GE(sink.frames, 5u);
  EXPECT_EQ(sink.broken, 0u);
  for (size_t i = 1; i < sink.stamps.size(); ++i) EXPECT_EQ(sink.stamps[i], sink.stamps[i - 1] + 1) << "frame " << i;
}

// Closes a camera however the scope is left.
struct RoadCloser {
  HostSdk& sdk;
  HVaskcam h;
  ~RoadCloser() { sdk.Close(h); }
};

}  // namespace bcam::test
