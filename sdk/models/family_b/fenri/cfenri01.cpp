/*
 * Drives a bank-register sensor behind a bridge: start-up, window, line length, exposure, gain and
 * the check of a frame's framing words. InitSensor sends its tables while the sensor is in
 * standby, wakes it and then sets a first exposure. The setters share windowWidth_, windowHeight_
 * and lineLength_: SetWindow stores the size, bSetSpeed derives the line length from it, and
 * bSetExpoTime counts in lines of that length. So the order is window, speed, exposure. The
 * program lock is recursive, which lets InitSensor hold it while the setters it calls take it
 * again.
 */
#include "models/family_b/fenri/cfenri01.h"

#include <cstring>

#include "camera/buffers/frame_buffers.h"
#include "foundation/log/log.h"
#include "models/family_b/bridge_list.h"
#include "models/family_b/fenri/fenri_sensor.h"
#include "models/family_b/window_fields.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

enum : uint16_t {
  kFenri01Depth = 0x0200,
  kFenri01Gate = 0x0a00,
  kFenri01Fan = 0x0c00,
  kFenri01Line = 0x8000,
};

// The FPGA register is 0, so Identify reads no version word at open; GetChipVersion therefore asks
// the device at each call.
constexpr FamilyBIdentity kFenri01Identity = {
    0xffff,
    {"OpenUSB", CFENRI01::kChipId, 0xffff, 30, false, 1999, false, true, true},
    0,
    VersionByte::BeforePoll,
};

// Exposure: 49.7 ticks per us, no offset, margin 10, frames up to 2^32 - 1
// lines; the frame length at least the window height + 60.
constexpr ExposureForm kFenri01Exposure = {49.7, 0, 10, 0xFFFFFFFFu};
// With the full window of 1200 rows the frame is at least 1260 lines long.
constexpr uint32_t kFenri01FrameAdd = 60;
constexpr uint32_t kFenri01StartExposureUs = 10000;

// Line lengths by speed level: USB 3 rows 8-bit / deep, USB 2 rows
// num x W / den for 8 bits (twice that deep); any other level 2400.
struct Fenri01Line {
  uint16_t fast8, fastDeep;
  uint16_t num, den;
};
// The index is the speed level. Level 0 at 1920 columns on a USB 2 row gives 16 x 1920 / 5 = 6144,
// or 12288 deep.
constexpr Fenri01Line kFenri01Lines[] = {{640, 1280, 16, 5}, {480, 960, 24, 10}, {320, 640, 8, 5}};
constexpr uint32_t kFenri01OtherLine = 2400;

// The window: bank 3 rows only (the columns are the bridge's), then the
// bridge window words.
constexpr WindowField kFenri01Window[] = {
    BankField(3, 0x00, WindowQuantity::Fixed, 2),      BankField(3, 0x03, WindowQuantity::Y),
    BankField(3, 0x04, WindowQuantity::Y, 0, 8),       BankField(3, 0x07, WindowQuantity::Height, 16),
    BankField(3, 0x08, WindowQuantity::Height, 16, 8), BridgeField(0xa200, WindowQuantity::Width),
    BridgeField(0xa400, WindowQuantity::Height),       BridgeField(0xa600, WindowQuantity::X, 8),
    BridgeField(0xa800, WindowQuantity::Fixed, 0x13),
};

constexpr RegionRule kFenri01Region = {8, 2, 208, 64, int32_t(kFenriWidth), int32_t(kFenriHeight)};

