/*
 * Adapts the V4 engine to the 3200 x 2200 sensor with a full and a binned mode. The line length
 * goes to the sensor's own registers instead of the bridge, so two clocks meet here: lines count
 * at 74.25 per us, the bridge's time words at 50 per us, and bSetExpoTime converts between them.
 * Window size, line length and minimum frame live in the base class and are refreshed by its
 * SetWindow and Bandwidth. Triggering switches the sensor as well as the bridge, and
 * SetSensorTriggerMode does both in order.
 */
#include "models/family_b/noxal/cnoxal03v4.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "models/family_b/bandwidth.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/sony_command_port.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

// The first two flags are read by CNoxalV4Sensor::InitSensor, which this unit replaces. The last
// one sends the black level to the base device's method.
const NoxalV4Data kNoxal03V4Data = {true, false, false};

namespace {

enum : uint16_t {
  kNox3V4Depth = 0x0200,
  kNox3V4Mode = 0x0400,
  kNox3V4TriggerEnable = 0xec00,
  kNox3V4BurstCount = 0xec03,
  kNox3V4Started = 0xee00,
};

constexpr FamilyBIdentity kNox3V4Identity = {
    0xff00,
    {"OpenUSB", CNOXAL03V4::kChipId, 0xffff, 100, true, 2000, true, true, true},
    0xfe00,
    VersionByte::AfterPoll,
};

// The sensor's clock, the bridge's tick clock and what they give.
constexpr double kNox3V4SensorClock = 74.25;  // per us
constexpr double kNox3V4Ticks = 50.0;         // per us
// The sensor clock times 10^7, as the frame-rate arithmetic takes it.
constexpr uint32_t kNox3V4Clock1e7 = 742500000;
constexpr uint32_t kNox3V4OffsetUs = 5, kNox3V4Margin = 16;
constexpr uint32_t kNox3V4FrameLimit = 0xffffff;
// Above 100 s the line grows to 20000 clocks. The frame length has 24 bits: lines of 640 clocks
// would end at about 144 s, lines of 20000 at about 4519 s.
constexpr uint32_t kNox3V4LongUs = 100000000, kNox3V4LongLine = 20000;
constexpr uint32_t kNox3V4FrameAdd = 56, kNox3V4BinnedFrame = 1156;
constexpr uint16_t kNox3V4TickFive = 250;  // the tick clock x 5
constexpr uint8_t kNox3V4SoftwareSource = 5;

// Line lengths at 100 percent: fast rows by mode (8-bit, deep), slow rows by mode.
constexpr uint32_t kNox3V4Fast[2][2] = {{640, 1280}, {480, 632}};
constexpr uint32_t kNox3V4Slow[2] = {6580, 3568};

constexpr RegPair kNox3V4HoldOn = Bank(kNoxalControlBank, kNoxalHoldReg, 1);
constexpr RegPair kNox3V4HoldOff = Bank(kNoxalControlBank, kNoxalHoldReg, 0);
constexpr RegPair kNox3V4Standby = Bank(kNoxalControlBank, kNoxalStandbyReg, 1);
constexpr RegPair kNox3V4Awake = Bank(kNoxalControlBank, kNoxalStandbyReg, 0);
constexpr RegPair kNox3V4TriggerLatchOff = Bank(kNoxalControlBank, 0x0c, 0);

// The bridge's window words: mode 0 after the sensor's rows, mode 1 the crop.
constexpr WindowField kNox3V4BridgeZero[] = {
    BridgeField(0x0800, WindowQuantity::Width, 0, 2), BridgeField(0x0900, WindowQuantity::Height),
    BridgeField(0x0a00, WindowQuantity::Fixed, 2), BridgeField(0x0b00, WindowQuantity::Fixed, 0x14)};
// The crop offsets differ from those of the plain bridge: x = 400 gives (400 + 4) / 4 = 101, and y
// = 200 gives 216.
constexpr WindowField kNox3V4BridgeOne[] = {
    BridgeField(0x0800, WindowQuantity::Width, 0, 2), BridgeField(0x0900, WindowQuantity::Height),
    BridgeField(0x0a00, WindowQuantity::X, 4, 2), BridgeField(0x0b00, WindowQuantity::Y, 16)};

}  // namespace

