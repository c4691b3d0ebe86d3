/*
 * Runs the sensor and its bridge from stream start to live exposure, gain, speed and window
 * changes. HookStartStream goes through InitSensor, which loads the register tables, sets the full
 * window and opens the frame gate last. SetWindow leaves height_ and bSetSpeed leaves period_, and
 * bSetExpoTime computes from both, so a new window or speed calls for the exposure to be set
 * again. The methods that use these fields hold program_.
 */
#include "models/frame_gate/cdalmo01.h"

#include <cmath>

#include "foundation/log/log.h"
#include "models/exposure_timing.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr uint16_t kDalmo01Width = 1920, kDalmo01Height = 1080;
constexpr uint16_t kDalmo01Hold = 0x3001;
// A longer period gives fewer lines for the same time: 10000 us is 98 lines at 6800 and 196 at
// 3400.
constexpr uint32_t kDalmo01Periods[] = {6800, 5100, 3400};

constexpr RegPair kDalmo01Clocks[] = {
    {0x305c, 0x18}, {0x305d, 0x00}, {0x305e, 0x20}, {0x305f, 0x01},
    {0x315e, 0x1a}, {0x3164, 0x1a}, {0x3480, 0x49}, {kSleepReg, 10},
};

constexpr RegPair kDalmo01Startup[] = {
    {0x300f, 0x00}, {0x3010, 0x21}, {0x3012, 0x64}, {0x3016, 0x09}, {0x3070, 0x02}, {0x3071, 0x11}, {0x309b, 0x10},
    {0x309c, 0x22}, {0x30a2, 0x02}, {0x30a6, 0x20}, {0x30a8, 0x20}, {0x30aa, 0x20}, {0x30ac, 0x20}, {0x30b0, 0x43},
    {0x3119, 0x9e}, {0x311c, 0x1e}, {0x311e, 0x08}, {0x3128, 0x05}, {0x313d, 0x83}, {0x3150, 0x03}, {0x317e, 0x00},
    {0x32b8, 0x50}, {0x32b9, 0x10}, {0x32ba, 0x00}, {0x32bb, 0x04}, {0x32c8, 0x50}, {0x32c9, 0x10}, {0x32ca, 0x00},
    {0x32cb, 0x04}, {0x332c, 0xd3}, {0x332d, 0x10}, {0x332e, 0x0d}, {0x3358, 0x06}, {0x3359, 0xe1}, {0x335a, 0x11},
    {0x3360, 0x1e}, {0x3361, 0x61}, {0x3362, 0x10}, {0x33b0, 0x50}, {0x33b2, 0x1a}, {0x33b3, 0x04},
};

constexpr RegPair kDalmo01Modes[] = {
    {0x3005, 0x01}, {0x3046, 0x01}, {0x3007, 0x40}, {0x3009, 0x12}, {0x3012, 0x64}, {0x3013, 0x00},
    {0x300a, 0x00}, {0x300b, 0x00}, {0x3129, 0x00}, {0x317c, 0x00}, {0x31ec, 0x0e},
};

}  // namespace

// The period starts at 3400, the level 2 value, and stays there until a speed is set.
CDALMO01::CDALMO01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FrameGateUnit(0x0d, 1080, 3400, model, cfg, path) {}

HRESULT CDALMO01::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  const uint32_t lines = GateExposureLines(us, 66.5, period_);
  // The shutter counts back from the frame's end. With height 1080 and period 3400, 10000 us is
  // 196 lines, so the frame is 1125 and the shutter 1125 - 1 - 196 = 928. At 100000 us the 1956
  // lines stretch the frame to 1964 and the shutter stays at 7.
  const FrameShutter fs = FrameAndShutterBack(lines, uint32_t(height_) + 45, 7, 1);
  const uint32_t s = fs.shutter;
  WriteIgnored(Sensor(), kDalmo01Hold, 1);
  WriteIgnored(Sensor(), 0x3020, uint16_t(s & 0xff));
  WriteIgnored(Sensor(), 0x3021, uint16_t((s >> 8) & 0xff));
  WriteIgnored(Sensor(), 0x3022, uint16_t((s >> 16) & 1));
  (void)gate_.FrameLength(fs.frameLength);
  // Only the hold's release is reported; failures of the writes before it are dropped.
  return Sensor().Write(kDalmo01Hold, 0);
}

