/*
 * Drives one sensor and its bridge for two records, with form_ choosing the branch at run time.
 * Start-up, still switch and region all meet in SetWindow, which stores width_ and height_ and
 * sends the window. Bandwidth or bSetSpeed sets lineLength_, and bSetExpoTime computes shutter and
 * frame length from it, so the line length has to be current before an exposure is set. Sensor
 * registers go through sensor26_ or SensorWrite, bridge words through Sensor() or Command.
 * Programs call one another with the program lock held, so it has to allow re-entry by the same
 * thread.
 */
#include "models/family_b/garpo_bw/cgarpo05.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/log/log.h"
#include "models/family_b/bandwidth.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/garpo_bw/bridge_isp.h"
#include "models/family_b/region.h"
#include "models/family_b/sony_command_port.h"
#include "models/impl_usb.h"
#include "models/register_table.h"
#include "port/clock.h"

namespace bcam {

const Garpo05Form kGarpo05Form = {false, 0xffff, {2, 1}, 2, 0};
// Start word 2 goes out ahead of the tables; InitSensor writes the value of Mode() after the
// wake-up table.
const Garpo05Form kGarpo05V2Form = {true, 2, {0, 0}, 4, 0x0606};

namespace {

enum : uint16_t {
  kGarpo05Depth = 0x0200,
  kGarpo05Gate = 0x0a00,
  kGarpo05Rgb = 0x1f01,
  kGarpo05Mode = 0x2000,
  kGarpo05FrameHigh = 0x4000,
  kGarpo05FrameLow = 0x5000,
  kGarpo05BlockWord = 0x5c00,
  kGarpo05BlockTotal = 0x5e00,
  kGarpo05Line = 0x8000,
  kGarpo05Binned = 0xaa00,
  kGarpo05BinnedB = 0xac00,
  kGarpo05Started = 0xee00,
  kGarpo05Hold = 0x3007,
  kGarpo05Sleep = 0x3009,
  kGarpo05ShutterLow = 0x3034,
  kGarpo05ShutterMid = 0x3035,
  kGarpo05ShutterHigh = 0x3036,
  kGarpo05GainLow = 0x301f,
  kGarpo05GainHigh = 0x3020,
  kGarpo05BlackLow = 0x3015,
  kGarpo05BlackHigh = 0x3016,
};
constexpr uint16_t kGarpo05GateFree = 0xffff;
constexpr uint64_t kGarpo05HwCaps = 0x28;
constexpr uint16_t kGarpo05Blocks1k = 0x0500;    // FPGA of 1024-byte transfer blocks
constexpr uint16_t kGarpo05V2Memory = 0x0608;    // FPGA of the frame-memory form
// 43.2 ticks x 10,000,000 us = 432,000,000 ticks per 10 s, so dividing by line length x frame
// length yields tenths of a frame per second.
constexpr uint32_t kGarpo05V2Clock = 432000000;  // 43.2 ticks per us, tenths of a frame per second
constexpr uint32_t kGarpo05V2LongestFrame = 131070;
// 43.2 ticks per us from no offset, a margin of 8 lines.
constexpr ExposureForm kGarpo05Exposure = {43.2, 0, 8, 0xFFFFFFFFu};

constexpr FamilyBIdentity kGarpo05Identity = {
    0xffff,
    {"OpenUSB", CGarpo05Sensor::kChipId, 0xffff, 100, true, 1999, false, true, true},
    0xfeff,
    VersionByte::AfterPoll,
};

constexpr uint32_t kGarpo05Full[2][2] = {{3072, 2048}, {1536, 1024}};

// Line lengths of the speed levels 0, 1, 2 (3 and above: 1020): USB 3 rows,
// USB 2 rows in mode 0, USB 2 rows in the other modes.
constexpr uint32_t kGarpo05SpeedLines[3][3] = {{1020, 516, 344}, {10000, 5000, 3000}, {2560, 1248, 748}};
constexpr uint32_t kGarpo05TopSpeedLine = 1020;

// The main table: 39 registers from 0x3011 to 0x33b9, a pause, 0x310c, 46
// registers from 0x33be to 0x33da, a pause. The sensor's tuning values are
// not known here: the table keeps its structure, its addresses spread over
// the ranges (the second range holds 29 addresses, so some repeat) and
// values of 0.
constexpr std::array<RegPair, 88> MainTable() {
  std::array<RegPair, 88> t{};
  size_t n = 0;
  for (uint32_t i = 0; i < 39; ++i) t[n++] = {uint16_t(0x3011 + (i * (0x33b9 - 0x3011) + 19) / 38), 0x00};
  t[n++] = {kSleepReg, 5};
  t[n++] = {0x310c, 0x01};
  for (uint32_t i = 0; i < 46; ++i) t[n++] = {uint16_t(0x33be + i * (0x33da - 0x33be) / 45), 0x00};
  t[n++] = {kSleepReg, 5};
  return t;
}
constexpr std::array<RegPair, 88> kGarpo05Main = MainTable();

constexpr RegPair kGarpo05Output[] = {
    {0x3004, 0x00}, {0x3059, 0x00}, {0x3066, 0x06}, {0x301b, 0x1e}, {0x300d, 0x00},
    {0x3059, 0x00}, {0x300e, 0x00}, {0x300f, 0x01}, {0x3010, 0x00}, {0x3101, 0x30},
};
constexpr RegPair kGarpo05Awake[] = {{0x3000, 0x06}, {kSleepReg, 5}, {0x3000, 0x00}, {kSleepReg, 25}};

}  // namespace

// form_ is a reference, so the record has to outlive the unit. The first minimum frame, 2108, is
// the 2048 rows of mode 0 plus the 60 that Bandwidth adds.
CGarpo05Sensor::CGarpo05Sensor(const Garpo05Form& form, const VaskcamModelV2* model, Implcfg* cfg,
                               const BrisomatcamChar* path)
    : FamilyBBandwidthDevice({kGarpo05V2Clock, kGarpo05V2LongestFrame}, 1020, 2108, model, cfg, path), form_(form) {}

bool CGarpo05Sensor::Rgb() const { return layer != nullptr && layer->pixelFormat == BRISOMATCAM_PIXELFORMAT_RGB888; }

bool CGarpo05Sensor::Raw10() const { return layer != nullptr && layer->pixelFormat == BRISOMATCAM_PIXELFORMAT_RAW10; }

uint64_t CGarpo05Sensor::GetCaps() { return CapsWith(form_.bandwidth ? kGarpo05HwCaps : 0); }

// Sets the hold, writes the pairs and releases it, so a value spread over several registers, such
// as the three shutter bytes, takes effect as a whole.
HRESULT CGarpo05Sensor::Held(std::initializer_list<RegPair> pairs) {
  HRESULT hr = sensor26_.Write(kGarpo05Hold, 1);
  for (const RegPair& p : pairs)
    if (hr >= 0) hr = sensor26_.Write(p.reg, p.value);
  if (hr >= 0) hr = sensor26_.Write(kGarpo05Hold, 0);
  return hr;
}

// ---- Open, start, stop, still ----

HRESULT CGarpo05Sensor::HookOpenDevice() { return Identify(kGarpo05Identity); }

// Puts the sensor to sleep, loads its tables and window, wakes it, and only then frees the gate. A
// failed table, gate or ISP step ends the start-up; a failed WriteIgnored step does not.
HRESULT CGarpo05Sensor::InitSensor() {
  auto hold = Program();
  port::SleepMs(50);
  WriteIgnored(sensor26_, kGarpo05Sleep, 1);
  port::SleepMs(20);
  // 0xffff in the record asks for the current mode; any other value is sent as it stands.
  WriteIgnored(Sensor(), kGarpo05Mode, form_.startModeWord == 0xffff ? Mode() : form_.startModeWord);
  port::SleepMs(10);
  HRESULT hr = WalkTable(sensor26_, kGarpo05Main);
  if (hr < 0) return hr;
  WriteIgnored(Sensor(), kGarpo05Depth, Deep() ? 1 : 0);
  if ((hr = WalkTable(sensor26_, kGarpo05Output)) < 0) return hr;
  ApplyMode();
  if ((hr = WalkTable(sensor26_, kGarpo05Awake)) < 0) return hr;
  // The bandwidth form began with a fixed mode word, so the actual mode is written here, together
  // with the RGB flag.
  if (form_.bandwidth) {
    WriteIgnored(Sensor(), kGarpo05Rgb, Rgb() ? 1 : 0);
    WriteIgnored(Sensor(), kGarpo05Mode, Mode());
  }
  if ((hr = SetFrameGate(kGarpo05GateFree)) < 0) return hr;
  if ((hr = bIspInit(form_.ispCode, form_.ispCode)) < 0) return hr;
  return Command(kGarpo05Started, 1);
}

HRESULT CGarpo05Sensor::HookStopStream() {
  // The gate closes before the sensor sleeps, and the stop answers S_OK even when a write fails.
  auto hold = Program();
  (void)SetFrameGate(0);
  WriteIgnored(sensor26_, kGarpo05Sleep, 1);
  port::SleepMs(20);
  return BRISOMATCAM_S_OK;
}

HRESULT CGarpo05Sensor::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  // The steps below can see the new resolution only through this index, so it has to be stored
  // before them.
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  (void)SetFrameGate(0);
  // The speed form sends the mode word ahead of the window, the bandwidth form after it, as
  // InitSensor does for each.
  if (!form_.bandwidth) {
    WriteIgnored(Sensor(), kGarpo05Mode, Mode());
    port::SleepMs(10);
    ApplyMode();
  } else {
    port::SleepMs(10);
    ApplyMode();
    WriteIgnored(Sensor(), kGarpo05Mode, Mode());
  }
  (void)SetFrameGate(kGarpo05GateFree);
  return BRISOMATCAM_S_OK;
}

