/*
 * Runs a cooled two-mode camera by writing bridge words through Sensor() and Command() and 16-bit
 * sensor registers through sensor26_. Start-up, still switches and region changes all lead to
 * SetWindow, which stores the window size and asks the layer to set the speed again. bSetSpeed
 * derives the line length from mode, depth and USB speed, and bSetExpoTime plans the shutter and
 * frame length from it. The gate word decides whether frames run freely, stay closed or come by
 * count. Programs hold the program lock and nest, so that lock has to be re-entrant.
 */
#include "models/family_b/cmos26/cnoxal04.h"

#include "foundation/log/log.h"
#include "models/family_b/bridge_list.h"
#include "models/family_b/cmos26/sensor_4k.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Two address spaces share this list. The conversion gain and gain registers at the end belong to
// the sensor, while the others are bridge words or bridge reads. A value sent through the wrong
// port would reach a different register.
enum : uint16_t {
  kNoxal04Mode = 0x2000,
  kNoxal04Depth = 0x0200,
  kNoxal04Gate = 0x0a00,
  kNoxal04FrameHigh = 0x4000,
  kNoxal04FrameLow = 0x5000,
  kNoxal04ExpoHigh = 0xec05,
  kNoxal04ExpoLow = 0xec06,
  kNoxal04Line = 0x8000,
  kNoxal04LineDone = 0x1d00,
  kNoxal04Blocks = 0x5a00,
  kNoxal04BlockLow = 0x5c00,
  kNoxal04BlockHigh = 0x5e00,
  kNoxal04Realtime = 0xb600,
  kNoxal04Started = 0xee00,
  kNoxal04SensorMode = 0x4700,
  kNoxal04TecTarget = 0x4800,
  kNoxal04TecPower = 0xa000,
  kNoxal04CoolerB = 0xb000,
  kNoxal04CoolerD = 0xd000,
  kNoxal04TecOff = 0xf000,
  kNoxal04Temperature = 0x6100,
  kNoxal04TecVoltage = 0x7300,
  kNoxal04ConversionGain = 0x3034,
  kNoxal04GainLow = 0x3084,
  kNoxal04GainHigh = 0x3085,
};
// This value lets frames run freely, 0 closes the gate, and bSoftTrigger writes a frame count in
// between.
constexpr uint16_t kNoxal04GateFree = 0xffff;

constexpr FamilyBIdentity kNoxal04Identity = {
    0xffff,
    {"OpenUSB", CNOXAL04::kChipId, 0xffff, 100, true, 1999, false, true, true},
    0xfeff,
    VersionByte::AfterPoll,
};

// The exposure clock is 34.783 ticks per us.
constexpr ExposureForm kNoxal04Exposure = {34.783, 0, kSensor4kMargin, 0xFFFFFFFFu};

constexpr RegPair kNoxal04Common[] = {
    {0x3324, 0x00}, {0x3366, 0x19}, {0x340c, 0x4d}, {0x3416, 0x10}, {0x3417, 0x13}, {0x3432, 0x93}, {0x34ce, 0x1e},
    {0x34cf, 0x1e}, {0x34dc, 0x80}, {0x351c, 0x03}, {0x35a2, 0x9c}, {0x35ac, 0x08}, {0x35c0, 0xfa}, {0x35c2, 0x4e},
    {0x3608, 0x41}, {0x360a, 0x47}, {0x361e, 0x4a}, {0x3630, 0x43}, {0x3632, 0x47}, {0x363c, 0x41}, {0x363e, 0x4a},
    {0x3648, 0x41}, {0x364a, 0x47}, {0x3660, 0x04}, {0x3676, 0x3f}, {0x367a, 0x3f}, {0x36a4, 0x41},
};

// The standby bit is cleared near the end, and the closing kSleepReg row is a pause of 20 ms
// rather than a register write.
constexpr RegPair kNoxal04Awake[] = {{0x30dc, 0x0f}, {0x30dd, 0x00}, {kSensor4kStandby, 0x00}, {kSleepReg, 20}};

