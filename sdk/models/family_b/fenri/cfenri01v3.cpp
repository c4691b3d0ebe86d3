/*
 * Drives a bank-register sensor behind a bridge that also handles triggers, a sequencer and its
 * own exposure words. Most programs are gathered in a FamilyBList and sent as pairs; changes of
 * depth or trigger mode put the sensor in standby first and wake it at the end. SetWindow stores
 * the size, bSetSpeed the line length, and bSetExpoTime builds its frame from both, so an exposure
 * sent before them counts with the old values. In a triggered mode bPreStart runs one
 * software-triggered frame before it marks the stream as started. The recursive program lock
 * guards the shared values and lets these methods call each other.
 */
#include "models/family_b/fenri/cfenri01v3.h"

#include "foundation/log/log.h"
#include "models/family_b/bridge_list.h"
#include "models/family_b/fenri/fenri_sensor.h"
#include "models/family_b/window_fields.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

enum : uint16_t {
  kFenriV3Depth = 0x0200,
  kFenriV3Gate = 0x0a00,
  kFenriV3Line = 0x8000,
  kFenriV3StreamStop = 0xb200,
  kFenriV3TriggerEnable = 0xec00,
  kFenriV3Sequencer = 0xec50,
  kFenriV3SeqIndex = 0xec52,
  kFenriV3SeqGain = 0xec40,
  kFenriV3SeqExpoHigh = 0xec41,
  kFenriV3SeqExpoLow = 0xec42,
  kFenriV3Started = 0xee00,
};

constexpr FamilyBIdentity kFenriV3Identity = {
    0xffff, {"OpenUSB", CFENRI01V3::kChipId, 0xffff, 100, true, 1999, false, true, true}, 0xfeff, VersionByte::None,
    false,  // the FPGA word is taken as read; its failure does not fail the open
};

constexpr uint16_t kFenriV3VideoWords[] = {0xec29, 0xec50};
constexpr IoUnitForm kFenriV3Io = {
    50.0, TriggerBracket::LegacyInit, FamilyBChannel::Commands, kFenriV3VideoWords,
    true, FamilyBChannel::Pairs,      {1024, 0x5c00, 0x5e00},
};

// Exposure: 50 ticks per us counted from 14 us, margin 10, the frame length
// at least the window height + 54; the bridge exposure words then the
// start offset in ticks (14 x 50) and L x 1254 (1254: the full window's
// frame length, 1200 + 54).
constexpr ExposureForm kFenriV3Exposure = {50.0, 14, 10, 0xFFFFFFFFu};
constexpr uint32_t kFenriV3FrameAdd = 54;
constexpr uint16_t kFenriV3OffsetTicks = 700;
// Fixed at the full window: bSetExpoTime multiplies the line length by this number even when the
// window is smaller.
constexpr uint32_t kFenriV3FullFrame = 1254;

// Line lengths by speed level: USB 3 rows 8-bit / deep, USB 2 rows 8-bit /
// deep; the last row is any other level.
struct FenriV3Line {
  uint16_t fast8, fastDeep, slow8, slowDeep;
};
// The index is the speed level. The last row is the fallback, so a new level belongs before it.
constexpr FenriV3Line kFenriV3Lines[] = {
    {484, 968, 5704, 11408}, {322, 644, 3794, 7588}, {242, 484, 2852, 5704}, {660, 660, 660, 1320}};

// The registers whose value follows the output depth, in this order in the
// start-up and in the depth switch: bank, register, 8-bit value, deep value.
struct FenriV3DepthValue {
  uint8_t bank, reg, v8, deep;
};
// Both depths name a value for every register here, so a switch leaves nothing behind from the
// depth before.
constexpr FenriV3DepthValue kFenriV3DepthValues[] = {
    {0x02, 0x14, 0x00, 0x01}, {0x02, 0x1c, 0x10, 0x11}, {0x02, 0xbc, 0x30, 0x10}, {0x02, 0xbf, 0x40, 0x20},
    {0x02, 0xc0, 0x01, 0x02}, {0x02, 0xc6, 0x01, 0x03}, {0x02, 0xd2, 0x05, 0x0f}, {0x04, 0x12, 0x40, 0x20},
    {0x04, 0x13, 0x40, 0x20}, {0x04, 0x1a, 0x0f, 0x08}, {0x05, 0x68, 0x22, 0x11}, {0x05, 0x75, 0x0b, 0x0f},
};