HRESULT CDALMO01::bSetExpoGain(uint16_t gain) {
  // No gain at all is the lowest code, not the logarithm of zero.
  const int32_t code = gain == 0 ? 0 : int32_t(std::trunc(66.66666666666667 * std::log10(gain * 0.01)));
  // Gain is in percent: 100 gives code 0, and 200 gives 20.07, cut to 20.
  return Sensor().Write(0x3014, uint16_t(code));
}

HRESULT CDALMO01::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  period_ = level < std::size(kDalmo01Periods) ? kDalmo01Periods[level] : kDalmo01Periods[0];
  return gate_.Command(kLinePeriodWord, uint16_t(period_));
}

CamRect* CDALMO01::bAdjustRoi(CamRect* out, const CamRect* requested) {
  *out = AdjustRegion(requested, RegionRule{4, 4, 368, 304, kDalmo01Width, kDalmo01Height});
  return out;
}

HRESULT CDALMO01::SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top) {
  ProgramLock hold(program_);
  height_ = h;
  const uint32_t y = top + 8u, x = left + 12u;
  // Each value is split into a low byte and three high bits, so it must stay below 2048: 1920 is
  // 0x780, written as 0x80 and 0x07.
  const RegPair window[] = {
      {0x303c, uint16_t(y & 0xff)},     {0x303d, uint16_t((y >> 8) & 7)}, {0x303e, uint16_t(h & 0xff)},
      {0x303f, uint16_t((h >> 8) & 7)}, {0x3040, uint16_t(x & 0xff)},     {0x3041, uint16_t((x >> 8) & 7)},
      {0x3042, uint16_t(w & 0xff)},     {0x3043, uint16_t((w >> 8) & 7)},
  };
  (void)WalkTable(Sensor(), window);  // a failure ends the table only
  // The sensor has already applied left and top, so the bridge gets the size and a fixed origin.
  const GateCommand bridge[] = {{0x8200, w}, {0x8400, h}, {0x8600, 0}, {0x8800, 13}};
  for (const GateCommand& c : bridge) (void)gate_.Command(c.word, c.value);
  return Respeed();
}

CamRect CDALMO01::FullWindow() { return CamRect{0, 0, kDalmo01Width, kDalmo01Height}; }

HRESULT CDALMO01::InitSensor() {
  CheckSensor(Sensor(), "InitSensor", 0x301e, 0xb2, 0x00);
  WriteIgnored(Sensor(), 0x3003, 1);
  port::SleepMs(10);
  for (std::span<const RegPair> table :
       {std::span<const RegPair>(kDalmo01Clocks), std::span<const RegPair>(kDalmo01Startup),
        std::span<const RegPair>(kDalmo01Modes)}) {
    // A failing table ends the start before the window is set and the gate opened; the log names
    // the table by its first register.
    const HRESULT hr = WalkTable(Sensor(), table);
    if (hr < 0) {
      BCAM_LOG_ERROR("InitSensor", "0x%04hx, hr = 0x%08x", table.front().reg, unsigned(hr));
      return hr;
    }
  }
  (void)gate_.Command(0x0200, 0);
  (void)SetWindow(kDalmo01Width, kDalmo01Height, 0, 0);
  WriteIgnored(Sensor(), 0x3000, 0);
  port::SleepMs(30);
  return gate_.SetFrameGate(0xffff);
}

HRESULT CDALMO01::HookStartStream(unsigned resolution, HRESULT) {
  // InitSensor calls SetWindow, which takes program_ again, so the lock has to be re-enterable by
  // its own thread.
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  return InitSensor();
}

BCAM_UNIT_FACTORY(DALMO01)

}  // namespace bcam
