/*
 * Runs the 1600 x 1100 units by building lists of register and value pairs and sending them
 * through Bulk. Start-up loads the derived tables in a fixed order, then the full window.
 * SetWindow keeps the window size in members that the bandwidth and exposure code read later.
 * Bandwidth derives the line length and the minimum frame from that size, and bSetExpoTime
 * converts microseconds to lines with both, so the exposure has to be programmed again after
 * either changes. Methods that take the program lock call others that take it too, so it must
 * allow re-entry on one thread.
 */
#include "models/family_b/noxal/cnoxal01v4.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "models/family_b/bandwidth.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/region.h"
#include "models/family_b/sony_command_port.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

// The flags decide where the black level comes from: the first unit writes it through
// bSetBlackLevel, the second takes the readout table with the level rows and leaves the slot to
// the base class.
const NoxalV4Data kNoxal01V4Data = {false, false, true};
const NoxalV4Data kNoxal02V4Data = {true, true, false};

namespace {

enum : uint16_t {
  kNoxV4Depth = 0x0200,
  kNoxV4Mode = 0x0400,
  kNoxV4FrameHigh = 0x0500,
  kNoxV4FrameLow = 0x0600,
  kNoxV4Line = 0x0700,
  kNoxV4Quads = 0x5a00,
  kNoxV4QuadsLow = 0x5c00,
  kNoxV4QuadsHigh = 0x5e00,
  kNoxV4StreamStop = 0xb200,
  kNoxV4Started = 0xee00,
  kNoxV4TecVoltage = 0x4600,
  kNoxV4TriggerEnable = 0xec00,
};

constexpr FamilyBIdentity kNoxV4Identity = {
    0xff00,
    {"OpenUSB", CNoxalV4Sensor::kChipId, 0xffff, 100, true, 2000, true, true, true},
    0xfe00,
    VersionByte::AfterPoll,
};

constexpr uint16_t kNoxV4VideoWords[] = {0xec29, 0xec50};
constexpr IoUnitForm kNoxV4Io = {
    50.0,
    TriggerBracket::Pause,
    FamilyBChannel::Triples,
    kNoxV4VideoWords,
    true,
    FamilyBChannel::Triples,
    {1024, kNoxV4Quads, kNoxV4QuadsLow},
};

// 50 ticks per us: the frame-rate arithmetic's 50 x 10^7.
constexpr uint32_t kNoxV4Clock1e7 = 500000000;
constexpr uint32_t kNoxV4OffsetUs = 5, kNoxV4TicksPerUs = 50, kNoxV4Margin = 16;
constexpr uint32_t kNoxV4FrameAdd = 76;
constexpr uint32_t kNoxV4FastLine = 436, kNoxV4SlowLine = 3320;

// The bridge words of the window after the sensor's rows.
constexpr WindowField kNoxV4BridgeWindow[] = {
    BridgeField(0x0800, WindowQuantity::Width, 0, 2), BridgeField(0x0900, WindowQuantity::Height),
    BridgeField(0x0a00, WindowQuantity::Fixed, 1), BridgeField(0x0b00, WindowQuantity::Fixed, 0x23)};

constexpr RegionRule kNoxV4Region = {16, 4, 256, 32, 1600, 1100};

}  // namespace

CNoxalV4Sensor::CNoxalV4Sensor(const NoxalV4Data& data, const VaskcamModelV2* model, Implcfg* cfg,
                               const BrisomatcamChar* path)
    : FamilyBV4BandwidthDevice(kNoxV4Io, kNoxV4Clock1e7, model, cfg, path), data_(data) {
  // These starting values fit the 3200 x 2200 sensor (2256 = 2200 + 56). SetWindow replaces the
  // size, Bandwidth the line lengths and the minimum frame; until then the exposure is computed
  // with these.
  lineLength_ = 640;
  line100_ = 640;
  minFrame_ = 2256;
  windowWidth_ = 3200;
  windowHeight_ = 2200;
}

uint64_t CNoxalV4Sensor::GetCaps() { return CapsWith(CAM_CAP_RELOAD); }

HRESULT CNoxalV4Sensor::Bulk(std::span<const RegPair> program) {
  const HRESULT hr = SendNoxalProgram(*this, NoxalBridge::Triples, program);
  if (hr < 0) BCAM_LOG_ERROR("bWriteHwBulk", "%zu triples, hr = 0x%08x", program.size(), unsigned(hr));
  return hr;
}