CNOXAL03V4::CNOXAL03V4(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : CNoxalV4Sensor(kNoxal03V4Data, model, cfg, path) {}

uint64_t CNOXAL03V4::GetCaps() { return CapsWith(LoopTrigger() ? uint64_t{CAM_CAP_LOOP_TRIGGER} : uint64_t{0}); }

HRESULT CNOXAL03V4::HookOpenDevice() { return Identify(kNox3V4Identity); }

// ---- Start, modes, still ----

HRESULT CNOXAL03V4::InitSensor() {
  auto hold = Program();
  const NoxalTables& t = NoxalDerivedTables();
  HRESULT hr = Bulk(t.a3V4);
  if (hr < 0) return hr;
  if ((hr = Bulk(t.bV4)) < 0) return hr;
  if ((hr = Command(kNox3V4Depth, Deep() ? 1 : 0)) < 0) return hr;
  if ((hr = Bulk(t.c3V4)) < 0) return hr;
  ApplyMode();
  if ((hr = Bulk(t.e3V4)) < 0) return hr;
  // The sleep is part of the program, so the sensor gets 25 ms after the last table before the
  // mode and the start are written.
  const RegPair closing[] = {{kSleepReg, 25}, kNox3V4TriggerLatchOff, {kNox3V4Mode, Mode()}, {kNox3V4Started, 1}};
  return Bulk(closing);
}

void CNOXAL03V4::ApplyMode() {
  auto hold = Program();
  const bool one = Mode() == 1;
  const RegPair mode[] = {
      kNox3V4HoldOn,
      Bank(0x02, 0x3c, one ? 0x11 : 0x00),
      Bank(0x02, 0xe2, one ? 0x0e : 0x0c),
      Bank(0x02, 0xe3, one ? 0x0a : 0x08),
      kNox3V4HoldOff,
      {kNox3V4Mode, uint16_t(one ? 1 : 0)},
  };
  (void)Bulk(mode);
  // The window is set after the mode's readout, since both the full size and the window rows
  // depend on the mode.
  const WindowRect full = FullWindow();
  (void)SetWindow(full.width, full.height, 0, 0);
}

HRESULT CNOXAL03V4::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  // The sensor is in standby while readout, window and line length change, and wakes only after
  // the mode word has been written again.
  WriteIgnored(Sensor(), kNox3V4Standby.reg, kNox3V4Standby.value);
  port::SleepMs(10);
  ApplyMode();
  // The line length depends on the mode and the exposure on the line length, hence this order. The
  // precise rate is not set again here.
  if (layer != nullptr) {
    (void)Bandwidth(layer->bandwidth, false);
    (void)layer->CallExpoBoth();
  }
  WriteIgnored(Sensor(), kNox3V4Mode, Mode());
  WriteIgnored(Sensor(), kNox3V4Awake.reg, kNox3V4Awake.value);
  port::SleepMs(10);
  (void)bFlush();
  return BRISOMATCAM_S_OK;
}

CNoxalV4Sensor::WindowProgram CNOXAL03V4::WindowOfMode() const {
  if (Mode() == 0) return {kNoxalSensorWindow, kNox3V4BridgeZero};
  return {kNoxalBinnedWindow, kNox3V4BridgeOne};
}

uint32_t CNOXAL03V4::RowOrigin(const CamRect& r) const {
  // Mode 0 counts rows from the bottom edge: a region from 100 to 1100 in 2200 rows starts at 2200
  // - 1100 = 1100.
  return Mode() == 0 ? uint32_t(FullWindow().height - uint32_t(r.bottom)) : uint32_t(r.top);
}

// ---- Bandwidth, frame rates ----

uint32_t CNOXAL03V4::BaseLineLength() const {
  const unsigned m = Mode() == 0 ? 0 : 1;
  if (FastRow()) return kNox3V4Fast[m][Deep() ? 1 : 0];
  return Deep() ? 2 * kNox3V4Slow[m] : kNox3V4Slow[m];
}

// Uses the same 100 s threshold and line as bSetExpoTime; the two must be changed together.
uint32_t CNOXAL03V4::BandwidthBase() const { return CurrentExposure() > kNox3V4LongUs ? kNox3V4LongLine : line100_; }