// ApplyMode's tables.
constexpr RegPair kNoxal04ModeZero[] = {
    {0x3008, 0x7f}, {0x3009, 0x00}, {0x300a, 0x5b}, {0x300b, 0x50}, {0x301c, 0x04}, {0x3022, 0x00}, {0x3030, 0x01},
    {0x3031, 0x01}, {0x3032, 0x01}, {0x3114, 0x02}, {0x3119, 0x00}, {0x311c, 0xc0}, {0x311d, 0x00}, {0x3804, 0x02},
    {0x3807, 0x60}, {0x3d01, 0x03}, {0x3d04, 0x48}, {0x3d05, 0x09}, {0x3d0c, 0x01}, {0x3d18, 0xb7}, {0x3d19, 0x00},
    {0x3d1a, 0x67}, {0x3d1b, 0x00}, {0x3d1c, 0x6f}, {0x3d1d, 0x00}, {0x3d1e, 0xdf}, {0x3d1f, 0x01}, {0x3d20, 0x6f},
    {0x3d21, 0x00}, {0x3d22, 0xcf}, {0x3d23, 0x00}, {0x3d24, 0x6f}, {0x3d25, 0x00}, {0x3d26, 0xb7}, {0x3d27, 0x00},
    {0x3d28, 0x5f}, {0x3d29, 0x00},
};
constexpr RegPair kNoxal04ModeOne[] = {
    {0x3008, 0x7f}, {0x3009, 0x00}, {0x300a, 0x5b}, {0x300b, 0x50}, {0x301c, 0x00}, {0x3020, 0x01}, {0x3021, 0x01},
    {0x3022, 0x01}, {0x3030, 0x01}, {0x3031, 0x00}, {0x3032, 0x01}, {0x30d5, 0x02}, {0x3114, 0x02}, {0x3119, 0x00},
    {0x311c, 0x9b}, {0x311d, 0x00}, {0x3804, 0x02}, {0x3807, 0x60}, {0x3d01, 0x03}, {0x3d04, 0x48}, {0x3d05, 0x09},
    {0x3d0c, 0x01}, {0x3d18, 0x9f}, {0x3d19, 0x00}, {0x3d1a, 0x57}, {0x3d1b, 0x00}, {0x3d1c, 0x57}, {0x3d1d, 0x00},
    {0x3d1e, 0x87}, {0x3d1f, 0x01}, {0x3d20, 0x5f}, {0x3d21, 0x00}, {0x3d22, 0xa7}, {0x3d23, 0x00}, {0x3d24, 0x5f},
    {0x3d25, 0x00}, {0x3d26, 0x97}, {0x3d27, 0x00}, {0x3d28, 0x4f}, {0x3d29, 0x00},
};

// The bridge window: mode 0 on a device of revision below 2, mode 0 on a
// later one, mode 1.
constexpr WindowField kNoxal04BridgeOld[] = {
    BridgeField(0xa200, WindowQuantity::Width, 0, 2), BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::Fixed, 1), BridgeField(0xa800, WindowQuantity::Fixed, 14)};
// The offsets are fixed in both mode-0 lists because the sensor itself places the window there;
// SetWindow picks the list by Revision().
constexpr WindowField kNoxal04BridgeNew[] = {
    BridgeField(0xa200, WindowQuantity::Width, 0, 2), BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::Fixed, 8), BridgeField(0xa800, WindowQuantity::Fixed, 12)};
// Mode 1 sends no sensor window rows, so the region's origin has to reach the bridge through these
// X and Y words.
constexpr WindowField kNoxal04BridgeOne[] = {
    BridgeField(0xa200, WindowQuantity::Width, 0, 2), BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::X, 4, 2), BridgeField(0xa800, WindowQuantity::Y, 6)};

