#include "models/korve_window/ckorve06.h"

#include <algorithm>
#include <iterator>

#include "foundation/log/log.h"
#include "models/chip_id_poll.h"
#include "models/exposure_timing.h"
#include "models/impl_usb.h"
#include "models/register_table.h"
#include "models/unit_slots.h"
#include "port/clock.h"

namespace bcam {

// ---- Data of the three models ----

const KorveUnitData kKorve06Data = {
    {{232, 3495, 158, 2605, 3264, 2448, 9528, 2891},
     {156, 3353, 104, 2501, 1600, 1200, 5200, 1600},
     {96, 3289, 54, 2447, 800, 600, 2800, 900}},
    6968,
    {1200, 1000, 800, 700, 600, 450},
    true,
};

const KorveUnitData kKorve07Data = {
    {{120, 3607, 74, 2689, 3488, 2616, 9976, 2891},
     {84, 3569, 48, 2661, 1744, 1308, 5488, 1600},
     {60, 3541, 28, 2637, 872, 654, 2944, 900}},
    7416,
    {1200, 1000, 800, 600, 500, 400},
    false,
};

namespace {
constexpr KorveUnitData kKorve08Record = {
    {{72, 3655, 8, 2755, 3584, 2748, 10168, 2891},
     {80, 3661, 16, 2761, 1792, 1374, 5584, 1600},
     {80, 3657, 12, 2741, 896, 684, 2992, 900}},
    7608,
    {1200, 1000, 800, 600, 400, 208},
    false,
};
// CQX02 runs CKORVE08's programs on a faster pixel clock and never resets
// its sensor.
constexpr KorveUnitData Qx02Record() {
  KorveUnitData d = kKorve08Record;
  d.clockMultiplier = 0x30;
  d.resetsSensor = false;
  return d;
}
}  // namespace

const KorveUnitData kKorve08Data = kKorve08Record;
const KorveUnitData kQx02Data = Qx02Record();

namespace {

// Registers of the sensor.
enum : uint16_t {
  kRegStream = 0x0100,
  kRegReset = 0x0103,
  kRegHold = 0x0104,
  kRegPllVtSys = 0x0306,
  kRegXStart = 0x0344,
  kRegYStart = 0x0346,
  kRegXEnd = 0x0348,
  kRegYEnd = 0x034A,
  kRegXOutput = 0x034C,
  kRegYOutput = 0x034E,
  kRegScaling = 0x0400,
  kRegScaleM = 0x0404,
  kRegFrameLength = 0x300A,
  kRegLineLength = 0x300C,
  kRegCoarseTime = 0x3012,
  kRegRowTiming = 0x3016,
  kRegResetControl = 0x301A,
  kRegReadMode = 0x3040,
  kRegGainGreen1 = 0x3056,
  kRegGainBlue = 0x3058,
  kRegGainRed = 0x305A,
  kRegGainGreen2 = 0x305C,
};

constexpr uint16_t kHoldOn = 0x0100;
constexpr uint16_t kResetOn = 0x0100;
constexpr uint16_t kStreamOn = 0x10DE;
constexpr uint16_t kChipIdByte = 0x2C;
constexpr uint16_t kScaleM = 16;

// Ticks of the sensor clock per microsecond at the clock multiplier
// kBaseClock; other multipliers scale them.
constexpr uint32_t kTicksPerUs = 48;
constexpr uint16_t kBaseClock = 0x20;
constexpr uint16_t kFastModeClock = 0x28;

// Clock and interface program of the start-up, its clock multiplier the
// unit's. CKORVE06 replaces the pair at kClockPairAt and the hold release
// after it with its own choice of clock; the others walk it whole.
constexpr RegPair kClockProgram[] = {
    {kRegStream, 0},  {kRegHold, kHoldOn},           {0x0300, 4},   {0x0302, 1},     {0x0308, 8},      {0x030A, 1},
    {0x0304, 4},      {kRegPllVtSys, kBaseClock},    {kRegHold, 0}, {kSleepReg, 20}, {0x31AE, 0x0301}, {0x3064, 0x0805},
    {0x3170, 0x0071}, {kRegResetControl, kStreamOn},
};
constexpr size_t kClockPairAt = kKorveClockMultiplierAt;
constexpr size_t kClockTailAt = 10;
static_assert(std::size(kClockProgram) == 14);

// The frame length over the output height, per mode.
constexpr uint16_t kFrameLengthAdd[3] = {143, 226, 216};
// The line length over 2 x width, per speed level, in modes 0 and 1.
constexpr uint16_t kLineAdd[2][6] = {{3000, 2500, 2000, 1500, 1000, 440}, {2000, 1800, 1500, 1200, 800, 416}};

// Read mode: 0x41 x (1, 3, 7) for the modes, plus 0x400 when binning.
uint16_t ReadMode(uint8_t mode, bool bin) {
  static constexpr uint16_t kFactor[3] = {1, 3, 7};
  return uint16_t(0x41 * kFactor[mode] + (bin ? 0x400 : 0));
}
uint16_t RowTiming(bool bin) { return bin ? 0x222 : 0x121; }

// The default 8-bit linear table of the three models.
constexpr uint8_t kLinear[256] = {
    0,   0,   0,   0,   1,   1,   1,   2,   3,   4,   5,   6,   7,   8,   10,  11,  12,  13,  14,  15,  16,  17,
    18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  29,  30,  31,  32,  34,  35,  36,  37,  38,  39,  40,  41,
    42,  43,  44,  45,  46,  47,  48,  49,  50,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,
    65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  85,  86,  87,
    88,  89,  90,  91,  92,  93,  94,  95,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 104, 105, 106, 107,
    108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 123, 124, 125, 126, 127, 128, 129, 131,
    132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 149, 150, 151, 152, 153,
    154, 155, 156, 157, 158, 159, 160, 161, 162, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174,
    174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 193, 194, 195, 196,
    197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 216, 217, 218, 219,
    220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241,
    242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
};

}  // namespace

const std::span<const RegPair> kKorveClockTable = std::span<const RegPair>(kClockProgram).first(kClockTailAt);

// ---- Shared bodies ----

const uint8_t* CKorveSensor::DefaultLinearTable() { return kLinear; }

uint16_t CKorveSensor::CalcGainCode(uint16_t gain) {
  const uint32_t x = std::min<uint32_t>(uint32_t(gain) * 105 / 100, 1015);
  if (x < 127) return uint16_t(0x1000 + x);
  if (x < 254) return uint16_t(0x1080 + x / 2);
  if (x < 508) return uint16_t(0x1180 + x / 4);
  return uint16_t(0x1980 + x / 8);
}

CKorveSensor::CKorveSensor(const KorveUnitData& data, const VaskcamModelV2* model, Implcfg* cfg,
                           const BrisomatcamChar* path)
    : UnitDevice(nullptr, 2, model, cfg, path, 4, false), lineLength(data.initialLineLength), data_(data) {}

uint8_t CKorveSensor::CurrentMode() const { return std::min<uint8_t>(Mode(), 2); }

uint16_t CKorveSensor::ClockMultiplier(uint8_t mode) const {
  return data_.fastClockInMode2 && mode == 2 ? kFastModeClock : data_.clockMultiplier;
}

HRESULT CKorveSensor::bSetExpoTime(uint32_t us) {
  const uint8_t mode = CurrentMode();
  uint32_t line = lineLength;
  if (Binning(mode)) line *= 2;
  const uint32_t ticks = kTicksPerUs * ClockMultiplier(mode) / kBaseClock;
  return Sensor().Write(kRegCoarseTime, uint16_t(ExposureLines(us, ticks, line)));
}

HRESULT CKorveSensor::bSetExpoGain(uint16_t gain) { return WriteGains(Sensor(), gain); }

HRESULT CKorveSensor::WriteGains(RegisterPort& sensor, uint16_t gain) {
  const RegPair program[] = {
      {kRegHold, kHoldOn},
      {kRegGainGreen1, CalcGainCode(gain)},
      {kRegGainBlue, CalcGainCode(uint16_t(uint32_t(gain) * 115 / 100))},
      {kRegGainRed, CalcGainCode(uint16_t(uint32_t(gain) * 158 / 100))},
      {kRegGainGreen2, CalcGainCode(gain)},
      {kRegHold, 0},
  };
  return WalkTable(sensor, program);
}

HRESULT CKorveSensor::bSetBinSkipMode() { return MarkRoiPending(*this); }

uint32_t CKorveSensor::GetLineLength() { return lineLength; }

uint16_t CKorveSensor::LineLengthFor(uint8_t mode, uint16_t width) const {
  const uint16_t level = std::min(SpeedLevel(), kMaxSpeedLevel);
  const uint16_t add = mode == 2 ? data_.mode2LineAdd[level] : kLineAdd[mode][level];
  uint16_t line = uint16_t(2 * width + add);
  if (mode == 0) {
    line = std::max<uint16_t>(line, 1648);
    return std::max<uint16_t>(line, uint16_t(width / 2 + 1134));
  }
  const bool skip = Skipping();
  line = std::max<uint16_t>(line, skip ? 1134 : 1132);
  return std::max<uint16_t>(line, uint16_t(width / 2 + (skip ? 1648 : 1632)));
}

HRESULT CKorveSensor::ApplySensorRoi(const CamRect& requested) {
  const uint8_t mode = CurrentMode();
  const bool bin = Binning(mode);
  CamRect r = requested;
  if (r == CamRect{}) {
    r.right = int32_t(ModeEntry(mode).width);
    r.bottom = int32_t(ModeEntry(mode).height);
  }
  const uint16_t w = uint16_t(r.right - r.left);
  const uint16_t h = uint16_t(r.bottom - r.top);
  const int32_t k = 1 << mode;
  const KorveMode& m = data_.modes[mode];
  const RegPair window[] = {
      {kRegHold, kHoldOn},
      {kRegXStart, uint16_t(m.xStart + k * r.left)},
      {kRegXEnd, uint16_t(m.xStart + k * r.right - (2 * k - 1))},
      {kRegYStart, uint16_t(m.yStart + k * r.top)},
      {kRegYEnd, uint16_t(m.yStart + k * r.bottom - (2 * k - 1))},
      {kRegReadMode, ReadMode(mode, bin)},
      {kRegRowTiming, RowTiming(bin)},
      {kRegScaling, 0},
      {kRegScaleM, kScaleM},
      {kRegXOutput, w},
      {kRegYOutput, h},
      {kRegFrameLength, uint16_t(h + kFrameLengthAdd[mode])},
  };
  WalkTable(Sensor(), window);  // a failure ends the list only
  const uint16_t line = LineLengthFor(mode, w);
  WriteIgnored(Sensor(), kRegLineLength, line);
  WriteIgnored(Sensor(), kRegHold, 0);
  lineLength = line;
  if (layer != nullptr) layer->CallExpoTime();
  return BRISOMATCAM_S_OK;
}

void CKorveSensor::ApplyMode() {
  const uint8_t mode = CurrentMode();
  const bool bin = Binning(mode);
  const KorveMode& m = data_.modes[mode];
  const RegPair window[] = {
      {kRegHold, kHoldOn},    {kRegXStart, m.xStart}, {kRegXEnd, m.xEnd},
      {kRegYStart, m.yStart}, {kRegYEnd, m.yEnd},     {kRegReadMode, ReadMode(mode, bin)},
  };
  WalkTable(Sensor(), window);
  WriteIgnored(Sensor(), kRegRowTiming, RowTiming(bin));
  const RegPair output[] = {
      {kRegScaling, 0},        {kRegScaleM, kScaleM},          {kRegXOutput, m.width},
      {kRegYOutput, m.height}, {kRegLineLength, m.lineLength}, {kRegFrameLength, m.frameLength},
      {kRegHold, 0},
  };
  WalkTable(Sensor(), output);
  lineLength = m.lineLength;
}

HRESULT CKorveSensor::InitSensor() {
  // The sensor answers 0x2C in the first reply byte of register 0. A sensor
  // that never does fails the start after two seconds.
  static constexpr ChipIdCheck kCheck = {"InitSensor", kChipIdByte, 0xFFFF, 30, false, 2000, true, false, false};
  HRESULT hr = PollChipId(kCheck, [this](uint16_t& value) {
    uint8_t reply[3] = {};
    const HRESULT r = Sensor().Read(0x0000, reply);
    value = reply[0];
    return r;
  });
  if (hr < 0) return hr;

  if (data_.resetsSensor) {
    WriteIgnored(Sensor(), kRegReset, kResetOn);
    port::SleepMs(100);
  }

  RegPair clocked[std::size(kClockProgram)];
  std::copy(std::begin(kClockProgram), std::end(kClockProgram), clocked);
  clocked[kClockPairAt].value = data_.clockMultiplier;
  const std::span<const RegPair> program(clocked);
  if (!data_.fastClockInMode2) return WalkTable(Sensor(), program);
  hr = WalkTable(Sensor(), program.first(kClockPairAt));
  if (hr < 0) return hr;
  WriteIgnored(Sensor(), kRegPllVtSys, ClockMultiplier(CurrentMode()));
  WriteIgnored(Sensor(), kRegHold, 0);
  port::SleepMs(20);
  return WalkTable(Sensor(), program.subspan(kClockTailAt));
}

HRESULT CKorveSensor::HookStartStream(unsigned resolution, HRESULT) {
  if (layer != nullptr) {
    layer->InitPipeLineStep1(uint8_t(resolution));
  }
  const HRESULT hr = InitSensor();
  if (hr < 0) return hr;
  // The window write programs window, timing and exposure for this start.
  ApplyRoi(0, 0);
  return BRISOMATCAM_S_OK;
}

HRESULT CKorveSensor::HookStopStream() {
  if (!data_.resetsSensor) return BRISOMATCAM_S_OK;
  WriteIgnored(Sensor(), kRegReset, kResetOn);
  port::SleepMs(100);
  return BRISOMATCAM_S_OK;
}

HRESULT CKorveSensor::HookSwitchStillRes(unsigned resolution, int enter, int) {
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  port::SleepMs(10);
  if (enter) {
    ApplyMode();
    port::SleepMs(5);
    if (layer != nullptr) layer->CallExpoTime();
  } else {
    roiPending = 1;  // the end of the still capture re-sends the video window
  }
  port::SleepMs(30);
  WriteIgnored(Sensor(), kRegResetControl, kStreamOn);
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(KORVE06)
BCAM_UNIT_FACTORY(KORVE07)
BCAM_UNIT_FACTORY(KORVE08)
BCAM_UNIT_FACTORY(QX02)

}  // namespace bcam
