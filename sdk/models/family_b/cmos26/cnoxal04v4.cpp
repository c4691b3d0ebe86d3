/*
 * Runs a two-mode camera whose line length follows a bandwidth percentage instead of a speed
 * level. Sensor registers and bridge words are mostly gathered in a FamilyBList and sent together
 * as triples. SetWindow stores the window size and frame timing; Bandwidth then derives the
 * minimum frame and line lengths, and bSetExpoTime plans from both. A new window or depth
 * therefore needs Bandwidth before the exposure is right. Programs hold the program lock and nest,
 * so the lock has to be re-entrant.
 */
#include "models/family_b/cmos26/cnoxal04v4.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "models/family_b/bandwidth.h"
#include "models/family_b/bridge_list.h"
#include "models/family_b/cmos26/cnoxal04v4_tables.h"
#include "models/family_b/cmos26/sensor_4k.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

// The last three are sensor registers; the others are bridge words, so each group has its own
// port.
enum : uint16_t {
  kNoxalV4Mode = 0x0400,
  kNoxalV4Depth = 0x0200,
  kNoxalV4FrameHigh = 0x0500,
  kNoxalV4FrameLow = 0x0600,
  kNoxalV4Line = 0x0700,
  kNoxalV4StreamStop = 0xb200,
  kNoxalV4Started = 0xee00,
  kNoxalV4Output = 0x3002,
  kNoxalV4GainLow = 0x306c,
  kNoxalV4GainHigh = 0x306d,
};

constexpr FamilyBIdentity kNoxalV4Identity = {
    0xff00,
    {"OpenUSB", CNOXAL04V4::kChipId, 0xffff, 100, true, 1999, false, true, true},
    0xfe00,
    VersionByte::AfterPoll,
};

constexpr uint16_t kNoxalV4VideoWords[] = {0xec29};
constexpr IoUnitForm kNoxalV4Io = {
    24.0,  TriggerBracket::Pause,   FamilyBChannel::Pairs,  kNoxalV4VideoWords,
    false, FamilyBChannel::Triples, {1024, 0x5a00, 0x5c00},
};

// 24 ticks per us: the frame-rate arithmetic's 24 x 10^7.
constexpr uint32_t kNoxalV4Clock1e7 = 240000000;
// Must stay in step with kNoxalV4Clock1e7: bSetExpoTime uses this clock for the plan and that one
// for the precise frame-rate bound.
constexpr ExposureForm kNoxalV4Exposure = {24.0, 0, kSensor4kMargin, 0xFFFFFFFFu};
// bSetExpoTime multiplies this by the line length to get the read-out time it sends to the bridge.
constexpr uint64_t kNoxalV4ReadoutLines = 2175;
constexpr double kNoxalV4CgFactor = 1.67;

// Line lengths at 100 percent: USB 3 rows mode 1, mode 0 8-bit and deep;
// USB 2 rows mode 1 and mode 0 (doubled deep).
constexpr uint32_t kNoxalV4FastOne = 179, kNoxalV4Fast8 = 240, kNoxalV4FastDeep = 480;
constexpr uint32_t kNoxalV4SlowOne = 1342, kNoxalV4SlowZero = 2700;

constexpr RegPair kNoxalV4Clocks[] = {{0x3014, 0x04}, {0x3015, 0x03}};
// Clearing standby is the last row, so it takes effect after the register before it.
constexpr RegPair kNoxalV4Release[] = {{0x3020, 0x01}, {kSensor4kStandby, 0x00}};

// ApplyMode's sensor registers; the bridge's mode word follows them.
constexpr ModeValue kNoxalV4ModeTable[] = {
    {0x3018, {0x14, 0x10}}, {0x301b, {0x00, 0x01}}, {0x3022, {0x02, 0x00}}, {0x3023, {0x01, 0x01}},
    {0x3040, {0x03, 0x03}}, {0x30a4, {0xa0, 0xa0}}, {0x30a6, {0x0f, 0x0f}}, {0x30d5, {0x04, 0x02}},
    {0x3930, {0x0c, 0x66}}, {0x3931, {0x01, 0x00}}, {0x3a4c, {0x39, 0x39}}, {0x3a4d, {0x01, 0x01}},
    {0x3a4e, {0x14, 0x14}}, {0x3a50, {0x48, 0x48}}, {0x3a51, {0x01, 0x01}}, {0x3e10, {0x10, 0x10}},
    {0x4231, {0x08, 0x18}}, {0x493c, {0x23, 0x23}}, {0x4940, {0x23, 0x23}},
};