// Line lengths by speed level (rows 0 to 4, then any other level): USB 2
// rows mode 0 and 1 (doubled deep), USB 3 rows mode 0 8-bit and deep, mode 1.
struct Noxal04Line {
  // The slow fields hold 8-bit values that LineLengthFor doubles for deep output. The fast fields
  // are used as they stand, and fast1 serves both depths.
  uint16_t slow0, slow1, fast8, fastDeep, fast1;
};
// The last row must stay the fallback, because LineLengthFor sends each level from 5 upwards to
// it.
constexpr Noxal04Line kNoxal04Lines[] = {
    {15360, 6000, 1536, 3072, 760}, {7680, 3000, 768, 1536, 512}, {5100, 1500, 510, 1020, 380},
    {3840, 1036, 384, 768, 310},    {3580, 900, 358, 716, 256},   {500, 500, 500, 500, 500},
};
constexpr uint16_t kNoxal04LineDoneValue = 3000;

}  // namespace

CNOXAL04::CNOXAL04(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FamilyBDevice(model, cfg, path) {
  // A starting value for bSetExpoTime to plan with until bSetSpeed has computed the real line
  // length.
  lineLength_ = 1000;
}

uint64_t CNOXAL04::GetCaps() { return CapsWith(CAM_CAP_RELOAD); }

// ---- Open, start, stop, still ----

HRESULT CNOXAL04::HookOpenDevice() { return Identify(kNoxal04Identity); }

// The sensor is programmed first and woken last: start-up values, common registers, depth, then
// mode and window, and finally kNoxal04Awake clears standby. A failed step ends the sequence,
// except within ApplyMode, which returns nothing.
HRESULT CNOXAL04::InitSensor() {
  auto hold = Program();
  port::SleepMs(100);
  HRESULT hr = Command(kNoxal04Mode, 0);
  if (hr < 0) return hr;
  port::SleepMs(10);
  // For a mode above 1 the table is skipped and hr keeps the earlier success, so start-up goes on
  // with the common registers.
  if (Mode() <= 1 && (hr = SensorPairs(ModePairs(kSensor4kStartMode, Mode()))) < 0) return hr;
  if ((hr = SensorPairs(kNoxal04Common)) < 0) return hr;
  if ((hr = Command(kNoxal04Depth, Deep() ? 1 : 0)) < 0) return hr;
  ApplyMode();
  if ((hr = SensorPairs(kNoxal04Awake)) < 0) return hr;
  return bIspInit(2, 2);
}

HRESULT CNOXAL04::HookStopStream() {
  auto hold = Program();
  WriteIgnored(sensor26_, kSensor4kStandby, 1);
  port::SleepMs(20);
  return BRISOMATCAM_S_OK;
}

// The gate is closed and the sensor put in standby before the mode changes, then both are undone
// in reverse order, so no frame is let through while the registers are half changed. Single
// failures are ignored and the hook reports success.
HRESULT CNOXAL04::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  WriteIgnored(Sensor(), kNoxal04Gate, 0);
  WriteIgnored(sensor26_, kSensor4kStandby, 1);
  port::SleepMs(20);
  ApplyMode();
  // This must follow ApplyMode, since bSetExpoTime derives its minimum frame length from the
  // window height that SetWindow has just stored.
  if (layer != nullptr) (void)layer->CallExpoGain();
  port::SleepMs(25);
  WriteIgnored(sensor26_, kSensor4kStandby, 0);
  port::SleepMs(20);
  // The gate is reopened to free running here whatever the trigger mode is.
  WriteIgnored(Sensor(), kNoxal04Gate, kNoxal04GateFree);
  return BRISOMATCAM_S_OK;
}