HRESULT CGarpo05Sensor::SetFrameGate(uint16_t value) {
  WriteIgnored(Sensor(), kGarpo05Gate, 0);
  return Command(kGarpo05Gate, value);
}

// ---- Modes, window, region ----

void CGarpo05Sensor::ApplyMode() {
  auto hold = Program();
  const uint8_t m = Mode();
  if (m == 0) {
    WriteIgnored(Sensor(), kGarpo05Binned, 0);
  } else {
    WriteIgnored(Sensor(), kGarpo05Binned, 1);
    WriteIgnored(Sensor(), kGarpo05BinnedB, 1);
  }
  const ResolutionEntry& e = ModeEntry(m < Row()->model.preview ? m : 0);
  (void)SetWindow(e.width, e.height, 0, 0);
}

HRESULT CGarpo05Sensor::SetWindow(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  auto hold = Program();
  // Stored for each mode, even those above 1 that get no window writes, because frame timing,
  // minimum frame and exposure are computed from this size.
  width_ = w;
  height_ = h;
  const uint8_t m = Mode();
  if (m <= 1) {
    // Mode 1 bins 2 x 2: the sensor counts the window in its own pixels.
    const uint32_t k = m == 1 ? 2 : 1;
    // Mode 1 doubles the numbers: y = 100 gives row 4096 - 200 = 3896 (0x0f38), and w = 1536 gives
    // across 3072 + 32 = 3104 (0x0c20), each then split into low and high bytes.
    const uint16_t column = uint16_t(k * x), row = uint16_t(4096 - k * y);
    const uint16_t across = uint16_t(k * w + 32), down = uint16_t(k * h + 16);
    const RegPair window[] = {
        {0x31a5, 1},
        {0x31a4, 1},
        {0x319c, uint16_t(column & 0xff)},
        {0x319d, uint16_t(column >> 8)},
        {0x31a0, uint16_t(row & 0xff)},
        {0x31a1, uint16_t(row >> 8)},
        {0x319e, uint16_t(across & 0xff)},
        {0x319f, uint16_t(across >> 8)},
        {0x31a2, uint16_t(down & 0xff)},
        {0x31a3, uint16_t(down >> 8)},
    };
    (void)WalkTable(sensor26_, window);
    // The bridge counts output pixels, so w and h are not doubled here; the width goes in groups
    // of four, 3072 as 768.
    WriteIgnored(Sensor(), 0xa200, uint16_t(w >> 2));
    WriteIgnored(Sensor(), 0xa400, uint16_t(h));
    WriteIgnored(Sensor(), 0xa600, form_.windowA600[m]);
    WriteIgnored(Sensor(), 0xa800, m == 0 ? 20 : 10);
  }
  if (!form_.bandwidth) return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
  (void)SetFrameTiming(width_, height_);
  (void)bFlush();
  return BRISOMATCAM_S_OK;
}

