/*
 * Turns mode, window, speed, exposure, gain and black level into register writes for a sensor and
 * the bridge in front of it. InitSensor and HookSwitchStillRes both go through ApplyMode, which
 * sends the mode's list and then opens the mode's full window with SetWindow. SetWindow stores the
 * height and has the layer apply the speed again. bSetExpoTime depends on that height and on
 * lineLength_, so window and speed have to be in place before an exposure is computed. The program
 * hold is taken again by nested calls, so it must allow re-entry on one thread.
 */
#include "models/family_b/garpo_bank/cgarpo08.h"

#include <algorithm>
#include <vector>

#include "foundation/log/log.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/garpo_bank/garpo08_tables.h"
#include "models/family_b/garpo_bank/garpo_bank.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Clock ticks per microsecond: at a line length of 1060 ticks, 1000 us is 36000 ticks, or about 34
// lines.
constexpr uint32_t kGarpo08TicksPerUs = 36;
constexpr uint32_t kGarpo08LeastLines = 2, kGarpo08Margin = 2, kGarpo08FrameAdd = 32;
constexpr uint16_t kGarpo08LeastGain = 100;

// Bridge words of this unit besides the family's.
enum : uint16_t {
  kGarpo08ConversionGain = 0x0600,
  kGarpo08Output = 0x0800,
  kGarpo08Gamma = 0xfa00,
};

// Sensor registers: the run state (4 running, 1 standby), the window's top
// row and height, the shutter, the gain codes and the black level.
enum : uint16_t {
  kGarpo08RunState = 0x0200,
  kGarpo08Top = 0x020e,
  kGarpo08Height = 0x0210,
  kGarpo08Shutter = 0x0207,
  kGarpo08GainA = 0x0275,
  kGarpo08GainB = 0x0277,
  kGarpo08Black = 0x024a,
};
constexpr uint8_t kGarpo08Running = 0x04, kGarpo08Standby = 0x01;

// Per mode 0..4: the vertical factor k, the bridge's column add X and its
// word 0xa800; any other index takes mode 0's values.
struct Garpo08Mode {
  uint16_t k, columnAdd, a8;
};
// Mode 1's column add is mode 0's 68 plus 664, half of 5280 - 3952, which centres the crop
// horizontally. The factor k turns a row offset of the mode's image into sensor rows.
constexpr Garpo08Mode kGarpo08Modes[5] = {{1, 68, 23}, {1, 732, 23}, {2, 28, 17}, {3, 16, 9}, {9, 0, 9}};

// Line lengths per level (0..2, 3 and above) and mode column (modes 0 and 1,
// 2, 3, 4 and above) on fast and slow rows; doubled for deep output.
constexpr uint16_t kGarpo08Fast[4][4] = {
    {1060, 690, 792, 792}, {752, 510, 666, 636}, {600, 396, 534, 508}, {530, 320, 396, 396}};
// The largest entry, 16000, doubles to 32000 for deep output, which still fits the 16-bit line
// length.
constexpr uint16_t kGarpo08Slow[4][4] = {
    {16000, 7000, 4000, 1168}, {11288, 5974, 3336, 956}, {9030, 3584, 2212, 716}, {5644, 2800, 1844, 584}};

constexpr FamilyBIdentity kGarpo08Identity = {
    0xffff,
    {"OpenUSB", CGARPO08::kChipId, 0xffff, 100, true, 1999, false, true, true},
    0,
    VersionByte::AfterPoll,
};

constexpr RegionRule Garpo08Rule(uint16_t w, uint16_t h) { return {4, 2, 32, 32, w, h}; }

// Indexes past 4 fall back to mode 0 here, so the table is not read beyond its end.
const Garpo08Mode& Garpo08ModeOf(uint8_t m) { return kGarpo08Modes[m <= 4 ? m : 0]; }

}  // namespace

