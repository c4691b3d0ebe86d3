/*
 * Programs the sensor and its C2630 bridge for five model units that differ only in a data record.
 * InitSensor runs the whole start-up and ends in ApplyMode, which passes the mode's full frame to
 * SetWindow; ApplySensorRoi hands the same stages to RunC2630Restart for a smaller window.
 * SetWindow stores the size before it asks the layer for the speed again, because bSetSpeed
 * derives the line length from the width and bSetExpoTime derives its line count from that line
 * length. Those members are shared between threads under program_, and the private helpers that
 * touch them expect the caller to hold it.
 */
#include "models/restart_family/restart_sensor.h"

#include <algorithm>
#include <vector>

#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "models/restart_family/restart_tables.h"

namespace bcam {

// ---- The five units ----

const RestartUnitData kKorve06V4Data = {{{392, 294}, {424, 318}, {424, 318}}, 3264, 2448, false};
const RestartUnitData kKorve07V4Data = {{{280, 210}, {280, 210}, {280, 210}}, 3488, 2616, false};
const RestartUnitData kKorve08V4Data = {{{232, 144}, {232, 144}, {232, 144}}, 3584, 2748, false};
// CQX02V4 is CKORVE08V4 under another model row.
const RestartUnitData kQx02V4Data = {{{232, 144}, {232, 144}, {232, 144}}, 3584, 2748, false};
// The window starts at row 0 in each mode, and this is the one record whose window change passes
// the restart's result back to the caller.
const RestartUnitData kQx03Data = {{{104, 0}, {104, 0}, {104, 0}}, 3840, 3040, true};

const ChipIdCheck CRestartSensor::kStartIdCheck = {"InitSensor", kChipId, 0xFFFF, 100, true, 2000,
                                                   true,         true,    true,   0,   true};
const ChipIdCheck CRestartSensor::kWindowIdCheck = {"bApplyRoi", kChipId, 0xFFFF, 100, true, 2000, false, false, false};

namespace {

// Registers of the sensor.
enum : uint16_t {
  kSensorRegChipIdHigh = 0x0016,
  kSensorRegChipIdLow = 0x0017,
  kSensorRegStream = 0x0100,
  kSensorRegHold = 0x0104,
  kSensorRegLines = 0x0202,
  kSensorRegGain = 0x0204,
  kSensorRegFrameLength = 0x0340,
  kSensorRegLineLength = 0x0342,
  kSensorRegXStart = 0x0344,
  kSensorRegYStart = 0x0346,
  kSensorRegXEnd = 0x0348,
  kSensorRegYEnd = 0x034A,
  kSensorRegXSize = 0x034C,
  kSensorRegYSize = 0x034E,
  kSensorRegShift = 0x3100,
  kSensorRegShiftCopy = 0x3210,
};

// Sensor clocks per microsecond.
constexpr uint64_t kClocksPerUs = 168;
// An exposure of 0 us computes to 0 lines and is raised to this.
constexpr uint32_t kMinLines = 8;
constexpr uint32_t kFrameMargin = 22;  // frame length over the exposure's lines
constexpr uint16_t kFrameAdd = 60;     // frame length over the window height
// Stays under 65535 so that the frame length fits its two 8-bit registers; bSetExpoTime halves
// anything longer.
constexpr uint32_t kMaxFrameLength = 65000;
constexpr uint16_t kWindowPad = 8;  // rows and columns the sensor reads beyond the output

// Line length by speed level (0, 1, 2 and above) and mode: a x W + b.
struct LineRule {
  uint16_t a, b;
};
// The row is the speed level and the column the mode. Level 0 in mode 0 at width 3264 gives 9 x
// 3264 + 1440 = 30816 clocks.
constexpr LineRule kLineRules[3][3] = {
    {{9, 1440}, {9, 2500}, {10, 680}},
    {{6, 3600}, {6, 2500}, {6, 680}},
    {{4, 3600}, {4, 2500}, {2, 2500}},
};
// Floors by mode, which matter for narrow windows: width 320 in mode 0 at level 0 gives 4320 and
// is raised to 4600.
constexpr uint16_t kMinLineLength[3] = {4600, 3000, 3000};

uint8_t High(uint32_t v) { return uint8_t((v >> 8) & 0xFF); }
uint8_t Low(uint32_t v) { return uint8_t(v & 0xFF); }

}  // namespace

// Keeps a reference to the data record, so the record must outlive the unit. The window begins as
// mode 0's full size, which gives speed and exposure calls a usable size before the first
// SetWindow.
CRestartSensor::CRestartSensor(const RestartUnitData& data, const VaskcamModelV2* model, Implcfg* cfg,
                               const BrisomatcamChar* path)
    : UnitDevice(nullptr, model, cfg, path, kBufferCount),
      data_(data),
      windowWidth_(data.width),
      windowHeight_(data.height) {}

// The clamp keeps the result a valid index into the three-entry origin, line-rule and mode tables.
uint8_t CRestartSensor::CurrentMode() const { return std::min<uint8_t>(Mode(), 2); }

uint16_t CRestartSensor::WindowWidth() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  return windowWidth_;
}