// The bridge's window of mode 0 (after the sensor rows) and of mode 1.
constexpr WindowField kNoxalV4BridgeZero[] = {
    BridgeField(0x0800, WindowQuantity::Width, 0, 2), BridgeField(0x0900, WindowQuantity::Height),
    BridgeField(0x0a00, WindowQuantity::Fixed, 8), BridgeField(0x0b00, WindowQuantity::Fixed, 0x13)};
// In mode 1 the bridge crops, so X and Y replace the fixed offsets of mode 0.
constexpr WindowField kNoxalV4BridgeOne[] = {
    BridgeField(0x0800, WindowQuantity::Width, 0, 2), BridgeField(0x0900, WindowQuantity::Height),
    BridgeField(0x0a00, WindowQuantity::X, 4, 2), BridgeField(0x0b00, WindowQuantity::Y, 9)};

}  // namespace

CNOXAL04V4::CNOXAL04V4(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FamilyBV4BandwidthDevice(kNoxalV4Io, kNoxalV4Clock1e7, model, cfg, path) {
  // The starting values describe a full 3840 x 2160 frame in 8-bit output on USB 3 at 100 percent,
  // so exposure planning has usable numbers before the first Bandwidth call.
  lineLength_ = 240;
  line100_ = 240;
  minFrame_ = 2250;
  windowWidth_ = 3840;
  windowHeight_ = 2160;
}

uint64_t CNOXAL04V4::GetCaps() { return CapsWith(CAM_CAP_RELOAD); }

// ---- Open, start, stop, still ----

HRESULT CNOXAL04V4::HookOpenDevice() { return Identify(kNoxalV4Identity); }

// The gate is closed and the sensor put in standby before its clocks, mode and start-up registers
// are loaded. After the release the code waits 20 ms, switches the output on and only then opens
// the gate. Failures up to the output register end the start-up, while those of the gate and
// started words are ignored.
HRESULT CNOXAL04V4::InitSensor() {
  auto hold = Program();
  const RegPair closed[] = {
      {kSleepReg, 10}, {kNoxalV4Mode, 0}, {kGate, 0}, {kNoxalV4Depth, uint16_t(Deep() ? 1 : 0)}, {kSleepReg, 10}};
  HRESULT hr = WalkTable(Sensor(), closed);
  if (hr < 0) return hr;
  if ((hr = SensorWrite(kSensor4kStandby, 1)) < 0) return hr;
  if ((hr = FamilyBList().Sensor(kNoxalV4Clocks).Send(*this, FamilyBChannel::Triples)) < 0) return hr;
  ApplyMode();
  if ((hr = FamilyBList().Sensor(kNoxal04V4StartUp).Send(*this, FamilyBChannel::Triples)) < 0) return hr;
  if ((hr = FamilyBList().Sensor(kNoxalV4Release).Send(*this, FamilyBChannel::Triples)) < 0) return hr;
  port::SleepMs(20);
  if ((hr = SensorWrite(kNoxalV4Output, 1)) < 0) return hr;
  WriteIgnored(Sensor(), kGate, kGateFree);
  WriteIgnored(Sensor(), kNoxalV4Started, 1);
  return bIspInit(4, 2);
}

HRESULT CNOXAL04V4::HookStopStream() {
  auto hold = Program();
  WriteIgnored(sensor26_, kSensor4kStandby, 1);
  port::SleepMs(20);
  return BRISOMATCAM_S_OK;
}

// Gate and standby bracket the change, so no frame is let through with half-changed registers. The
// new index is stored before ApplyMode, which then can select the new mode. The hook reports
// success even if a write failed.
HRESULT CNOXAL04V4::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  WriteIgnored(Sensor(), kGate, 0);
  WriteIgnored(sensor26_, kSensor4kStandby, 1);
  ApplyMode();
  // The line length has to be recomputed for the new mode before the exposure calls use it.
  // Passing false keeps Bandwidth from calling SetPrecise.
  if (layer != nullptr) {
    (void)Bandwidth(layer->bandwidth, false);
    (void)layer->CallExpoBoth();
  }
  WriteIgnored(sensor26_, kSensor4kStandby, 0);
  port::SleepMs(50);
  WriteIgnored(Sensor(), kGate, kGateFree);
  return BRISOMATCAM_S_OK;
}

