/*
 * Programs a three-mode sensor and its bridge, mostly by collecting sensor registers and bridge
 * words into one bulk transfer per setting. ApplyMode sends the mode list and calls SetWindow,
 * which stores the window size and has the layer apply the speed again. bSetSpeed derives the
 * transfer blocks from that size and records lineLength_; bSetExpoTime needs both the height and
 * the line length. A still switch therefore applies the mode first and the rescaled exposure
 * afterwards. The program hold is taken again by nested calls, so it must allow re-entry on one
 * thread.
 */
#include "models/family_b/garpo_bank/cgarpo09.h"

#include "foundation/log/log.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/garpo_bank/garpo09_tables.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "models/register_table.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Clock ticks per microsecond: at a line length of 4760 ticks, 1000 us is 72000 ticks, or about 15
// lines.
constexpr uint32_t kGarpo09TicksPerUs = 72;
constexpr uint16_t kGarpo09Blocks = 0x5a00, kGarpo09BlockLow = 0x5c00, kGarpo09BlockHigh = 0x5e00;
constexpr uint16_t kGarpo09LineDone = 0x1e00;
constexpr uint16_t kGarpo09LineDoneValue = 6000;
constexpr uint16_t kGarpo09LeastGain = 100;

// The sensor's standby register 0x0000 and the register between the start lists.
constexpr RegPair kGarpo09Standby = BankReg16(0x0000, 1);
// Standby and awake are the same bank write, word 0x1000, with data 1 and 0.
constexpr RegPair kGarpo09Awake = BankReg16(0x0000, 0);
constexpr RegPair kGarpo09Between = BankReg16(0x1f00, 1);

// Line lengths per level (0, 1, 2 and above) and mode column (0, 1, 2 and
// above): fast and slow rows, 8-bit and deep output.
constexpr uint16_t kGarpo09Fast[3][3] = {{4760, 2448, 1680}, {3166, 1628, 1118}, {2380, 1224, 840}};
// Twice the 8-bit lengths, entry by entry.
constexpr uint16_t kGarpo09FastDeep[3][3] = {{9520, 4896, 3360}, {6332, 3256, 2236}, {4760, 2448, 1680}};
constexpr uint16_t kGarpo09Slow[3][3] = {{40000, 20000, 14000}, {26600, 13300, 9310}, {20000, 10000, 7000}};
// Twice the 8-bit slow lengths except for the first entry: 2 * 40000 would not fit 16 bits, so it
// stands at 65530.
constexpr uint16_t kGarpo09SlowDeep[3][3] = {{65530, 40000, 28000}, {53200, 26600, 18620}, {40000, 20000, 14000}};

// The window values of a mode (mode 0 also for an index past the three).
struct Garpo09Window {
  // m is a register value; the adds and the ratio y0Num / y0Den turn window sizes and offsets into
  // sensor units in SetWindow, and a is the bridge's 0xa800 word.
  uint8_t m;
  uint16_t x0Add, x1Add, y0Num, y0Den, y1Add, a;
};
constexpr Garpo09Window kGarpo09Windows[3] = {
    {8, 256, 272, 1, 4, 26, 89},
    {4, 8, 272, 1, 2, 16, 54},
    {6, 62, 120, 3, 4, 12, 43},
};
// The minimum frame length: H / 2 plus this in modes 0..2.
constexpr uint32_t kGarpo09FrameAdd[3] = {55, 35, 27};
constexpr uint32_t kGarpo09OtherFrameAdd = 48;

constexpr FamilyBIdentity kGarpo09Identity = {
    0xffff,
    {"OpenUSB", CGARPO09::kChipId, 0xffff, 100, true, 1999, false, true, true},
    0,
    VersionByte::AfterPoll,
};

constexpr RegionRule Garpo09Rule(uint16_t w, uint16_t h) { return {16, 8, 32, 32, w, h}; }

}  // namespace