constexpr RegPair kFenriV3Clocks[] = {
    Bank(0x02, 0x92, 0x10), Bank(0x02, 0x93, 0x02), Bank(0x02, 0x94, 0x10), Bank(0x02, 0x95, 0x02), {kSleepReg, 10},
};
constexpr RegPair kFenriV3Setup[] = {
    Bank(0x02, 0x05, 0x00), Bank(0x02, 0x13, 0x00), Bank(0x02, 0x16, 0x02), Bank(0x02, 0x21, 0x00),
    Bank(0x02, 0x28, 0x30), Bank(0x02, 0x2e, 0x00), Bank(0x02, 0x7e, 0x08), Bank(0x02, 0xa9, 0x0c),
    Bank(0x02, 0xbe, 0x45), Bank(0x02, 0xc2, 0xa0), Bank(0x02, 0xd7, 0x00), Bank(0x04, 0x25, 0x34),
    Bank(0x04, 0x26, 0xf3), Bank(0x05, 0x67, 0x04), Bank(0x05, 0x6c, 0x05), Bank(0x05, 0x73, 0x0c),
    Bank(0x05, 0x8f, 0x7c), Bank(0x07, 0xb7, 0x04), Bank(0x07, 0xc5, 0x85), Bank(0x07, 0xd5, 0x5a),
    Bank(0x08, 0x25, 0x10), Bank(0x08, 0x2b, 0xe0), Bank(0x08, 0x2c, 0x0a), Bank(0x08, 0x30, 0xaf),
    Bank(0x08, 0x31, 0x10),
};
constexpr RegPair kFenriV3Frame[] = {
    {0x2000, 0x0000}, Bank(0x02, 0x15, 0x00), Bank(0x02, 0x1f, 0x00), Bank(0x02, 0xa0, 0xa4), Bank(0x02, 0xa5, 0x08),
};
// The gate is opened last, after the wake and its pause; a failure earlier in the table leaves it
// unwritten.
constexpr RegPair kFenriV3Output[] = {
    Bank(0x04, 0x58, 0x10), Bank(0x04, 0x59, 0x00), kFenriAwake, {kSleepReg, 10}, {kFenriV3Gate, 0xffff},
};

// The window: bank 3 columns (from the right edge) and rows, then the
// bridge window words.
constexpr WindowField kFenriV3Window[] = {
    BankField(3, 0x00, WindowQuantity::Fixed, 3),
    BankField(3, 0x01, WindowQuantity::X),
    BankField(3, 0x02, WindowQuantity::X, 0, 8, 0x1f),
    BankField(3, 0x03, WindowQuantity::Y),
    BankField(3, 0x04, WindowQuantity::Y, 0, 8, 0x0f),
    BankField(3, 0x05, WindowQuantity::Width, 16),
    BankField(3, 0x06, WindowQuantity::Width, 16, 8, 0x1f),
    BankField(3, 0x07, WindowQuantity::Height, 8),
    BankField(3, 0x08, WindowQuantity::Height, 8, 8, 0x0f),
    BridgeField(0xa200, WindowQuantity::Width, 0, 2),
    BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::Fixed, 0x0002),
    BridgeField(0xa800, WindowQuantity::Fixed, 0x000a),
};

constexpr RegionRule kFenriV3Region = {16, 4, 256, 32, int32_t(kFenriWidth), int32_t(kFenriHeight)};

