/*
 * Runs one model unit: it opens the device, programs sensor and bridge, and reads frames, building
 * on CWertoSensor for exposure and gain. The FPGA version read at open steers what follows through
 * NewFpga(): window form, clocks, line lengths and extra frame bytes. InitSensor is the common
 * path of stream start and still switch; it needs that version, and it reads the half-clock bit
 * before clocks and line lengths are worked out. Register programs run under program_, which
 * methods take again while a caller holds it, so the lock has to be re-entrant.
 */
#include "models/werto/cjolvi01.h"

#include <algorithm>

#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "models/impl_usb.h"
#include "models/werto/werto_registers.h"
#include "port/clock.h"

namespace bcam {

const ChipIdCheck CJOLVI01::kChipIdCheck = {"InitSensor", kChipId, 0xFFFF, 50, false, 3000, false, false, false};

namespace {

constexpr WertoBridgeData kJolvi01Bridge = {0x0d, &CJOLVI01::kChipIdCheck, 0xffff};

constexpr uint8_t kJolvi01FpgaRequest = 0x0c;
constexpr uint16_t kJolvi01FpgaReg = 0xfeff;

// Line lengths by speed level and mode: new FPGA, old FPGA. Levels 4 and up
// and other modes start from 9000 (then scaled and doubled as the rest).
constexpr uint16_t kJolvi01Lines[2][4][3] = {
    {{24000, 14500, 13400}, {20000, 12000, 12000}, {17000, 10000, 10000}, {12500, 8000, 8000}},
    {{18000, 9500, 7600}, {15000, 8000, 6600}, {12000, 6500, 5600}, {9000, 5000, 4600}},
};
// A USB 2 row: the line length x this / 10 (at most 30000 on a new FPGA).
constexpr uint32_t kJolvi01Usb2Scale[3] = {32, 26, 14};
constexpr uint32_t kJolvi01Usb2Limit = 30000;

// The window's end offsets by mode: new FPGA x and y, old FPGA x and y (the
// old form's ends count k g + these).
struct Jolvi01Ends {
  // In mode 2 on a new FPGA a width of 1000 ends at 4 x 1000 + 9 = 4009; in mode 1 on an old one
  // it ends at 2 x 1000 + 9 = 2009.
  uint16_t k, newX, newY, oldX, oldY;
};
constexpr Jolvi01Ends kJolvi01Ends[3] = {{1, 3, 7, 11, 9}, {2, 5, 13, 9, 7}, {4, 9, 25, 5, 3}};

}  // namespace

CJOLVI01::CJOLVI01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : CWertoSensor(kJolvi01Bridge, model, cfg, path) {}

uint32_t CJOLVI01::ClockFactor() const {
  if (NewFpga()) return halfClock_ ? 267 : 534;
  // An old FPGA on a USB 2 row drops to 210 without the half-clock bit too, since LoadClockTable
  // sets both dividers to 2 there. Change one and the other has to follow, or the exposure lines
  // no longer match the clock.
  return halfClock_ || Usb2Row() ? 210 : 420;
}

uint32_t CJOLVI01::SpeedLineLength(uint16_t level) const {
  const uint8_t mode = Mode();
  const bool fresh = NewFpga();
  uint32_t line = mode <= 2 && level <= 3 ? kJolvi01Lines[fresh ? 0 : 1][level][mode] : kInitialLineLength;
  if (Usb2Row()) {
    // On a new FPGA, mode 0 at level 0 gives 24000 x 32 / 10 = 76800, cut to 30000 and later
    // doubled to at most 60000, so the result still fits the 16 bits WriteLineLength keeps.
    line = line * kJolvi01Usb2Scale[std::min<uint8_t>(mode, 2)] / 10;
    if (fresh) line = std::min(line, kJolvi01Usb2Limit);
  }
  // Doubles along with the clock factor, so a line lasts equally long either way: 48000 / 534 and
  // 24000 / 267 are both about 89.9 us. An old FPGA on a USB 2 row has the one factor 210 and
  // stays undoubled.
  if (!halfClock_ && (fresh || !Usb2Row())) line *= 2;
  return line;
}

HRESULT CJOLVI01::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  return WriteLineLength(SpeedLineLength(level));
}

HRESULT CJOLVI01::bSetBinSkipMode() {
  (void)ApplyMode();
  return BRISOMATCAM_S_OK;
}

HRESULT CJOLVI01::GetChipVersion(uint16_t* version) {
  if (!NewFpga()) return BRISOMATCAM_E_NOTIMPL;
  if (version != nullptr) *version = chipVersion;
  return BRISOMATCAM_S_OK;
}