CamRect* CGarpo05Sensor::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const uint8_t m = Mode() == 1 ? 1 : 0;
  const RegionRule rule{
      16, 2, m == 0 ? 368 : 176, m == 0 ? 320 : 160, int32_t(kGarpo05Full[m][0]), int32_t(kGarpo05Full[m][1])};
  *out = AdjustRegion(requested, rule);
  return out;
}

HRESULT CGarpo05Sensor::ApplySensorRoi(const CamRect& requested) {
  auto hold = Program();
  const ResolutionEntry& e = ModeEntry(Mode() < Row()->model.preview ? Mode() : 0);
  CamRect r;
  if (!RegionWindow(requested, int32_t(e.width), int32_t(e.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  const HRESULT hr =
      SetWindow(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), uint32_t(r.left), uint32_t(r.top));
  // minFrame_ follows height_, which SetWindow has just changed, so the bandwidth program
  // recomputes it.
  if (form_.bandwidth && layer != nullptr) (void)Bandwidth(layer->bandwidth, true);
  return hr;
}

// ---- Transfer, speed, bandwidth ----

HRESULT CGarpo05Sensor::SetFrameTiming(uint32_t w, uint32_t h) {
  auto hold = Program();
  // RGB888 takes three bytes per pixel, so a 3072-pixel line counts as 9216 bytes; RAW10 and deep
  // samples are marked wide. Earlier FPGAs and the speed form use transfer blocks instead.
  if (form_.bandwidth && chipVersion >= kGarpo05V2Memory)
    return WriteBridgeFrameMemory(*this, Rgb() ? 3 * w : w, h, Raw10() || Deep(), realtime_);
  const uint32_t block = chipVersion >= kGarpo05Blocks1k ? 1024 : 512;
  const TransferBlocks t = CalcTransferBlocks(uint16_t(w), uint16_t(h), Deep(), block);
  WriteIgnored(Sensor(), kGarpo05BlockWord, t.blockWord);
  return Command(kGarpo05BlockTotal, t.totalWord);
}

HRESULT CGarpo05Sensor::bSetSpeed(uint16_t level) {
  if (form_.bandwidth) return FamilyBDevice::bSetSpeed(level);
  auto hold = Program();
  (void)SetFrameTiming(width_, height_);
  // Picks the table row: on USB 2 in mode 1, level 1 gives 1248, or 2496 when deep; levels from 3
  // up give 1020 in any row.
  const size_t row = !UsbTwoRow() ? 0 : Mode() == 0 ? 1 : 2;
  const uint32_t line = level < 3 ? kGarpo05SpeedLines[row][level] : kGarpo05TopSpeedLine;
  lineLength_ = line * (Deep() ? 2 : 1);
  return Command(kGarpo05Line, uint16_t(lineLength_));
}

uint32_t CGarpo05Sensor::BaseLineLength() {
  auto hold = Program();
  // The line length at 100 percent: USB 2 in mode 0 with RGB888 gives 3000 x 3 = 9000.
  uint32_t base = !UsbTwoRow() ? 340 : Mode() == 0 ? 3000 : 748;
  if (Deep()) base *= 2;
  if (Rgb()) base *= 3;
  return base;
}

HRESULT CGarpo05Sensor::Bandwidth(uint8_t percent, bool applyPrecise) {
  auto hold = Program();
  // Mode 1 covers two sensor rows per output row, so 1024 binned rows need 2 x 1024 + 60 = 2108
  // lines, the same as 2048 rows unbinned.
  minFrame_ = (Mode() == 1 ? 2 * height_ : height_) + 60;
  (void)SetFrameTiming(width_, height_);
  line100_ = BaseLineLength();
  lineLength_ = BandwidthLineLength(line100_, percent);
  const HRESULT hr = Command(kGarpo05Line, uint16_t(lineLength_));
  if (hr < 0) {
    // The camera keeps its old line length: the caller hears of it.
    BCAM_LOG_ERROR("bSetBandwidth", "0x%04hx, hr = 0x%08x", uint16_t(kGarpo05Line), unsigned(hr));
    return hr;
  }
  if (applyPrecise && layer != nullptr) layer->SetPrecise(layer->preciseFrameRateValue);
  return BRISOMATCAM_S_OK;
}

HRESULT CGarpo05Sensor::bSetBandwidth(uint8_t percent, uint8_t precise) {
  if (!form_.bandwidth) return FamilyBDevice::bSetBandwidth(percent, precise);
  return Bandwidth(percent, precise != 0);
}

uint32_t CGarpo05Sensor::GetMaxFrameRate() {
  return form_.bandwidth ? FamilyBBandwidthDevice::GetMaxFrameRate() : FamilyBDevice::GetMaxFrameRate();
}

uint32_t CGarpo05Sensor::GetMinFrameRate() {
  return form_.bandwidth ? FamilyBBandwidthDevice::GetMinFrameRate() : FamilyBDevice::GetMinFrameRate();
}

// ---- Exposure, gain, depth, format, black level, bridge ISP ----

HRESULT CGarpo05Sensor::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  const uint32_t l = lineLength_;
  uint32_t f0;
  if (!form_.bandwidth) {
    f0 = (Mode() == 1 ? 2 * height_ : height_) + 80;
  } else {
    // A precise value of 0 counts as the fastest rate: the shortest frame.
    const uint32_t precise = layer != nullptr ? layer->preciseFrameRateValue : 0;
    // The longer of the two bounds wins, so a precise rate can stretch the frame but not push it
    // below the mode's minimum.
    f0 = std::max(minFrame_, PreciseFrameBound(kGarpo05V2Clock, l, precise));
  }
  const ExposurePlan p = PlanExposure(us, kGarpo05Exposure, l, f0);
  const uint32_t lines = p.lines, frame = p.fs.frameLength, shutter = p.fs.shutter;
  if (LogVerboseOn()) LogPrintf("%s: lines = %u, frame = %u, shutter = %u", "bSetExpoTime", lines, frame, shutter);
  // A 17-bit shutter in three registers: 0x12345 goes out as 0x45, 0x23 and 1.
  const HRESULT hr = Held({{kGarpo05ShutterLow, uint16_t(shutter & 0xff)},
                           {kGarpo05ShutterMid, uint16_t((shutter >> 8) & 0xff)},
                           {kGarpo05ShutterHigh, uint16_t((shutter >> 16) & 1)}});
  if (hr < 0) return hr;
  WriteIgnored(Sensor(), kGarpo05FrameHigh, uint16_t(frame >> 16));
  return Command(kGarpo05FrameLow, uint16_t(frame & 0xffff));
}

HRESULT CGarpo05Sensor::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  // The result is in tenths of a decibel, less 3 dB: gain 2000 gives 260 (0x104), sent as 0x04 and
  // 1. Gain 0 is caught first because its logarithm is not finite.
  const int32_t v = gain == 0 ? 0 : int32_t((20.0 * std::log10(0.0142 * gain) - 3.0) * 10.0);
  return Held({{kGarpo05GainLow, uint16_t(v & 0xff)}, {kGarpo05GainHigh, uint16_t((v >> 8) & 1)}});
}