uint16_t CRestartSensor::WindowHeight() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  return windowHeight_;
}

uint32_t CRestartSensor::GetLineLength() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  return lineLength_;
}

// Puts the group and both hold writes into one list, so a quantity split over two registers is not
// taken half changed. Callers hold program_.
HRESULT CRestartSensor::Hold(std::initializer_list<RegPair> group) {
  std::vector<RegPair> program;
  program.reserve(group.size() + 2);
  program.push_back({kSensorRegHold, 1});
  program.insert(program.end(), group.begin(), group.end());
  program.push_back({kSensorRegHold, 0});
  return WalkTable(Sensor(), program);
}

// ---- Exposure, gain, speed ----

HRESULT CRestartSensor::bSetExpoTime(uint32_t us) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const uint32_t line = lineLength_;
  // Adding half a line rounds to the nearest line: 10000 us at 5880 clocks is 1682940 / 5880 = 286
  // lines. The 64-bit product cannot overflow for a 32-bit time.
  uint64_t lines = line == 0 ? kMinLines : (kClocksPerUs * us + line / 2) / line;
  if (lines > 0xFFFFFFFFu) lines = kMinLines;
  lines = std::max<uint64_t>(lines, kMinLines);
  const uint64_t least = uint64_t(windowHeight_) + kFrameAdd;
  // Short exposures leave the frame at window height + 60, and longer ones stretch it. At height
  // 2448 the frame stays 2508 until the exposure reaches 2486 lines.
  uint64_t frame = lines < least - kFrameMargin ? least : lines + kFrameMargin;
  uint8_t shift = 0;
  // Lines and frame are halved together, and the shift counts the halvings. 5 s at 5880 clocks is
  // 142857 lines in a frame of 142879; two passes give 35714 lines, a frame of 35719 and shift 2.
  while (frame > kMaxFrameLength) {
    frame /= 2;
    lines /= 2;
    ++shift;
  }
  return Hold({{kSensorRegLines, High(uint32_t(lines))},
               {kSensorRegLines + 1, Low(uint32_t(lines))},
               {kSensorRegFrameLength, High(uint32_t(frame))},
               {kSensorRegFrameLength + 1, Low(uint32_t(frame))},
               {kSensorRegShift, shift},
               {kSensorRegShiftCopy, shift}});
}

HRESULT CRestartSensor::bSetExpoGain(uint16_t gain) {
  // Below unity the code would turn negative: unity is the least the
  // sensor takes.
  const double g = std::max<uint16_t>(gain, 100);
  // The code is 1024 x (1 - 1/g) with g as a factor: gain 100 gives 0, 200 gives 512 and 400 gives
  // 768. It stays below 1024 for a 16-bit gain, so two bits are enough in the high register.
  const uint16_t code = uint16_t((1.0 - 100.0 / g) * 1024.0);
  std::lock_guard<std::recursive_mutex> hold(program_);
  return Hold({{kSensorRegGain, uint16_t((code >> 8) & 3)}, {kSensorRegGain + 1, Low(code)}});
}

// Stores the line length as well as writing it, since bSetExpoTime converts time to lines with the
// stored value. The lines register is not touched here.
HRESULT CRestartSensor::bSetSpeed(uint16_t level) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const uint8_t mode = CurrentMode();
  const LineRule& rule = kLineRules[std::min<uint16_t>(level, 2)][mode];
  const uint16_t line = uint16_t(rule.a * windowWidth_ + rule.b);
  lineLength_ = std::max(line, kMinLineLength[mode]);
  return Hold({{kSensorRegLineLength, High(lineLength_)}, {kSensorRegLineLength + 1, Low(lineLength_)}});
}