// The start-up tables.
constexpr RegPair kFenri01Clocks[] = {
    Bank(0x02, 0x92, 0x20), Bank(0x02, 0x93, 0x00), Bank(0x02, 0x94, 0x20), Bank(0x02, 0x95, 0x00), {kSleepReg, 5},
};
constexpr RegPair kFenri01Setup[] = {
    Bank(0x02, 0x2e, 0x00), Bank(0x02, 0x14, 0x01), Bank(0x02, 0x1d, 0x01), Bank(0x02, 0x1e, 0x02),
    Bank(0x02, 0x28, 0x30), Bank(0x02, 0x05, 0x00), Bank(0x02, 0x1c, 0x11), Bank(0x02, 0x1f, 0x00),
    Bank(0x02, 0xbc, 0x10), Bank(0x02, 0xbe, 0x45), Bank(0x02, 0xbf, 0x20), Bank(0x02, 0xc0, 0x02),
    Bank(0x02, 0xc2, 0x0a), Bank(0x02, 0xd7, 0x00), Bank(0x04, 0x12, 0x20), Bank(0x04, 0x13, 0x20),
    Bank(0x04, 0x1a, 0x08), Bank(0x05, 0x67, 0x04), Bank(0x05, 0x68, 0x11), Bank(0x05, 0x6c, 0x05),
    Bank(0x05, 0x73, 0x2c), Bank(0x05, 0x75, 0x15), Bank(0x05, 0x8f, 0x7c), Bank(0x07, 0xb7, 0x04),
    Bank(0x07, 0xc5, 0x85), Bank(0x07, 0xd5, 0x5a), Bank(0x08, 0x25, 0x10), Bank(0x08, 0x2b, 0xe0),
    Bank(0x08, 0x2c, 0x0a), Bank(0x08, 0x30, 0xaf), Bank(0x08, 0x31, 0x10),
};
constexpr RegPair kFenri01Frame[] = {
    {0x4000, 0x0000},       {0x5000, 0x08e6},       Bank(0x02, 0x15, 0x00),
    Bank(0x02, 0x1f, 0x00), Bank(0x02, 0xa0, 0xa4), Bank(0x02, 0xa5, 0x08),
};
// The pause comes after the wake entry, so InitSensor sends the first exposure to a sensor that
// has had time to leave standby.
constexpr RegPair kFenri01Output[] = {
    Bank(0x04, 0x58, 0x10),
    Bank(0x04, 0x59, 0x00),
    kFenriAwake,
    {kSleepReg, 25},
};

