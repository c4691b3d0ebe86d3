/*
 * Programs the sensor's clocks, mode, window, line length, exposure, gain and black level, mostly
 * as bulk lists of {target, register, value} triples. InitSensor runs the whole start-up and goes
 * through ApplyMode to SetWindow, which ends by asking the layer to set the speed again. SetWindow
 * leaves the window height and bSetSpeed the line length for bSetExpoTime, which turns
 * microseconds into lines, so a new window or speed calls for a new exposure calculation. These
 * programs call each other while holding the program lock, so the same thread must be able to take
 * it again.
 */
#include "models/family_b/smia/smia_sensor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundation/log/log.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

// Offsets are in the mode's own pixels and SetWindow doubles them for binned modes: {52, 39} in
// mode 1 becomes 104, 78, the same sensor corner as in mode 0.
const SmiaForm kWerto01V2Form = {{{104, 78}, {52, 39}, {666, 499}}, false, false, 100.0};
const SmiaForm kWerto02Form = {{{0, 0}, {0, 0}, {0, 0}}, true, true, 88.0};

namespace {

enum : uint16_t {
  kSmiaWide = 0x026c,    // sensor register, 16-bit value
  kSmiaNarrow = 0x016c,  // sensor register, 8-bit value
  kSmiaBridge = 0x02ba,  // bridge word
};
enum : uint16_t {
  kSmiaStream = 0x0100,
  kSmiaHold = 0x0104,
  kSmiaCoarse = 0x0202,
  kSmiaFrame = 0x0340,
  kSmiaLine = 0x0342,
  kSmiaDepth = 0x0200,
  kSmiaMode = 0x0400,
  kSmiaStarted = 0xee00,
};
constexpr uint16_t kSmiaHoldOn[] = {kSmiaWide, kSmiaHold, 0x0100};
constexpr uint16_t kSmiaHoldOff[] = {kSmiaWide, kSmiaHold, 0x0000};

constexpr FamilyBIdentity kSmiaIdentity = {
    0xff00,
    {"OpenUSB", CSmiaSensor::kChipId, 0xffff, 100, true, 1999, false, true, true},
    0xfe00,
    VersionByte::AfterPoll,
};

constexpr uint32_t kSmiaFrameBase = 3840;
constexpr uint32_t kSmiaLongestCoarse = 65530;
// Half of kSmiaLongestCoarse, added before the division so that the stretched line is rounded to
// the nearest value.
constexpr uint32_t kSmiaStretchRound = 32765;

// Line lengths of the speed levels 0, 1, 2 (3 and above: 20000) by row and
// mode, 8-bit and deep; {older bridge, new bridge} where they differ.
struct SmiaSpeedLine {
  uint16_t eight[2], deep[2];
};
// Within each table the line gets shorter as the level rises, and deep pixels take a longer line
// than 8-bit ones at the same level.
constexpr SmiaSpeedLine kSmiaFastZero[3] = {
    {{42000, 33800}, {50000, 50000}}, {{30000, 25300}, {44400, 44400}}, {{21000, 16900}, {38600, 34900}}};
constexpr SmiaSpeedLine kSmiaFastOther[3] = {
    {{24000, 24000}, {40000, 40000}}, {{18000, 18000}, {32000, 32000}}, {{12000, 9900}, {18000, 16500}}};
constexpr SmiaSpeedLine kSmiaSlowZero[3] = {
    {{50000, 50000}, {64000, 64000}}, {{45000, 45000}, {63000, 63000}}, {{40000, 40000}, {62000, 62000}}};
constexpr SmiaSpeedLine kSmiaSlowOther[3] = {
    {{45000, 45000}, {55000, 55000}}, {{38000, 38000}, {48000, 48000}}, {{30000, 30000}, {40000, 40000}}};
constexpr uint16_t kSmiaTopSpeedLine = 20000;

// The main list: 672 sensor registers with 16-bit values between 0x3060
// and 0x551e, each once, beginning with 0x4000..0x4006 and ending with
// 0x44e4/0x44e6 as the sensor's set-up has them. The sensor's other tuning
// values are not known here: the list keeps its size, its single request
// and its named entries, and writes 0 to registers the named ones leave
// (0x3060.. and 0x4008.., two apart).
constexpr size_t kSmiaMainCount = 672;
constexpr std::array<uint16_t, kSmiaMainCount * 3> SmiaMainList() {
  std::array<uint16_t, kSmiaMainCount * 3> t{};
  size_t n = 0;
  auto put = [&](uint16_t reg, uint16_t value) {
    t[n++] = kSmiaWide;
    t[n++] = reg;
    t[n++] = value;
  };
  put(0x4000, 0x0114);
  put(0x4002, 0x1a25);
  put(0x4004, 0x3dff);
  put(0x4006, 0xffff);
  // The six named entries leave 666. The upper run 0x4008 to 0x44e2 takes 622 of them and the
  // lower run, from 0x3062, the other 44, so the array is filled exactly. A change to either run
  // must keep this sum.
  const size_t middle = kSmiaMainCount - 6, upper = (0x44e2 - 0x4008) / 2 + 1;
  for (size_t i = 0; i < middle - upper; ++i) put(uint16_t(0x3062 + 2 * i), 0x0000);
  for (size_t i = 0; i < upper; ++i) put(uint16_t(0x4008 + 2 * i), 0x0000);
  put(0x44e4, 0x8000);
  put(0x44e6, 0x503f);
  return t;
}
constexpr std::array<uint16_t, kSmiaMainCount* 3> kSmiaMainList = SmiaMainList();

// Carries its own hold on and hold off, so it is sent directly and not through HeldTriples. Order
// matters, as some registers are written twice: 0x3980 gets 3 and later 1.
constexpr uint16_t kSmiaOutputList[] = {
    kSmiaWide, kSmiaHold, 0x0100,    kSmiaWide,   0x0112,    0x0a0a,    kSmiaNarrow, 0x0105,    0x01,      kSmiaNarrow,
    0x0114,    0x03,      kSmiaWide, 0x3f06,      0x00c0,    kSmiaWide, 0x3f0a,      0x8000,    kSmiaWide, 0x3f0c,
    0x000e,    kSmiaWide, 0x3f20,    0x0808,      kSmiaWide, 0x32a4,    0x0000,      kSmiaWide, 0x333c,    0x0001,
    kSmiaWide, 0x301a,    0x0000,    kSmiaWide,   0x3600,    0x94df,    kSmiaWide,   0x3700,    0x0001,    kSmiaWide,
    0x3980,    0x0003,    kSmiaWide, 0x36c0,      0x0001,    kSmiaWide, 0x301a,      0x0008,    kSmiaWide, 0x3060,
    0x0000,    kSmiaWide, 0x3060,    0xff01,      kSmiaWide, 0x3980,    0x0001,      kSmiaWide, 0x3340,    0x1a10,
    kSmiaWide, 0x36c0,    0x0001,    kSmiaNarrow, 0x0101,    0x01,      kSmiaWide,   kSmiaHold, 0x0000,
};

// The bulk length is in bytes: four triples are 12 words, so 24 bytes.
HRESULT SendTriples(CUsb& device, const std::vector<uint16_t>& triples) {
  return device.bWriteHwBulk(uint32_t(triples.size() * 2), triples.data());
}

}  // namespace

