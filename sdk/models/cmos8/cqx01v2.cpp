/*
 * Programs a three-mode sensor and the bridge in front of it from fixed tables and a computed
 * window. C2630Unit has the bridge table loaded first, then the sensor's, then calls SetWindow,
 * which picks a row of kV2Modes, writes both windows and stores lineLength_. bSetExpoTime divides
 * by that stored length, so an exposure has to be sent again after a window change.
 */
#include "models/cmos8/cqx01v2.h"

#include <algorithm>
#include <iterator>

#include "foundation/log/log.h"
#include "models/cmos8/cmos8_programs.h"
#include "models/cmos8/cmos8_sensor.h"
#include "models/exposure_timing.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"

namespace bcam {

const ChipIdCheck CQX01V2::kIdCheck = {"InitSensor", 0x1800, 0xFF00, 50, false, 2000, false, false, false};

namespace {

// The bridge's start-up, plain requests 0x51.
constexpr RegPair kQx01V2Bridge[] = {
    {0x2705, 0x00},  {0x2706, 0x03}, {0x2705, 0x00}, {0x2780, 0x00}, {0x2781, 0x30}, {0x2782, 0x04}, {0x2784, 0x00},
    {0x2785, 0x78},  {0x2786, 0x44}, {0x2790, 0xB0}, {0x28CB, 0x01}, {0x2600, 0xBA}, {0x2003, 0xBF}, {0x2758, 0x00},
    {0x275B, 0x00},  {0x275C, 0x00}, {0x275D, 0x00}, {0x275E, 0x00}, {0x276C, 0x01}, {0x276C, 0x00}, {0x2700, 0x00},
    {0x2702, 0x01},  {0x2740, 0x00}, {0x27B4, 0x11}, {0x27B0, 0xFD}, {0x276A, 0x00}, {0x2728, 0x01}, {0x2729, 0x02},
    {0x2660, 0x01},  {0x2660, 0x00}, {0x276C, 0x01}, {0x276C, 0x00}, {0x275A, 0x01}, {0x2759, 0x00}, {0x2604, 0x03},
    {0x2007, 0x01},  {0x20F0, 0x03}, {0x27EF, 0x00}, {0x276C, 0x01}, {0x276C, 0x00}, {0x376C, 0x01}, {0x376C, 0x00},
    {kSleepReg, 10},
};
static_assert(std::size(kQx01V2Bridge) == 43);

// The unit's data over the shared C2630 body.
constexpr C2630UnitData kQx01V2Unit = {
    8, 2, 80, 32, 0x0000, &CQX01V2::kIdCheck, &CQX01V2::kIdCheck, C2630StreamOn::AfterGain};

// The PLL control goes out twice: 0x51 ahead of the multiplier and divider, 0x53 only after the
// pause that follows them. Keep both factors and that pause between the two writes.
constexpr RegPair kQx01V2Startup[] = {
    {kCmos8Reset, 1},
    {kSleepReg, 10},
    {kCmos8Reset, 0},
    {kSleepReg, 50},
    {kCmos8PixelClock, 0x8000},
    {kCmos8PllControl, 0x51},
    {kCmos8PllMultiplier, 0x4001},
    {kCmos8PllDivider, 7},
    {kSleepReg, 30},
    {kCmos8PllControl, 0x53},
    {kSleepReg, 10},
    {0x49, 0},
    {kCmos8ReadMode, 0x4040},
};
static_assert(std::size(kQx01V2Startup) == 13);

// The sensor window of one mode: 0x01 = k d + rowAdd, 0x02 = k c + colAdd,
// 0x03 = k h + rowPad, 0x04 = k w + colPad; and the bridge block's values.
struct V2Mode {
  // k turns window pixels of the mode into sensor pixels: in mode 1 a top of 50 gives row start 2
  // x 50 + 54 = 154, a height of 480 gives row size 2 x 480 + 23 = 983.
  uint16_t k, rowAdd, colAdd, rowPad, colPad;
  uint16_t blankSkip, blankBin;      // 0x05
  uint8_t addrSkip, addrBin;         // 0x22, 0x23
  // Tied to the blanks in every row: the bridge blank is twice the sensor blank, and this is the
  // bridge blank plus 16, or plus 8 in mode 2 (2 x 600 + 8 = 1208).
  uint16_t lineAddSkip, lineAddBin;  // line length = w + this
  uint16_t bridgeBlankSkip, bridgeBlankBin, frameAdd, p, q, u, v;
};
constexpr V2Mode kV2Modes[3] = {
    {1, 50, 10, 7, 15, 450, 450, 0x00, 0x00, 916, 916, 900, 900, 24, 0x140, 0x150, 6, 4},
    {2, 54, 16, 23, 31, 1000, 1000, 0x01, 0x11, 2016, 2016, 2000, 2000, 28, 0x300, 0x310, 8, 6},
    {4, 54, 16, 23, 31, 600, 1600, 0x03, 0x33, 1208, 3208, 1200, 3200, 22, 0x140, 0x150, 4, 2},
};

// Ticks per microsecond: 30 + 3 s MHz, doubled outside mode 0.
constexpr Cmos8ShutterRule kV2Shutter = {
    Cmos8LineRule::Member,
    {{30, 33, 36, 39, 42, 45, 48, 48}, {60, 66, 72, 78, 84, 90, 96, 96}, {60, 66, 72, 78, 84, 90, 96, 96}},
    {},
    {},
    {},
    {},
    true,
    true};

uint16_t Lo(uint32_t v) { return uint16_t(v & 0xFF); }

}  // namespace

const std::span<const RegPair> kQx01V2BridgeTable = kQx01V2Bridge;

const uint8_t* CQX01V2::DefaultLinearTable() { return kLinearKorve05; }

CQX01V2::CQX01V2(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : C2630Unit(kQx01V2Unit, model, cfg, path) {}

HRESULT CQX01V2::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  const uint16_t level = std::min<uint16_t>(SpeedLevel(), kCmos8Levels - 1);
  // At 30 ticks per us and a line length of 3492, 1000 us become (30000 + 1746) / 3492 = 9 lines.
  return WriteCmos8Shutter(Sensor(), kV2Shutter, ExposureLines(us, kV2Shutter.clock[mode][level], lineLength_));
}

HRESULT CQX01V2::bSetExpoGain(uint16_t gain) {
  ProgramLock hold(program_);
  const HRESULT hr = WriteCmos8Gain(Sensor(), kQx01Data.gain, gain);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CQX01V2::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  // Has to stay in step with the clock rows of kV2Shutter: 20 + 2 s here against 30 + 3 s ticks
  // there, both doubled outside mode 0. Level 6 in mode 1 gives multiplier 64 and 96 ticks; higher
  // levels hold at 6, like the repeated last column.
  const uint32_t m = (20u + 2u * std::min<uint16_t>(level, 6)) * (CurrentMode() != 0 ? 2 : 1);
  const HRESULT hr = WriteCmos8Pll(Sensor(), uint8_t(m), 8);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

uint32_t CQX01V2::GetLineLength() {
  ProgramLock hold(program_);
  return lineLength_;
}

// InitSensor and ApplySensorRoi call this with program_ already held, which only a recursive mutex
// allows.
void CQX01V2::SetWindow(const C2630Window& win) {
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  const V2Mode& m = kV2Modes[mode];
  const bool bin = mode != 0 && !Skipping();
  const uint32_t w = win.width, h = win.height, c = win.left, d = win.top;
  const uint16_t addr = bin ? m.addrBin : m.addrSkip;
  const RegPair sensor[] = {
      {kCmos8RowStart, uint16_t(m.k * d + m.rowAdd)},
      {kCmos8ColumnStart, uint16_t(m.k * c + m.colAdd)},
      {kCmos8RowSize, uint16_t(m.k * h + m.rowPad)},
      {kCmos8ColumnSize, uint16_t(m.k * w + m.colPad)},
      {kCmos8HBlank, bin ? m.blankBin : m.blankSkip},
      {kCmos8VBlank, 16},
      {kCmos8RowMode, addr},
      {kCmos8ColumnMode, addr},
  };
  (void)WalkTable(Sensor(), sensor);  // a failure ends the list only
  lineLength_ = uint16_t(w + (bin ? m.lineAddBin : m.lineAddSkip));
  // The bridge takes the line length, blank and frame with their masks.
  const uint32_t line = lineLength_, blank = bin ? m.bridgeBlankBin : m.bridgeBlankSkip, frame = h + m.frameAdd;
  // Values wider than 8 bits are split, low byte first. A 640 x 480 window in mode 1 has line
  // length 640 + 2016 = 2656 (0xA60), sent as 0x60 and 0x0A, and frame 480 + 28 = 508 (0x1FC),
  // sent as 0xFC and 0x01.
  const RegPair block[] = {
      {0x2741, Lo(line)},
      {0x2742, uint16_t((line >> 8) & 0x0F)},
      {0x2743, Lo(blank)},
      {0x2744, uint16_t((blank >> 8) & 0x03)},
      {0x2745, Lo(frame)},
      {0x2746, uint16_t((frame >> 8) & 0x0F)},
      {0x2747, 0x10},
      {0x2748, 0},
      {0x2749, 3},
      {0x274A, 0},
      {0x2710, 0x73},
      {0x2711, Lo(m.p)},
      {0x2712, uint16_t((m.p >> 8) & 0x0F)},
      {0x2713, Lo(m.q)},
      {0x2714, uint16_t((m.q >> 8) & 0x0F)},
      {0x2715, 0x00},
      {0x2716, 0x40},
      {0x2717, 0x10},
      {0x2718, 0x40},
      {0x2720, Lo(m.u)},
      {0x2721, uint16_t(m.u >> 8)},
      {0x2722, Lo(m.v)},
      {0x2723, uint16_t(m.v >> 8)},
      {0x2724, Lo(w)},
      {0x2725, uint16_t(w >> 8)},
      {0x2726, Lo(h)},
      {0x2727, uint16_t(h >> 8)},
  };
  static_assert(std::size(block) == 27);
  (void)WalkTable(bridge_, block);
  // The start-up table has put its own PLL values in the sensor, so the speed in force is sent
  // again. It comes last because the exposure that follows it needs the new lineLength_.
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
}

HRESULT CQX01V2::LoadBridge() { return WalkTable(bridge_, kQx01V2Bridge); }

HRESULT CQX01V2::LoadSensor() { return WalkTable(Sensor(), kQx01V2Startup); }

// With AfterGain in kQx01V2Unit this runs after CallExpoGain, in the window restart and the still
// switch; InitSensor leaves it out.
HRESULT CQX01V2::StreamOn() { return Sensor().Write(kCmos8Restart, 1); }

BCAM_UNIT_FACTORY(QX01V2)

}  // namespace bcam
