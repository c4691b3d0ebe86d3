/*
 * Runs the unit whose bridge has its own id, on top of CWertoSensor. Open checks that id and reads
 * the FPGA word; start programs clocks, depth, start-up table and window; a region change goes
 * through ApplySensorRoi into SetWindow. Clock dividers, clock factor and line length all follow
 * from the FPGA version and the USB row, so a change to one has to be carried into the others.
 * HookSwitchStillRes repeats the start without the chip-id poll, the half-clock read and the ISP
 * set-up, and so relies on an earlier start.
 */
#include "models/werto/cwerto01.h"

#include <algorithm>

#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "models/family_b/region.h"
#include "models/family_b_trailer.h"
#include "models/impl_usb.h"
#include "models/werto/werto_registers.h"
#include "port/clock.h"

namespace bcam {

const ChipIdCheck CWERTO01::kChipIdCheck = {"InitSensor", kChipId, 0xFFFF, 100, true, 1000, false, false, false};
const ChipIdCheck CWERTO01::kBridgeIdCheck = {"OpenUSB", kBridgeId, 0xFFFF, 100, true, 1999, false, true, true};

namespace {

constexpr WertoBridgeData kWerto01Bridge = {0x0b, &CWERTO01::kChipIdCheck, 0};

enum : uint16_t { kWerto01BridgeIdReg = 0xffff, kWerto01FpgaReg = 0xfeff };
constexpr uint8_t kWerto01VersionRequest = 0x10;

// Line lengths by speed level (rows) and mode (columns); levels 4 and up
// and other modes start from 9000. Mode 0 at level 3 is 7000 with the deep
// output.
constexpr uint16_t kWerto01Lines[4][3] = {
    {19200, 16000, 12800}, {10800, 8000, 8400}, {7200, 5200, 6000}, {5400, 4000, 4800}};
constexpr uint16_t kWerto01DeepLevel3 = 7000;
// An old FPGA on a USB 2 row: {8-bit, deep} by level and mode; never doubled.
constexpr uint16_t kWerto01OldUsb2Lines[4][3][2] = {
    {{40000, 65000}, {20000, 40000}, {10000, 20000}},
    {{30000, 60000}, {18000, 36000}, {9000, 18000}},
    {{25000, 50000}, {14000, 28000}, {7000, 14000}},
    {{20000, 40000}, {10000, 20000}, {5000, 10000}},
};
// A new FPGA on a USB 2 row: the line length x this / 10, at most 30000.
constexpr uint32_t kWerto01Usb2Scale[3] = {58, 36, 14};
constexpr uint32_t kWerto01Usb2Limit = 30000;

// The address window: start = k x, end = start + k w + xAdd; rows alike.
struct Werto01Window {
  uint16_t k, xAdd, yAdd;
};
constexpr Werto01Window kWerto01Windows[3] = {{1, 3, 7}, {2, 5, 13}, {4, 9, 25}};

// Regions start and end on multiples of 4 columns and 2 rows and are at
// least 360 x 320.
constexpr int32_t kWerto01StepX = 4, kWerto01StepY = 2, kWerto01MinW = 360, kWerto01MinH = 320;

constexpr uint32_t kWerto01SettleMs = 300, kWerto01Usb2SettleMs = 500;

}  // namespace

CWERTO01::CWERTO01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : CWertoSensor(kWerto01Bridge, model, cfg, path) {}

uint8_t CWERTO01::ReadRequestCode() { return 0x0c; }
uint8_t CWERTO01::WriteRequestCode() { return 0x0d; }

uint32_t CWERTO01::ClockFactor() const {
  const uint32_t c = halfClock_ ? 267 : 534;
  if (!Usb2Row()) return c;
  // Mirrors LoadClockTable: on a USB 2 row a new FPGA doubles the 0x0300 divider (12 for 6) and
  // gets 534 / 2 = 267, an old one quadruples 0x0304 (24 for 6) and gets 534 / 4 = 133.
  return chipVersion >= kFpgaNewFrom ? c / 2 : c / 4;
}

uint32_t CWERTO01::SpeedLineLength(uint16_t level) const {
  const uint8_t mode = Mode();
  const bool listed = mode <= 2 && level <= 3, deep = Deep();
  // The table's values go out as they are: the largest, 65000, would pass 16 bits if doubled.
  if (!NewFpga() && Usb2Row()) return listed ? kWerto01OldUsb2Lines[level][mode][deep ? 1 : 0] : kInitialLineLength;
  // Levels past the table and other modes start from 9000 and are scaled
  // and doubled as the rest.
  uint32_t line = !listed                           ? kInitialLineLength
                  : mode == 0 && level == 3 && deep ? kWerto01DeepLevel3
                                                    : kWerto01Lines[level][mode];
  // Mode 2 at level 3 gives 4800 x 14 / 10 = 6720, doubled to 13440 at full clock. Mode 0 at level
  // 0 reaches 111360 and is cut to 30000, so doubling stops at 60000, within 16 bits.
  if (NewFpga() && Usb2Row())
    line = std::min(line * kWerto01Usb2Scale[std::min<uint8_t>(mode, 2)] / 10, kWerto01Usb2Limit);
  // Matches the doubled factor at full clock: on a USB 3 row 38400 / 534 and 19200 / 267 both make
  // a line of about 71.9 us.
  if (!halfClock_) line *= 2;
  return line;
}

HRESULT CWERTO01::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  return WriteLineLength(SpeedLineLength(level));
}