CGARPO09::CGARPO09(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : GarpoBankDevice(1000, 10, model, cfg, path) {}

// ---- Open, start, stop, still ----

HRESULT CGARPO09::HookOpenDevice() { return Identify(kGarpo09Identity); }

HRESULT CGARPO09::GetChipVersion(uint16_t* version) { return ReadFpgaVersionLive(version); }

// A failing start list, ISP set-up or gate ends the start before the start-done word is sent.
// ApplyMode and the ignored writes do not report errors. Unlike the mode programs, the gate here
// opens after the ISP set-up.
HRESULT CGARPO09::InitSensor() {
  auto hold = Program();
  port::SleepMs(10);
  HRESULT hr = SendGarpoRegisters(*this, kGarpo09StartOne);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "list 1, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  port::SleepMs(3);
  // The register between the two lists gets 3 ms before and after it, so the order list, pause,
  // write, pause, list has to be kept.
  WriteIgnored(Sensor(), kGarpo09Between.reg, kGarpo09Between.value);
  port::SleepMs(3);
  if ((hr = SendGarpoRegisters(*this, kGarpo09StartTwo)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "list 2, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  ApplyMode();
  WriteIgnored(Sensor(), kGarpoDepth, Deep() ? 1 : 0);
  if ((hr = bIspInit(4, 4)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "isp, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  port::SleepMs(10);
  if ((hr = SetFrameGate(kGarpoGateFree)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "gate, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  return Command(kGarpoStartDone, 1);
}

// Closes the gate before the sensor goes to standby and answers success whatever the writes
// return.
HRESULT CGARPO09::HookStopStream() {
  auto hold = Program();
  (void)SetFrameGate(0);
  WriteIgnored(Sensor(), kGarpo09Standby.reg, kGarpo09Standby.value);
  return BRISOMATCAM_S_OK;
}

HRESULT CGARPO09::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  uint32_t t = 0;
  // If the real exposure cannot be read, the layer's minimum is used; without a layer the time is
  // 0.
  if (layer == nullptr || layer->GetRealExpoTime(&t) < 0) t = layer != nullptr ? layer->expoMin : 0;
  // The old mode's factor has to be read before the index below is overwritten.
  const uint32_t before = StillFactor(Mode()), after = StillFactor(resolution);
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  (void)SetFrameGate(0);
  WriteIgnored(Sensor(), kGarpo09Standby.reg, kGarpo09Standby.value);
  ApplyMode();
  (void)bSetExpoTime(uint32_t(uint64_t(t) * before / after));
  // The gain is sent again through the layer while the sensor is still in standby, so the new
  // settings are in place before it wakes.
  if (layer != nullptr) (void)layer->CallExpoGain();
  WriteIgnored(Sensor(), kGarpo09Awake.reg, kGarpo09Awake.value);
  // Gives the woken sensor 50 ms before the gate lets frames through again.
  port::SleepMs(50);
  (void)SetFrameGate(kGarpoGateFree);
  return BRISOMATCAM_S_OK;
}

// ---- Mode and window ----

void CGARPO09::ApplyMode() {
  auto hold = Program();
  const uint8_t m = Mode();
  // Modes 1 and 2 select themselves; other indexes select 0, matching the window size that
  // SizeMode picks below.
  WriteIgnored(Sensor(), kGarpoModeSelect, m == 1 || m == 2 ? m : 0);
  (void)SendGarpoRegisters(*this, Garpo09ModeList(m));
  const ResolutionEntry& e = ModeEntry(SizeMode());
  (void)SetWindow(uint16_t(e.width), uint16_t(e.height), 0, 0);
}

HRESULT CGARPO09::SetWindow(uint16_t w, uint16_t h, uint16_t xr, uint16_t y) {
  auto hold = Program();
  // Kept for later: bSetSpeed computes the transfer blocks from both values and bSetExpoTime the
  // shortest frame from the height.
  windowWidth_ = w;
  windowHeight_ = h;
  const uint8_t m = SizeMode();
  const Garpo09Window& v = kGarpo09Windows[m];
  // Horizontal values are in units of two columns. For the full window in mode 0, x0 is 256 / 2 =
  // 128 and x1 is (4928 + 272) / 2 = 2600.
  const uint16_t x0 = uint16_t((xr + v.x0Add) / 2), x1 = uint16_t((w + v.x1Add) / 2);
  // The product is taken in 32 bits before dividing, so a large offset does not wrap. In mode 2 an
  // offset of 100 gives 300 / 4 + 44 = 119; modes 0 and 1 add 44 to the offset unscaled.
  const uint16_t y0 = uint16_t(uint32_t(v.y0Num) * y / v.y0Den + 44), y1 = uint16_t((h + v.y1Add) / 2);
  const RegPair window[] = {
      BankReg16(0x0036, 0x01),
      BankReg16(0x0086, 0x01),
      BankReg16(0x0089, v.m),
      BankReg16(0x008a, 0x00),
      BankReg16(0x008b, uint8_t(x0)),
      BankReg16(0x008c, uint8_t((x0 >> 8) & 0x3f)),
      BankReg16(0x008d, uint8_t(x1)),
      BankReg16(0x008e, uint8_t((x1 >> 8) & 0x7f)),
      BankReg16(0x0037, uint8_t(y0)),
      BankReg16(0x0038, uint8_t(m == 0 ? y0 >> 8 : (y0 >> 8) & 0x7f)),
      BankReg16(0x0039, uint8_t(y1)),
      BankReg16(0x003a, uint8_t(y1 >> 8)),
      {kGarpoWindowWidth, uint16_t(w / 4)},
      {kGarpoWindowHeight, h},
      {kGarpoWindowA6, 4},
      {kGarpoWindowA8, v.a},
  };
  (void)SendGarpoBulk(*this, window);
  // The bulk call's result is dropped; the speed is applied again because the transfer blocks
  // depend on the window just set.
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

CamRect* CGARPO09::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const ResolutionEntry& e = ModeEntry(SizeMode());
  *out = AdjustRegion(requested, Garpo09Rule(uint16_t(e.width), uint16_t(e.height)));
  return out;
}

// Refuses a region that cannot be converted before touching the stored window size or the sensor.
HRESULT CGARPO09::ApplySensorRoi(const CamRect& requested) {
  const ResolutionEntry& e = ModeEntry(SizeMode());
  WindowFromRight v;
  if (!RegionFromRight(requested, e.width, e.height, v)) return BRISOMATCAM_E_INVALIDARG;
  return SetWindow(v.w, v.h, v.xr, v.y);
}

// ---- Timing, exposure, gain, depth, black level ----

HRESULT CGARPO09::SetTransferBlocks(uint16_t w, uint16_t h) {
  const bool deep = Deep();
  const TransferBlocks t = CalcTransferBlocks(w, h, deep);
  const uint32_t n = TransferBlockTotal(w, h, deep);
  (void)Command(kGarpo09Blocks, t.blockWord);
  (void)Command(kGarpo09BlockLow, uint16_t(n));
  return Command(kGarpo09BlockHigh, uint16_t(n >> 16));
}

uint16_t CGARPO09::LineLengthFor(uint16_t level) const {
  // Higher levels and modes share the last row and column: level 5 in mode 3 on fast 8-bit rows
  // gives 840.
  const unsigned l = level < 2 ? level : 2, m = Mode() < 2 ? Mode() : 2;
  const bool deep = Deep();
  if (FastRow()) return deep ? kGarpo09FastDeep[l][m] : kGarpo09Fast[l][m];
  return deep ? kGarpo09SlowDeep[l][m] : kGarpo09Slow[l][m];
}

HRESULT CGARPO09::bSetSpeed(uint16_t level) {
  auto hold = Program();
  (void)SetTransferBlocks(windowWidth_, windowHeight_);
  const uint16_t line = LineLengthFor(level);
  const uint8_t m = Mode();
  // For 8-bit output, 1224 and 840 occur at the top level on fast rows, so these comparisons
  // single out that case; slower settings take 1500 or 900. For deep output the mode alone
  // decides.
  uint16_t c;
  if (Deep())
    c = m == 0 ? 4000 : m == 1 ? 2480 : 1600;
  else if (m == 0)
    c = 2380;
  else if (m == 1)
    c = line == 1224 ? 1224 : 1500;
  else
    c = line == 840 ? 840 : 900;
  // Stored before sending, so later exposures count in the new length even if the transfer fails.
  lineLength_ = line;
  const RegPair program[] = {
      BankReg16(0x1c02, uint8_t(c)),
      BankReg16(0x1c03, uint8_t(c >> 8)),
      {kGarpo09LineDone, kGarpo09LineDoneValue},
      {kGarpoLineLength, line},
  };
  return SendGarpoBulk(*this, program);
}

HRESULT CGARPO09::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  const uint32_t lines = NearestLineCount(uint64_t(kGarpo09TicksPerUs) * us, lineLength_);
  const uint8_t m = Mode();
  // Modes 0 to 2 count half the window height; an index above 2 has no entry in the add table and
  // takes the full height plus 48.
  const uint32_t f0 = m <= 2 ? windowHeight_ / 2 + kGarpo09FrameAdd[m] : windowHeight_ + kGarpo09OtherFrameAdd;
  uint32_t s = 12, f;
  // In both branches f - s is the exposure in lines. With f0 = 2519, 15 lines keep the frame at
  // 2519 and give s = 2504, while 10000 lines stretch it to 10012 with s = 12.
  if (lines < f0 - 9) {
    f = f0;
    s = f0 - lines;
  } else {
    // Near the 32-bit limit the frame length stays at its maximum, as adding 12 would wrap to a
    // tiny frame.
    f = lines > 0xffffffffu - 12 ? 0xffffffffu : lines + 12;
  }
  const RegPair program[] = {
      BankReg16(0x0010, uint8_t(s)),        BankReg16(0x0011, uint8_t((s >> 8) & 0x7f)),
      BankReg16(0x0018, uint8_t(s)),        BankReg16(0x0019, uint8_t((s >> 8) & 0x7f)),
      {kGarpoFrameHigh, uint16_t(f >> 16)}, {kGarpoFrameLow, uint16_t(f)},
  };
  return SendGarpoBulk(*this, program);
}

HRESULT CGARPO09::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  // Below the row's least gain the code would wrap: the least gain is unity.
  const uint16_t g = gain < kGarpo09LeastGain ? kGarpo09LeastGain : gain;
  // Gain is in hundredths: 100 gives code 0, 200 gives 512 and 400 gives 768. The largest 16-bit
  // gain gives 1023, so the code fits the masked high byte.
  const uint16_t code = uint16_t(1024 - 102400 / g);
  const RegPair program[] = {
      BankReg16(0x0600, uint8_t(code)),
      BankReg16(0x0601, uint8_t((code >> 8) & 0x0f)),
      BankReg16(0x0602, uint8_t(code)),
      BankReg16(0x0603, uint8_t((code >> 8) & 0x0f)),
  };
  return SendGarpoBulk(*this, program);
}

HRESULT CGARPO09::bSetBlackLevel(uint16_t level) {
  auto hold = Program();
  // Deep levels are divided by 4, dropping the two lowest bits, and 8-bit levels are multiplied by
  // 4: 100 becomes 400, sent as 0x90 and 0x01 to both register pairs.
  const uint16_t v = Deep() ? uint16_t(level >> 2) : uint16_t(level << 2);
  const RegPair program[] = {
      BankReg16(0x0080, uint8_t(v)),
      BankReg16(0x0081, uint8_t(v >> 8)),
      BankReg16(0x0082, uint8_t(v)),
      BankReg16(0x0083, uint8_t(v >> 8)),
  };
  return SendGarpoBulk(*this, program);
}

HRESULT CGARPO09::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  WriteIgnored(Sensor(), kGarpoDepth, uint8_t(deep));
  // Line length and transfer blocks both depend on the depth, so the speed is applied again.
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(GARPO09)

}  // namespace bcam