uint32_t CNOXAL03V4::MinFrameFor(uint32_t height) const {
  // The binned frame is read whole whatever the region's height, so its minimum is fixed.
  return Mode() == 1 ? kNox3V4BinnedFrame : height + kNox3V4FrameAdd;
}

HRESULT CNOXAL03V4::WriteLineLength(uint32_t line) {
  // Split into two bytes under the hold, so the sensor never runs with half a new length: 13160 =
  // 0x3368 goes out as 0x68 and 0x33. Bits above 16 are dropped.
  const RegPair program[] = {kNox3V4HoldOn, Bank(0x02, 0xd8, uint8_t(line & 0xff)),
                             Bank(0x02, 0xd9, uint8_t(line >> 8)), kNox3V4HoldOff};
  return Bulk(program);
}

uint32_t CNOXAL03V4::GetMaxFrameRate() {
  auto hold = Program();
  // The rate is in tenths of a frame per second. With 2200 rows and a line of 640 the frame takes
  // 2300 x 640 / 74.25 + 1, about 19826 us, which gives 504.
  if (triggerMode != 0 && LoopTrigger())
    return uint32_t(1e7 / (double(windowHeight_ + 100) * lineLength_ / kNox3V4SensorClock + 1.0));
  return MaxFrameRate(kNox3V4Clock1e7, minFrame_, lineLength_);
}

uint32_t CNOXAL03V4::GetMinFrameRate() {
  auto hold = Program();
  // 65535 lines of the sensor's clock: 882.6262626262626 us per line-length unit.
  if (triggerMode != 0 && LoopTrigger()) return uint32_t(1e7 / (lineLength_ * (65535.0 / 74.25) + 15000000.0));
  return MinFrameRate(kNox3V4Clock1e7, line100_);
}

// ---- Exposure ----

HRESULT CNOXAL03V4::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  // At 5 us or less the span is 0 instead of wrapping.
  const uint32_t span = us > kNox3V4OffsetUs ? us - kNox3V4OffsetUs : 0;
  const uint64_t ticks = uint64_t(double(span) * kNox3V4Ticks);
  // No precise rate counts as the highest one: the shortest frame, and its
  // frame time from that rate.
  const uint32_t precise = Precise();
  const uint32_t rate =
      precise != 0 ? precise : std::max<uint32_t>(MaxFrameRate(kNox3V4Clock1e7, minFrame_, lineLength_), 1);
  // A rate of 300 gives 33333 us and 1666650 ticks. The rate is at least 1 here, so the division
  // holds, and the largest result, 500000000, fits the two words sent.
  const uint64_t frameTicks = uint64_t(double(10000000u / rate) * kNox3V4Ticks);
  const uint32_t l = us > kNox3V4LongUs ? kNox3V4LongLine : lineLength_;
  // Adding 0.5 rounds to the nearest line: for 10000 us, 9995 x 74.25 / 640 + 0.5 is 1160.08, so
  // 1160 lines.
  const double exact = l == 0 ? 0 : double(span) * kNox3V4SensorClock / l + 0.5;
  uint32_t lines = exact >= 4294967296.0 ? 0 : uint32_t(uint64_t(exact));
  lines = std::max<uint32_t>(lines, 1);
  const uint32_t f0 = std::max(PreciseFrameBound(kNox3V4Clock1e7, l, precise), minFrame_);
  if (LogVerboseOn()) LogPrintf("%s: vmax = %u, precise = %u, initlength = %u", "bSetExpoTime", f0, precise, l);
  uint32_t s = kNox3V4Margin, f = 0;
  // With f0 = 2256, 1160 lines give s = 1096; from 2240 lines on, the frame grows and s stays 16.
  // minFrame_ is at least 56, so the subtraction cannot wrap.
  if (lines < f0 - kNox3V4Margin) {
    f = f0;
    s = f0 - lines;
  } else {
    // Compared before adding, so the frame length stops at its 24-bit limit.
    f = lines >= kNox3V4FrameLimit - kNox3V4Margin ? kNox3V4FrameLimit : lines + kNox3V4Margin;
  }
  // Converts sensor clocks to bridge ticks: a line of 640 and 2200 rows give 974006 ticks, about
  // 19.5 ms.
  const uint64_t readout = uint64_t(double(l) * kNox3V4Ticks * double(windowHeight_ + 60) / kNox3V4SensorClock);
  RegPair program[17];
  NoxalShutterPairs(s, program);
  // Replaces the fifth shutter pair with the frame length's low byte. The other two bytes follow
  // and only then is the hold released, so shutter and frame length change together.
  program[4] = Bank(0x02, 0xd4, uint8_t(f));
  const RegPair rest[] = {
      Bank(0x02, 0xd5, uint8_t(f >> 8)),
      Bank(0x02, 0xd6, uint8_t(f >> 16)),
      kNox3V4HoldOff,
      {0xec05, uint16_t((ticks >> 32) & 0xffff)},
      {0xec06, uint16_t((ticks >> 16) & 0xffff)},
      {0xec10, uint16_t(ticks & 0xffff)},
      {0xec26, kNox3V4TickFive},
      {0xec24, uint16_t((readout >> 32) & 0xffff)},
      {0xec0c, uint16_t((readout >> 16) & 0xffff)},
      {0xec25, uint16_t(readout & 0xffff)},
      {0xec35, uint16_t((frameTicks >> 16) & 0xffff)},
      {0xec36, uint16_t(frameTicks & 0xffff)},
  };
  std::copy(std::begin(rest), std::end(rest), program + 5);
  return Bulk(program);
}