CSmiaSensor::CSmiaSensor(const SmiaForm& form, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FamilyBDevice(model, cfg, path), form_(form) {
  // Differs from the initial baseLine_ of 2000, so an exposure set before any speed program still
  // writes the line register.
  lineLength_ = 1000;
}

// `triples` must hold whole groups of three, since the closing hold-off triple is appended
// straight after it. Hold on, values and hold off travel in one request, so the sensor takes the
// values together.
HRESULT CSmiaSensor::HeldTriples(std::initializer_list<uint16_t> triples) {
  std::vector<uint16_t> all(std::begin(kSmiaHoldOn), std::end(kSmiaHoldOn));
  all.insert(all.end(), triples);
  all.insert(all.end(), std::begin(kSmiaHoldOff), std::end(kSmiaHoldOff));
  return SendTriples(*this, all);
}

FrameTrailer CSmiaSensor::Trailer() const { return {60, 20, NewBridge() ? 100.0 : form_.oldBridgeTicks}; }

int32_t CSmiaSensor::HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height,
                                   port::Event* stop) {
  return GrabTrailerFrame(layer, *this, buffer, width, height, stop, Trailer());
}

// ---- Open, start, still ----

HRESULT CSmiaSensor::HookOpenDevice() { return Identify(kSmiaIdentity); }

