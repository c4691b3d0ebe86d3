/*
 * Programs a bank-register sensor and its bridge through start-up, window, line length, exposure,
 * gain and stop. InitSensor walks the start-up table, sets depth and the full window, walks the
 * tail table and only then opens the frame gate and sets up the ISP. A window or depth change ends
 * by asking the layer to set the speed again, since the line length depends on the depth. Exposure
 * is planned from the line length and the window height kept in the object, so both must be
 * current before bSetExpoTime runs.
 */
#include "models/family_b/garpo_bank/cgarpo01.h"

#include <cmath>

#include "foundation/log/log.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "models/register_table.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Exposure: 37.092 ticks per us, minimum frame H + 40, margin 8.
constexpr ExposureForm kGarpo01Expo = {37.092, 0, 8, 0xffffffffu};
constexpr uint32_t kGarpo01FrameAdd = 40;

// Hold bank 2 register 0x01; the 17-bit shutter in bank 2 0x20..0x22, the
// 10-bit gain code in 0x14/0x15.
constexpr BankTiming kGarpo01Timing = {0x02, 0x01, 0x02, 0x20, 0x01, 0x02, 0x14, 0x03};
constexpr RegPair kGarpo01Standby = Bank(0x02, 0x03, 1);

// Line lengths per speed level (8-bit, deeper); level 3 and above the last.
constexpr uint16_t kGarpo01Lines[4][2] = {{520, 1040}, {360, 720}, {260, 520}, {1080, 1080}};
constexpr uint16_t kGarpo01Usb2Factor = 8;

constexpr RegionRule kGarpo01Region = {8, 2, 400, 304, CGARPO01::kFullWidth, CGARPO01::kFullHeight};

constexpr RegPair kGarpo01Startup[] = {
    Bank(2, 0x5c, 0x28), Bank(2, 0x5d, 0x00), Bank(2, 0x5e, 0x20), Bank(2, 0x5f, 0x00), {kSleepReg, 10},
    Bank(2, 0x12, 0x2c), Bank(2, 0x13, 0x01), Bank(3, 0x0b, 0x07), Bank(3, 0x10, 0x12), Bank(3, 0xed, 0x38),
    Bank(2, 0x07, 0x41), Bank(2, 0x05, 0x00), Bank(2, 0x44, 0xf0), Bank(2, 0x09, 0x10),
};
constexpr RegPair kGarpo01Tail[] = {
    Bank(2, 0x0a, 0x00), Bank(2, 0x0b, 0x00), Bank(2, 0x0e, 0x00), Bank(2, 0x00, 0x00), {kSleepReg, 30},
};

constexpr FamilyBIdentity kGarpo01Identity = {
    0xffff,
    {"OpenUSB", CGARPO01::kChipId, 0xffff, 100, true, 1999, false, true, true},
    0xfeff,
    VersionByte::AfterPoll,
};

}  // namespace

CGARPO01::CGARPO01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : GarpoBankDevice(1008, 0, model, cfg, path) {}

// ---- Open, start, stop, frames ----

HRESULT CGARPO01::HookOpenDevice() { return Identify(kGarpo01Identity); }