// For a trigger mode, a short exposure of 100 us is set and the gate is pulsed once. The layer's
// exposure call then follows, and the flush drops what the pulse left behind. In video mode the
// gate is simply opened. The started command comes last in both cases, and a failed flush prevents
// it.
HRESULT CNOXAL04::bPreStart() {
  auto hold = Program();
  if (triggerMode != 0) {
    (void)bSetExpoTime(100);
    // This is the form bSoftTrigger uses, close and then count, with a count of 1 and the gate
    // closed again afterwards.
    const RegPair pulse[] = {{kNoxal04Gate, 0}, {kNoxal04Gate, 1}, {kNoxal04Gate, 0}};
    (void)WalkTable(Sensor(), pulse);  // a failure ends the pulse only
    if (layer != nullptr) (void)layer->CallExpoBoth();
    port::SleepMs(5);
    const HRESULT hr = bFlush();
    if (hr < 0) return hr;
  } else {
    WriteIgnored(Sensor(), kNoxal04Gate, kNoxal04GateFree);
  }
  return Command(kNoxal04Started, 1);
}

// ---- Modes and window ----

void CNOXAL04::ApplyMode() {
  auto hold = Program();
  const uint8_t m = Mode();
  // A mode above 1 has no table, so the sensor registers and the bridge's mode word stay as they
  // are.
  if (m <= 1) {
    (void)SensorPairs(m == 0 ? std::span<const RegPair>(kNoxal04ModeZero) : std::span<const RegPair>(kNoxal04ModeOne));
    WriteIgnored(Sensor(), kNoxal04Mode, m);
  }
  // A mode beyond the model's preview entries falls back to entry 0, which keeps the lookup inside
  // the table.
  const ResolutionEntry& e = ModeEntry(m < Row()->model.preview ? m : 0);
  (void)SetWindow(e.width, e.height, 0, 0);
}