// ---- Window ----

CamRect* CRestartSensor::bAdjustRoi(CamRect* out, const CamRect* requested) {
  // Working on a copy lets out and requested be the same object. A null request becomes the
  // all-zero rectangle, which selects the full frame below.
  CamRect r = requested != nullptr ? *requested : CamRect{};
  if (r.top % 2 != 0) r.top -= 1;
  if (r.bottom % 2 != 0) r.bottom += 1;
  // Edges move outwards so the requested area stays covered: left 13 becomes 8 and right 325
  // becomes 328.
  if (r.left % 8 != 0) r.left = r.left / 8 * 8;
  if (r.right % 8 != 0) r.right = r.right / 8 * 8 + 8;
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  const int32_t w = int32_t(m.width), h = int32_t(m.height);
  if (r == CamRect{}) {
    r.right = w;
    r.bottom = h;
  } else {
    // A window that is too narrow grows towards the side with more room. In a 3264 wide frame,
    // 3200 to 3264 has none on the right, so left moves to 2944. Height follows the same rule with
    // 32 rows.
    if (r.right - r.left < 320) {
      if (w - r.right > r.left)
        r.right = r.left + 320;
      else
        r.left = r.right - 320;
    }
    if (r.bottom - r.top < 32) {
      if (h - r.bottom > r.top)
        r.bottom = r.top + 32;
      else
        r.top = r.bottom - 32;
    }
  }
  *out = r;
  return out;
}

// Needs program_ held by the caller. Register failures are dropped; the result is that of the
// speed request, or S_OK without a layer.
HRESULT CRestartSensor::SetWindow(const C2630Window& win) {
  windowWidth_ = win.width;
  windowHeight_ = win.height;
  const uint8_t mode = CurrentMode();
  // One output pixel spans k sensor pixels: 1, 2 or 4 by mode.
  const uint32_t k = 1u << mode;
  const RestartOrigin& o = data_.origin[mode];
  const uint32_t xs = o.column + k * win.left, ys = o.row + k * win.top;
  // End coordinates are inclusive, hence the - 1. With column origin 424 in mode 1, left 104 and
  // width 640 give xs = 424 + 208 = 632 and xe = 632 + 2 x 648 - 1 = 1927.
  const uint32_t xe = xs + k * (win.width + kWindowPad) - 1, ye = ys + k * (win.height + kWindowPad) - 1;
  const uint32_t ws = uint32_t(win.width) + kWindowPad, hs = uint32_t(win.height) + kWindowPad;
  const RegPair sensor[] = {
      {kSensorRegXStart, High(xs)},
      {kSensorRegXStart + 1, Low(xs)},
      {kSensorRegYStart, High(ys)},
      {kSensorRegYStart + 1, Low(ys)},
      {kSensorRegXEnd, High(xe)},
      {kSensorRegXEnd + 1, Low(xe)},
      {kSensorRegYEnd, High(ye)},
      {kSensorRegYEnd + 1, Low(ye)},
      {kSensorRegXSize, High(ws)},
      {kSensorRegXSize + 1, Low(ws)},
      {kSensorRegYSize, High(hs)},
      {kSensorRegYSize + 1, Low(hs)},
      {0x0401, 0},
      {0x0404, 0},
      {0x0405, 0x10},
      {0x0408, 0},
      {0x0409, 0},
      {0x040A, 0},
      {0x040B, 0},
      {0x040C, High(ws)},
      {0x040D, Low(ws)},
      {0x040E, High(hs)},
      {0x040F, Low(hs)},
  };
  (void)WalkTable(Sensor(), sensor);  // a failure ends the list only
  // The bridge gets the window size without the pad, and low byte first, the reverse of the
  // sensor's order.
  const RegPair bridge[] = {
      {0x27E5, 0xE9},
      {0x27E6, 0x0B},
      {0x2710, 0x73},
      {0x2720, 4},
      {0x2721, 0},
      {0x2722, 4},
      {0x2723, 0},
      {0x2724, Low(win.width)},
      {0x2725, High(win.width)},
      {0x2726, Low(win.height)},
      {0x2727, High(win.height)},
  };
  (void)WalkTable(bridge_, bridge);
  // The line length follows the new width; the exposure follows both.
  if (layer == nullptr) return BRISOMATCAM_S_OK;
  // This leads back into setters that lock program_ again, which is why the mutex has to be
  // recursive.
  return layer->tSetSpeed(layer->SpeedLevelNow(), true);
}