HRESULT CGARPO01::InitSensor() {
  // SetWindow takes the program lock again while it is held here, so Program() has to allow
  // nesting on one thread.
  auto hold = Program();
  port::SleepMs(100);
  WriteIgnored(Sensor(), kGarpo01Standby.reg, kGarpo01Standby.value);
  port::SleepMs(10);
  HRESULT hr = WalkTable(Sensor(), kGarpo01Startup);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "start-up, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  WriteIgnored(Sensor(), kGarpoDepth, Deep() ? 1 : 0);
  (void)SetWindow(kFullWidth, kFullHeight, 0, 0);
  if ((hr = WalkTable(Sensor(), kGarpo01Tail)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "tail, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // Reached only when both tables went through; an earlier return leaves the gate unopened.
  if ((hr = SetFrameGate(kGarpoGateFree)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "gate, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  if ((hr = bIspInit(8, 2)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "isp, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // HookReadFrame picks the trailer form by this same test, so the two must stay in step.
  if (TrailerBridge()) WriteIgnored(Sensor(), kGarpoStartDone, 1);
  return BRISOMATCAM_S_OK;
}

// Closes the gate before the sensor goes to standby, then waits 10 ms. The stop reports success
// even if a write fails.
HRESULT CGARPO01::HookStopStream() {
  auto hold = Program();
  (void)SetFrameGate(0);
  WriteIgnored(Sensor(), kGarpo01Standby.reg, kGarpo01Standby.value);
  port::SleepMs(10);
  return BRISOMATCAM_S_OK;
}

int32_t CGARPO01::HookReadFrame(PlBase& on, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) {
  const bool fields = TrailerBridge();
  return GrabTrailerFrame(on, *this, buffer, width, height, stop, fields ? kLongTrailer : kShortTrailer, fields);
}

// ---- Window ----

HRESULT CGARPO01::SetWindow(uint16_t w, uint16_t h, uint16_t x, uint16_t y) {
  auto hold = Program();
  // bSetExpoTime takes its minimum frame from this height: 1080 + 40 = 1120 lines for the full
  // window.
  windowHeight_ = h;
  // The sensor's values carry fixed additions while the bridge words below take the plain size.
  // For 1920 x 1080, w32 = 1952 (0x7a0, sent as 0xa0 and 7) and h8 = 1088 (0x440, sent as 0x40 and
  // 4); the bridge gets 1920 >> 3 = 240 and 1080. The high registers keep three bits, so each sum
  // must stay below 2048.
  const uint16_t y8 = uint16_t(y + 8), h8 = uint16_t(h + 8), w32 = uint16_t(w + 32);
  const RegPair window[] = {
      Bank(2, 0x38, uint8_t(y8)),
      Bank(2, 0x39, uint8_t((y8 >> 8) & 7)),
      Bank(2, 0x3a, uint8_t(h8)),
      Bank(2, 0x3b, uint8_t((h8 >> 8) & 7)),
      Bank(2, 0x3c, uint8_t(x)),
      Bank(2, 0x3d, uint8_t((x >> 8) & 7)),
      Bank(2, 0x3e, uint8_t(w32)),
      Bank(2, 0x3f, uint8_t((w32 >> 8) & 7)),
      {kGarpoWindowWidth, uint16_t(w >> 3)},
      {kGarpoWindowHeight, h},
      {kGarpoWindowA6, 2},
      {kGarpoWindowA8, 0x15},
  };
  (void)WalkTable(Sensor(), window);  // a failure ends the list only
  // The result is that of the speed call, or success without a layer; a failed window write does
  // not show in it.
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

CamRect* CGARPO01::bAdjustRoi(CamRect* out, const CamRect* requested) {
  *out = AdjustRegion(requested, kGarpo01Region);
  return out;
}

HRESULT CGARPO01::ApplySensorRoi(const CamRect& requested) {
  CamRect r;
  if (!RegionWindow(requested, kFullWidth, kFullHeight, r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  // Flips the vertical offset to count from the bottom edge: top 100 and bottom 500 give a height
  // of 400 and an offset of 1080 - 500 = 580.
  return SetWindow(uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(r.left),
                   uint16_t(kFullHeight - r.bottom));
}

// ---- Timing, exposure, gain, depth ----

uint16_t CGARPO01::LineLengthFor(uint16_t level) const {
  // Levels from 3 up share the last row, which keeps the index inside the table.
  const uint16_t line = kGarpo01Lines[level < 3 ? level : 3][Deep() ? 1 : 0];
  // Level 0 in 8 bits gives 520 on a fast row and 520 x 8 = 4160 on the other; the longest, 1080 x
  // 8 = 8640, still fits 16 bits.
  return FastRow() ? line : uint16_t(line * kGarpo01Usb2Factor);
}

HRESULT CGARPO01::bSetSpeed(uint16_t level) { return SendLineLength(LineLengthFor(level)); }

HRESULT CGARPO01::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  const ExposurePlan p = PlanExposure(us, kGarpo01Expo, lineLength_, windowHeight_ + kGarpo01FrameAdd);
  return SendBankExposure(*this, kGarpo01Timing, p.fs);
}

HRESULT CGARPO01::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  // Zero is handled apart because its logarithm has no finite value to convert. A gain of 100
  // gives 200 x log10(1.15) = 12.1, cut to 12.
  const int32_t v = gain == 0 ? 0 : int32_t(std::trunc(200.0 * std::log10(0.0115 * gain)));
  return SendBankGain(*this, kGarpo01Timing, v);
}

// Ignores its argument and writes what Deep() reports, so the stored depth must be updated before
// this call. The speed is set again because the line length changes with depth, for example from
// 520 to 1040 at level 0.
HRESULT CGARPO01::bSetHighDepth(uint32_t) {
  auto hold = Program();
  WriteIgnored(Sensor(), kGarpoDepth, Deep() ? 1 : 0);
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
  return BRISOMATCAM_S_OK;
}

HRESULT CGARPO01::bGetSensorTemperature(int16_t* temperature) {
  return TemperatureAnswer(ReadTempSensor(), temperature);
}

BCAM_UNIT_FACTORY(GARPO01)

}  // namespace bcam
