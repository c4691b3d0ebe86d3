/*
 * Runs a sensor reached through bridge bank words and works out its frames in lines and ticks. A
 * mode, depth or format change passes through Bandwidth, which sets minFrame_, line100_ and
 * lineLength_ and sends the frame timing; bSetExpoTime divides by those values, so they have to be
 * current before an exposure is set. The still switch closes the gate and keeps the sensor in
 * standby while the mode tables load. Programs call one another with the program lock held, so it
 * has to allow re-entry by the same thread.
 */
#include "models/family_b/garpo_bw/cgarpo07.h"

#include <algorithm>
#include <iterator>

#include "foundation/log/log.h"
#include "models/family_b/bandwidth.h"
#include "models/family_b/bridge_list.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/garpo_bw/bridge_isp.h"
#include "models/impl_usb.h"
#include "models/register_table.h"
#include "port/clock.h"

namespace bcam {

namespace {

enum : uint16_t {
  kGarpo07Depth = 0x0200,
  kGarpo07Gate = 0x0a00,
  kGarpo07Bank0 = 0x1000,
  kGarpo07Rgb = 0x1f01,
  kGarpo07FrameHigh = 0x4000,
  kGarpo07FrameLow = 0x5000,
  kGarpo07BlockWord = 0x5c00,
  kGarpo07BlockTotal = 0x5e00,
  kGarpo07Line = 0x8000,
  kGarpo07Isp = 0xbe00,
  kGarpo07LinePace = 0xec28,
  kGarpo07Started = 0xee00,
};
constexpr uint16_t kGarpo07GateFree = 0xffff;
constexpr uint16_t kGarpo07NewTiming = 0x0700;  // FPGA version of the slot form
constexpr uint64_t kGarpo07HwCaps = 0x28;       // sharpen and denoise in the bridge

constexpr FamilyBIdentity kGarpo07Identity = {
    0xffff,
    {"OpenUSB", CGARPO07::kChipId, 0xffff, 100, true, 1999, false, true, true},
    0xfeff,
    VersionByte::AfterPoll,
};

// 48 ticks per us: 480,000,000 ticks per 10 s, the frame-rate arithmetic's
// tenths of a frame per second.
constexpr uint32_t kGarpo07Clock = 480000000;
constexpr uint32_t kGarpo07Margin = 15;
constexpr uint32_t kGarpo07LongestFrame = 65520;

constexpr uint32_t kGarpo07Offset[] = {209, 157, 135};
constexpr uint32_t kGarpo07FrameBase[] = {3728, 3713, 3744};
// Line lengths at 100 percent: USB 2 rows by mode (doubled when D12), USB 3
// rows by mode for 8 bits and for D12.
constexpr uint32_t kGarpo07SlowLine[] = {7358, 1848, 816};
constexpr uint32_t kGarpo07FastLine8[] = {640, 254, 210};
constexpr uint32_t kGarpo07FastLine12[] = {1280, 500, 260};

// The bridge's 0xa200 is a quarter of the width (5440 / 4 = 1360) and 0xa400 the height, so the
// pairs and the size fields have to change together.
struct Garpo07Mode {
  RegPair pairs[10];
  uint32_t width, height;
};
constexpr Garpo07Mode kGarpo07Modes[] = {
    {{{0x1000, 0x0300},
      {0x1000, 0x0400},
      {0x1000, 0x0503},
      {0x1000, 0x0610},
      {0x1000, 0x0700},
      {0xa200, 1360},
      {0xa400, 3648},
      {0xa600, 0x17},
      {0xa800, 0x29},
      {0x2000, 0}},
     5440,
     3648},
    {{{0x1000, 0x0322},
      {0x1000, 0x0419},
      {0x1000, 0x0511},
      {0x1000, 0x0650},
      {0x1000, 0x0700},
      {0xa200, 684},
      {0xa400, 1824},
      {0xa600, 0x0c},
      {0xa800, 0x0f},
      {0x2000, 1}},
     2736,
     1824},
    {{{0x1000, 0x0333},
      {0x1000, 0x042e},
      {0x1000, 0x0518},
      {0x1000, 0x0610},
      {0x1000, 0x0700},
      {0xa200, 456},
      {0xa400, 1216},
      {0xa600, 0x08},
      {0xa800, 0x0f},
      {0x2000, 2}},
     1824,
     1216},
};

constexpr RegPair kGarpo07StartUp[] = {
    {kSleepReg, 30},  {0x1000, 0x5837}, {0x1000, 0x5a2b}, {0x1003, 0x1211}, {0x1003, 0x5500}, {0x1003, 0x8100},
    {0x1005, 0x2e02}, {0x1005, 0x300b}, {0x1005, 0x310b}, {0x1005, 0x320b}, {0x1005, 0x330b}, {0x1005, 0x340b},
    {0x1005, 0x350b}, {0x1005, 0x3f1d}, {0x1005, 0x411d}, {0x1005, 0x4500}, {0x1005, 0x4902}, {0x1005, 0x4b00},
    {0x1005, 0x5502}, {0x1005, 0x6305}, {0x1005, 0xa400}, {0x1005, 0xa507}, {0x1005, 0xaa00}, {0x1005, 0xd116},
    {0x1005, 0xd215}, {0x1005, 0xd314}, {0x1006, 0x5c01}, {0x1006, 0x5e01},
};

// The sensor's standby exit ends both the start-up's tail and the still switch.
#define BCAM_GARPO07_RESUME \
  {0x1000, 0x0002}, {kSleepReg, 10}, {0x1000, 0x0000}, {kSleepReg, 30}, { 0x1000, 0x0111 }
constexpr RegPair kGarpo07Tail[] = {
    {0x1000, 0x0800}, {0x1000, 0x0d00}, {0x1000, 0x0e00},    {0x1000, 0x0f00}, {0x1000, 0x1000},
    {0x1000, 0x1100}, {0x1000, 0x1a00}, {0x1000, 0x4501},    {0x1000, 0x6f00}, {0x1000, 0x7000},
    {0x1000, 0x7100}, {0x1000, 0x7200}, BCAM_GARPO07_RESUME,
};
constexpr RegPair kGarpo07Resume[] = {BCAM_GARPO07_RESUME};
#undef BCAM_GARPO07_RESUME
constexpr RegPair kGarpo07Standby = {0x1000, 0x0003};

}  // namespace

// The starting line length 2320 and minimum frame 3728 serve rate queries until the first
// Bandwidth replaces them.
CGARPO07::CGARPO07(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FamilyBBandwidthDevice({kGarpo07Clock, kGarpo07LongestFrame}, 2320, 3728, model, cfg, path) {}

bool CGARPO07::D12() const {
  return (layer != nullptr && layer->pixelFormat == BRISOMATCAM_PIXELFORMAT_RAW12) || Deep();
}

bool CGARPO07::Rgb() const { return layer != nullptr && layer->pixelFormat == BRISOMATCAM_PIXELFORMAT_RGB888; }

uint64_t CGARPO07::GetCaps() {
  // FPGA 0x0606 is left out though it lies above 0x0600, so it reports no bridge sharpening or
  // denoise.
  const bool bridgeIsp = chipVersion >= 0x0600 && chipVersion != 0x0606;
  return CapsWith(bridgeIsp ? kGarpo07HwCaps : 0);
}

// ---- Open, start, stop, still ----

HRESULT CGARPO07::HookOpenDevice() { return Identify(kGarpo07Identity); }

// Loads the start-up table, then depth, mode and exposure, and ends standby with the tail table
// before the gate is freed. Table, gate and ISP failures end the start-up.
HRESULT CGARPO07::InitSensor() {
  auto hold = Program();
  HRESULT hr = WalkTable(Sensor(), kGarpo07StartUp);
  if (hr < 0) return hr;
  WriteIgnored(Sensor(), kGarpo07Depth, D12() ? 1 : 0);
  WriteIgnored(Sensor(), kGarpo07Bank0, 0x0200);
  ApplyMode();
  if ((hr = WalkTable(Sensor(), kGarpo07Tail)) < 0) return hr;
  WriteIgnored(Sensor(), kGarpo07Rgb, Rgb() ? 1 : 0);
  if ((hr = SetFrameGate(kGarpo07GateFree)) < 0) return hr;
  if ((hr = bIspInit(4, 4)) < 0) return hr;
  if ((hr = Command(kGarpo07Isp, 0x000e)) < 0) return hr;
  return Command(kGarpo07Started, 1);
}

HRESULT CGARPO07::HookStopStream() { return SetFrameGate(0); }

HRESULT CGARPO07::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  // The argument is not used again, so the mode tables can follow it only through this stored
  // index.
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  (void)SetFrameGate(0);
  // Standby covers the mode and gain writes; the resume table ends it before the gate is freed.
  WriteIgnored(Sensor(), kGarpo07Standby.reg, kGarpo07Standby.value);
  ApplyMode();
  if (layer != nullptr) (void)layer->CallExpoGain();
  (void)WalkTable(Sensor(), kGarpo07Resume);
  (void)SetFrameGate(kGarpo07GateFree);
  return BRISOMATCAM_S_OK;
}

HRESULT CGARPO07::SetFrameGate(uint16_t value) {
  WriteIgnored(Sensor(), kGarpo07Gate, 0);
  // Gives the closed gate 10 ms before the new value goes out; a stop therefore sends 0 twice.
  port::SleepMs(10);
  return Command(kGarpo07Gate, value);
}

// ---- Modes, frame memory, bandwidth ----

// No region in the camera (the rows lack the hardware-region flag): every
// request is the empty rectangle, the full frame, and the layer crops.
CamRect* CGARPO07::bAdjustRoi(CamRect* out, const CamRect*) {
  *out = CamRect{0, 0, 0, 0};
  return out;
}

void CGARPO07::ApplyMode() {
  auto hold = Program();
  const uint8_t m = Mode();
  // A mode past the table sends no pairs and keeps the previous size.
  if (m < std::size(kGarpo07Modes)) {
    if (WalkTable(Sensor(), kGarpo07Modes[m].pairs) < 0) BCAM_LOG_ERROR("ApplyMode", "mode %u", unsigned(m));
    width_ = kGarpo07Modes[m].width;
    height_ = kGarpo07Modes[m].height;
  }
  // Exposure comes after the bandwidth because bSetExpoTime computes from the lineLength_ and
  // minFrame_ set there; without a layer neither runs.
  if (layer == nullptr) return;
  (void)Bandwidth(layer->bandwidth, false);
  (void)layer->CallExpoBoth();
}

HRESULT CGARPO07::SetFrameTiming(uint32_t w, uint32_t h) {
  auto hold = Program();
  // From FPGA 0x0700 the frame is held in bridge memory and its line counts in bytes: 5440 RGB888
  // pixels are 16,320. Older versions get 1024-byte transfer blocks.
  if (chipVersion >= kGarpo07NewTiming) return WriteBridgeFrameMemory(*this, Rgb() ? 3 * w : w, h, D12(), realtime_);
  const TransferBlocks t = CalcTransferBlocks(uint16_t(w), uint16_t(h), Deep(), 1024);
  WriteIgnored(Sensor(), kGarpo07BlockWord, t.blockWord);
  return Command(kGarpo07BlockTotal, t.totalWord);
}

uint32_t CGARPO07::BaseLineLength() {
  auto hold = Program();
  // The cap keeps an index above 2 inside the three-entry tables.
  const uint8_t m = std::min<uint8_t>(Mode(), 2);
  const bool d12 = D12();
  // USB 2 in mode 1 with 12-bit samples gives 1848 x 2 = 3696, USB 3 gives 500; RGB888 triples the
  // 8-bit value, 640 to 1920 in mode 0.
  uint32_t base =
      UsbTwoRow() ? kGarpo07SlowLine[m] * (d12 ? 2 : 1) : (d12 ? kGarpo07FastLine12[m] : kGarpo07FastLine8[m]);
  if (Rgb()) base *= 3;
  return base;
}

HRESULT CGARPO07::Bandwidth(uint8_t percent, bool applyPrecise) {
  auto hold = Program();
  const uint8_t m = Mode();
  minFrame_ = m == 1 || m == 2 ? kGarpo07FrameBase[m] : kGarpo07FrameBase[0];
  (void)SetFrameTiming(width_, height_);
  line100_ = BaseLineLength();
  lineLength_ = BandwidthLineLength(line100_, percent);
  // The pace word is sent even when this command fails; its result is kept in hr and judged
  // afterwards.
  const HRESULT hr = Command(kGarpo07Line, uint16_t(lineLength_));
  WriteIgnored(Sensor(), kGarpo07LinePace, UsbTwoRow() ? 30000 : 3000);
  if (hr < 0) {
    // The camera keeps its old line length: the caller hears of it.
    BCAM_LOG_ERROR("bSetBandwidth", "0x%04hx, hr = 0x%08x", uint16_t(kGarpo07Line), unsigned(hr));
    return hr;
  }
  if (applyPrecise && layer != nullptr) layer->SetPrecise(layer->preciseFrameRateValue);
  return BRISOMATCAM_S_OK;
}

HRESULT CGARPO07::bSetBandwidth(uint8_t percent, uint8_t precise) { return Bandwidth(percent, precise != 0); }

// ---- Exposure, gain, formats, bridge ISP ----

HRESULT CGARPO07::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  const uint8_t m = Mode();
  const uint32_t offset = kGarpo07Offset[std::min<uint8_t>(m, 2)];
  // A line length of 0 would divide by zero below, so 2 is used.
  const uint32_t l = lineLength_ != 0 ? lineLength_ : 2;
  // Tenths of a frame per second: 480,000,000 / (640 x 3728) = 201, the ceiling for the precise
  // rate.
  const uint32_t fastest = kGarpo07Clock / (l * minFrame_);
  uint32_t precise = layer != nullptr ? layer->preciseFrameRateValue : fastest;
  // A precise value of 0 counts as the fastest rate.
  if (precise == 0 || precise > fastest) precise = fastest;
  // A precise rate of 100 at line length 640 gives 7500 lines; at the ceiling of 201, rounding
  // down still gives 3731, not below 3728.
  const uint32_t f0 = precise == 0 ? minFrame_ : kGarpo07Clock / (precise * l);  // F0 >= the frame base
  // An exposure at or below the offset reads as the least line count.
  const uint32_t ticks = us * 48;
  // 10,000 us in mode 0 is 480,000 ticks, less 209, over 640: 749 lines.
  uint32_t lines = ticks > offset ? (ticks - offset) / l : 0;
  lines = std::max<uint32_t>(lines, m == 2 ? 8 : 4);
  const FrameShutter fs = FrameAndShutter(lines, f0, kGarpo07Margin, 0xFFFFFFFFu);
  const uint32_t frame = fs.frameLength, shutter = fs.shutter;
  if (LogVerboseOn()) LogPrintf("%s: lines = %u, frame = %u, shutter = %u", "bSetExpoTime", lines, frame, shutter);
  // The shutter's register number sits in the high byte and its data in the low: 0x1234 becomes
  // 0x0b34 and 0x0c12. One list carries shutter and frame length together.
  const uint16_t list[] = {kGarpo07Bank0,     uint16_t(0x0b00 | (shutter & 0xff)),
                           kGarpo07Bank0,     uint16_t(0x0c00 | ((shutter >> 8) & 0xff)),
                           kGarpo07FrameHigh, uint16_t(frame >> 16),
                           kGarpo07FrameLow,  uint16_t(frame & 0xffff)};
  return WriteCmdList(list, uint32_t(std::size(list)));
}