// Trigger enable, and for a trigger mode its source, must succeed before anything else happens.
// Exposure is then sent and old data flushed, and the started command comes last.
HRESULT CNOXAL04V4::bPreStart() {
  auto hold = Program();
  const bool trigger = triggerMode != 0;
  HRESULT hr = WriteTriggerEnable(trigger ? 1 : 0);
  if (hr >= 0 && trigger) hr = SetTriggerSource(5);  // the software source, also for an external mode
  if (hr < 0) return hr;
  if (layer != nullptr) (void)layer->CallExpoBoth();
  (void)bFlush();
  return Command(kNoxalV4Started, 1);
}

// ---- Modes and window ----

void CNOXAL04V4::ApplyMode() {
  auto hold = Program();
  const uint8_t m = Mode();
  // For a mode above 1 neither the sensor table nor the bridge's mode word is sent, but the window
  // below still is.
  if (m <= 1) {
    FamilyBList mode;
    mode.Sensor(ModePairs(kNoxalV4ModeTable, m)).Bridge(kNoxalV4Mode, m);
    (void)mode.Send(*this, FamilyBChannel::Triples);
  }
  // A mode beyond the preview entries falls back to entry 0.
  const ResolutionEntry& e = ModeEntry(m < Row()->model.preview ? m : 0);
  (void)SetWindow(e.width, e.height, 0, 0);
}

// Window fields of sensor and bridge travel in one list; a mode above 1 adds none, and nothing is
// sent. The list's result is dropped, so the caller sees that of SetFrameTiming. The minimum frame
// length is not updated here: Bandwidth does that from the height stored below.
HRESULT CNOXAL04V4::SetWindow(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  auto hold = Program();
  windowWidth_ = w;
  windowHeight_ = h;
  const WindowRect window{w, h, x, y};
  FamilyBList list;
  if (Mode() == 0) {
    AddWindowFields(list, kSensor4kWindowRows, window);
    AddWindowFields(list, kNoxalV4BridgeZero, window);
  } else if (Mode() == 1) {
    AddWindowFields(list, kNoxalV4BridgeOne, window);
  }
  if (list.Size() != 0) (void)list.Send(*this, FamilyBChannel::Triples);
  return SetFrameTiming(w, h);
}

CamRect* CNOXAL04V4::bAdjustRoi(CamRect* out, const CamRect* requested) {
  *out = AdjustRegion(requested, Sensor4kRegion(CurrentMode(), 16, 304));
  return out;
}

