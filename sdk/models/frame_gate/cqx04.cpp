/*
 * Drives a sensor and the bridge that gates its frames: open, start, stop, stills, exposure, gain
 * and speed. A start loads the sensor tables, sends the mode's geometry, has the layer re-apply
 * the speed and opens the gate last; a still switch reloads the mode between a closed and a
 * reopened gate. The parts meet in the mode and period_: bSetSpeed picks the period, and
 * ProgramExposure turns microseconds into lines with it, so the period must be stored first. The
 * lock is recursive because these programs call one another while holding it.
 */
#include "models/frame_gate/cqx04.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/log.h"
#include "models/exposure_timing.h"
#include "models/frame_gate/cqx04_tables.h"
#include "models/chip_id_poll.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr uint8_t kQx04BridgeRequest = 0x0b;
constexpr uint16_t kQx04IdAddress = 0xFFFF, kQx04VersionAddress = 0xFEFF;
constexpr uint32_t kQx04IdPauseMs = 100;
constexpr int64_t kQx04IdLimitMs = 2000;

constexpr uint32_t kQx04Ticks = 54, kQx04Margin = 10;
constexpr uint32_t kQx04FrameLines[3] = {3620, 2275, 1226};
constexpr uint32_t kQx04StillFactor[3] = {1, 2, 9};
// Line periods by level (0, 1, 2 and above) and mode.
constexpr uint32_t kQx04Periods[3][3] = {{14832, 5920, 4800}, {9360, 3848, 3120}, {7416, 3072, 2520}};

constexpr uint16_t kQx04ShutterHigh = 0x63, kQx04Shutter = 0x64, kQx04Gain = 0x61, kQx04Standby = 0x00;
constexpr uint16_t kQx04Settle = 0x3B;
// The mode's registers 0x04 and 0x06 between tables A and B.
constexpr RegPair kQx04ModeRegs[2][2] = {{{0x04, 135}, {0x06, 0x1104}}, {{0x04, 131}, {0x06, 0x11DC}}};

// The six geometry commands of each mode, in order.
constexpr GateCommand kQx04Geometry[3][6] = {
    {{0xA200, 579}, {0xA400, 3488}, {0xA600, 8}, {0xA800, 87}, {0x2000, 0}, {0x1200, 2}},
    {{0xA200, 580}, {0xA400, 1740}, {0xA600, 8}, {0xA800, 51}, {0x2000, 1}, {0x1200, 3}},
    {{0xA200, 384}, {0xA400, 1160}, {0xA600, 8}, {0xA800, 37}, {0x2000, 2}, {0x1200, 4}},
};

}  // namespace