// Only appends to the list; nothing reaches the sensor until the caller sends it. Both callers
// have the sensor in standby when these values arrive.
void AddFenriV3DepthValues(FamilyBList& list, bool deep) {
  for (const FenriV3DepthValue& d : kFenriV3DepthValues) {
    const RegPair p = Bank(d.bank, d.reg, deep ? d.deep : d.v8);
    list.Bridge(p.reg, p.value);
  }
}

}  // namespace

CFENRI01V3::CFENRI01V3(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FamilyBIoDevice(kFenriV3Io, model, cfg, path) {
  // Stands until the first bSetSpeed. It must not be 0, or PlanExposure would give one line for
  // any time.
  lineLength_ = 1302;
}

uint64_t CFENRI01V3::GetCaps() {
  return CapsWith(CAM_CAP_SEQUENCER | CAM_CAP_UART_IO | CAM_CAP_TRIGGER_MIX | CAM_CAP_RELOAD);
}

// ---- Open, start, stop ----

HRESULT CFENRI01V3::HookOpenDevice() { return Identify(kFenriV3Identity); }

// The sensor stays in standby from the first command to the wake entry in kFenriV3Output, and a
// return in between leaves it there. Failures of the frame table and of the window do not stop the
// start; the other steps do.
HRESULT CFENRI01V3::InitSensor() {
  auto hold = Program();
  // Read once, so that the bridge's depth flag and the sensor's depth values agree even if the
  // pixel format changes meanwhile.
  const bool deep = Deep();
  HRESULT hr = Command(kFenriStandby.reg, kFenriStandby.value);
  if (hr < 0) return hr;
  if ((hr = WalkTable(Sensor(), kFenriV3Clocks)) < 0) return hr;
  if ((hr = Command(kFenriV3Depth, deep ? 1 : 0)) < 0) return hr;
  // The depth values and the setup table travel in one list, with a single result for both.
  FamilyBList setup;
  AddFenriV3DepthValues(setup, deep);
  if ((hr = setup.Bridge(kFenriV3Setup).Send(*this, FamilyBChannel::Pairs)) < 0) return hr;
  (void)FamilyBList().Bridge(kFenriV3Frame).Send(*this, FamilyBChannel::Pairs);
  (void)SetWindow(kFenriWidth, kFenriHeight, 0, 0);
  if ((hr = WalkTable(Sensor(), kFenriV3Output)) < 0) return hr;
  return BRISOMATCAM_S_OK;  // the exposure follows from the layer
}

HRESULT CFENRI01V3::HookStopStream() {
  auto hold = Program();
  WriteIgnored(Sensor(), kFenriStandby.reg, kFenriStandby.value);
  // The wait is inside the lock, so no setter can write to the sensor while it settles into
  // standby.
  port::SleepMs(10);
  return BRISOMATCAM_S_OK;
}

HRESULT CFENRI01V3::bPreStart() {
  auto hold = Program();
  // A free-running stream skips the arming and goes straight to the started mark.
  if (triggerMode != 0) {
    HRESULT hr = WriteTriggerEnable(1);
    if (hr < 0) return hr;
    // The software source for the arming frame; the stored source stays.
    (void)SendTriggerSource(5);
    (void)bSetExpoTime(100);
    // The pulse comes after the trigger enable, the software source and the short exposure, since
    // the arming frame depends on all three. (100 - 14) x 50 makes that exposure 4300 ticks.
    if ((hr = PulseSoftTrigger()) < 0) return hr;
    // Puts the layer's own exposure and gain back in place of the 100 us; the next line does the
    // same for the trigger source.
    if (layer != nullptr) (void)layer->CallExpoBoth();
    if ((hr = SetTriggerSource(triggerSource)) < 0) return hr;
    port::SleepMs(5);
    // The flush has to follow the pulse and the 5 ms, so that the arming frame is not left in
    // front of the first real one. If it fails, the started mark is not written.
    if ((hr = bFlush()) < 0) return hr;
  }
  return Command(kFenriV3Started, 1);
}

// ---- Trigger ----

HRESULT CFENRI01V3::WriteTriggerEnable(uint8_t on) {
  auto hold = Program();
  const uint8_t v = on != 0 ? 1 : 0;
  // The sensor's trigger bit is changed in standby and inside the hold, then the sensor is woken.
  // kFenriV3Setup writes 0 to the same register, so after InitSensor a triggered mode needs this
  // call again.
  FamilyBList mode;
  mode.Bridge(kFenriStandby.reg, kFenriStandby.value).Bridge(kFenriHoldOn.reg, kFenriHoldOn.value);
  const RegPair reg = Bank(0x02, 0x13, v);
  mode.Bridge(reg.reg, reg.value).Bridge(kFenriHoldOff.reg, kFenriHoldOff.value);
  mode.Bridge(kFenriAwake.reg, kFenriAwake.value);
  const HRESULT hr = mode.Send(*this, FamilyBChannel::Pairs);
  if (hr < 0) return hr;
  // The bridge is switched after the sensor has had 10 ms to wake, and not at all if the sensor's
  // list failed.
  port::SleepMs(10);
  return Command(kFenriV3TriggerEnable, v);
}

// ---- Window ----

HRESULT CFENRI01V3::SetWindow(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  auto hold = Program();
  // Stored first and kept even if the list fails: bSetExpoTime takes its minimum frame from the
  // height, and bSetHighDepth sends the frame timing again from both.
  windowWidth_ = w;
  windowHeight_ = h;
  FamilyBList window;
  AddWindowFields(window, kFenriV3Window, WindowRect{w, h, x, y});
  (void)window.Send(*this, FamilyBChannel::Pairs);
  (void)SetFrameTiming(w, h);
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

CamRect* CFENRI01V3::bAdjustRoi(CamRect* out, const CamRect* requested) {
  *out = AdjustRegion(requested, kFenriV3Region);
  return out;
}

HRESULT CFENRI01V3::ApplySensorRoi(const CamRect& requested) {
  CamRect r;
  if (!RegionWindow(requested, int32_t(kFenriWidth), int32_t(kFenriHeight), r, "bApplyRoi"))
    return BRISOMATCAM_E_INVALIDARG;
  // The sensor counts columns from the right edge, so the start is the distance from the region's
  // right side to 1920: columns 0 to 640 start at 1280.
  return SetWindow(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), kFenriWidth - uint32_t(r.right),
                   uint32_t(r.top));
}

// ---- Speed, exposure, gain, depth ----

uint32_t CFENRI01V3::LineLengthFor(uint16_t level) const {
  // Levels 0 to 2 pick their own row and anything higher the last: level 7 on a USB 3 row gives
  // 660 at either depth.
  const FenriV3Line& l = kFenriV3Lines[level < std::size(kFenriV3Lines) - 1 ? level : std::size(kFenriV3Lines) - 1];
  const bool deep = Deep();
  if (FastRow()) return deep ? l.fastDeep : l.fast8;
  return deep ? l.slowDeep : l.slow8;
}

HRESULT CFENRI01V3::bSetSpeed(uint16_t level) {
  auto hold = Program();
  // The table's largest length is 11408, so the cast to 16 bits in the command loses nothing. The
  // member changes even if the command fails.
  lineLength_ = LineLengthFor(level);
  return Command(kFenriV3Line, uint16_t(lineLength_));
}

HRESULT CFENRI01V3::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  const uint32_t l = lineLength_, minFrame = windowHeight_ + kFenriV3FrameAdd;
  if (LogDebugOn())
    LogPrintf("%s: vmax = %u, precise = %u, initlength = %u", "bSetExpoTime", minFrame,
              layer != nullptr ? layer->preciseFrameRateValue : 0u, l);
  // 10000 us are 9986 x 50 = 499300 ticks; at a line length of 484 that is 1031.6, so 1032 lines.
  // The tick word 0x79e64 goes out as 0x0007 and 0x9e64.
  const ExposurePlan p = PlanExposure(us, kFenriV3Exposure, l, minFrame);
  RegPair core[6];
  FenriExposurePairs(p.fs, core);
  // 484 x 1254 = 606936, or 0x942d8, is split into 0x0009 and 0x42d8. It follows the line length,
  // so a change of speed needs the exposure sent again.
  const uint32_t full = l * kFenriV3FullFrame;
  // Sensor and bridge values share one list, so both describe the same exposure and line length.
  FamilyBList program;
  program.Bridge(core)
      .Bridge(0xec05, uint16_t(p.tickWord >> 16))
      .Bridge(0xec06, uint16_t(p.tickWord & 0xffff))
      .Bridge(0xec26, kFenriV3OffsetTicks)
      .Bridge(0xec24, uint16_t(full >> 16))
      .Bridge(0xec25, uint16_t(full & 0xffff));
  return program.Send(*this, FamilyBChannel::Pairs);
}