HRESULT CSmiaSensor::LoadClockTable() {
  const bool slow = UsbTwoRow();
  const uint16_t multiplier = slow ? 28 : 77, divider = slow ? 10 : 6;
  // The bridge version matters only on the fast USB row; the slow row uses 0x0192 with either
  // bridge.
  const uint16_t output = slow ? 0x0192 : NewBridge() ? 0x0247 : 0x01db;
  return HeldTriples({kSmiaWide,   0x0304, 2,    kSmiaWide,   0x0306, multiplier, kSmiaWide,   0x0300, divider,
                      kSmiaWide,   0x0302, 1,    kSmiaWide,   0x030c, 14,         kSmiaWide,   0x030e, output,
                      kSmiaWide,   0x0308, 10,   kSmiaWide,   0x030a, 1,          kSmiaNarrow, 0x0800, 0x10,
                      kSmiaNarrow, 0x0801, 0x09, kSmiaNarrow, 0x0802, 0x11,       kSmiaNarrow, 0x0803, 0x0c,
                      kSmiaNarrow, 0x0804, 0x0f, kSmiaNarrow, 0x0805, 0x0a,       kSmiaNarrow, 0x0806, 0x34,
                      kSmiaNarrow, 0x0807, 0x0a, kSmiaNarrow, 0x082a, 0x15,       kSmiaNarrow, 0x082b, 0x11,
                      kSmiaNarrow, 0x082c, 0x13});
}

// A failure of the clock table, the main list or bIspInit ends the start-up with that result; the
// other writes do not stop it. After either of the first two failures the stream is left switched
// off.
HRESULT CSmiaSensor::InitSensor() {
  auto hold = Program();
  port::SleepMs(10);
  (void)SensorWrite(kSmiaStream, 0);
  HRESULT hr = LoadClockTable();
  if (hr < 0) return hr;
  if ((hr = bWriteHwBulk(uint32_t(kSmiaMainList.size() * 2), kSmiaMainList.data())) < 0) return hr;
  // Deep() also selects the column bSetSpeed reads, so the depth register and the line length
  // follow the same setting.
  WriteIgnored(Sensor(), kSmiaDepth, Deep() ? 1 : 0);
  ApplyMode();
  (void)HeldTriples({kSmiaWide, 0x44d6, 0xf206});
  (void)SensorWrite(kSmiaStream, 0);
  (void)bWriteHwBulk(uint32_t(std::size(kSmiaOutputList) * 2), kSmiaOutputList);
  (void)SensorWrite(kSmiaStream, 1);
  if ((hr = bIspInit(4, 1)) < 0) return hr;
  return Command(kSmiaStarted, 1);
}

HRESULT CSmiaSensor::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  // Stored before InitSensor, which programs the mode then selected. The gain is applied again
  // afterwards, and the answer is S_OK whatever those calls return.
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  (void)InitSensor();
  if (layer != nullptr) (void)layer->CallExpoGain();
  return BRISOMATCAM_S_OK;
}

// ---- Modes, window, region ----

void CSmiaSensor::ApplyMode() {
  auto hold = Program();
  // Mode 0 reads each pixel (increments 1 and 1). The other modes switch on 2 x 2 binning and use
  // increments 1 and 3, which average 2 sensor pixels per step.
  const uint8_t m = Mode();
  WriteIgnored(Sensor(), kSmiaMode, m);
  if (m == 0)
    (void)HeldTriples({kSmiaWide, 0x0380, 1, kSmiaWide, 0x0382, 1, kSmiaWide, 0x0384, 1, kSmiaWide, 0x0386, 1});
  else
    (void)HeldTriples({kSmiaNarrow, 0x0900, 1, kSmiaNarrow, 0x0901, 0x22, kSmiaWide, 0x0380, 1, kSmiaWide, 0x0382, 3,
                       kSmiaWide, 0x0384, 1, kSmiaWide, 0x0386, 3});
  // A mode without a window of its own borrows entry 0, but SetWindow then skips the window and
  // only runs the speed program.
  const ResolutionEntry& e = ModeEntry(m < Row()->model.preview ? m : 0);
  (void)SetWindow(e.width, e.height, 0, 0);
}