// A refused region returns before anything is written. Otherwise the window goes first, since
// Bandwidth computes the minimum frame length from the new height; without a layer that step is
// left out.
HRESULT CNOXAL04V4::ApplySensorRoi(const CamRect& requested) {
  auto hold = Program();
  const uint8_t m = CurrentMode();
  const ResolutionEntry& e = ModeEntry(m);
  CamRect r;
  if (!RegionWindow(requested, int32_t(e.width), int32_t(e.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  (void)SetWindow(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), Sensor4kOffsetX(m, r), uint32_t(r.top));
  return layer != nullptr ? Bandwidth(layer->bandwidth, true) : BRISOMATCAM_S_OK;
}

// ---- Bandwidth, frame rates ----

uint32_t CNOXAL04V4::BaseLineLength() const {
  const bool deep = Deep(), one = Mode() == 1;
  // On USB 3, mode 1 uses 179 for both depths, while mode 0 uses 240 or 480. On USB 2 the depth
  // doubles either mode, as in 2700 x 2 = 5400.
  if (FastRow()) return one ? kNoxalV4FastOne : deep ? kNoxalV4FastDeep : kNoxalV4Fast8;
  return (one ? kNoxalV4SlowOne : kNoxalV4SlowZero) * (deep ? 2 : 1);
}

// The base length at 100 percent is kept in line100_ and the scaled one in lineLength_. Both are
// replaced before the command is sent, so they keep the new values even if it fails. On success
// the layer's exposure call comes last, because exposure is counted in lines of the new length.
HRESULT CNOXAL04V4::Bandwidth(uint8_t percent, bool precise) {
  auto hold = Program();
  minFrame_ = Sensor4kMinFrame(Mode(), windowHeight_);
  (void)SetFrameTiming(windowWidth_, windowHeight_);
  line100_ = BaseLineLength();
  lineLength_ = BandwidthLineLength(line100_, percent);
  const HRESULT hr = Command(kNoxalV4Line, uint16_t(lineLength_));
  if (hr < 0) {
    BCAM_LOG_ERROR("bSetBandwidth", "0x%04hx, hr = 0x%08x", uint16_t(kNoxalV4Line), unsigned(hr));
    return hr;
  }
  if (layer == nullptr) return BRISOMATCAM_S_OK;
  if (precise) layer->SetPrecise(layer->preciseFrameRateValue);
  return layer->CallExpoGain();
}

// ---- Exposure, gain, depth, black level ----

HRESULT CNOXAL04V4::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  const uint32_t l = lineLength_, precise = layer != nullptr ? layer->preciseFrameRateValue : 0;
  // The larger of two bounds wins: the sensor's minimum frame, or the length that the precise
  // frame rate asks for. Without a layer the precise value is 0.
  const uint32_t f0 = std::max(minFrame_, PreciseFrameBound(kNoxalV4Clock1e7, l, precise));
  if (LogVerboseOn()) LogPrintf("%s: vmax = %u, precise = %u, initlength = %u", "bSetExpoTime", f0, precise, l);
  const ExposurePlan p = PlanExposure(us, kNoxalV4Exposure, l, f0);
  RegPair shutter[5];
  Sensor4kShutterPairs(p.fs.shutter, shutter);
  // The shutter in lines becomes clock ticks: 240 x 1000 = 240000 = 0x3A980, sent as 3 and 0xA980.
  const uint32_t f = p.fs.frameLength, ls = l * p.fs.shutter;
  // The cast comes before the product, so it is formed in 64 bits and can be split into three
  // words. With a line length of 240 it is 522000 = 0x7F710, which goes out as 0, 7 and 0xF710.
  const uint64_t readout = uint64_t(l) * kNoxalV4ReadoutLines;
  FamilyBList program;
  program.Sensor(shutter)
      .Bridge(kNoxalV4FrameHigh, uint16_t(f >> 16))
      .Bridge(kNoxalV4FrameLow, uint16_t(f & 0xffff))
      .Bridge(0xec06, uint16_t(p.tickWord >> 16))
      .Bridge(0xec10, uint16_t(p.tickWord & 0xffff))
      .Bridge(0xec30, uint16_t(ls >> 16))
      .Bridge(0xec31, uint16_t(ls & 0xffff))
      .Bridge(0xec24, uint16_t(readout >> 32))
      .Bridge(0xec0c, uint16_t((readout >> 16) & 0xffff))
      .Bridge(0xec25, uint16_t(readout & 0xffff));
  return program.Send(*this, FamilyBChannel::Triples);
}

HRESULT CNOXAL04V4::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  // The gain code depends on the conversion gain state, so it must be computed again when that
  // state changes.
  const double k = layer != nullptr && layer->GetCG() != 0 ? kNoxalV4CgFactor : 1.0;
  const int32_t code = Sensor4kGainCode(gain, k);
  FamilyBList program;
  // The hold register brackets the two gain bytes so that they take effect together; the high one
  // keeps three bits.
  program.Sensor(kSensor4kHold, 1)
      .Sensor(kNoxalV4GainLow, uint8_t(code & 0xff))
      .Sensor(kNoxalV4GainHigh, uint8_t((code >> 8) & 7))
      .Sensor(kSensor4kHold, 0);
  return program.Send(*this, FamilyBChannel::Triples);
}

// The stream is paused and stopped while the depth changes, then released in reverse order.
// Bandwidth runs in between because the line length can depend on the depth. Failures are ignored
// and success is returned.
HRESULT CNOXAL04V4::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  (void)bPause(1);
  WriteIgnored(Sensor(), kNoxalV4StreamStop, 1);
  port::SleepMs(1);
  WriteIgnored(Sensor(), kNoxalV4Depth, uint8_t(deep));
  if (layer != nullptr) (void)Bandwidth(layer->bandwidth, true);
  WriteIgnored(Sensor(), kNoxalV4StreamStop, 0);
  (void)bPause(0);
  return BRISOMATCAM_S_OK;
}

// The layer is passed along because bSetExpoGain reads the conversion gain state from it.
HRESULT CNOXAL04V4::bSetConversionGain(uint8_t on) {
  auto hold = Program();
  return Sensor4kConversionGain(sensor26_, layer, on);
}

HRESULT CNOXAL04V4::bSetBlackLevel(uint16_t level) {
  auto hold = Program();
  return Sensor4kBlackLevel(sensor26_, level, Deep());
}

BCAM_UNIT_FACTORY(NOXAL04V4)

}  // namespace bcam