void CRestartSensor::ApplyMode() {
  (void)WalkTable(Sensor(), kRestartModeTables[CurrentMode()]);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  (void)SetWindow(C2630Window{uint16_t(m.width), uint16_t(m.height), 0, 0});
}

HRESULT CRestartSensor::PollChipId(const ChipIdCheck& check) {
  // Each byte keeps its last value read (0 before the first) when a read fails.
  uint8_t high[3] = {}, low[3] = {};
  // The qualified name picks the free function; the bare name would find this member. The lambda
  // reports success even after a failed read, so the poll judges by the id alone: bytes 0x05 and
  // 0x77 make 0x0577.
  return bcam::PollChipId(check, [&](uint16_t& id) {
    (void)Sensor().Read(kSensorRegChipIdHigh, high);
    (void)Sensor().Read(kSensorRegChipIdLow, low);
    id = uint16_t(high[0] << 8 | low[0]);
    return BRISOMATCAM_S_OK;
  });
}

// Format, bridge, chip id and the common sensor tables each end the start on failure. Failures
// inside ApplyMode do not, and streaming is switched on last, once the window is set.
HRESULT CRestartSensor::InitSensor() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  HRESULT hr = Set2630Format(uint16_t(m.width), uint16_t(m.height));
  if (hr < 0) return hr;
  hr = bLegacyInit(2);
  if (hr < 0) return hr;
  hr = WalkTable(bridge_, kRestartBridgeTable);
  if (hr < 0) return hr;
  hr = PollChipId(kStartIdCheck);
  if (hr < 0) return hr;
  for (const std::span<const RegPair> table : {kRestartClockTable, kRestartStartupTable, kRestartOutputTable}) {
    hr = WalkTable(Sensor(), table);
    if (hr < 0) return hr;
  }
  ApplyMode();
  return Sensor().Write(kSensorRegStream, 1);
}

HRESULT CRestartSensor::ApplySensorRoi(const CamRect& rect) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  CamRect r;
  if (!RegionWindow(rect, int32_t(m.width), int32_t(m.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  const C2630Window window{uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(r.left), uint16_t(r.top)};
  // The same stages as InitSensor, but more forgiving: the clock and start-up tables carry on past
  // failed writes, and no table result reaches the restart. The steps run with program_ held, so
  // setters on other threads wait until the restart is over.
  const C2630RestartSteps steps{
      [this] { return WalkTable(bridge_, kRestartBridgeTable); },
      [this] { return PollChipId(kWindowIdCheck) >= 0; },
      [this] {
        (void)WalkTable(Sensor(), kRestartClockTable, WalkPolicy::IgnoreFailures);
        (void)WalkTable(Sensor(), kRestartStartupTable, WalkPolicy::IgnoreFailures);
        (void)WalkTable(Sensor(), kRestartOutputTable);
        (void)WalkTable(Sensor(), kRestartModeTables[CurrentMode()]);
      },
      [this](const C2630Window& w) { (void)SetWindow(w); },
      [this] { return Sensor().Write(kSensorRegStream, 1); },
  };
  const HRESULT hr = RunC2630Restart(*this, layer, steps, window);
  // The silent sensor is answered by every unit (nothing reads it but a
  // caller of the slot); the closing request's result only by those whose
  // window write answers the restart.
  if (hr == kChipIdFailed || data_.windowAnswersRestart) return hr;
  return BRISOMATCAM_S_OK;
}

// ---- Camera-object hooks ----

HRESULT CRestartSensor::HookStartStream(unsigned resolution, HRESULT) {
  // The lock is not held at this point; InitSensor takes it for itself and supplies the result.
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  return InitSensor();
}

// The new index is stored before the switch is given InitSensor to run. The start-up's result is
// dropped, so the caller gets S_OK even if the sensor failed to start.
HRESULT CRestartSensor::HookSwitchStillRes(unsigned resolution, int, int) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  RunC2630StillSwitch(*this, layer, [this] { (void)InitSensor(); });
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(KORVE06V4)
BCAM_UNIT_FACTORY(KORVE07V4)
BCAM_UNIT_FACTORY(KORVE08V4)
BCAM_UNIT_FACTORY(QX02V4)
BCAM_UNIT_FACTORY(QX03)

}  // namespace bcam
