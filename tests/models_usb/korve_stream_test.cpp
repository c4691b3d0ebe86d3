// A CKORVE06 built by its factory streams over the simulated firmware and
// sensor at every resolution of its table, in pull and in push mode; changes
// of speed and bin/skip made on the caller's thread reach the sensor with the
// next frame on the grab thread, exposure and gain at once.
#include "models_usb/unit_bench.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models/exposure_timing.h"

namespace bcam::unittest {
namespace {

class KorveStream : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim.Open(), nullptr);
    sim.parts.object->Cfg()->raw = true;
  }
  HRESULT StartPull() {
    return Brisomatcam_StartPullModeWithCallback(
        sim.h, [](unsigned, void*) {}, nullptr);
  }
  // Pull mode keeping only the newest frame: a frame the test does not pull
  // never holds the grab thread back (without it every buffer fills and the
  // grab thread waits for the test to pull).
  HRESULT StartPullNewest() {
    const HRESULT hr = Brisomatcam_put_RealTime(sim.h, 1);
    if (hr < 0) return hr;
    return StartPull();
  }
  // One raw frame, checked byte for byte against what the firmware sent.
  void PullChecked(uint32_t width, uint32_t height) {
    VaskcamFrameInfoV4 info{};
    ASSERT_EQ(test::AwaitImage(sim.h, 10000, pixels.data(), 0, 0, 0, &info), BRISOMATCAM_S_OK);
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    const std::vector<uint8_t> want = DeviceFrameOf(pixels.data(), width * height);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin())) << width << " x " << height;
  }
  // The device frame whose stamp the data carries, as the firmware made it.
  std::vector<uint8_t> DeviceFrameOf(const uint8_t* data, uint32_t bytes) {
    const uint32_t frame =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    return usbsim::SimExpectedFrame(frame, bytes, sim.Dev().BlockSize());
  }
  // Waits (real time, bounded) until the sensor saw a write of `reg` from
  // write `from` on; answers its index or SIZE_MAX.
  size_t AwaitWrite(uint16_t reg, size_t from) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      const std::vector<usbsim::SimSensorWrite> w = sim.sensor->Writes();
      for (size_t i = from; i < w.size(); ++i)
        if (w[i].reg == reg) return i;
      std::this_thread::yield();
    }
    return SIZE_MAX;
  }

  // The grab thread's window write goes on after the register a test waits
  // for and ends with the exposure for the new line (0x3012): awaits that
  // write after write `at`, so that later writes are the test's own.
  size_t AwaitWindowEnd(size_t at) {
    const size_t end = AwaitWrite(0x3012, at);
    EXPECT_NE(end, SIZE_MAX) << "the window write did not end";
    return end;
  }

  // Awaits a write of `reg` from write `from` on and checks that the grab
  // thread made it, with `value`, no earlier than device frame `frameAtCall`;
  // answers its index or SIZE_MAX.
  size_t ExpectGrabThreadWrite(uint16_t reg, size_t from, uint32_t frameAtCall, uint16_t value) {
    const size_t at = AwaitWrite(reg, from);
    EXPECT_NE(at, SIZE_MAX) << reg;
    if (at == SIZE_MAX) return at;
    const usbsim::SimSensorWrite w = sim.sensor->Writes()[at];
    EXPECT_EQ(w.value, value) << reg;
    EXPECT_NE(w.thread, std::this_thread::get_id()) << reg;
    EXPECT_GE(w.frame, frameAtCall) << reg;
    return at;
  }

  UnitSim sim;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(3264 * 2448);
};

TEST_F(KorveStream, PullAtEveryResolution) {
  const VaskcamModelV2* m = sim.Model();
  for (uint8_t r = 0; r < m->preview; ++r) {
    SCOPED_TRACE(int(r));
    sim.Layer().resolutionIndex = r;
    sim.sensor->ClearTrace();
    ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
    // Each start polls the chip id, resets and programs the sensor.
    EXPECT_EQ(sim.sensor->ChipIdReads(), r + 1u);
    const Pairs start = sim.Since(0);
    ASSERT_GE(start.size(), 2u);
    EXPECT_EQ(start.front(), (std::pair<uint16_t, uint16_t>{0x0103, 0x0100}));
    EXPECT_EQ(ValuesOf(start, 0x034C), std::vector<uint16_t>{uint16_t(m->res[r].width)});
    for (int i = 0; i < 3; ++i) PullChecked(m->res[r].width, m->res[r].height);
    ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(0).back(), (std::pair<uint16_t, uint16_t>{0x0103, 0x0100}));
  }
}