// In mode 0 the sensor crops and the bridge gets fixed offsets; in mode 1 the bridge crops. Any
// other mode leaves the field list empty and writes no window. Write failures are dropped, so the
// result is that of the speed call, or success without a layer.
HRESULT CNOXAL04::SetWindow(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  auto hold = Program();
  // The size is kept because bSetSpeed computes the transfer blocks from it and bSetExpoTime the
  // minimum frame length. It has to be stored before the speed call below.
  windowWidth_ = w;
  windowHeight_ = h;
  const WindowRect window{w, h, x, y};
  std::span<const WindowField> bridge;
  if (Mode() == 0) {
    RegPair rows[8];
    const size_t n = WindowFieldPairs(kSensor4kWindowRows, window, rows, std::size(rows));
    (void)SensorPairs(std::span<const RegPair>(rows, n));  // a failure ends the rows only
    bridge = Revision() < 2 ? std::span<const WindowField>(kNoxal04BridgeOld) : kNoxal04BridgeNew;
  } else if (Mode() == 1) {
    bridge = kNoxal04BridgeOne;
  }
  RegPair words[4];
  const size_t n = WindowFieldPairs(bridge, window, words, std::size(words));
  (void)WalkTable(Sensor(), std::span<const RegPair>(words, n), WalkPolicy::IgnoreFailures);
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

// The adjusted region goes into the caller's out, whose pointer is also the result.
CamRect* CNOXAL04::bAdjustRoi(CamRect* out, const CamRect* requested) {
  *out = AdjustRegion(requested, Sensor4kRegion(CurrentMode(), 24, 312));
  return out;
}

// RegionWindow checks the request against the current mode's full size, and a refusal returns
// before any register is written. Right and bottom are exclusive: 400 to 1680 is a width of 1280.
HRESULT CNOXAL04::ApplySensorRoi(const CamRect& requested) {
  const uint8_t m = CurrentMode();
  const ResolutionEntry& e = ModeEntry(m);
  CamRect r;
  if (!RegionWindow(requested, int32_t(e.width), int32_t(e.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  return SetWindow(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), Sensor4kOffsetX(m, r), uint32_t(r.top));
}

// The block total is wider than a bridge word and is sent low half first. A total of 0x12345 goes
// out as 0x2345, then 0x0001. The result reflects the high half alone.
HRESULT CNOXAL04::SetTransferBlocks(uint32_t w, uint32_t h) {
  auto hold = Program();
  const bool deep = Deep();
  const TransferBlocks t = CalcTransferBlocks(uint16_t(w), uint16_t(h), deep);
  const uint32_t total = TransferBlockTotal(uint16_t(w), uint16_t(h), deep);
  WriteIgnored(Sensor(), kNoxal04Blocks, t.blockWord);
  WriteIgnored(Sensor(), kNoxal04BlockLow, uint16_t(total & 0xffff));
  return Command(kNoxal04BlockHigh, uint16_t(total >> 16));
}

// ---- Speed, exposure, gain, depth ----

uint32_t CNOXAL04::LineLengthFor(uint16_t level) const {
  // There are six rows, so levels 0 to 4 use their own and level 7, for example, lands on row 5
  // with 500.
  const Noxal04Line& l = kNoxal04Lines[level < std::size(kNoxal04Lines) - 1 ? level : std::size(kNoxal04Lines) - 1];
  const bool deep = Deep(), one = Mode() == 1;
  if (FastRow()) return one ? l.fast1 : deep ? l.fastDeep : l.fast8;
  // Level 2 in mode 0 on USB 2 with deep output gives 5100 x 2 = 10200.
  return uint32_t(one ? l.slow1 : l.slow0) * (deep ? 2 : 1);
}

// Transfer blocks are refreshed along with the line length, as both depend on the depth. The
// caller must set the exposure again afterwards, because bSetExpoTime counts in lines of
// lineLength_.
HRESULT CNOXAL04::bSetSpeed(uint16_t level) {
  auto hold = Program();
  (void)SetTransferBlocks(windowWidth_, windowHeight_);
  lineLength_ = LineLengthFor(level);
  // The cast loses nothing: the largest table value is 15360 x 2 = 30720.
  WriteIgnored(Sensor(), kNoxal04Line, uint16_t(lineLength_));
  return Command(kNoxal04LineDone, kNoxal04LineDoneValue);
}

// PlanExposure turns the time into a shutter, a frame length and a tick count, with the minimum
// frame length taken from mode and window height. The sensor gets its shutter first; if that
// fails, the bridge keeps its old timing. A frame length of 0x10234 is split into the words 1 and
// 0x0234.
HRESULT CNOXAL04::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  const ExposurePlan p = PlanExposure(us, kNoxal04Exposure, lineLength_, Sensor4kMinFrame(Mode(), windowHeight_));
  RegPair shutter[5];
  Sensor4kShutterPairs(p.fs.shutter, shutter);
  const HRESULT hr = SensorPairs(shutter);
  if (hr < 0) return hr;
  const uint32_t f = p.fs.frameLength;
  FamilyBList frame;
  frame.Bridge(kNoxal04FrameHigh, uint16_t(f >> 16))
      .Bridge(kNoxal04FrameLow, uint16_t(f & 0xffff))
      .Bridge(kNoxal04ExpoHigh, uint16_t(p.tickWord >> 16))
      .Bridge(kNoxal04ExpoLow, uint16_t(p.tickWord & 0xffff));
  return frame.Send(*this, FamilyBChannel::Commands);
}

HRESULT CNOXAL04::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  const int32_t code = Sensor4kGainCode(gain, 1.0);
  // The gain code spans two registers, so the hold register brackets them and keeps a mix of old
  // and new bytes from taking effect. Code 0x123 is written as 0x23 and 1; the mask keeps three
  // high bits.
  const RegPair program[] = {{kSensor4kHold, 1},
                             {kNoxal04GainLow, uint16_t(code & 0xff)},
                             {kNoxal04GainHigh, uint16_t((code >> 8) & 7)},
                             {kSensor4kHold, 0}};
  return SensorPairs(program);
}

HRESULT CNOXAL04::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  (void)bLegacyInit(0);
  port::SleepMs(10);
  // The depth word goes in before the speed call, because line length and transfer blocks both
  // differ between 8-bit and deep output. The flush after it discards data queued in the earlier
  // format.
  WriteIgnored(Sensor(), kNoxal04Depth, uint8_t(deep));
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
  (void)bFlush();
  port::SleepMs(10);
  (void)bLegacyInit(3);
  port::SleepMs(10);
  return BRISOMATCAM_S_OK;
}

