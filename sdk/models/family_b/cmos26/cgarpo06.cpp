/*
 * Drives a two-mode sensor on top of Garpo26Device, with kRecord supplying the per-mode line
 * lengths and window fields. InitSensor loads the main table, sets the read-out direction and
 * calls ApplyMode before it takes the sensor out of standby. HookSwitchStillRes reuses ApplyMode
 * between the stop and restart tables. Read-out direction and RoiOrigin both follow BothFlips(),
 * so the two must change together. These programs run under the program lock, which is taken again
 * in nested calls and so has to be re-entrant.
 */
#include "models/family_b/cmos26/cgarpo06.h"

#include "foundation/log/log.h"
#include "models/family_b/cmos26/garpo26_tables.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr uint16_t kGarpo06ClockLow = 0x3014, kGarpo06ClockHigh = 0x3015;
constexpr uint16_t kGarpo06FlipH = 0x3020, kGarpo06FlipV = 0x3021;
constexpr double kGarpo06CgFactor = 1.67;

// Line lengths by level (level 5 serves every higher one); the USB 2 rows
// double theirs for deep output.
constexpr Garpo26Line kGarpo06FastZero[] = {{3280, 6560}, {1640, 3280}, {1100, 2200},
                                            {820, 1640},  {730, 1460},  {500, 500}};
constexpr Garpo26Line kGarpo06FastOther[] = {{1652, 1652}, {1092, 1092}, {826, 826},
                                             {650, 650},   {546, 546},   {500, 500}};
// The deep value of level 0, 65600, exceeds 16 bits, so a line entry needs a type wider than
// uint16_t.
constexpr Garpo26Line kGarpo06SlowZero[] = {{32800, 65600}, {16400, 32800}, {11000, 22000},
                                            {8200, 16400},  {7300, 14600},  {500, 1000}};
constexpr Garpo26Line kGarpo06SlowOther[] = {{14824, 29648}, {7412, 14824}, {3706, 7412},
                                             {2470, 4940},   {2174, 4348},  {500, 1000}};

constexpr Garpo26Field kGarpo06Sensor[] = {
    {0x303c, WindowQuantity::X, 1, 0},
    {0x303e, WindowQuantity::Width, 1, 48},
    {0x3044, WindowQuantity::Y, 1, 0},
    {0x3046, WindowQuantity::Height, 1, 48},
};
// In mode 0 the sensor rows carry the region's origin, so the bridge offsets stay fixed.
constexpr WindowField kGarpo06BridgeZero[] = {
    BridgeField(0xa200, WindowQuantity::Width, 0, 2), BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::Fixed, 11), BridgeField(0xa800, WindowQuantity::Fixed, 34)};
// Mode 1: the bridge crops the binned frame.
constexpr WindowField kGarpo06BridgeOne[] = {
    BridgeField(0xa200, WindowQuantity::Width, 0, 2), BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::X, 4, 2), BridgeField(0xa800, WindowQuantity::Y, 18)};

}  // namespace

// The sensor field list of mode 1 is empty: that mode has bridge fields alone, and the region's
// origin goes into the bridge's X and Y words.
const Garpo26Record CGARPO06::kRecord = {
    CGARPO06::kChipId,
    0,
    74.25,
    74.25,
    0,
    2,
    0xffff7,
    1,
    90,
    2250,
    8,
    0x3028,
    0x302c,
    0x306c,
    {{{kGarpo06FastZero}, {kGarpo06SlowZero}}, {{kGarpo06FastOther}, {kGarpo06SlowOther}}},
    true,
    0,
    {{16, 4, 256, 372, 3840, 2160}, {4, 4, 0, 0, 1920, 1080, false}},
    {{kGarpo06Sensor, kGarpo06BridgeZero}, {{}, kGarpo06BridgeOne}},
    4,
    4,
};

CGARPO06::CGARPO06(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : Garpo26Device(kRecord, model, cfg, path) {}

// Take a region with left 400, top 200, right 1680 and bottom 920. Mode 1 passes (400, 200)
// through. Mode 0 of 3840 x 2160 gives (400, 2160 - 920 = 1240) with both flips and (3840 - 1680 =
// 2160, 200) without. The edges must lie inside the frame, or the unsigned subtraction wraps.
void CGARPO06::RoiOrigin(const CamRect& r, uint8_t mode, uint32_t& x, uint32_t& y) {
  const ResolutionEntry& e = SizeOf(0);
  if (mode != 0) {
    x = uint32_t(r.left);
    y = uint32_t(r.top);
  } else if (BothFlips()) {
    x = uint32_t(r.left);
    y = uint32_t(e.height) - uint32_t(r.bottom);
  } else {
    x = uint32_t(e.width) - uint32_t(r.right);
    y = uint32_t(r.top);
  }
}

// Without a layer, or with conversion gain off, the factor is neutral.
double CGARPO06::GainFactor() const { return layer != nullptr && layer->GetCG() != 0 ? kGarpo06CgFactor : 1.0; }

HRESULT CGARPO06::InitSensor() {
  auto hold = Program();
  port::SleepMs(100);
  WriteIgnored(sensor26_, kGarpo06ClockLow, 0);
  HRESULT hr = SensorWrite(kGarpo06ClockHigh, 3);
  if (hr >= 0) hr = SensorPairs(kGarpo06Main);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "start-up, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  WriteIgnored(Sensor(), kDepthWord, Deep() ? 1 : 0);
  // The horizontal register works inversely: it gets 1 when the flips are not both set, which is
  // the case where RoiOrigin counts from the right edge. The vertical register is written just for
  // the flipped case.
  const bool flipped = BothFlips();
  hr = SensorWrite(kGarpo06FlipH, flipped ? 0 : 1);
  if (hr >= 0 && flipped) hr = SensorWrite(kGarpo06FlipV, 1);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "orientation, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // Mode and window go in after the orientation and before the standby exit, so the sensor wakes
  // with its whole configuration.
  ApplyMode();
  if ((hr = SensorPairs(kStandbyExit)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "standby, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  if ((hr = bIspInit(kRecord.bayer, kRecord.demosaic)) < 0) return hr;
  return Command(kStartedWord, 1);
}

void CGARPO06::ApplyMode() {
  auto hold = Program();
  const uint8_t m = Mode();
  // Any mode other than 0 selects the bridge's word 1.
  WriteIgnored(Sensor(), kModeWord, m == 0 ? 0 : 1);
  (void)SensorPairs(ModePairs(kGarpo06Mode, m));  // a failure ends the mode table only
  const ResolutionEntry& e = SizeOf(m);
  (void)SetWindow(e.width, e.height, 0, 0);
}

// The new index is stored first, so that ApplyMode can work from the new resolution. Results of
// the stop, mode and restart tables are dropped, and the hook reports success regardless. The
// index is kept in 8 bits.
HRESULT CGARPO06::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  (void)SensorPairs(kStop);
  ApplyMode();
  (void)SensorPairs(kRestart);
  return BRISOMATCAM_S_OK;
}

// The layer goes along with the sensor port. GainFactor() reads the conversion gain state back
// from that layer, so a gain code computed earlier may no longer fit after a switch.
HRESULT CGARPO06::bSetConversionGain(uint8_t on) {
  auto hold = Program();
  return Sensor4kConversionGain(sensor26_, layer, on);
}

HRESULT CGARPO06::bSetBlackLevel(uint16_t level) {
  auto hold = Program();
  return Sensor4kBlackLevel(sensor26_, level, Deep());
}

BCAM_UNIT_FACTORY(GARPO06)

}  // namespace bcam