HRESULT CGARPO07::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  // The registers take 11 bits of the negative quotient: gain 200 gives -1024, sent as 0x0900 and
  // 0x0a04. Gain 100 gives -2048, whose low 11 bits are 0, the same as the guarded gain 0.
  const int32_t q = gain == 0 ? 0 : -204800 / int32_t(gain);
  WriteIgnored(Sensor(), kGarpo07Bank0, uint16_t(0x0900 | (q & 0xff)));
  return Command(kGarpo07Bank0, uint16_t(0x0a00 | ((q >> 8) & 7)));
}

HRESULT CGARPO07::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  WriteIgnored(Sensor(), kGarpo07Depth, uint16_t(deep & 0xff));
  if (layer != nullptr) (void)Bandwidth(layer->bandwidth, true);
  return BRISOMATCAM_S_OK;
}

HRESULT CGARPO07::bSetFormatMode(uint8_t) {
  auto hold = Program();
  const uint8_t f = layer != nullptr ? layer->pixelFormat : 0;
  WriteIgnored(Sensor(), kGarpo07Depth, f == BRISOMATCAM_PIXELFORMAT_RAW12 ? 1 : 0);
  WriteIgnored(Sensor(), kGarpo07Rgb, f == BRISOMATCAM_PIXELFORMAT_RGB888 ? 1 : 0);
  // Both RAW12 and RGB888 change BaseLineLength, so the line length is worked out again from the
  // stored share.
  if (layer != nullptr) (void)Bandwidth(layer->bandwidth, true);
  return BRISOMATCAM_S_OK;
}

HRESULT CGARPO07::bSetSharpen(uint16_t strength, uint16_t, uint16_t) {
  auto hold = Program();
  // Below FPGA 0x0700 the strength is divided by 3: 90 goes out as 30.
  return WriteBridgeSharpen(*this, chipVersion < kGarpo07NewTiming ? uint16_t(strength / 3) : strength);
}

HRESULT CGARPO07::bSetDenoise(uint8_t, uint8_t level) {
  auto hold = Program();
  return WriteBridgeDenoise(*this, level);
}

BCAM_UNIT_FACTORY(GARPO07)

}  // namespace bcam
