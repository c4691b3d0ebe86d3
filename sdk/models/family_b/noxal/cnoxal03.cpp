/*
 * Runs the 3200 x 2200 sensor by walking register tables, with a full mode 0 and a binned mode 1.
 * Start-up and the still switch both go through ApplyMode, which loads the mode's readout, sets
 * the window and then applies the speed level again. The overrides for line length, window rows,
 * frame length and region read Mode() at each call, so the resolution index has to be changed
 * before they run.
 */
#include "models/family_b/noxal/cnoxal03.h"

#include "models/family_b/noxal/cnoxal01_tables.h"
#include "models/family_b/sony_command_port.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

const NoxalUnitData kNoxal03Data = {{344, 240, 172}, false};

namespace {

enum : uint16_t {
  kNox3Depth = 0x0200,
  kNox3Gate = 0x0a00,
  kNox3Mode = 0x2000,
  kNox3Started = 0xee00,
};
constexpr uint16_t kNox3GateFree = 0xffff;

constexpr FamilyBIdentity kNox3Identity = {
    0xffff, {"OpenUSB", CNOXAL03::kChipId, 0xffff, 100, true, 2000, true, true, true, 30}, 0};

// The mode's readout registers are written between hold on and hold off, so that they change
// together and no frame is read with half of a mode's setting.
constexpr RegPair kNox3HoldOn = Bank(kNoxalControlBank, kNoxalHoldReg, 1);
constexpr RegPair kNox3HoldOff = Bank(kNoxalControlBank, kNoxalHoldReg, 0);

// The readout of each mode inside the register hold.
constexpr RegPair kNox3ModeZero[] = {
    kNox3HoldOn, Bank(0x02, 0x3c, 0x00), Bank(0x04, 0x00, 0x05), Bank(0x02, 0xe2, 0x0c), Bank(0x02, 0xe3, 0x08),
    kNox3HoldOff};
constexpr RegPair kNox3ModeOne[] = {
    kNox3HoldOn, Bank(0x02, 0x3c, 0x02), Bank(0x04, 0x00, 0x0d), Bank(0x02, 0xe2, 0x0e), Bank(0x02, 0xe3, 0x0a),
    kNox3HoldOff};

// The bridge's window words: mode 0 after the sensor's rows, mode 1 the crop.
constexpr WindowField kNox3BridgeZero[] = {
    BridgeField(0xa200, WindowQuantity::Width, 0, 2), BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::Fixed, 2), BridgeField(0xa800, WindowQuantity::Fixed, 0x14)};
// The offset goes in before the shift: x = 400 gives (400 + 8) / 4 = 102, and y = 200 gives 218.
constexpr WindowField kNox3BridgeOne[] = {
    BridgeField(0xa200, WindowQuantity::Width, 0, 2), BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::X, 8, 2), BridgeField(0xa800, WindowQuantity::Y, 18)};

// Line lengths by level (0, 1, 2): fast rows 8-bit and deep, slow rows; by mode.
struct Nox3Lines {
  uint16_t fast[3], fastDeep[3], slow[3];
};
// Fast deep rows have their own column because mode 1 does not simply double them (260 becomes
// 360). Slow deep rows are doubled in LineLengthFor.
constexpr Nox3Lines kNox3Lines[2] = {
    {{344, 240, 172}, {688, 480, 344}, {3096, 2160, 1548}},
    {{260, 180, 130}, {360, 270, 180}, {1560, 1080, 780}},
};
constexpr uint16_t kNox3OtherLine = 2000;

// Exposure: mode 0 F0 = H + 56 with margin 12; mode 1 F0 = 1156 with margin 14.
constexpr uint32_t kNox3FrameAdd = 56, kNox3Margin = 12, kNox3Limit = 0xfffffff3u;
// 1156 is the binned height 1100 plus 56. Both limits are 0xffffffff less their margin, so a line
// count up to the limit can take the margin without wrapping.
constexpr uint32_t kNox3BinnedFrame = 1156, kNox3BinnedMargin = 14, kNox3BinnedLimit = 0xfffffff1u;

constexpr uint32_t kNox3SlowRowSettleMs = 500;

}  // namespace