HRESULT CFENRI01V3::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  RegPair program[4];
  FenriGainPairs(gain, program);
  return FamilyBList().Bridge(program).Send(*this, FamilyBChannel::Pairs);
}

// The stream is stopped and reset before the depth changes, and let go once the timing and speed
// are set, so no frame mixes the two depths. Results in between are dropped on purpose of order:
// an early return would leave the stream stopped.
HRESULT CFENRI01V3::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  const uint8_t flag = uint8_t(deep) != 0 ? 1 : 0;
  WriteIgnored(Sensor(), kFenriV3StreamStop, 1);
  port::SleepMs(1);
  (void)StreamReset();
  port::SleepMs(1);
  FamilyBList program;
  program.Bridge(kFenriStandby.reg, kFenriStandby.value).Bridge(kFenriV3Depth, flag);
  AddFenriV3DepthValues(program, flag != 0);
  program.Bridge(kFenriAwake.reg, kFenriAwake.value);
  (void)program.Send(*this, FamilyBChannel::Pairs);
  (void)SetFrameTiming(windowWidth_, windowHeight_);
  // The line length follows the layer's pixel format through Deep(), not the flag passed in.
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
  WriteIgnored(Sensor(), kFenriV3StreamStop, 0);
  return BRISOMATCAM_S_OK;
}