CGARPO08::CGARPO08(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : GarpoBankDevice(1000, 0, model, cfg, path) {}

uint64_t CGARPO08::GetCaps() { return CapsWith(CAM_CAP_HOST_TONE_TABLE); }

// Flattens the pairs into register, value, register, value. The count handed on is in words, not
// pairs: the 23 pairs of kGarpo08StartOne give 46.
HRESULT CGARPO08::SensorList(std::span<const RegPair> registers) {
  std::vector<uint16_t> list;
  list.reserve(registers.size() * 2);
  for (const RegPair& r : registers) {
    list.push_back(r.reg);
    list.push_back(r.value);
  }
  return WriteSensorRegs8(list.data(), uint32_t(list.size()));
}

// The bank goes into the command word and the register into the data's high byte: 0x020e with
// value 0x33 becomes word 0x1002 with data 0x0e33.
HRESULT CGARPO08::SensorReg(uint16_t reg, uint8_t value) {
  const RegPair b = BankReg16(reg, value);
  return Command(b.reg, b.value);
}

HRESULT CGARPO08::SendGainList(bool on) {
  return SendGarpoRegisters(*this, Garpo08GainList(on), FamilyBChannel::Commands);
}

// ---- Open, start, stop, still ----

HRESULT CGARPO08::HookOpenDevice() { return Identify(kGarpo08Identity); }

HRESULT CGARPO08::GetChipVersion(uint16_t* version) { return ReadFpgaVersionLive(version); }

// The start lists, the gain list, the ISP set-up and the final start-done word report their
// failures, and a failure before the last step ends the start without that word. ApplyMode returns
// nothing and the single writes are ignored, so errors there do not stop the start.
HRESULT CGARPO08::InitSensor() {
  auto hold = Program();
  HRESULT hr = SensorList(kGarpo08StartOne);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "list 1, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  if ((hr = SensorList(kGarpo08StartTwo)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "list 2, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  ApplyMode();
  WriteIgnored(Sensor(), kGarpoDepth, Deep() ? 1 : 0);
  WriteIgnored(Sensor(), kGarpo08ConversionGain, HighGain() ? 1 : 0);
  // The gain list belongs to modes 0 and 1; in other modes the short circuit skips it and leaves
  // hr as it was.
  if (Mode() <= 1 && (hr = SendGainList(HighGain())) < 0) {
    BCAM_LOG_ERROR("InitSensor", "conversion gain, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  WriteIgnored(Sensor(), kGarpo08Output, 1);
  (void)SensorReg(kGarpo08RunState, kGarpo08Running);
  port::SleepMs(10);
  // The gate opens once the sensor has been set running and had 10 ms; stopping goes the other way
  // round, gate first and then standby.
  WriteIgnored(Sensor(), kGarpoGate, 1);
  port::SleepMs(5);
  if ((hr = bIspInit(2, 8)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "isp, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // Has to follow bIspInit: the tone curve is left to the host, as GetCaps announces, so the
  // bridge must not apply its own on top.
  WriteIgnored(Sensor(), kGarpo08Gamma, 0);
  return Command(kGarpoStartDone, 1);
}

HRESULT CGARPO08::HookStopStream() {
  auto hold = Program();
  WriteIgnored(Sensor(), kGarpoGate, 0);
  (void)SensorReg(kGarpo08RunState, kGarpo08Standby);
  return BRISOMATCAM_S_OK;
}

// Switches with the gate closed and the sensor in standby, then wakes the sensor before reopening
// the gate. The index is stored first because ApplyMode chooses its lists and window by the
// current mode. Write failures are dropped and the answer is success.
HRESULT CGARPO08::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  WriteIgnored(Sensor(), kGarpoGate, 0);
  port::SleepMs(3);
  (void)SensorReg(kGarpo08RunState, kGarpo08Standby);
  port::SleepMs(10);
  ApplyMode();
  // Sent again after the mode list, as in InitSensor, so that the conversion gain in use also
  // holds in the new mode.
  if (Mode() <= 1) (void)SendGainList(HighGain());
  (void)SensorReg(kGarpo08RunState, kGarpo08Running);
  port::SleepMs(10);
  WriteIgnored(Sensor(), kGarpoGate, 1);
  port::SleepMs(3);
  return BRISOMATCAM_S_OK;
}

// ---- Mode and window ----

void CGARPO08::ApplyMode() {
  auto hold = Program();
  const uint8_t m = Mode();
  // Modes 0 and 1 share select value 0: the crop differs from the full image by its window, not by
  // binning. An index above 4 also selects 0.
  WriteIgnored(Sensor(), kGarpoModeSelect, m >= 2 && m <= 4 ? m : 0);
  (void)SendGarpoRegisters(*this, Garpo08ModeList(m), FamilyBChannel::Commands);
  const ResolutionEntry& e = ModeEntry(SizeMode());
  (void)SetWindow(uint16_t(e.width), uint16_t(e.height), 0, 0);
}

HRESULT CGARPO08::SetWindow(uint16_t w, uint16_t h, uint16_t xr, uint16_t y) {
  auto hold = Program();
  // bSetExpoTime derives its frame length from this height, so it is stored before the speed is
  // applied again below.
  windowHeight_ = h;
  const uint8_t m = Mode();
  const Garpo08Mode& v = Garpo08ModeOf(m);
  // Both values are split into a low byte and four high bits, so they must stay below 4096. In
  // mode 4 a row offset of 100 gives 9 * 100 + 51 = 951, sent as 0xb7 and 0x03. Modes 0 and 1 at
  // full height both read 3956 rows.
  const uint32_t top = uint32_t(v.k) * y + 51, rows = uint32_t(h) + (m == 1 ? 4 : 2);
  const RegPair window[] = {
      BankReg16(kGarpo08Top, uint8_t(top)),
      BankReg16(kGarpo08Top + 1, uint8_t((top >> 8) & 0x0f)),
      BankReg16(kGarpo08Height, uint8_t(rows)),
      BankReg16(kGarpo08Height + 1, uint8_t((rows >> 8) & 0x0f)),
      {kGarpoWindowWidth, uint16_t(w / 4)},
      {kGarpoWindowHeight, h},
      {kGarpoWindowA6, uint16_t((uint32_t(xr) + v.columnAdd) / 4)},
      {kGarpoWindowA8, v.a8},
  };
  (void)WalkTable(Sensor(), window, WalkPolicy::IgnoreFailures);
  // The register writes above ignore failures, so the result is that of the speed call, or success
  // when there is no layer.
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

// Limits the request by the size of the current mode, not of the full sensor; out is written
// unconditionally and must not be null.
CamRect* CGARPO08::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const ResolutionEntry& e = ModeEntry(SizeMode());
  *out = AdjustRegion(requested, Garpo08Rule(uint16_t(e.width), uint16_t(e.height)));
  return out;
}

// A region that cannot be converted is refused before anything is written. In mode 0, a region
// 2000 wide starting at column 1000 lies 5280 - 1000 - 2000 = 2280 from the right edge, and
// SetWindow sends (2280 + 68) / 4 = 587 as its column word.
HRESULT CGARPO08::ApplySensorRoi(const CamRect& requested) {
  const ResolutionEntry& e = ModeEntry(SizeMode());
  WindowFromRight v;
  if (!RegionFromRight(requested, e.width, e.height, v)) return BRISOMATCAM_E_INVALIDARG;
  return SetWindow(v.w, v.h, v.xr, v.y);
}

// ---- Timing, exposure, gain, depth, conversion gain, black level ----

uint16_t CGARPO08::LineLengthFor(uint16_t level) const {
  const unsigned l = std::min<unsigned>(level, 3), m = Mode();
  const unsigned column = m <= 1 ? 0 : std::min<unsigned>(m, 4) - 1;
  const uint16_t line = FastRow() ? kGarpo08Fast[l][column] : kGarpo08Slow[l][column];
  return uint16_t(Deep() ? line * 2 : line);
}

HRESULT CGARPO08::bSetSpeed(uint16_t level) {
  auto hold = Program();
  return SendLineLength(LineLengthFor(level));
}

HRESULT CGARPO08::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  // Exposure is counted in lines of the current length, so the same time needs a new count after a
  // speed change. The product is 64 bits wide because 36 * us can exceed 32 bits; very short times
  // are raised to two lines.
  const uint32_t lines = std::max(NearestLineCount(uint64_t(kGarpo08TicksPerUs) * us, lineLength_), kGarpo08LeastLines);
  const FrameShutter fs =
      FrameAndShutter(lines, uint32_t(windowHeight_) + kGarpo08FrameAdd, kGarpo08Margin, 0xFFFFFFFFu);
  (void)SensorReg(kGarpo08Shutter, uint8_t(fs.shutter));
  (void)SensorReg(kGarpo08Shutter + 1, uint8_t((fs.shutter >> 8) & 0x0f));
  // The frame length goes out as two 16-bit halves, high half first; the answer is that of the low
  // half alone.
  WriteIgnored(Sensor(), kGarpoFrameHigh, uint16_t(fs.frameLength >> 16));
  return Command(kGarpoFrameLow, uint16_t(fs.frameLength));
}

HRESULT CGARPO08::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  // Below the row's least gain the code would wrap: the least gain is unity.
  const uint32_t g = std::max(gain, kGarpo08LeastGain);
  // Gain is in hundredths: 100 gives code 0, 200 gives 4095 - 2047 = 2048 and 1000 gives 3686. The
  // largest 16-bit gain gives 4089, so the code stays within its 12 bits. Both register pairs
  // receive the same code.
  const uint32_t code = 4095 - 409500 / g;
  const RegPair program[] = {
      {kGarpo08GainA, uint16_t(code & 0xff)},
      {kGarpo08GainA + 1, uint16_t((code >> 8) & 0x0f)},
      {kGarpo08GainB, uint16_t(code & 0xff)},
      {kGarpo08GainB + 1, uint16_t((code >> 8) & 0x0f)},
  };
  return SensorList(program);
}

HRESULT CGARPO08::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  WriteIgnored(Sensor(), kGarpoDepth, uint8_t(deep));
  // Deep output uses doubled line lengths, so the speed is applied again after the depth word.
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

// The first failure of the bridge word and of the list is the answer.
HRESULT CGARPO08::bSetConversionGain(uint8_t on) {
  auto hold = Program();
  HRESULT hr = Command(kGarpo08ConversionGain, on);
  if (hr < 0) BCAM_LOG_ERROR("bSetConversionGain", "0x0600, hr = 0x%08x", unsigned(hr));
  if (Mode() <= 1) {
    // Sent even when the bridge word failed; the earlier error is then kept as the answer.
    const HRESULT list = SendGainList(on != 0);
    if (list < 0) BCAM_LOG_ERROR("bSetConversionGain", "list, hr = 0x%08x", unsigned(list));
    if (hr >= 0) hr = list;
  }
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CGARPO08::bSetBlackLevel(uint16_t level) {
  auto hold = Program();
  // For 8-bit output the level is scaled by 16 to the register's finer steps: 20 becomes 320, sent
  // as 0x40 and then 0x01. For deep output it goes out unscaled.
  const uint16_t v = Deep() ? level : uint16_t(level << 4);
  (void)SensorReg(kGarpo08Black, uint8_t(v));
  return SensorReg(kGarpo08Black + 1, uint8_t(v >> 8));
}

BCAM_UNIT_FACTORY(GARPO08)

}  // namespace bcam