// ---- Trigger ----

HRESULT CNOXAL03V4::SetSensorTriggerMode(uint8_t f) {
  auto hold = Program();
  // The sensor's trigger registers change in standby and under the hold; 0x39 becomes 0x3b when f
  // is 1. The pause lets the sensor wake before the next commands.
  const RegPair program[] = {
      kNox3V4Standby,
      Bank(0x02, 0x0c, 1),
      kNox3V4HoldOn,
      Bank(0x06, 0x00, f),
      Bank(0x04, 0x30, uint8_t(0x39 + 2 * f)),
      kNox3V4HoldOff,
      kNox3V4Awake,
      {kSleepReg, 10},
  };
  HRESULT hr = Bulk(program);
  if (hr < 0) return hr;
  if ((hr = Command(kNox3V4TriggerLatchOff.reg, kNox3V4TriggerLatchOff.value)) < 0) return hr;
  // The bridge follows last, once the sensor has taken the new mode.
  return Command(kNox3V4TriggerEnable, f);
}

HRESULT CNOXAL03V4::WriteTriggerEnable(uint8_t on) { return SetSensorTriggerMode(on != 0 ? 1 : 0); }

HRESULT CNOXAL03V4::bPreStart() {
  auto hold = Program();
  HRESULT hr = BRISOMATCAM_S_OK;
  if (triggerMode != 0) {
    // The sensor is armed with one software pulse at a 100 us exposure, which keeps that frame
    // short.
    if ((hr = SetSensorTriggerMode(1)) < 0) return hr;
    (void)SendTriggerSource(kNox3V4SoftwareSource);
    (void)bSetExpoTime(100);
    // The arming pulse.
    if ((hr = PulseSoftTrigger()) < 0) return hr;
    // Puts the layer's exposure back after the arming pulse.
    if (layer != nullptr) (void)layer->CallExpoBoth();
    (void)SetTriggerSource(kNox3V4SoftwareSource);
    port::SleepMs(5);
  }
  if ((hr = Command(kNox3V4Started, 1)) < 0) return hr;
  return bFlush();
}

HRESULT CNOXAL03V4::bSoftTrigger(uint16_t count) {
  if (count != 0xffff) return CNoxalV4Sensor::bSoftTrigger(count);
  auto hold = Program();
  // Without the loop trigger, a count of 0xffff turns the sensor's trigger mode off.
  if (!LoopTrigger()) {
    const HRESULT hr = SetSensorTriggerMode(0);
    return hr < 0 ? hr : BRISOMATCAM_S_OK;
  }
  // The loop trigger: the burst count 0xffff keeps releasing frames.
  HRESULT hr = Command(kNox3V4BurstCount, 0xffff);
  if (hr < 0) return hr;
  // With another source and no mix only the burst count is set, and no pulse is sent from here.
  if (triggerSource == kNox3V4SoftwareSource || triggerMix != 0) {
    if ((hr = PulseSoftTrigger()) < 0) return hr;
  }
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(NOXAL03V4)

}  // namespace bcam