CNOXAL03::CNOXAL03(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : CNoxalSensor(kNoxal03Data, model, cfg, path) {
  // FrameFor adds 56 to this, which makes 2256 lines for the full frame.
  frameHeight = 2200;
}

uint64_t CNOXAL03::GetCaps() { return CapsWith(0); }

HRESULT CNOXAL03::GetChipVersion(uint16_t* version) { return ReadFpgaVersionLive(version); }

HRESULT CNOXAL03::HookOpenDevice() { return Identify(kNox3Identity); }

HRESULT CNOXAL03::InitSensor() {
  const NoxalTables& t = NoxalDerivedTables();
  HRESULT hr = WalkTable(Sensor(), kNoxalTableA3);
  if (hr < 0) return hr;
  if ((hr = WalkTable(Sensor(), kNoxalTableB)) < 0) return hr;
  WriteIgnored(Sensor(), kNox3Depth, Deep() ? 1 : 0);
  if ((hr = WalkTable(Sensor(), t.c3)) < 0) return hr;
  const RegPair cg = Bank(kNoxalLevelBank, kNoxalConversionGainReg, layer != nullptr ? layer->GetCG() : 0);
  WriteIgnored(Sensor(), cg.reg, cg.value);
  // The mode's readout and window go in before the last table; the mode word follows that table.
  ApplyMode();
  if ((hr = WalkTable(Sensor(), t.e3)) < 0) return hr;
  WriteIgnored(Sensor(), kNox3Mode, Mode());
  (void)bSetExpoTime(1000);
  // Only free running opens the gate here; in a trigger mode it is left as it is.
  if (triggerMode == 0) (void)SetFrameGate(kNox3GateFree);
  port::SleepMs(10);
  return Command(kNox3Started, 1);
}

void CNOXAL03::ApplyMode() {
  const uint8_t m = Mode();
  if (m == 0) (void)WalkTable(Sensor(), kNox3ModeZero);
  if (m == 1) (void)WalkTable(Sensor(), kNox3ModeOne);
  // Modes other than 0 and 1 load no readout, and an index past the preview count takes the size
  // of entry 0.
  const ResolutionEntry& e = ModeEntry(m < Row()->model.preview ? m : 0);
  (void)SetWindow(uint16_t(e.width), uint16_t(e.height), 0, 0);
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
}

HRESULT CNOXAL03::HookSwitchStillRes(unsigned resolution, int, int) {
  // Exposure and old mode are read first, because the steps below change both.
  const uint32_t t = programmedUs_;
  const uint8_t old = Mode();
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  // From the binned mode to mode 0, 10000 us becomes 40000; from mode 0 to the binned one, 2500.
  // Between two non-zero modes the two steps cancel out.
  uint32_t scaled = old != 0 ? t * 4 : t;
  if (resolution != 0) scaled >>= 2;
  // The gate closes before standby, and at the end opens only 20 ms after the sensor is awake.
  const RegPair enter[] = {{kNox3Gate, 0}, Bank(kNoxalControlBank, kNoxalStandbyReg, 1), {kSleepReg, 20}};
  (void)WalkTable(Sensor(), enter);
  ApplyMode();
  (void)bSetSpeed(SpeedLevel());
  port::SleepMs(5);
  (void)bSetExpoTime(scaled);
  const RegPair leave[] = {Bank(kNoxalControlBank, kNoxalStandbyReg, 0), {kSleepReg, 20}, {kNox3Gate, kNox3GateFree}};
  (void)WalkTable(Sensor(), leave);
  if (!FastRow()) port::SleepMs(kNox3SlowRowSettleMs);
  return BRISOMATCAM_S_OK;
}

uint16_t CNOXAL03::LineLengthFor(uint16_t level) const {
  const uint8_t m = Mode();
  // Outside the table the line is 2000, or 4000 for slow deep rows.
  if (m > 1 || level > 2) return FastRow() || !Deep() ? kNox3OtherLine : uint16_t(2 * kNox3OtherLine);
  const Nox3Lines& l = kNox3Lines[m];
  if (FastRow()) return Deep() ? l.fastDeep[level] : l.fast[level];
  return Deep() ? uint16_t(2 * l.slow[level]) : l.slow[level];
}

CNoxalSensor::WindowProgram CNOXAL03::WindowOfMode() const {
  if (Mode() == 0) return {kNoxalSensorWindow, kNox3BridgeZero};
  if (Mode() == 1) return {kNoxalBinnedWindow, kNox3BridgeOne};
  // Any other mode has no window rows.
  return {};
}

FrameShutter CNOXAL03::FrameFor(uint32_t lines) const {
  if (Mode() == 0) return FrameAndShutter(lines, frameHeight + kNox3FrameAdd, kNox3Margin, kNox3Limit);
  // The binned frame length does not follow the region's height: the sensor reads the whole binned
  // frame and the bridge crops it.
  return FrameAndShutter(lines, kNox3BinnedFrame, kNox3BinnedMargin, kNox3BinnedLimit);
}

RegionRule CNOXAL03::RegionOfMode() const {
  const bool zero = Mode() == 0;
  const ResolutionEntry& e = ModeEntry(zero ? 0 : 1);
  return {8, 4, 64, 64, int32_t(e.width), int32_t(e.height), zero};
}

BCAM_UNIT_FACTORY(NOXAL03)

}  // namespace bcam