uint32_t CJOLVI01::FrameBytesOf(uint32_t width, uint32_t height) const {
  // One byte per sample: 4912 x 3684 makes 18095808, plus 4 on a new FPGA.
  return width * height + (NewFpga() ? kNewFpgaExtra : kOldFpgaExtra);
}

// ---- Mode and window ----

HRESULT CJOLVI01::ApplyMode() {
  ProgramLock hold(program_);
  if (!NewFpga()) return ApplyOldMode();
  const uint8_t mode = Mode();
  if (mode <= 2) (void)BridgeCommand(kWertoBridgeMode, mode);
  const ResolutionEntry& m = ModeEntry(std::min<uint8_t>(mode, 2));
  (void)SetWindow(uint16_t(m.width), uint16_t(m.height));
  return Sensor().Write(kWertoReadMode, ReadModeWord(mode, !Skipping()));
}

HRESULT CJOLVI01::ApplyOldMode() {
  // This form sets neither windowHeight_ nor the speed. It writes the frame length itself as h +
  // 500, which bSetExpoTime then leaves alone, because WritesFrameLengthWithExposure() is false on
  // an old FPGA.
  const uint8_t mode = std::min<uint8_t>(Mode(), 2);
  const ResolutionEntry& m = ModeEntry(mode);
  const uint32_t g = m.width, h = m.height;
  const Jolvi01Ends& e = kJolvi01Ends[mode];
  (void)BridgeCommand(kWertoBridgeOldWidth, uint16_t(((g + 4) >> 2) - 3));
  (void)BridgeCommand(kWertoBridgeOldHeight, uint16_t(h));
  const RegPair table[] = {
      {kWertoHold, kWertoHoldOn},
      {kWertoXStart, 8},
      {kWertoXEnd, uint16_t(e.k * g + e.oldX)},
      {kWertoYStart, 8},
      {kWertoYEnd, uint16_t(e.k * h + e.oldY)},
      {0x0400, 0x0000},
      {0x0404, 0x0010},
      {kWertoOutWidth, uint16_t(g + 4)},
      {kWertoOutHeight, uint16_t(h + 2)},
      {kWertoReadMode, ReadModeWord(Mode(), !Skipping(), false)},
      {kWertoFrameLength, uint16_t(h + 500)},
      {kWertoHold, 0},
  };
  static_assert(std::size(table) == 12);
  return WalkTable(Sensor(), table);
}