// ---- Open, start, stop ----

HRESULT CNoxalV4Sensor::HookOpenDevice() { return Identify(kNoxV4Identity); }

HRESULT CNoxalV4Sensor::InitSensor() {
  auto hold = Program();
  const NoxalTables& t = NoxalDerivedTables();
  HRESULT hr = Bulk(t.aV4);
  if (hr < 0) return hr;
  if ((hr = Bulk(t.bV4)) < 0) return hr;
  // The depth goes in between the second and the third table; a failure up to here ends the start
  // before the readout is loaded.
  if ((hr = Command(kNoxV4Depth, Deep() ? 1 : 0)) < 0) return hr;
  if ((hr = Bulk(data_.blackLevelRows ? t.c02V4 : t.c01V4)) < 0) return hr;
  // Without a layer the conversion gain is written as 0.
  const RegPair cg = Bank(kNoxalLevelBank, kNoxalConversionGainReg, layer != nullptr ? layer->GetCG() : 0);
  WriteIgnored(Sensor(), cg.reg, cg.value);
  (void)Bulk(t.dV4);  // a failure is not the start's
  const WindowRect full = FullWindow();
  (void)SetWindow(full.width, full.height, 0, 0);
  if ((hr = Bulk(t.eV4)) < 0) return hr;
  const RegPair awake = Bank(kNoxalControlBank, kNoxalStandbyReg, 0);
  WriteIgnored(Sensor(), awake.reg, awake.value);
  // Written after the last table, so that the current mode stands whatever that table set.
  WriteIgnored(Sensor(), kNoxV4Mode, Mode());
  if (data_.ispInit && (hr = bIspInit(4, 2)) < 0) return hr;
  return Command(kNoxV4Started, 1);
}

// Only puts the sensor in standby and gives it 10 ms, with the lock held. The stop reports success
// even if the write failed.
HRESULT CNoxalV4Sensor::HookStopStream() {
  auto hold = Program();
  const RegPair standby = Bank(kNoxalControlBank, kNoxalStandbyReg, 1);
  WriteIgnored(Sensor(), standby.reg, standby.value);
  port::SleepMs(10);
  return BRISOMATCAM_S_OK;
}

HRESULT CNoxalV4Sensor::bPreStart() {
  auto hold = Program();
  HRESULT hr = BRISOMATCAM_S_OK;
  if (triggerMode != 0) {
    // The gate is closed and old data flushed before the trigger is enabled. The chain stops at
    // its first failure, so the trigger is not enabled behind a gate that did not close.
    if ((hr = Command(kGate, 0)) < 0 || (hr = bFlush()) < 0 || (hr = Command(kNoxV4TriggerEnable, 1)) < 0) return hr;
    // The software source, also for an external mode.
    (void)SetTriggerSource(5);
    port::SleepMs(5);
  } else if ((hr = WriteTriggerEnable(0)) < 0) {
    return hr;
  }
  if ((hr = Command(kNoxV4Started, 1)) < 0) return hr;
  return bFlush();
}

// ---- Window, frame layout ----

WindowRect CNoxalV4Sensor::FullWindow() const {
  // A mode at or past the model's preview count falls back to entry 0.
  const uint8_t m = Mode() < Row()->model.preview ? Mode() : 0;
  const ResolutionEntry& e = ModeEntry(m);
  return {e.width, e.height, 0, 0};
}

HRESULT CNoxalV4Sensor::SetWindow(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  auto hold = Program();
  // The size is stored before anything is sent and stays stored if a write fails. The results of
  // the window and layout writes are dropped; the caller sees only that of the flush.
  windowWidth_ = w;
  windowHeight_ = h;
  const WindowProgram form = WindowOfMode();
  RegPair window[16];
  // Sensor rows and bridge words share one array of 16 pairs; n is how many of them are filled.
  const size_t n = NoxalWindowPairs(form.sensorRows, form.bridgeWords, {w, h, x, y}, window, std::size(window));
  (void)Bulk(std::span<const RegPair>(window, n));
  (void)SetFrameLayout(w, h);
  return bFlush();
}

CNoxalV4Sensor::WindowProgram CNoxalV4Sensor::WindowOfMode() const { return {kNoxalSensorWindow, kNoxV4BridgeWindow}; }

HRESULT CNoxalV4Sensor::SetFrameLayout(uint32_t w, uint32_t h) { return SetFrameTiming(w, h); }