// ---- Trigger ----

HRESULT CNOXAL04::bSetTrigger(uint8_t) {
  auto hold = Program();
  // The gate is closed first and, if that succeeds, set according to triggerMode, the current
  // mode. The argument carries the previous mode and is not used.
  if (Command(kNoxal04Gate, 0) >= 0) WriteIgnored(Sensor(), kNoxal04Gate, triggerMode == 0 ? kNoxal04GateFree : 0);
  port::SleepMs(20);
  (void)bFlush();
  return BRISOMATCAM_S_OK;
}

// The gate must be closed before a new count is written. A count of 0 leaves it closed, and 0xffff
// equals the free-running value.
HRESULT CNOXAL04::bSoftTrigger(uint16_t count) {
  auto hold = Program();
  const HRESULT hr = Command(kNoxal04Gate, 0);
  if (hr < 0) return hr;
  return Command(kNoxal04Gate, count);
}

HRESULT CNOXAL04::bSetRealtime(uint8_t mode) {
  auto hold = Program();
  return Command(kNoxal04Realtime, mode);
}

// ---- Cooling, conversion gain, temperature ----

HRESULT CNOXAL04::bSetTecEnable(uint8_t on) {
  auto hold = Program();
  (void)SetSensorMode(0, kNoxal04SensorMode);
  // Switching off needs one command after a pause. A failure is logged but still reported as
  // success, as it is on the switching-on path.
  if (on == 0) {
    port::SleepMs(20);
    const HRESULT hr = Command(kNoxal04TecOff, 0);
    if (hr < 0) BCAM_LOG_ERROR("bSetTecEnable", "off, hr = 0x%08x", unsigned(hr));
    return BRISOMATCAM_S_OK;
  }
  // The bridge words are spaced by 20 ms pauses and the order matters: the first failing row ends
  // the walk, so power is not set after a failed cooler word.
  const RegPair cooler[] = {
      {kSleepReg, 20}, {kNoxal04CoolerB, 0},   {kSleepReg, 20}, {kNoxal04CoolerD, 0},
      {kSleepReg, 20}, {kNoxal04TecPower, 48}, {kSleepReg, 20},
  };
  const HRESULT hr = WalkTable(Sensor(), cooler);
  if (hr < 0) BCAM_LOG_ERROR("bSetTecEnable", "on, hr = 0x%08x", unsigned(hr));
  (void)SetSensorMode(1, kNoxal04SensorMode);
  return BRISOMATCAM_S_OK;
}

HRESULT CNOXAL04::bSetTecTarget(int16_t target) {
  auto hold = Program();
  port::SleepMs(20);
  // A negative target travels as its two's complement bits, so -100 is sent as 0xff9c.
  return Command(kNoxal04TecTarget, uint16_t(target));
}

HRESULT CNOXAL04::bSetFanSpeed(uint16_t speed) {
  auto hold = Program();
  return FanSequence(speed, kNoxal04SensorMode, true);
}

HRESULT CNOXAL04::bSetConversionGain(uint8_t on) {
  auto hold = Program();
  return SensorWrite(kNoxal04ConversionGain, on != 0 ? 1 : 0);
}

HRESULT CNOXAL04::bGetSensorTemperature(int16_t* temperature) {
  auto hold = Program();
  return TemperatureAnswer(ReadBridgeTemperature(kNoxal04Temperature), temperature);
}

// The reading and the error share the return value: an all-ones read is taken as a failure and
// becomes -1, and other values are passed on as they are.
HRESULT CNOXAL04::bGetTecVoltage() {
  auto hold = Program();
  const uint32_t v = ReadSensorReg(kNoxal04TecVoltage);
  return v == 0xFFFFFFFFu ? HRESULT(-1) : HRESULT(v);
}

BCAM_UNIT_FACTORY(NOXAL04)

}  // namespace bcam