struct PushSink {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  std::vector<bool> intact;
  uint32_t blockSize = 0;
  static void BRISOMATCAM_CALL OnFrame(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    auto* self = static_cast<PushSink*>(ctx);
    if (data == nullptr || header == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(data);
    const uint32_t bytes = header->width * header->height;
    const uint32_t frame = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    const std::vector<uint8_t> want = usbsim::SimExpectedFrame(frame, bytes, self->blockSize);
    const bool ok = std::equal(want.begin(), want.end(), p);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->sizes.emplace_back(header->width, header->height);
    self->intact.push_back(ok);
    self->cv.notify_all();
  }
  bool Await(size_t n) {
    std::unique_lock<std::mutex> hold(mutex);
    return cv.wait_for(hold, std::chrono::seconds(20), [&] { return sizes.size() >= n; });
  }
};

TEST_F(KorveStream, PushAtEveryResolution) {
  const VaskcamModelV2* m = sim.Model();
  for (uint8_t r = 0; r < m->preview; ++r) {
    SCOPED_TRACE(int(r));
    sim.Layer().resolutionIndex = r;
    PushSink sink;
    sink.blockSize = sim.Dev().BlockSize();
    ASSERT_EQ(Brisomatcam_StartPushModeV4(sim.h, &PushSink::OnFrame, &sink, nullptr, nullptr), BRISOMATCAM_S_OK);
    ASSERT_TRUE(sink.Await(3));
    ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
    std::lock_guard<std::mutex> hold(sink.mutex);
    for (size_t i = 0; i < sink.sizes.size(); ++i) {
      EXPECT_EQ(sink.sizes[i], (std::pair<uint32_t, uint32_t>{m->res[r].width, m->res[r].height})) << i;
      EXPECT_TRUE(sink.intact[i]) << i;
    }
  }
}

TEST_F(KorveStream, SpeedAndBinSkipReachTheSensorWithTheNextFrameOnTheGrabThread) {
  sim.Layer().resolutionIndex = 1;
  sim.Layer().skip = 1;
  // Auto exposure off: its controller writes exposure and gain from the grab thread.
  ASSERT_GE(Brisomatcam_put_AutoExpoEnable(sim.h, 0), 0);
  ASSERT_EQ(StartPullNewest(), BRISOMATCAM_S_OK);
  PullChecked(1600, 1200);
  const std::thread::id caller = std::this_thread::get_id();

  // Speed: the call only marks the window; the grab thread writes it.
  size_t from = sim.sensor->WriteCount();
  EXPECT_EQ(sim.Layer().tSetSpeed(sim.Layer().speedLevel, false), BRISOMATCAM_S_FALSE);
  uint32_t frameAtCall = sim.fw->CurrentFrame();
  EXPECT_EQ(sim.Layer().tSetSpeed(4, false), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.sensor->WriteCount(), from);
  size_t at = ExpectGrabThreadWrite(0x300C, from, frameAtCall, 2 * 1600 + 800);
  ASSERT_NE(at, SIZE_MAX);
  ASSERT_NE(AwaitWindowEnd(at), SIZE_MAX);
  PullChecked(1600, 1200);

  // Bin/skip: the same road; binning in mode 1 reads 0x4C3.
  from = sim.sensor->WriteCount();
  frameAtCall = sim.fw->CurrentFrame();
  sim.Layer().StoreSkip(0);  // as the bin/skip setter leaves it
  EXPECT_EQ(sim.Dev().bSetBinSkipMode(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.sensor->WriteCount(), from);
  at = ExpectGrabThreadWrite(0x3040, from, frameAtCall, 0x4C3);
  ASSERT_NE(at, SIZE_MAX);
  ASSERT_NE(AwaitWindowEnd(at), SIZE_MAX);
  PullChecked(1600, 1200);

  // Exposure and gain: written at once, on the caller's thread.
  from = sim.sensor->WriteCount();
  EXPECT_EQ(sim.Dev().bSetExpoTime(20000), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().bSetExpoGain(200), BRISOMATCAM_S_OK);
  const std::vector<usbsim::SimSensorWrite> now = sim.sensor->Writes();
  ASSERT_EQ(now.size(), from + 7);
  for (size_t i = from; i < now.size(); ++i) EXPECT_EQ(now[i].thread, caller) << i;
  EXPECT_EQ(now[from].reg, 0x3012);
  EXPECT_EQ(now[from].value, ExposureLines(20000, 48, 2 * sim.Dev().lineLength));
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

// The public speed and bin/skip setters on a streaming camera: the call only
// records and marks the window; the grab thread programs the sensor for a
// later frame. Runs under the thread sanitizer preset too.
TEST_F(KorveStream, PublicSpeedAndModeSettersReachTheSensorOnTheGrabThread) {
  // Auto exposure off: its controller would change the time between the
  // window write and the check of its exposure.
  ASSERT_GE(Brisomatcam_put_AutoExpoEnable(sim.h, 0), 0);
  ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Mode(sim.h, 1), sim.Layer().skip != 0 ? BRISOMATCAM_S_FALSE : BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPullNewest(), BRISOMATCAM_S_OK);
  PullChecked(1600, 1200);

  size_t from = sim.sensor->WriteCount();
  uint32_t frameAtCall = sim.fw->CurrentFrame();
  ASSERT_EQ(Brisomatcam_put_Speed(sim.h, 4), BRISOMATCAM_S_OK);
  unsigned short speed = 0;
  ASSERT_EQ(Brisomatcam_get_Speed(sim.h, &speed), BRISOMATCAM_S_OK);
  EXPECT_EQ(speed, 4);
  ASSERT_NE(ExpectGrabThreadWrite(0x300C, from, frameAtCall, 2 * 1600 + 800), SIZE_MAX);
  PullChecked(1600, 1200);

  from = sim.sensor->WriteCount();
  frameAtCall = sim.fw->CurrentFrame();
  ASSERT_EQ(Brisomatcam_put_Mode(sim.h, 0), BRISOMATCAM_S_OK);  // binning
  int mode = -1;
  ASSERT_EQ(Brisomatcam_get_Mode(sim.h, &mode), BRISOMATCAM_S_OK);
  EXPECT_EQ(mode, 0);
  size_t at = ExpectGrabThreadWrite(0x3040, from, frameAtCall, 0x4C3);
  ASSERT_NE(at, SIZE_MAX);
  // The window write re-applies the exposure for the doubled line.
  at = AwaitWrite(0x3012, at);
  ASSERT_NE(at, SIZE_MAX);
  unsigned us = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(sim.h, &us), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.sensor->Writes()[at].value, ExposureLines(us, 48, 2 * (2 * 1600 + 800)));
  PullChecked(1600, 1200);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

// Resolution, speed and sampling set before a start, exposure and gain while
// streaming, all through the C interface: the sensor registers carry what the
// unit's formulas give.
TEST_F(KorveStream, PublicResolutionExposureAndGainReachTheSensorRegisters) {
  struct Case {
    unsigned resolution;
    int skip;
    unsigned short speed;
    uint16_t line;  // 0x300C of the start's window write
    unsigned us;
    uint16_t rows;  // 0x3012
    unsigned short gain;
    uint16_t codes[4];  // 0x3056, 0x3058, 0x305A, 0x305C
  } cases[] = {
      // 2 x 3264 + 3000; (48 x 10000 + 4764) / 9528
      {0, 1, 0, 9528, 10000, 50, 150, {0x10CE, 0x10DA, 0x10FC, 0x10CE}},
      // 2 x 1600 + 1200, binning doubles the divisor: (48 x 15000 + 4400) / 8800
      {1, 0, 3, 4400, 15000, 82, 300, {0x11CE, 0x11DA, 0x11FC, 0x11CE}},
      // 2 x 800 + 450, 60 ticks per us in mode 2: (60 x 20000 + 1025) / 2050
      {2, 1, 5, 2050, 20000, 585, 200, {0x10E9, 0x10F8, 0x11D2, 0x10E9}},
  };
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(sim.h, 0), BRISOMATCAM_S_OK);
  ASSERT_GE(Brisomatcam_put_HZ(sim.h, 2), 0);  // no flicker rounding of the exposure
  const VaskcamModelV2* m = sim.Model();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "resolution " << c.resolution);
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, c.resolution), BRISOMATCAM_S_OK);
    ASSERT_GE(Brisomatcam_put_Speed(sim.h, c.speed), 0);
    ASSERT_GE(Brisomatcam_put_Mode(sim.h, c.skip), 0);
    size_t from = sim.sensor->WriteCount();
    ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
    EXPECT_EQ(ValuesOf(sim.Since(from), 0x034C), std::vector<uint16_t>{uint16_t(m->res[c.resolution].width)});
    EXPECT_EQ(ValuesOf(sim.Since(from), 0x300C), std::vector<uint16_t>{c.line});
    PullChecked(m->res[c.resolution].width, m->res[c.resolution].height);

    from = sim.sensor->WriteCount();
    ASSERT_EQ(Brisomatcam_put_ExpoTime(sim.h, c.us), BRISOMATCAM_S_OK);
    std::vector<uint16_t> rows = ValuesOf(sim.Since(from), 0x3012);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), c.rows);

    from = sim.sensor->WriteCount();
    ASSERT_EQ(Brisomatcam_put_ExpoAGain(sim.h, c.gain), BRISOMATCAM_S_OK);
    const Pairs gains = sim.Since(from);
    const uint16_t regs[4] = {0x3056, 0x3058, 0x305A, 0x305C};
    for (int i = 0; i < 4; ++i) {
      const std::vector<uint16_t> v = ValuesOf(gains, regs[i]);
      ASSERT_FALSE(v.empty()) << i;
      EXPECT_EQ(v.front(), c.codes[i]) << i;
    }
    ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
  }
}

}  // namespace
}  // namespace bcam::unittest