HRESULT CSmiaSensor::SetWindow(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  auto hold = Program();
  const uint8_t m = Mode();
  // The second test keeps the index inside the three offsets of SmiaForm.
  if (m < Row()->model.preview && m < 3) {
    // bSetExpoTime derives the frame length from this height where the form says frameFromWindow.
    windowHeight_ = h;
    // The sensor counts its address window in its own pixels: twice the
    // binned modes' pixels, beyond its margins.
    const SmiaWindowOffset o = form_.offsets[m];
    uint32_t xs, xe, ys, ye;
    // End addresses are inclusive and cover 4 columns and 8 rows more than the image. Mode 0 with
    // offset 104, x = 0 and w = 1600 gives 104 to 1707, which is 1604 columns.
    if (m == 0) {
      xs = x + o.x;
      xe = xs + w + 3;
      ys = y + o.y;
      ye = ys + h + 7;
    } else {
      // With increments 1 and 3 the sensor reads columns 0, 1, 4, 5 and so on, so w = 800 needs
      // 804 columns and the last lies at 2 * 804 - 3 = 1605 from the start.
      xs = 2 * (x + o.x);
      xe = xs + 2 * (w + 4) - 3;
      ys = 2 * (y + o.y);
      ye = ys + 2 * (h + 8) - 3;
    }
    (void)SendTriples(*this, {kSmiaWide,   kSmiaHold, 0x0100,
                              kSmiaWide,   0x0344,    uint16_t(xs),
                              kSmiaWide,   0x0348,    uint16_t(xe),
                              kSmiaWide,   0x0346,    uint16_t(ys),
                              kSmiaWide,   0x034a,    uint16_t(ye),
                              kSmiaWide,   0x034c,    uint16_t(w + 4),
                              kSmiaWide,   0x034e,    uint16_t(h + 8),
                              kSmiaWide,   kSmiaHold, 0x0000,
                              kSmiaBridge, 0x0800,    uint16_t(w >> 2),
                              kSmiaBridge, 0x0900,    uint16_t(h),
                              kSmiaBridge, 0x0a00,    1,
                              kSmiaBridge, 0x0b00,    1});
  }
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

CamRect* CSmiaSensor::bAdjustRoi(CamRect* out, const CamRect* requested) {
  // Example for the height: top 10 and bottom 101 become 8 and 104. These 96 rows are below the
  // minimum of 372, so with more room below than above, bottom moves to 380.
  const ResolutionEntry& e = ModeEntry(Mode() < Row()->model.preview ? Mode() : 0);
  *out = AdjustRegion(requested, RegionRule{16, 4, 312, 372, int32_t(e.width), int32_t(e.height)});
  return out;
}

HRESULT CSmiaSensor::ApplySensorRoi(const CamRect& requested) {
  auto hold = Program();
  const ResolutionEntry& e = ModeEntry(Mode() < Row()->model.preview ? Mode() : 0);
  CamRect r;
  if (!RegionWindow(requested, int32_t(e.width), int32_t(e.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  // SetWindow counts x from the right edge: in a mode 4912 wide, columns 1000 to 2600 give w =
  // 1600 and x = 2312. RegionWindow has already ensured right <= width, so the unsigned
  // subtraction cannot wrap.
  return SetWindow(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), e.width - uint32_t(r.right),
                   uint32_t(r.top));
}

// ---- Speed, exposure, gain, depth, black level ----

uint32_t CSmiaSensor::BaseLineLength() {
  auto hold = Program();
  return baseLine_;
}

HRESULT CSmiaSensor::bSetSpeed(uint16_t level) {
  auto hold = Program();
  const bool zero = Mode() == 0;
  const SmiaSpeedLine* table =
      UsbTwoRow() ? (zero ? kSmiaSlowZero : kSmiaSlowOther) : (zero ? kSmiaFastZero : kSmiaFastOther);
  const size_t bridge = NewBridge() ? 1 : 0;
  const uint16_t line = level < 3 ? (Deep() ? table[level].deep : table[level].eight)[bridge] : kSmiaTopSpeedLine;
  // Setting both fields drops any stretch left by a long exposure. Example: fast row, mode 0,
  // level 1, 8-bit, new bridge gives 25300.
  lineLength_ = line;
  baseLine_ = line;
  return HeldTriples({kSmiaWide, kSmiaLine, line});
}

HRESULT CSmiaSensor::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  // The product needs 64 bits: at 1232 ticks per us it passes 32 bits after about 3.49 s.
  const uint64_t ticks = uint64_t(UsbTwoRow() ? 268 : 1232) * us;
  auto linesAt = [ticks](uint64_t line) -> uint64_t {
    if (line == 0) return 0;
    // Rounds to the nearest line: 10000 us on the fast row is 12320000 ticks, which at a line of
    // 16900 gives 729.
    const uint64_t q = (ticks + line / 2) / line;
    return q > 0xffffffffull ? 0 : q;
  };
  const uint64_t atBase = linesAt(baseLine_), atLine = linesAt(uint64_t(uint32_t(lineLength_)));
  uint64_t line, coarse;
  // The base line is tried first, so a shorter exposure returns from a stretched line to the
  // normal one. Failing that, the present line is kept if the count still fits in 16 bits.
  if (atBase <= 0xffff) {
    line = baseLine_;
    coarse = atBase;
  } else if (atLine <= 0xffff) {
    line = uint32_t(lineLength_);
    coarse = atLine;
  } else {
    // Example: 2 s on the fast row is 2464000000 ticks, too many for a line of 16900, so the line
    // becomes 37601 with 65530 coarse lines.
    line = (ticks + kSmiaStretchRound) / kSmiaLongestCoarse;
    coarse = kSmiaLongestCoarse;
    if (line > 0xffff) {
      // The line register holds 16 bits: the longest exposure it allows.
      BCAM_LOG_ERROR("bSetExpoTime", "%u us beyond the longest line, line = 0xffff", us);
      // At this limit the exposure stops growing at about 3.49 s on the fast row and 16.0 s on the
      // slow one.
      line = 0xffff;
    }
  }
  if (line != uint64_t(uint32_t(lineLength_))) {
    (void)HeldTriples({kSmiaWide, kSmiaLine, uint16_t(line)});
    lineLength_ = uint32_t(line);
  }
  const uint8_t m = Mode();
  const uint32_t base = form_.frameFromWindow ? windowHeight_ : kSmiaFrameBase;
  // With the fixed base, mode 0 gives 3900 and modes 1 and 2 give 3940. From a window height of
  // 1200, mode 0 gives 1260 and mode 1 gives 1300.
  const uint32_t frame = base + (m == 1 || (!form_.frameFromWindow && m == 2) ? 100 : 60);
  return HeldTriples({kSmiaWide, kSmiaFrame, uint16_t(frame), kSmiaWide, kSmiaCoarse, uint16_t(coarse)});
}

HRESULT CSmiaSensor::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  // Gain is in percent and one register step is 0.375 dB: 100 gives 0, 200 gives 16 after
  // truncation. Zero is handled apart because its logarithm is not finite.
  const int32_t v = gain == 0 ? 0 : int32_t(53.333333333333336 * std::log10(0.01 * gain));
  return HeldTriples({kSmiaWide, 0x3062, uint16_t(v)});
}

HRESULT CSmiaSensor::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  // The speed is set again after this write because the line length depends on the depth.
  WriteIgnored(Sensor(), kSmiaDepth, uint16_t(deep & 0xff));
  const HRESULT hr = layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
  return form_.depthAnswers ? hr : BRISOMATCAM_S_OK;
}

HRESULT CSmiaSensor::bSetBlackLevel(uint16_t level) {
  auto hold = Program();
  // An 8-bit level is scaled by 16 (8 becomes 128), while a deep level is used as given. The value
  // is written between 0x301a = 0 and 0x301a = 8, and that order must stay.
  const uint16_t v = Deep() ? level : uint16_t(level << 4);
  return SendTriples(*this, {kSmiaWide, 0x301a, 0x0000, kSmiaWide, 0x36de, v, kSmiaWide, 0x301a, 0x0008});
}

BCAM_UNIT_FACTORY(WERTO01V2)
BCAM_UNIT_FACTORY(WERTO02)

}  // namespace bcam