// ---- Sequencer ----

HRESULT CFENRI01V3::bSetSequencerMode(uint8_t on) {
  auto hold = Program();
  const HRESULT hr = Command(kFenriV3Sequencer, on);
  if (hr < 0) return hr;
  // Leaving the sequencer brings back the layer's exposure and gain; a failure there does not undo
  // the switch.
  if (on == 0 && layer != nullptr) (void)layer->CallExpoBoth();
  return BRISOMATCAM_S_OK;
}

HRESULT CFENRI01V3::bSetSequencerExpoTime(uint8_t index, uint32_t us) {
  auto hold = Program();
  // Same offset and clock as bSetExpoTime: 1000 us are 986 x 50 = 49300 ticks, and 14 us or less
  // give 0.
  const uint32_t ticks = ExposureTickWord(us, kFenriV3Exposure.offsetUs, kFenriV3Exposure.clock);
  FamilyBList entry;
  // The index goes first, as it selects the entry that the following words belong to. One list
  // under the lock keeps another entry's index from slipping in between.
  entry.Bridge(kFenriV3SeqIndex, index)
      .Bridge(kFenriV3SeqExpoHigh, uint16_t(ticks >> 16))
      .Bridge(kFenriV3SeqExpoLow, uint16_t(ticks & 0xffff));
  return entry.Send(*this, FamilyBChannel::Pairs);
}

HRESULT CFENRI01V3::bSetSequencerGain(uint8_t index, uint16_t gain) {
  auto hold = Program();
  FamilyBList entry;
  // Selects the entry again rather than relying on an earlier exposure call, so the two can come
  // in any order.
  entry.Bridge(kFenriV3SeqIndex, index).Bridge(kFenriV3SeqGain, uint16_t(FenriGainCode(gain, 1)));
  return entry.Send(*this, FamilyBChannel::Pairs);
}

BCAM_UNIT_FACTORY(FENRI01V3)

}  // namespace bcam