void CGarpo05Sensor::Reprogram() {
  // Line length and frame timing depend on depth and format, so they are sent before the stream is
  // reset and flushed. Without a layer just the reset and flush run.
  if (layer != nullptr) {
    if (form_.bandwidth)
      (void)Bandwidth(layer->bandwidth, true);
    else
      (void)layer->tSetSpeed(SpeedLevel(), true);
  }
  (void)StreamReset();
  port::SleepMs(30);
  (void)bFlush();
  port::SleepMs(5);
}

HRESULT CGarpo05Sensor::bSetHighDepth(uint32_t) {
  auto hold = Program();
  WriteIgnored(Sensor(), kGarpo05Depth, Deep() ? 1 : 0);
  Reprogram();
  return BRISOMATCAM_S_OK;
}

HRESULT CGarpo05Sensor::bSetFormatMode(uint8_t previous) {
  if (!form_.bandwidth) return FamilyBDevice::bSetFormatMode(previous);
  auto hold = Program();
  WriteIgnored(Sensor(), kGarpo05Depth, Raw10() ? 1 : 0);
  WriteIgnored(Sensor(), kGarpo05Rgb, Rgb() ? 1 : 0);
  Reprogram();
  return BRISOMATCAM_S_OK;
}

HRESULT CGarpo05Sensor::bSetBlackLevel(uint16_t level) {
  auto hold = Program();
  // Levels are brought to a 12-bit scale: 16 becomes 256 (low 0x00, high 1), unless the samples
  // are deep, when the level is used as given.
  const uint32_t v = Deep() ? level : uint32_t(level) << 4;
  WriteIgnored(sensor26_, kGarpo05BlackLow, uint16_t(v & 0xff));
  return SensorWrite(kGarpo05BlackHigh, uint8_t((v >> 8) & 0x0f));
}

HRESULT CGarpo05Sensor::bSetSharpen(uint16_t strength, uint16_t radius, uint16_t threshold) {
  if (!form_.bandwidth) return FamilyBDevice::bSetSharpen(strength, radius, threshold);
  auto hold = Program();
  // At FPGA 0x0606 and below a strength of 150 is sent as 10; later versions take it unchanged.
  return WriteBridgeSharpen(*this, chipVersion <= form_.sharpenDivisorAt ? uint16_t(strength / 15) : strength);
}

HRESULT CGarpo05Sensor::bSetDenoise(uint8_t on, uint8_t level) {
  if (!form_.bandwidth) return FamilyBDevice::bSetDenoise(on, level);
  auto hold = Program();
  return WriteBridgeDenoise(*this, level);
}

BCAM_UNIT_FACTORY(GARPO05)
BCAM_UNIT_FACTORY(GARPO05V2)

}  // namespace bcam