CQX04::CQX04(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : UnitDevice(nullptr, 2, model, cfg, path, 4, false), gate_(*this, kQx04BridgeRequest) {}

// ---- Open, start, stop, still ----

HRESULT CQX04::HookOpenDevice() {
  // Each pass sleeps, reads, and only then looks at the clock, so at least one read is made and
  // the total can run somewhat past the limit.
  const int64_t start = port::NowMs();
  for (;;) {
    port::SleepMs(kQx04IdPauseMs);
    uint16_t id = 0;
    // A read that fails or is not valid (reply byte 2 not 8: logged by the read) counts as id 0.
    if (bReadFPGA(kQx04IdAddress, &id) < 0) id = 0;
    if (id == kFpgaId) return BRISOMATCAM_S_OK;
    // With LOG_LENIENT set, whatever the first read gave is accepted, even the 0 of a failed read.
    if (LogFlagsNow() & LOG_LENIENT) return BRISOMATCAM_S_OK;
    if (port::NowMs() - start >= kQx04IdLimitMs) {
      BCAM_LOG_ERROR("OpenUSB", "chipid timeout, chipid = 0x%04hx, id = 0x%04hx", id, kFpgaId);
      return kChipIdFailed;
    }
    if (LogDebugOn()) LogPrintf("%s: chipid mismatch, chipid = 0x%04hx, id = 0x%04hx", "OpenUSB", id, kFpgaId);
  }
}

HRESULT CQX04::HookStartStream(unsigned resolution, HRESULT) {
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  port::SleepMs(100);
  // A failure of table B or of the start-up table ends the start before the gate command. Of the
  // steps after that, only the gate command's result is returned.
  HRESULT hr = LoadModeTables();
  if (hr >= 0) hr = WalkSensor16(kQx04StartUp);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "tables, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  port::SleepMs(20);
  (void)WriteSensorReg16(kQx04Settle, 0);
  (void)SendModeCommands();
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  return gate_.Command(kGateWord, 1);
}

HRESULT CQX04::HookStopStream() {
  ProgramLock hold(program_);
  (void)gate_.Command(kGateWord, 0);
  (void)WriteSensorReg16(kQx04Standby, 0);
  return BRISOMATCAM_S_OK;
}

HRESULT CQX04::HookSwitchStillRes(unsigned resolution, int enter, int) {
  ProgramLock hold(program_);
  uint32_t t = 0;
  // The running exposure is read before the gate, index or tables change. When the layer cannot
  // give the real time, its applied time is used; without a layer t stays 0, which ProgramExposure
  // turns into one line.
  if (layer != nullptr && layer->GetRealExpoTime(&t) < 0) t = layer->AppliedExpoTime();
  const uint8_t from = TableMode();
  (void)gate_.Command(kGateWord, 0);
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  // The mode is taken once before and once after the index is written, because the exposure scales
  // by the ratio of the two factors: 10000 us going from mode 2 to mode 0 becomes 10000 x 9 / 1 =
  // 90000 us.
  const uint8_t to = TableMode();
  (void)LoadModeTables();
  (void)SendModeCommands();
  if (enter) {
    // ProgramExposure divides by period_, so the still's period has to be stored before the scaled
    // exposure is programmed.
    period_ = kQx04Periods[0][to];
    (void)gate_.Command(kLinePeriodWord, uint16_t(period_));
    port::SleepMs(5);
    (void)ProgramExposure(uint32_t(uint64_t(t) * kQx04StillFactor[from] / kQx04StillFactor[to]));
  } else if (layer != nullptr) {
    (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  }
  (void)gate_.Command(kGateWord, 1);
  port::SleepMs(100);
  return BRISOMATCAM_S_OK;
}

// ---- Sensor tables ----

HRESULT CQX04::WalkSensor16(std::span<const RegPair> table) {
  for (const RegPair& p : table) {
    if (p.reg == kSleepReg) {
      port::SleepMs(p.value);
      continue;
    }
    const HRESULT hr = WriteSensorReg16(p.reg, p.value);
    // The first failed write ends the walk, so the rows after it are not sent.
    if (hr < 0) return hr;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT CQX04::LoadModeTables() {
  ProgramLock hold(program_);
  (void)WalkSensor16(kQx04TableA);
  // Modes 1 and 2 share the second row. Failures here and in table A are dropped; the caller sees
  // only table B's result.
  for (const RegPair& p : kQx04ModeRegs[TableMode() == 0 ? 0 : 1]) (void)WriteSensorReg16(p.reg, p.value);
  return WalkSensor16(kQx04TableB);
}

HRESULT CQX04::SendModeCommands() {
  ProgramLock hold(program_);
  HRESULT hr = BRISOMATCAM_S_OK;
  // The first command that fails ends the sequence and its result is returned, after the same 20
  // ms pause as a full run.
  for (const GateCommand& c : kQx04Geometry[TableMode()])
    if ((hr = gate_.Command(c.word, c.value)) < 0) break;
  port::SleepMs(20);
  return hr;
}

// ---- Exposure, gain, speed ----

HRESULT CQX04::ProgramExposure(uint32_t us) {
  ProgramLock hold(program_);
  const int32_t l = int32_t(period_);
  uint64_t n = 0;
  if (l != 0) {
    // Adding half a period rounds to the nearest line: 10000 us at a period of 14832 gives (540000
    // + 7416) / 14832 = 36. The product is 64 bits wide because 54 x us would wrap 32 bits above
    // about 79.5 seconds.
    const uint64_t q = (uint64_t(kQx04Ticks) * us + uint64_t(int64_t(l) / 2)) / uint64_t(int64_t(l));
    n = q > 0xFFFFFFFFull ? 0 : q;
  }
  const FrameShutter fs =
      FrameAndShutter(uint32_t(std::max<uint64_t>(n, 1)), kQx04FrameLines[TableMode()], kQx04Margin);
  (void)WriteSensorReg16(kQx04ShutterHigh, 0);
  (void)WriteSensorReg16(kQx04Shutter, uint16_t(fs.shutter & 0x1FFF));
  return gate_.FrameLength(fs.frameLength);
}

HRESULT CQX04::bSetExpoTime(uint32_t us) { return ProgramExposure(us); }

HRESULT CQX04::bSetExpoGain(uint16_t gain) {
  // No gain at all is the lowest code, not the logarithm of zero.
  const double v = gain == 0 ? 128.0 : std::trunc(std::log10(gain * 0.0115) * 213.33333333333334 + 256.0);
  // Gain 100 gives log10(1.15) x 213.33 + 256 = 268.9, so code 268 and register value 0x610C.
  // Gains 1 to 21 come out below 128 and are raised to it.
  const uint16_t code = uint16_t(std::clamp(v, 128.0, 511.0));
  return WriteSensorReg16(kQx04Gain, uint16_t(0x6000 | (code & 0x3FF)));
}

HRESULT CQX04::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  // Levels above 2 use the last row, so level 5 in mode 1 gives 3072. The new period is kept even
  // if the command below fails.
  period_ = kQx04Periods[std::min<uint16_t>(level, 2)][TableMode()];
  return gate_.Command(kLinePeriodWord, uint16_t(period_));
}

uint32_t CQX04::GetLineLength() {
  ProgramLock hold(program_);
  return period_;
}

HRESULT CQX04::GetChipVersion(uint16_t* version) {
  uint16_t v = 0;
  const HRESULT hr = bReadFPGA(kQx04VersionAddress, &v);
  if (hr >= 0 && version != nullptr) *version = v;
  return hr;
}

BCAM_UNIT_FACTORY(QX04)

}  // namespace bcam
