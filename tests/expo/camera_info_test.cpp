// Camera facts: the temperature with its one-second cache, fan and cooler
// getters, the measured frame rate.
#include <gtest/gtest.h>

#include "expo/expo_fixture.h"
#include "port/clock.h"

namespace bcam::test {
namespace {

// Differs from E_FAIL, so a test can tell a failed device read from a value that was read but
// rejected.
constexpr HRESULT kDeviceFailed = static_cast<HRESULT>(0x8007001F);

// Time moves only when a test advances the clock, which makes the age limits below exact. No
// pipeline is made, and each test opens the camera itself once its row is set.
class CameraInfo : public ExpoTest {
 protected:
  // Counted in nanoseconds. Declared before `scoped`, which is built from it and must be destroyed
  // first.
  port::ManualClock clock{int64_t(1000) * 1000000};  // 1000 ms
  port::ScopedClock scoped{clock};
};

TEST_F(CameraInfo, TemperatureCacheBridgesFailedReadsForOneSecond) {
  short t = 0;
  Open();
  EXPECT_EQ(Brisomatcam_get_Temperature(h, &t), BRISOMATCAM_E_NOTIMPL);

  // The same steps have to hold with and without the cooling flags.
  for (const uint64_t cooling : {uint64_t{0}, MODEL_FLAG_TEC | MODEL_FLAG_TEC_CONTROL}) {
    row.row.model.flag = MODEL_FLAG_RAW8 | MODEL_FLAG_TEMPERATURE | cooling;
    Open();
    EXPECT_EQ(Brisomatcam_get_Temperature(h, nullptr), BRISOMATCAM_E_POINTER);
    cam->SetTemperature(-250);
    ASSERT_EQ(Brisomatcam_get_Temperature(h, &t), BRISOMATCAM_S_OK);
    EXPECT_EQ(t, -250);
    // Ages count from the good read of -250, and an answer from the cache does not renew it: 500 +
    // 500 ms is exactly 1000 and still served, 1 ms more is not.
    const struct {
      int64_t advanceMs;
      int16_t value;
      HRESULT read, expect;
      short seen;
    } steps[] = {
        {500, 0, kDeviceFailed, BRISOMATCAM_S_OK, -250},        // failed read: the cached value
        {500, 1500, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, -250},  // 1000 ms old: still the cache
        {1, 1500, BRISOMATCAM_S_OK, BRISOMATCAM_E_FAIL, 0},     // beyond a second, a bad value fails
        {0, 0, kDeviceFailed, kDeviceFailed, 0},                // and a failed read gives its code
        {0, 1000, BRISOMATCAM_S_OK, BRISOMATCAM_S_OK, 1000},
    };
    for (const auto& s : steps) {
      clock.AdvanceMs(s.advanceMs);
      cam->SetTemperature(s.value, s.read);
      t = 0;
      EXPECT_EQ(Brisomatcam_get_Temperature(h, &t), s.expect) << cooling << " " << s.value;
      // `seen` counts only for steps that succeed.
      if (s.expect >= 0) EXPECT_EQ(t, s.seen) << cooling << " " << s.value;
    }
    EXPECT_EQ(cam->temperatureReading.load(), 0) << "the read mark is cleared";
  }
}

TEST_F(CameraInfo, FanAndCoolerGetters) {
  Open();
  short fan = 0;
  int tec = 0, target = 0;
  EXPECT_EQ(cam->get_Fan(&fan), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(cam->get_FanMaxSpeed(), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(cam->get_TEC(&tec), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(cam->get_TECTarget(&target), BRISOMATCAM_E_NOTIMPL);
  // Reads like an HRESULT: 1 is S_FALSE for a model without the mono flag, 0 is S_OK for one with
  // it.
  EXPECT_EQ(cam->get_MonoMode(), 1);

  row.row.model.flag |= MODEL_FLAG_FAN | MODEL_FLAG_TEC | MODEL_FLAG_MONO;
  row.row.model.maxfanspeed = 3;
  row.row.fan_speed_def = 2;
  row.row.tec_on_def = 1;
  Open();
  EXPECT_EQ(cam->get_Fan(nullptr), BRISOMATCAM_E_POINTER);
  ASSERT_EQ(cam->get_Fan(&fan), BRISOMATCAM_S_OK);
  EXPECT_EQ(fan, 2);
  // The speed itself is the return value; errors are negative.
  EXPECT_EQ(cam->get_FanMaxSpeed(), 3);
  ASSERT_EQ(cam->get_TEC(&tec), BRISOMATCAM_S_OK);
  EXPECT_EQ(tec, 0) << "no cooler control: reported off";
  ASSERT_EQ(cam->get_TECTarget(&target), BRISOMATCAM_S_OK);
  EXPECT_EQ(target, cam->tecTarget);
  EXPECT_EQ(cam->get_MonoMode(), 0);

  // With control the row's default of 1 is reported, which was hidden before.
  row.row.model.flag |= MODEL_FLAG_TEC_CONTROL;
  Open();
  ASSERT_EQ(cam->get_TEC(&tec), BRISOMATCAM_S_OK);
  EXPECT_EQ(tec, 1);
}

TEST_F(CameraInfo, FrameRateOverTheLastSamples) {
  Open();
  unsigned f = 0, t = 0, n = 0, d = 0, dn = 0;
  EXPECT_EQ(Brisomatcam_get_FrameRate(h, nullptr, nullptr, nullptr), BRISOMATCAM_E_POINTER);
  ASSERT_EQ(Brisomatcam_get_FrameRate(h, &f, &t, &n), BRISOMATCAM_S_OK);
  EXPECT_EQ(f, 0u);
  // The time is 1 rather than 0, so dividing by it works.
  EXPECT_EQ(t, 1u) << "no first frame yet";

  // Right after start: every frame since the start over the time since the
  // first frame.
  auto frameAt = [&](uint32_t tick, bool out) {
    std::lock_guard<std::mutex> hold(cam->lock);
    cam->AddIn(tick);
    if (out) cam->AddOut(tick);
  };
  for (uint32_t tick = 1000; tick <= 1500; tick += 50) frameAt(tick, true);
  clock.AdvanceMs(600);
  ASSERT_EQ(Brisomatcam_get_FrameRate(h, &f, &t, &n), BRISOMATCAM_S_OK);
  // Ticks 1000 to 1500 in steps of 50 make 11 frames; the clock, started at 1000, now stands at
  // 1600.
  EXPECT_EQ(f, 11u);
  EXPECT_EQ(t, 600u);
  EXPECT_EQ(n, 11u);

  // Later: the window from the sample just before the last 1500 ms, with
  // one frame added above 3 frames per second.
  cam->CFrameRate::Reset();
  // 41 frames come in, and the 20 at 1100, 1300 up to 4900 are also delivered.
  for (uint32_t tick = 1000; tick <= 5000; tick += 100) frameAt(tick, tick % 200 == 100);
  clock.AdvanceMs(5000 - 1600);
  ASSERT_EQ(cam->get_FrameRateEx(&f, &t, &n, &d, &dn), BRISOMATCAM_S_OK);
  // The last 1500 ms begin at 3500, the sample just before is 3400, and 5000 - 3400 is 1600.
  EXPECT_EQ(t, 1600u);
  // 25 frames had come by tick 3400, leaving 16 in 1.6 s; that is 10 per second, above 3, hence
  // the added one.
  EXPECT_EQ(f, 41u - 25u + 1u);
  EXPECT_EQ(n, 41u);
  EXPECT_EQ(dn, 20u);
  // 12 of the 20 were delivered by tick 3400, the last at 3300.
  EXPECT_EQ(d, 20u - 12u) << "delivered frames over the same window, not adjusted";
}

}  // namespace
}  // namespace bcam::test