HRESULT CNoxalV4Sensor::WriteTransferWords(uint32_t w, uint32_t h, bool deep) {
  // For 1600 x 1100 in 8 bits: 1760000 / 16 + 4 = 110004 quads, which is 1718 blocks of 64 and 52
  // left over. The words are 0x3400, 0x06b6 and 0. Only the last write's result is returned.
  const uint32_t n = w * h, q = (deep ? n / 8 : n / 16) + 4, blocks = q / 64;
  (void)Command(kNoxV4Quads, uint16_t((q % 64) << 8));
  (void)Command(kNoxV4QuadsLow, uint16_t(blocks & 0xffff));
  return Command(kNoxV4QuadsHigh, uint16_t(blocks >> 16));
}

CamRect* CNoxalV4Sensor::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const WindowRect full = FullWindow();
  // The full size in the rule is replaced by the current mode's, because the 3200 x 2200 subclass
  // inherits this method.
  RegionRule rule = kNoxV4Region;
  rule.fullWidth = int32_t(full.width);
  rule.fullHeight = int32_t(full.height);
  *out = AdjustRegion(requested, rule);
  return out;
}

HRESULT CNoxalV4Sensor::ApplySensorRoi(const CamRect& requested) {
  auto hold = Program();
  const WindowRect full = FullWindow();
  CamRect r;
  // A region that fails the check is refused before any register or stored size changes.
  if (!RegionWindow(requested, int32_t(full.width), int32_t(full.height), r, "bApplyRoi"))
    return BRISOMATCAM_E_INVALIDARG;
  (void)SetWindow(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), uint32_t(r.left), RowOrigin(r));
  // The new height changes the minimum frame length, so the bandwidth step follows the window and
  // also sets the precise rate again.
  return layer != nullptr ? Bandwidth(layer->bandwidth, true) : BRISOMATCAM_S_OK;
}

// ---- Bandwidth, frame rates ----

uint32_t CNoxalV4Sensor::BaseLineLength() const {
  // A fast row takes 436 ticks at both depths, 8.72 us at 50 ticks per us; a slow row doubles from
  // 3320 to 6640 when deep.
  if (FastRow()) return kNoxV4FastLine;
  return Deep() ? 2 * kNoxV4SlowLine : kNoxV4SlowLine;
}

uint32_t CNoxalV4Sensor::MinFrameFor(uint32_t height) const { return height + kNoxV4FrameAdd; }

// The command carries 16 bits, so the line length must stay below 65536.
HRESULT CNoxalV4Sensor::WriteLineLength(uint32_t line) { return Command(kNoxV4Line, uint16_t(line)); }

HRESULT CNoxalV4Sensor::Bandwidth(uint8_t percent, bool precise) {
  auto hold = Program();
  minFrame_ = MinFrameFor(windowHeight_);
  (void)SetFrameLayout(windowWidth_, windowHeight_);
  // Must be set before the next line: BandwidthBase() returns line100_ unless a subclass overrides
  // it.
  line100_ = BaseLineLength();
  lineLength_ = BandwidthLineLength(BandwidthBase(), percent);
  const HRESULT hr = WriteLineLength(lineLength_);
  if (hr < 0) {
    BCAM_LOG_ERROR("bSetBandwidth", "line length %u, hr = 0x%08x", lineLength_, unsigned(hr));
    return hr;
  }
  if (precise && layer != nullptr) layer->SetPrecise(layer->preciseFrameRateValue);
  return BRISOMATCAM_S_OK;
}

// ---- Exposure, gain, depth, levels ----