// A frame's framing word, little-endian.
uint32_t Fenri01Word(const uint8_t* p) {
  // The copy works at any address; the closing word need not lie on a 4-byte boundary.
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

CFENRI01::CFENRI01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FamilyBDevice(model, cfg, path) {
  // Version 1 selects the form with a word at both ends in HookReadFrame. The line length must not
  // start at 0, for which PlanExposure would give a single line whatever the time.
  deviceVersion = 1;
  lineLength_ = 640;
}

// ---- Open, start, stop ----

HRESULT CFENRI01::HookOpenDevice() { return Identify(kFenri01Identity); }

// A failed standby command, clock table or setup table ends the start with the sensor not yet
// woken. The lock is held through the waits too, so a setter on another thread blocks until the
// start is over.
HRESULT CFENRI01::InitSensor() {
  auto hold = Program();
  port::SleepMs(30);
  HRESULT hr = Command(kFenriStandby.reg, kFenriStandby.value);
  if (hr < 0) return hr;
  if ((hr = WalkTable(Sensor(), kFenri01Clocks)) < 0) return hr;
  WriteIgnored(Sensor(), kFenri01Depth, Deep() ? 1 : 0);
  if ((hr = WalkTable(Sensor(), kFenri01Setup)) < 0) return hr;
  (void)WalkTable(Sensor(), kFenri01Frame);  // a failure ends the table only
  (void)SetWindow(uint16_t(kFenriWidth), uint16_t(kFenriHeight), 0, 0);
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
  if ((hr = WalkTable(Sensor(), kFenri01Output)) < 0) return hr;
  (void)bSetExpoTime(kFenri01StartExposureUs);
  // The gate goes to 0 and back to 0xffff after the wake and the first exposure. Neither write can
  // fail the start; past the output table, the result is that of the fan command alone.
  WriteIgnored(Sensor(), kFenri01Gate, 0);
  WriteIgnored(Sensor(), kFenri01Gate, 0xffff);
  return Command(kFenri01Fan, layer != nullptr && layer->fanSpeed != 0 ? 1 : 0);
}

// Each step's result is dropped, so a stop reports success even when the device no longer answers.
HRESULT CFENRI01::HookStopStream() {
  auto hold = Program();
  (void)bSoftTrigger(0);  // this unit has no trigger: the base slot, nothing sent
  WriteIgnored(Sensor(), kFenriStandby.reg, kFenriStandby.value);
  WriteIgnored(Sensor(), kFenri01Fan, 0);
  return BRISOMATCAM_S_OK;
}

HRESULT CFENRI01::GetChipVersion(uint16_t* version) { return ReadFpgaVersionLive(version); }

// ---- Frames ----

int32_t CFENRI01::HookReadFrame(PlBase& on, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) {
  // Without a buffer there is no size to work out and no data to check, so the grab is asked for 0
  // bytes and its result is passed on.
  if (buffer == nullptr) return GrabUnitFrame(on, *this, buffer, 0, stop);
  const bool framed = deviceVersion >= 1;
  // For 2304000 bytes of samples the framed read is 2304008 bytes: one word at offset 0, the
  // samples from 4 on, the other word at 2304004.
  const uint32_t bytes = PlBase::CalcFrameBytes(buffer, width, height) + (framed ? 8 : 4);
  const int32_t r = GrabUnitFrame(on, *this, buffer, bytes, stop);
  if (r != USB_GRAB_FRAME) return r;
  buffer->trailerLength = 4;  // behind the samples in either form
  if (!framed) return r;
  const uint32_t first = Fenri01Word(buffer->data), last = Fenri01Word(buffer->data + bytes - 4);
  // A mismatch returns before the data start moves, and the frame counts as none rather than as an
  // error.
  if (first != last) {
    BCAM_LOG_VERBOSE("GrabFrame", "framing, 0x%08x != 0x%08x", first, last);
    return USB_GRAB_NONE;
  }
  // Past the first word, the buffer looks like the unframed form: samples, then 4 bytes.
  buffer->data += 4;
  return r;
}

// ---- Window ----

HRESULT CFENRI01::SetWindow(uint16_t w, uint16_t h, uint16_t x, uint16_t y) {
  auto hold = Program();
  RegPair pairs[std::size(kFenri01Window)];
  const size_t n = WindowFieldPairs(kFenri01Window, WindowRect{w, h, x, y}, pairs, std::size(pairs));
  (void)WalkTable(Sensor(), std::span<const RegPair>(pairs, n));  // a failure ends the list only
  // The size is stored before the speed call, because LineLengthFor reads windowWidth_; it is
  // stored even if the register list broke off.
  windowWidth_ = w;
  windowHeight_ = h;
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

CamRect* CFENRI01::bAdjustRoi(CamRect* out, const CamRect* requested) {
  *out = AdjustRegion(requested, kFenri01Region);
  return out;
}

// A region that RegionWindow turns down leaves the registers and the stored size as they were. The
// column start is the left edge.
HRESULT CFENRI01::ApplySensorRoi(const CamRect& requested) {
  CamRect r;
  if (!RegionWindow(requested, int32_t(kFenriWidth), int32_t(kFenriHeight), r, "bApplyRoi"))
    return BRISOMATCAM_E_INVALIDARG;
  return SetWindow(uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(r.left), uint16_t(r.top));
}

// ---- Speed, exposure, gain, depth ----

uint32_t CFENRI01::LineLengthFor(uint16_t level) {
  auto hold = Program();
  const bool deep = Deep();
  // Levels from 3 up get the same length whatever the depth, the row or the width.
  if (level >= std::size(kFenri01Lines)) return kFenri01OtherLine;
  const Fenri01Line& l = kFenri01Lines[level];
  if (FastRow()) return deep ? l.fastDeep : l.fast8;
  // The length is cut to a multiple of 8: 1048 columns at level 0, 8 bits, give 16768 / 5 = 3353,
  // then 3352.
  const uint32_t line = (uint32_t(deep ? 2 : 1) * l.num * windowWidth_) / l.den;
  return (line & 0xffff) & ~7u;
}

HRESULT CFENRI01::bSetSpeed(uint16_t level) {
  auto hold = Program();
  // Stored before the command goes out, so later exposures count with the new length even if the
  // write fails.
  lineLength_ = LineLengthFor(level);
  return Command(kFenri01Line, uint16_t(lineLength_));
}

HRESULT CFENRI01::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  // 10000 us are 497000 ticks; at a line length of 640 that is 776.6, so 777 lines. The plan's
  // tick word is not sent by this unit, only the frame length and shutter.
  const ExposurePlan p = PlanExposure(us, kFenri01Exposure, lineLength_, windowHeight_ + kFenri01FrameAdd);
  RegPair program[6];
  FenriExposurePairs(p.fs, program);
  return FamilyBList().Bridge(program).Send(*this, FamilyBChannel::Commands);
}

HRESULT CFENRI01::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  RegPair program[4];
  FenriGainPairs(gain, program);
  return FamilyBList().Bridge(program).Send(*this, FamilyBChannel::Commands);
}

HRESULT CFENRI01::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  WriteIgnored(Sensor(), kFenri01Depth, uint8_t(deep));
  // Line length depends on depth, so the speed is set again. LineLengthFor takes the depth from
  // the layer's pixel format, not from this argument.
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(FENRI01)

}  // namespace bcam
