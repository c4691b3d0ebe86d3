// The whole road of a host on Windows: the library loaded by name lists the
// camera the system's device tables hold, opens it by its id, sets a
// resolution and an exposure time, streams by pull with a wait and by push
// callback with every frame's sequence stamp checked, stops and closes, and
// leaves neither the device file nor a WinUSB interface open.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "brisomatcam.h"
#include "enum_windows/listed_camera.h"
#include "foundation/model_table.h"
#include "support/library_copy.h"
#include "usb_sim/sim_firmware.h"
#include "usb_sim/sim_sensor.h"

namespace {

// The exports the host binds by name.
struct Sdk {
  HMODULE lib = nullptr;
  unsigned (*EnumV2)(VaskcamDeviceV2*) = nullptr;
  HVaskcam (*Open)(const wchar_t*) = nullptr;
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
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    EXPECT_NE(reinterpret_cast<void*>(f), nullptr) << name;
  }
  Sdk() {
    lib = LoadLibraryW(bcam::test::HostPath(BRISOMATCAM_LIBRARY_FILE).make_preferred().wstring().c_str());
    EXPECT_NE(lib, nullptr) << GetLastError();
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
  // The library stays loaded, as in a host.
};

// The device frame number a raw frame carries in its first bytes, and
// whether the rest is that frame as the firmware sent it.
uint32_t StampOf(const uint8_t* data) {
  return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}
bool Intact(const uint8_t* data, uint32_t bytes, uint32_t blockSize) {
  const std::vector<uint8_t> want = bcam::usbsim::SimExpectedFrame(StampOf(data), bytes, blockSize);
  return std::equal(want.begin(), want.end(), data);
}

struct PushSink {
  bool raw = false;
  uint32_t blockSize = 0;
  std::mutex mutex;
  std::condition_variable cv;
  size_t frames = 0;
  std::vector<uint32_t> stamps;  // the firmware's stamps, or the sequence numbers the frames carry
  size_t broken = 0;
  static void BRISOMATCAM_CALL Frame(const void* data, const VaskcamFrameInfoV2* info, int snap, void* ctx) {
    auto* self = static_cast<PushSink*>(ctx);
    if (data == nullptr || info == nullptr || snap) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const bool intact = !self->raw || Intact(bytes, info->width * info->height, self->blockSize);
    std::lock_guard<std::mutex> lock(self->mutex);
    ++self->frames;
    if (self->raw)
      self->stamps.push_back(StampOf(bytes));
    else if (info->flag & BRISOMATCAM_FRAMEINFO_FLAG_SEQ)
      self->stamps.push_back(info->seq);
    if (!intact) ++self->broken;
    self->cv.notify_all();
  }
};

TEST(WholeRoad, ListOpenSetStreamPullAndPushStopClose) {
  bcam::usbsim::SimConfig cfg;
  cfg.productId = 0x6801;
  auto fw = std::make_shared<bcam::usbsim::SimFirmware>(cfg);
  // The sensor sends frames in the block size the model's device class reads.
  const VaskcamModelV2* model = bcam::FindModelByPid(0x6801);
  ASSERT_NE(model, nullptr);
  bcam::usbsim::SimSensorConfig sensorConfig;
  sensorConfig.blockSize = bcam::RowOf(model)->usb_block_size;
  auto sensor = std::make_shared<bcam::usbsim::SimSensor>(sensorConfig);
  fw->AttachSensor(sensor);
  bcam::roadtest::ListedCamera camera(BCAM_ROAD_PREFIX, 0x0547, 0x6801, L"5&2c0ffee&0&3", fw);
  ASSERT_EQ(camera.Error(), "");

  Sdk sdk;
  ASSERT_NE(sdk.lib, nullptr);
  // Listed once, though both the SDK's interface and the generic USB device
  // interface name it.
  VaskcamDeviceV2 list[128];
  ASSERT_EQ(sdk.EnumV2(list), 1u);
  EXPECT_EQ(std::wstring(list[0].id), camera.Id());
  // (The library's own model table, not this program's copy.)
  ASSERT_NE(list[0].model, nullptr);
  EXPECT_EQ(std::wstring(list[0].model->name), model->name);
  HVaskcam h = sdk.Open(list[0].id);
  ASSERT_NE(h, nullptr);
  {
    // Whatever fails below, the camera is closed before the device goes away.
    struct Closer {
      Sdk& sdk;
      HVaskcam h;
      ~Closer() { sdk.Close(h); }
    } closer{sdk, h};

    // The smallest resolution, a short exposure.
    const unsigned last = list[0].model->preview - 1;
    ASSERT_EQ(sdk.putESize(h, last), BRISOMATCAM_S_OK);
    const unsigned w = list[0].model->res[last].width, hgt = list[0].model->res[last].height;
    EXPECT_GE(sdk.putExpoTime(h, 2000), 0);
    // Raw frames carry the firmware's stamp; processed frames are checked by
    // the sequence number they carry, when they carry one (USB frames do not).
    // The raw option may not be built yet: then it answers E_NOTIMPL.
    const HRESULT rawSet = sdk.putOption(h, BRISOMATCAM_OPTION_RAW, 1);
    if (rawSet != BRISOMATCAM_E_NOTIMPL) EXPECT_EQ(rawSet, BRISOMATCAM_S_OK);
    const bool raw = rawSet == BRISOMATCAM_S_OK;
    const uint32_t maxW = list[0].model->res[0].width, maxH = list[0].model->res[0].height;
    std::vector<uint8_t> image(size_t(maxW) * maxH * 3);

    // Pull: a frame may be replaced by a newer one before it is pulled, so
    // the stamps rise; every pulled frame is whole.
    ASSERT_EQ(sdk.StartPull(h, [](unsigned, void*) {}, nullptr), BRISOMATCAM_S_OK);
    std::vector<uint32_t> pulled;
    for (int i = 0; i < 5; ++i) {
      VaskcamFrameInfoV4 info{};
      ASSERT_EQ(sdk.WaitImageV4(h, 10000, image.data(), 0, raw ? 0 : 24, 0, &info), BRISOMATCAM_S_OK) << i;
      EXPECT_EQ(info.width, w);
      EXPECT_EQ(info.height, hgt);
      if (raw) EXPECT_TRUE(Intact(image.data(), info.width * info.height, sensorConfig.blockSize)) << i;
      if (raw)
        pulled.push_back(StampOf(image.data()));
      else if (info.flag & BRISOMATCAM_FRAMEINFO_FLAG_SEQ)
        pulled.push_back(info.seq);
    }
    for (size_t i = 1; i < pulled.size(); ++i) EXPECT_GT(pulled[i], pulled[i - 1]);
    EXPECT_EQ(sdk.Stop(h), BRISOMATCAM_S_OK);

    // Push: every frame reaches the callback, one stamp after the other.
    PushSink sink;
    sink.raw = raw;
    sink.blockSize = sensorConfig.blockSize;
    ASSERT_EQ(sdk.StartPushV2(h, &PushSink::Frame, &sink), BRISOMATCAM_S_OK);
    {
      std::unique_lock<std::mutex> lock(sink.mutex);
      EXPECT_TRUE(sink.cv.wait_for(lock, std::chrono::seconds(20), [&] { return sink.frames >= 5; }));
    }
    EXPECT_EQ(sdk.Stop(h), BRISOMATCAM_S_OK);
    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_GE(sink.frames, 5u);
    EXPECT_EQ(sink.broken, 0u);
    for (size_t i = 1; i < sink.stamps.size(); ++i)
      EXPECT_EQ(sink.stamps[i], sink.stamps[i - 1] + 1) << "frame " << i;
  }
  // Closed: the device file and the WinUSB interface are given back.
  EXPECT_EQ(camera.Device().Interfaces(), 0u);
  EXPECT_EQ(camera.Device().OpenFiles(), 0u);
  EXPECT_TRUE(camera.FileFree());
}

}  // namespace