HRESULT CNoxalV4Sensor::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  const uint32_t l = lineLength_, precise = Precise();
  const uint64_t ticks = ExposureTicks(us, kNoxV4OffsetUs, kNoxV4TicksPerUs);
  const uint32_t lines = NearestLineCount(ticks, l);
  // The frame is never shorter than the precise rate asks for or than the window needs.
  const uint32_t f0 = std::max(PreciseFrameBound(kNoxV4Clock1e7, l, precise), minFrame_);
  if (LogVerboseOn()) LogPrintf("%s: vmax = %u, precise = %u, initlength = %u", "bSetExpoTime", f0, precise, l);
  uint32_t s = kNoxV4Margin, f = 0;
  // With f0 = 1176, 1000 lines keep the frame at 1176 and give s = 176; 5000 lines stretch it to
  // 5016 with s at the margin of 16. The first test keeps the unsigned subtraction from wrapping.
  if (f0 > kNoxV4Margin && lines < f0 - kNoxV4Margin) {
    f = f0;
    s = f0 - lines;
  } else {
    // Added in 64 bits and capped, so a huge line count cannot wrap to a short frame.
    f = uint32_t(std::min<uint64_t>(uint64_t(lines) + kNoxV4Margin, 0xffffffffu));
  }
  const uint32_t ls = l * s, frameWord = (windowHeight_ + kNoxV4FrameAdd) & 0xffff;
  // For 1100 rows and a line of 436 ticks: 1176 x 436 = 512736 ticks, about 10.25 ms.
  const uint64_t readout = uint64_t(windowHeight_ + kNoxV4FrameAdd) * l;
  const uint32_t next = lines + 1;
  // Five shutter pairs followed by the 13 bridge pairs; the size and the offset 5 of the copy
  // below must follow any change to either list.
  RegPair program[18];
  NoxalShutterPairs(s, program);
  const RegPair bridge[] = {
      {kNoxV4FrameHigh, uint16_t(f >> 16)},
      {kNoxV4FrameLow, uint16_t(f & 0xffff)},
      {0xec30, uint16_t(ls >> 16)},
      {0xec31, uint16_t(ls & 0xffff)},
      {0xec05, uint16_t((ticks >> 32) & 0xffff)},
      {0xec06, uint16_t((ticks >> 16) & 0xffff)},
      {0xec10, uint16_t(ticks & 0xffff)},
      {0xec24, uint16_t((readout >> 32) & 0xffff)},
      {0xec0c, uint16_t((readout >> 16) & 0xffff)},
      {0xec25, uint16_t(readout & 0xffff)},
      {0xec62, uint16_t(next >> 16)},
      {0xec63, uint16_t(next & 0xffff)},
      {0xec66, uint16_t(frameWord)},
  };
  std::copy(std::begin(bridge), std::end(bridge), program + 5);
  return Bulk(program);
}

HRESULT CNoxalV4Sensor::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  RegPair program[4];
  NoxalGainPairs(GainTenthDb(gain), program);
  return Bulk(program);
}

HRESULT CNoxalV4Sensor::bSetHighDepth(uint32_t) {
  auto hold = Program();
  // The argument is not used: the depth comes from Deep(), which must already give the new value.
  // The stream stays stopped from here until the last write.
  WriteIgnored(Sensor(), kNoxV4StreamStop, 1);
  port::SleepMs(1);
  (void)StreamReset();
  port::SleepMs(1);
  WriteIgnored(Sensor(), kNoxV4Depth, Deep() ? 1 : 0);
  // The line length depends on the depth, so it is worked out again before the stream resumes.
  if (layer != nullptr) (void)Bandwidth(layer->bandwidth, true);
  WriteIgnored(Sensor(), kNoxV4StreamStop, 0);
  return BRISOMATCAM_S_OK;
}

HRESULT CNoxalV4Sensor::bSetConversionGain(uint8_t on) {
  auto hold = Program();
  return SetNoxalConversionGain(Sensor(), layer, on);
}

HRESULT CNoxalV4Sensor::bSetBlackLevel(uint16_t level) {
  if (!data_.blackLevelSlot) return FamilyBV4Device::bSetBlackLevel(level);
  auto hold = Program();
  // 8-bit steps are 16 of the sensor's.
  const uint16_t v = Deep() ? level : uint16_t(level * 16);
  // An 8-bit level of 31 becomes 496 = 0x1f0: 0xf0 in the low register, 1 in the high one.
  const RegPair low = Bank(kNoxalLevelBank, kNoxalBlackLowReg, uint8_t(v & 0xff));
  const RegPair high = Bank(kNoxalLevelBank, kNoxalBlackHighReg, uint8_t(v >> 8));
  WriteIgnored(Sensor(), low.reg, low.value);
  return Sensor().Write(high.reg, high.value);
}

HRESULT CNoxalV4Sensor::bGetTecVoltage() {
  // The reading itself is the return value; all ones comes back as -1.
  const uint32_t v = ReadSensorReg(kNoxV4TecVoltage);
  return v == 0xFFFFFFFFu ? HRESULT(-1) : HRESULT(v);
}

BCAM_UNIT_FACTORY(NOXAL01V4)
BCAM_UNIT_FACTORY(NOXAL02V4)

}  // namespace bcam
