/*
 * Turns exposure times, speed levels and windows into register writes for the sensor and for the
 * bridge in front of it. SetWindow picks the line length for the mode, read-out and USB row and
 * keeps it in lineLength_; bSetExpoTime then divides by that value, so an exposure is right only
 * for the window and speed it was computed under. The start-up hooks load the bridge table, the
 * clock and sensor tables and the streaming registers around that window step. Methods that read
 * or change lineLength_ hold program_.
 */
#include "models/korve_window/cqx02v2.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "camera/object/pl_base.h"
#include "foundation/models/flags.h"
#include "models/cmos8/cqx01v2.h"
#include "models/exposure_timing.h"
#include "models/impl_usb.h"
#include "models/korve_window/ckorve06.h"
#include "port/clock.h"

namespace bcam {

// The two checks differ in their label alone: both want the full 16 bits to equal 0x2C01.
const ChipIdCheck CQX02V2::kStartIdCheck = {"InitSensor", 0x2C01, 0xFFFF, 50, false, 2000, false, false, false};
const ChipIdCheck CQX02V2::kWindowIdCheck = {"bApplyRoi", 0x2C01, 0xFFFF, 50, false, 2000, false, false, false};

namespace {

// Registers of the sensor.
enum : uint16_t {
  kQx02V2Run = 0x0100,
  kQx02V2Hold = 0x0104,
  kQx02V2Clock = 0x0306,
  kQx02V2LineLength = 0x300C,
  kQx02V2Lines = 0x3012,
  kQx02V2Control = 0x301A,
  kQx02V2Output = 0x301D,
};

// Windows start and end on multiples of 8 columns and even rows and are at
// least 192 x 32; the stream-on writes come before the gain.
constexpr C2630UnitData kQx02V2Unit = {
    8, 2, 192, 32, 0x3000, &CQX02V2::kStartIdCheck, &CQX02V2::kWindowIdCheck, C2630StreamOn::BeforeGain};

constexpr RegPair kQx02V2Sensor[] = {
    {0x316C, 0x0429}, {0x3174, 0x8000}, {0x3E40, 0xDC05}, {0x3E42, 0x6E22}, {0x3E44, 0xDC22}, {0x3E46, 0xFF00},
    {0x3ED4, 0xF998}, {0x3ED6, 0x9789}, {0x3EDE, 0xE424}, {0x3EE0, 0xA43F}, {0x3EE2, 0xA4B7}, {0x3EEC, 0x1C21},
    {0x31AE, 0x0301}, {0x301A, 0x0010}, {0x3064, 0x0805}, {0x301E, 0x00A8},
};
static_assert(std::size(kQx02V2Sensor) == 16);

// One mode's window: x start k c + 92, x end k (w + c) + xEndAdd, y start
// k d + 4, y end k (h + d) + yEndAdd, output w + pad by h + pad; and the
// bridge block's values.
struct Qx02V2Mode {
  // In the three rows below e equals frameAdd, g is f + 16 and q is p + 16; keep these relations
  // when a row changes.
  uint16_t k, xEndAdd, yEndAdd, pad, readMode, frameAdd;
  uint16_t lineUsb2, lineSkip, lineBin;
  uint16_t e, f, g, p, q, u;
};
constexpr Qx02V2Mode kQx02V2Modes[3] = {
    {1, 99, 11, 8, 0x241, 256, 8200, 3900, 3900, 256, 100, 116, 12000, 12016, 4},
    {2, 97, 9, 4, 0x2C3, 226, 4200, 2040, 2200, 226, 50, 66, 6000, 6016, 2},
    {4, 101, 13, 4, 0x3C7, 214, 2040, 1200, 2040, 214, 20, 36, 3000, 3016, 2},
};

// Sensor ticks per microsecond and the clock multiplier of each speed level.
constexpr uint16_t kQx02V2Ticks[4] = {45, 60, 72, 84};
// Ticks and multiplier keep the ratio 1.5 at each level (45/30, 60/40, 72/48, 84/56), so an edit
// to one table needs the matching edit to the other, or exposures come out scaled.
constexpr uint16_t kQx02V2Multiplier[4] = {30, 40, 48, 56};

// The pair splits a value over two bridge registers: 3900 is 0x0F3C and gives 0x3C and 0x0F.
uint16_t LowQx02V2(uint32_t v) { return uint16_t(v & 0xFF); }
uint16_t HighQx02V2(uint32_t v) { return uint16_t(v >> 8); }

// CQX01V2's bridge table with 0x275A := 0.
const std::vector<RegPair>& Qx02V2Bridge() {
  static const std::vector<RegPair> table = [] {
    std::vector<RegPair> t(kQx01V2BridgeTable.begin(), kQx01V2BridgeTable.end());
    for (RegPair& p : t)
      if (p.reg == 0x275A) p.value = 0x00;
    return t;
  }();
  return table;
}

// The engine's clock table with the multiplier 32 and a 30 ms sleep.
const std::vector<RegPair>& Qx02V2Clock() {
  static const std::vector<RegPair> table = [] {
    std::vector<RegPair> t(kKorveClockTable.begin(), kKorveClockTable.end());
    // The edits go into a private copy, built once, so units that share the engine's table keep
    // their own multiplier and sleep. The sleep must stay the last entry for back() to hit it.
    t[kKorveClockMultiplierAt].value = 32;
    t.back().value = 30;
    return t;
  }();
  return table;
}

}  // namespace

const uint8_t* CQX02V2::DefaultLinearTable() { return CKorveSensor::DefaultLinearTable(); }

CQX02V2::CQX02V2(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : C2630Unit(kQx02V2Unit, model, cfg, path, kTransferBuffers) {}

bool CQX02V2::Usb2Row() const {
  // The USB 3 over USB 2 bit is left out of the mask on purpose of the test: such a row counts as
  // USB 2, and so does a null row. Either gets line lengths no shorter than the USB 3 ones.
  constexpr uint64_t kUsb3Bits = MODEL_FLAG_USB30 | MODEL_FLAG_USB32 | MODEL_FLAG_USB32_OVER_USB30;
  return Row() == nullptr || (Row()->model.flag & kUsb3Bits) == 0;
}

// Lines are us x ticks / line length, rounded to nearest. At level 0 with 8200 ticks a line, 10000
// us gives 54.9 and so 55 lines. At level 3 with 2040 ticks, 2000000 us gives 82353 lines, past 16
// bits, so the line length has to grow.
HRESULT CQX02V2::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  if (lineLength_ == 0) return Sensor().Write(kQx02V2Lines, 0);
  const uint16_t level = std::min<uint16_t>(SpeedLevel(), 3);
  const double n = double(us) * kQx02V2Ticks[level] / double(lineLength_) + 0.5;
  const HalvedLines e = HalveToSixteenBits(n >= 4294967296.0 ? 0 : uint64_t(n), lineLength_);
  if (e.lineLength != lineLength_) {
    // The longer line is stored as well as written, because the next exposure must divide by the
    // length the sensor now runs with.
    lineLength_ = e.lineLength;
    WriteIgnored(Sensor(), kQx02V2LineLength, uint16_t(lineLength_));
  }
  return Sensor().Write(kQx02V2Lines, e.lines);
}

HRESULT CQX02V2::bSetExpoGain(uint16_t gain) {
  ProgramLock hold(program_);
  const HRESULT hr = CKorveSensor::WriteGains(Sensor(), gain);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

// The multiplier is changed between the two writes to the run register. The line count is left
// alone, so its duration in microseconds changes until bSetExpoTime runs again.
HRESULT CQX02V2::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  WriteIgnored(Sensor(), kQx02V2Run, 0x0001);
  WriteIgnored(Sensor(), kQx02V2Clock, kQx02V2Multiplier[std::min<uint16_t>(level, 3)]);
  return Sensor().Write(kQx02V2Run, 0x0101);
}

uint32_t CQX02V2::GetLineLength() {
  ProgramLock hold(program_);
  return lineLength_;
}

void CQX02V2::CloseUSB() {
  C2630Unit::CloseUSB();
  if (Revision() < 2) port::SleepMs(50);
}

void CQX02V2::SetWindow(const C2630Window& win) {
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  const Qx02V2Mode& m = kQx02V2Modes[mode];
  const bool bin = mode != 0 && !Skipping();
  const uint32_t w = win.width, h = win.height, c = win.left, d = win.top, k = m.k;
  const uint32_t xSize = w + m.pad, ySize = h + m.pad, frame = ySize + m.frameAdd;
  // This also drops any doubling left by a long exposure.
  lineLength_ = Usb2Row() ? m.lineUsb2 : bin ? m.lineBin : m.lineSkip;
  const uint32_t line = lineLength_;
  const RegPair sensor[] = {
      {kQx02V2Hold, 0x0100},
      {kQx02V2LineLength, uint16_t(line)},
      {0x0344, uint16_t(k * c + 92)},
      {0x0348, uint16_t(k * (w + c) + m.xEndAdd)},
      {0x0346, uint16_t(k * d + 4)},
      {0x034A, uint16_t(k * (h + d) + m.yEndAdd)},
      {0x034C, uint16_t(xSize)},
      {0x034E, uint16_t(ySize)},
      {0x3040, uint16_t(m.readMode + (bin ? 0x400 : 0))},
      {0x300A, uint16_t(frame)},
      {0x3170, 0x0071},
      {kQx02V2Hold, 0},
      {kQx02V2Control, 0x10DE},
  };
  (void)WalkTable(Sensor(), sensor);  // a failure ends the list only
  // The bridge block; its high bytes go unmasked.
  const uint32_t blank = line - xSize;
  const RegPair block[] = {
      {0x2741, LowQx02V2(line)},
      {0x2742, HighQx02V2(line)},
      {0x2743, LowQx02V2(blank)},
      {0x2744, HighQx02V2(blank)},
      {0x2745, LowQx02V2(frame)},
      {0x2746, HighQx02V2(frame)},
      {0x2747, LowQx02V2(m.e)},
      {0x2748, HighQx02V2(m.e)},
      {0x2749, m.f},
      {0x274A, 0},
      {0x2710, 0x73},
      {0x2711, m.f},
      {0x2712, 0},
      {0x2713, m.g},
      {0x2714, 0},
      {0x2715, LowQx02V2(m.p)},
      {0x2716, HighQx02V2(m.p)},
      {0x2717, LowQx02V2(m.q)},
      {0x2718, HighQx02V2(m.q)},
      {0x2720, m.u},
      {0x2721, 0},
      {0x2722, m.u},
      {0x2723, 0},
      {0x2724, LowQx02V2(w)},
      {0x2725, HighQx02V2(w)},
      {0x2726, LowQx02V2(h)},
      {0x2727, HighQx02V2(h)},
  };
  static_assert(std::size(block) == 27);
  (void)WalkTable(bridge_, block);
  // LoadSensor leaves the multiplier at 32, which belongs to no speed level, so the current level
  // is applied again with force. The program lock is still held here.
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
}

HRESULT CQX02V2::LoadBridge() { return WalkTable(bridge_, Qx02V2Bridge()); }

HRESULT CQX02V2::LoadSensor() {
  const HRESULT hr = WalkTable(Sensor(), Qx02V2Clock());
  if (hr < 0) return hr;
  return WalkTable(Sensor(), kQx02V2Sensor);
}

HRESULT CQX02V2::StreamOn() {
  // Register 0x301A was left at 0x10DE by SetWindow; its streaming value follows only if the
  // output write succeeded.
  const HRESULT hr = Sensor().Write(kQx02V2Output, 0x0100);
  if (hr < 0) return hr;
  return Sensor().Write(kQx02V2Control, 0x50DC);
}

BCAM_UNIT_FACTORY(QX02V2)

}  // namespace bcam