HRESULT CJOLVI01::SetWindow(uint16_t w, uint16_t h) {
  ProgramLock hold(program_);
  windowHeight_ = h;
  const uint8_t mode = std::min<uint8_t>(Mode(), 2);
  const Jolvi01Ends& e = kJolvi01Ends[mode];
  (void)BridgeCommand(kWertoBridgeWidth, uint16_t(w >> 2));
  (void)BridgeCommand(kWertoBridgeHeight, h);
  (void)BridgeCommand(kWertoBridgeWordA6, 1);
  (void)BridgeCommand(kWertoBridgeWordA8, mode < 2 ? 2 : 0);
  const RegPair table[] = {
      {kWertoHold, kWertoHoldOn},
      {kWertoXStart, 0},
      {kWertoXEnd, uint16_t(e.k * w + e.newX)},
      {kWertoYStart, 0},
      {kWertoYEnd, uint16_t(e.k * h + e.newY)},
      {kWertoOutWidth, uint16_t(w + 4)},
      {kWertoOutHeight, uint16_t(h + 8)},
      {kWertoHold, 0},
  };
  (void)WalkTable(Sensor(), table);  // a failure ends the list only
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

HRESULT CJOLVI01::LoadClockTable() {
  ProgramLock hold(program_);
  const HRESULT hr = Sensor().Write(kWertoRun, 0);
  if (hr < 0) return hr;
  WriteIgnored(Sensor(), kWertoHold, kWertoHoldOn);
  if (NewFpga()) {
    WriteIgnored(Sensor(), 0x0304, 6);
    constexpr RegPair kNewClocks[] = {{0x0306, 0x0064}, {0x0302, 0x0001}, {0x0300, 0x0006}, {0x030a, 0x0001},
                                      {0x0308, 0x000c}, {kWertoHold, 0},  {kSleepReg, 30}};
    const HRESULT clocks = WalkTable(Sensor(), kNewClocks);
    if (clocks < 0) return clocks;
  } else {
    const uint16_t divider = !halfClock_ && Usb2Row() ? 2 : 1;
    const RegPair oldClocks[] = {{0x0304, 8},       {0x0306, 0x46}, {0x0302, divider},
                                 {0x030a, divider}, {0x0300, 4},    {0x0308, 0x0c}};
    (void)WalkTable(Sensor(), oldClocks, WalkPolicy::IgnoreFailures);
  }
  // The new FPGA's list has already released the hold; for the old one this write does it.
  WriteIgnored(Sensor(), kWertoHold, 0);
  port::SleepMs(30);
  return BRISOMATCAM_S_OK;
}

// ---- Open, start, still ----

HRESULT CJOLVI01::ReadFpgaVersion(uint16_t& version) {
  uint8_t reply[2] = {};
  const UsbRequest req{USB_IN, kJolvi01FpgaRequest, 0, kJolvi01FpgaReg};
  HRESULT hr = VenReq(req, reply, 2, nullptr, true);
  if (hr < 0) return hr;
  port::SleepMs(1);
  // The first reply is dropped and the second one counts, high byte first: 05 01 becomes 0x0501 =
  // 1281.
  hr = VenReq(req, reply, 2, nullptr, true);
  if (hr < 0) return hr;
  version = uint16_t(reply[0] << 8 | reply[1]);
  return BRISOMATCAM_S_OK;
}

HRESULT CJOLVI01::HookOpenDevice() {
  (void)ResetPort();
  port::SleepMs(50);
  (void)bLegacyInit(3);
  port::SleepMs(30);
  uint16_t version = 0;
  const HRESULT hr = ReadFpgaVersion(version);
  if (hr < 0) {
    BCAM_LOG_ERROR("OpenUSB", "fpga version, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  chipVersion = version;
  return BRISOMATCAM_S_OK;
}

HRESULT CJOLVI01::InitSensor() {
  ProgramLock hold(program_);
  HRESULT hr = AwaitSensor();
  if (hr < 0) return hr;
  if (NewFpga()) (void)BridgeCommand(kWertoBridgeRun, 1);
  // Has to come before LoadClockTable and ApplyMode: the old FPGA's divider and the line length
  // both depend on halfClock_.
  ReadHalfClock();
  hr = LoadClockTable();
  if (hr < 0) return hr;
  hr = WriteStartupTable();
  if (hr < 0) return hr;
  (void)ApplyMode();
  constexpr RegPair kStream[] = {
      {kWertoReset, kWertoResetHold}, {kWertoBlackLevel, 0}, {kWertoReset, kWertoStreaming}, {kSleepReg, 30}};
  hr = WalkTable(Sensor(), kStream);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CJOLVI01::HookStartStream(unsigned resolution, HRESULT) {
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  const HRESULT hr = InitSensor();
  if (hr < 0 || layer == nullptr) return hr;
  // ApplyOldMode sends no speed, so on an old FPGA this call supplies it during the start.
  return layer->tSetSpeed(SpeedLevel(), true);
}

HRESULT CJOLVI01::HookSwitchStillRes(unsigned resolution, int enter, int) {
  ProgramLock hold(program_);
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  port::SleepMs(10);
  WriteIgnored(Sensor(), kWertoSoftReset, 0x0100);
  port::SleepMs(30);
  (void)InitSensor();
  if (layer == nullptr) return BRISOMATCAM_S_OK;
  // A still runs at level 0, the longest line of each listed mode. Exposure follows the speed
  // because its line count is computed from the line length in force. The way back forces the
  // speed, since the layer's level did not change while the sensor ran at another.
  if (enter) {
    (void)bSetSpeed(0);  // the layer's level stays
    (void)layer->CallExpoTime();
    (void)layer->CallExpoGain();
  } else {
    (void)layer->tSetSpeed(SpeedLevel(), true);
    (void)layer->CallExpoBoth();
  }
  port::SleepMs(200);
  return BRISOMATCAM_S_OK;
}

// ---- Frames ----

int32_t CJOLVI01::HookReadFrame(PlBase& on, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) {
  // GrabUnitFrame refuses a count past the buffer: the extra bytes never
  // overrun it.
  const uint32_t bytes = FrameBytesOf(width, height);
  int32_t r = GrabUnitFrame(on, *this, buffer, bytes, stop);
  // For a still the second frame overwrites the first in the same buffer and its result is
  // returned; a time-out or failure of the first read is returned at once.
  if (buffer != nullptr && buffer->snapMarker != 0 && r > 0) r = GrabUnitFrame(on, *this, buffer, bytes, stop);
  return r;
}

BCAM_UNIT_FACTORY(JOLVI01)

}  // namespace bcam