// The argument is not used; the layer's format, through Deep(), decides. The speed follows because
// line lengths depend on the depth: on a USB 3 row, mode 0 at level 3 goes from 5400 to 7000
// before doubling.
HRESULT CWERTO01::bSetHighDepth(uint32_t) {
  {
    ProgramLock hold(program_);
    const HRESULT hr = BridgeCommand(kWertoBridgeDepth, Deep() ? 1 : 0);
    if (hr < 0) return hr;
  }
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

HRESULT CWERTO01::bSetBlackLevel(uint16_t level) {
  ProgramLock hold(program_);
  // Without deep output the level is shifted up by four bits: 10 is written as 160.
  const uint16_t v = Deep() ? level : uint16_t(level << 4);
  const RegPair table[] = {{kWertoReset, kWertoResetHold}, {kWertoBlackLevel, v}, {kWertoReset, kWertoStreaming}};
  return WalkTable(Sensor(), table);
}

HRESULT CWERTO01::GetChipVersion(uint16_t* version) {
  if (version != nullptr) *version = chipVersion;
  return BRISOMATCAM_S_OK;
}

// ---- Window and mode ----

CamRect* CWERTO01::bAdjustRoi(CamRect* out, const CamRect* requested) {
  // The limits come from the mode in force, so the same request can give another region after a
  // mode change. out must not be null; it is filled and returned.
  const ResolutionEntry& m = ModeEntry(std::min<uint8_t>(Mode(), 2));
  *out = AdjustRegion(requested, RegionRule{kWerto01StepX, kWerto01StepY, kWerto01MinW, kWerto01MinH, int32_t(m.width),
                                            int32_t(m.height), true});
  return out;
}

HRESULT CWERTO01::ApplySensorRoi(const CamRect& rect) {
  ProgramLock hold(program_);
  const ResolutionEntry& m = ModeEntry(std::min<uint8_t>(Mode(), 2));
  CamRect r;
  if (!RegionWindow(rect, int32_t(m.width), int32_t(m.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  // The column offset is measured from the right: in a mode 4912 wide, columns 100 to 1100 give w
  // = 1000 and x = 4912 - 1100 = 3812.
  return SetWindow(uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(int32_t(m.width) - r.right),
                   uint16_t(r.top));
}

HRESULT CWERTO01::SetWindow(uint16_t w, uint16_t h, uint16_t x, uint16_t top) {
  ProgramLock hold(program_);
  // bSetExpoTime writes this height + 100 as the frame length, so it has to be current before the
  // speed call at the end.
  windowHeight_ = h;
  const Werto01Window& k = kWerto01Windows[std::min<uint8_t>(Mode(), 2)];
  // In mode 1, x = 100 and w = 1000 give a start of 200 and an end of 200 + 2000 + 5 = 2205.
  const uint32_t xs = uint32_t(k.k) * x, ys = uint32_t(k.k) * top;
  const RegPair window[] = {
      {kWertoHold, kWertoHoldOn},
      {kWertoXStart, uint16_t(xs)},
      {kWertoXEnd, uint16_t(xs + uint32_t(k.k) * w + k.xAdd)},
      {kWertoYStart, uint16_t(ys)},
      {kWertoYEnd, uint16_t(ys + uint32_t(k.k) * h + k.yAdd)},
      {kWertoOutWidth, uint16_t(w + 4)},
      {kWertoOutHeight, uint16_t(h + 8)},
  };
  (void)WalkTable(Sensor(), window);  // a failure ends the list only
  (void)BridgeCommand(kWertoBridgeWidth, uint16_t(w >> 2));
  (void)BridgeCommand(kWertoBridgeHeight, h);
  (void)BridgeCommand(kWertoBridgeWordA6, 0);
  (void)BridgeCommand(kWertoBridgeWordA8, 2);
  // The hold is released only after the bridge words are sent, so the sensor takes the new window
  // once the bridge has its size. The release is also sent after a failed list; otherwise the
  // sensor would stay held.
  WriteIgnored(Sensor(), kWertoHold, 0);
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

// Switches the mode without touching the window; ApplyMode sends the same two words with SetWindow
// between them.
HRESULT CWERTO01::ModeCommand() {
  const uint8_t mode = Mode();
  if (mode <= 2) (void)BridgeCommand(kWertoBridgeMode, mode);
  return Sensor().Write(kWertoReadMode, ReadModeWord(mode, !Skipping()));
}

HRESULT CWERTO01::bSetBinSkipMode() {
  ProgramLock hold(program_);
  return ModeCommand();
}

HRESULT CWERTO01::ApplyMode() {
  ProgramLock hold(program_);
  const uint8_t mode = Mode();
  if (mode <= 2) (void)BridgeCommand(kWertoBridgeMode, mode);
  const ResolutionEntry& m = ModeEntry(std::min<uint8_t>(mode, 2));
  (void)SetWindow(uint16_t(m.width), uint16_t(m.height), 0, 0);
  return Sensor().Write(kWertoReadMode, ReadModeWord(mode, !Skipping()));
}

HRESULT CWERTO01::LoadClockTable() {
  ProgramLock hold(program_);
  WriteIgnored(Sensor(), kWertoRun, 0);
  WriteIgnored(Sensor(), kWertoHold, kWertoHoldOn);
  const bool usb2 = Usb2Row();
  const uint16_t preDivider = NewFpga() ? 6 : usb2 ? 24 : 6;
  const uint16_t pixelDivider = NewFpga() && usb2 ? 12 : 6;
  const RegPair clocks[] = {
      {0x0304, preDivider}, {0x0300, pixelDivider}, {0x0306, 0x0064}, {0x0302, 0x0001},
      {0x030a, 0x0001},     {0x0308, 0x000c},       {kWertoHold, 0},  {kSleepReg, 30},
  };
  // A failure of these two dividers is passed over; from the third pair on, a failure ends the
  // list and is returned.
  WriteIgnored(Sensor(), clocks[0].reg, clocks[0].value);
  WriteIgnored(Sensor(), clocks[1].reg, clocks[1].value);
  return WalkTable(Sensor(), std::span<const RegPair>(clocks).subspan(2));
}

// ---- Open, start, still ----

HRESULT CWERTO01::HookOpenDevice() {
  (void)ResetPort();
  port::SleepMs(50);
  (void)bLegacyInit(3);
  port::SleepMs(30);
  // The reader passes its error on to the poll and changes id only on success.
  const HRESULT hr = PollChipId(kBridgeIdCheck, [this](uint16_t& id) {
    uint16_t v = 0;
    const HRESULT r = ReadReg(kWerto01BridgeIdReg, &v);
    if (r >= 0) id = v;
    return r;
  });
  if (hr < 0) return hr;
  uint8_t version = 0;
  // The version byte is optional: a failed read keeps deviceVersion, while the FPGA word read
  // after it decides the result.
  if (VenReq(UsbRequest{USB_IN, kWerto01VersionRequest, 0, 0}, &version, 1, nullptr, true) >= 0)
    deviceVersion = version;
  return ReadReg(kWerto01FpgaReg, &chipVersion);
}

HRESULT CWERTO01::InitSensor() {
  ProgramLock hold(program_);
  HRESULT hr = AwaitSensor();
  if (hr < 0) return hr;
  ReadHalfClock();
  hr = LoadClockTable();
  if (hr < 0) return hr;
  hr = BridgeCommand(kWertoBridgeDepth, Deep() ? 1 : 0);
  if (hr < 0) return hr;
  hr = WriteStartupTable();
  if (hr < 0) return hr;
  (void)ApplyMode();
  // The first exposure is set while changes are held, so streaming starts with it. It is computed
  // from lineLength_, so it comes after ApplyMode and its speed call.
  hr = Sensor().Write(kWertoReset, kWertoResetHold);
  if (hr < 0) return hr;
  (void)bSetExpoTime(1000);
  port::SleepMs(10);
  hr = Sensor().Write(kWertoReset, kWertoStreaming);
  if (hr < 0) return hr;
  // 300 ms on a USB 3 row, 800 ms on a USB 2 row.
  port::SleepMs(kWerto01SettleMs + (Usb2Row() ? kWerto01Usb2SettleMs : 0));
  return bIspInit(4, 4);
}

HRESULT CWERTO01::HookStartStream(unsigned resolution, HRESULT) {
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  return InitSensor();
}

HRESULT CWERTO01::HookSwitchStillRes(unsigned resolution, int enter, int) {
  ProgramLock hold(program_);
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  port::SleepMs(10);
  // The soft reset drops the sensor's settings, so clocks, start-up table and mode are all sent
  // again.
  WriteIgnored(Sensor(), kWertoSoftReset, 0x0100);
  port::SleepMs(30);
  (void)LoadClockTable();
  (void)BridgeCommand(kWertoBridgeDepth, Deep() ? 1 : 0);
  if (WriteStartupTable() >= 0) {
    (void)ApplyMode();
    WriteIgnored(Sensor(), kWertoReset, kWertoResetHold);
    (void)bSetExpoTime(1000);
    port::SleepMs(10);
    WriteIgnored(Sensor(), kWertoReset, kWertoStreaming);
  }
  if (layer != nullptr) {
    (void)layer->CallExpoTime();
    (void)layer->CallExpoGain();
  }
  port::SleepMs(200);
  // The start-up programs the mode's whole window: back at the video
  // resolution the next frame re-sends the region in force.
  if (!enter) roiPending = 1;
  return BRISOMATCAM_S_OK;
}

// ---- Frames ----

int32_t CWERTO01::HookReadFrame(PlBase& on, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) {
  const FrameTrailer trailer{kTrailerBytes, 0, 1.0};
  int32_t r = GrabTrailerFrame(on, *this, buffer, width, height, stop, trailer, false);
  // A still's first frame may predate the switch: the next one is read.
  if (buffer != nullptr && buffer->snapMarker != 0 && r > 0)
    r = GrabTrailerFrame(on, *this, buffer, width, height, stop, trailer, false);
  return r;
}

BCAM_UNIT_FACTORY(WERTO01)

}  // namespace bcam
