/*
 * Drives two sensor designs with one set of methods: a constant record supplies tables, periods
 * and limits, its revised flag picks the command set, and on the revision the FPGA version read at
 * open picks among further variants. A stream start programs the sensor, applies the mode with its
 * full window, writes the release table and opens the frame gate last. SetWindow stores width_ and
 * height_, and bSetSpeed stores period_; the exposure and the frame-size words are computed from
 * these, so the window and speed come before the exposure. Most steps also depend on the current
 * mode, which is read afresh in each method.
 */
#include "models/frame_gate/cdalmo02.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/log.h"
#include "models/exposure_timing.h"
#include "models/family_b/region.h"
#include "models/frame_gate/dalmo02_tables.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr uint16_t kDalmo02Hold = 0x3001;
constexpr uint32_t kDalmo02OtherPeriod = 3480;
constexpr uint32_t kDalmo02Margin = 10;
// The revision's bridge words: real time, the frame size, the flush and
// the mode.
constexpr uint16_t kDalmo02Realtime = 0xb600, kDalmo02Flush = 0xb200, kDalmo02ModeWord = 0x2000;
// One count spread over three words: its low 5 bits, the next 16, then the rest.
constexpr uint16_t kDalmo02FrameSize[3] = {0x5a00, 0x5c00, 0x5e00};

// The vendor request the sensor's start needs, without data.
constexpr uint8_t kDalmo02StartRequest = 0x22;

// The window words of the bridge ({width / 4, height, column, row}): the
// first design's, the revision's.
constexpr uint16_t kDalmo02Bridge[2][4] = {{0x8200, 0x8400, 0x8600, 0x8800}, {0xa200, 0xa400, 0xa600, 0xa800}};

}  // namespace

// PeriodOf reads only the first FPGA block for this design, and the zeros in the fourth column are
// out of reach because the record lists three modes.
const Dalmo02Record kDalmo02Record = {
    false,
    3,
    3480,
    64.0,
    48.0,
    1125,
    8,
    2,
    kDalmo02Startup,
    kDalmo02Start,
    {{{9720, 8280, 7920, 0}, {6480, 5520, 5280, 0}, {3480, 2760, 2640, 0}},
     {{9720, 8280, 7920, 0}, {6480, 5520, 5280, 0}, {3480, 2760, 2640, 0}}},
};

// The starting period of 1000 is not in the table below; it holds only until a period is looked up
// by level and mode.
const Dalmo02Record kDalmo02V2Record = {
    true,
    4,
    1000,
    27.0,
    27.0,
    1225,
    16,
    16,
    kDalmo02V2Startup,
    kDalmo02V2Start,
    {{{5220, 5440, 4960, 2200}, {2760, 2720, 2480, 1100}, {1380, 1360, 1240, 550}},
     {{5220, 4800, 4400, 2136}, {2672, 2400, 2200, 1068}, {1336, 1200, 1100, 544}}},
};

// The record is kept by reference, so it has to outlive the device, as the namespace constants do.
Dalmo02Device::Dalmo02Device(const Dalmo02Record& record, const VaskcamModelV2* model, Implcfg* cfg,
                             const BrisomatcamChar* path)
    : FrameGateUnit(0x0d, 1536, record.period, model, cfg, path), record_(record) {}

bool Dalmo02Device::ModeListed(uint8_t mode) const {
  // The mode has to be known to both the model and the record. This also keeps the index into the
  // four period columns in range.
  return model != nullptr && mode < model->preview && mode < record_.modes;
}

uint32_t Dalmo02Device::PeriodOf(uint16_t level, uint8_t mode) const {
  if (!ModeListed(mode)) return kDalmo02OtherPeriod;
  // Levels above 2 count as 2. On the revision with FPGA version 259, level 1 in mode 3 reads
  // periods[1][1][3] = 1068.
  return record_.periods[record_.revised && NewFpga() ? 1 : 0][std::min<uint16_t>(level, 2)][mode];
}

// ---- Open ----

HRESULT Dalmo02Device::HookOpenDevice() {
  if (!record_.revised) return BRISOMATCAM_S_OK;
  ProgramLock hold(program_);
  uint16_t version = 0;
  const HRESULT hr = bReadFPGA(kFpgaVersionWord, &version);
  if (hr < 0) {
    BCAM_LOG_ERROR("OpenDevice", "FPGA version, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // Stored only after a good read. Until then the version is 0, which NewFpga takes as an old
  // FPGA.
  fpgaVersion_ = version;
  return hr;
}

HRESULT Dalmo02Device::GetChipVersion(uint16_t* version) {
  if (!record_.revised) return FrameGateUnit::GetChipVersion(version);
  ProgramLock hold(program_);
  // Answered from the value kept at open, without a bridge read; a null pointer is accepted and
  // still gives success.
  if (version != nullptr) *version = fpgaVersion_;
  return BRISOMATCAM_S_OK;
}

// ---- Exposure, gain, speed ----

HRESULT Dalmo02Device::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  const bool readout = mode == 1;
  // On the first design at period 3480, 10000 us is 184 lines with the factor 64 and 138 in mode 1
  // with 48.
  const uint32_t lines = GateExposureLines(us, readout ? record_.readoutTicks : record_.ticks, period_);
  // Mode 3 counts its height twice because its sensor window is doubled: 2 x 768 + 145 = 1681, the
  // same as mode 0 with 1536 + 145.
  const uint32_t f0 = readout                        ? record_.readoutFrame
                      : record_.revised && mode == 3 ? 2u * height_ + 145
                                                     : uint32_t(height_) + 145;
  const FrameShutter fs = FrameAndShutter(lines, f0, kDalmo02Margin);
  const uint32_t s = fs.shutter;
  WriteIgnored(Sensor(), kDalmo02Hold, 1);
  (void)gate_.FrameLength(fs.frameLength);
  // The shutter has 17 bits, and the release of the hold closes the table, after all three parts
  // are written.
  const RegPair shutter[] = {{0x301e, uint16_t(s & 0xff)},
                             {0x301f, uint16_t((s >> 8) & 0xff)},
                             {0x3020, uint16_t((s >> 16) & 1)},
                             {kDalmo02Hold, 0}};
  const HRESULT hr = WalkTable(Sensor(), shutter);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT Dalmo02Device::bSetExpoGain(uint16_t gain) {
  // No gain at all is the lowest code, not the logarithm of zero.
  const uint16_t v = gain == 0 ? 0 : uint16_t(int32_t(std::trunc(200.0 * std::log10(gain * 0.01))));
  // The code takes two registers: gain 5000 gives 339.79, cut to 339 = 0x153, written as 0x53 and
  // 0x01.
  const RegPair table[] = {
      {kDalmo02Hold, 1}, {0x3014, uint16_t(v & 0xff)}, {0x3015, uint16_t(v >> 8)}, {kDalmo02Hold, 0}};
  const HRESULT hr = WalkTable(Sensor(), table);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT Dalmo02Device::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  if (record_.revised) {
    (void)gate_.Command(kDalmo02Realtime, realtime_ ? 0 : 1);
    // The size is counted in groups of 8 pixels: 2048 x 1536 gives 256 x 1536 = 393216, sent as 0,
    // 12288 and 0. SetWindow must have stored the new size by now.
    const uint32_t n = uint32_t(width_ / 8) * height_;
    (void)gate_.Command(kDalmo02FrameSize[0], uint16_t(n & 0x1f));
    (void)gate_.Command(kDalmo02FrameSize[1], uint16_t((n >> 5) & 0xffff));
    (void)gate_.Command(kDalmo02FrameSize[2], uint16_t(n >> 21));
  }
  // Stored before the command is sent, so later exposures use the new period even if the command
  // fails.
  period_ = PeriodOf(level, CurrentMode());
  return gate_.Command(kLinePeriodWord, uint16_t(period_));
}

HRESULT Dalmo02Device::bSetRealtime(uint8_t mode) {
  if (!record_.revised) return FrameGateUnit::bSetRealtime(mode);
  ProgramLock hold(program_);
  realtime_ = (mode & 1) != 0;
  // The word has the opposite sense of the argument: mode 1 sends 0 and mode 0 sends 1, as
  // bSetSpeed does when it repeats the state from realtime_.
  return gate_.Command(kDalmo02Realtime, uint16_t((mode & 0xff) ^ 1));
}

HRESULT Dalmo02Device::bFlush() {
  if (!record_.revised) return FrameGateUnit::bFlush();
  // The lock is held through about 32 ms of waits, so other programming of the device stalls
  // meanwhile.
  ProgramLock hold(program_);
  HRESULT hr = gate_.Command(kDalmo02Flush, 1);
  if (hr < 0) return hr;
  port::SleepMs(1);
  if ((hr = StreamReset()) < 0) return hr;
  port::SleepMs(30);
  if ((hr = gate_.Command(kDalmo02Flush, 0)) < 0) return hr;
  port::SleepMs(1);
  return BRISOMATCAM_S_OK;
}

// ---- Regions and windows ----

CamRect* Dalmo02Device::bAdjustRoi(CamRect* out, const CamRect* requested) {
  // The bounds are the current mode's frame, so the same request can give another region after a
  // mode switch. The last field of the rule is false only for the first design in mode 1.
  const CamRect full = FullWindow();
  *out = AdjustRegion(requested, RegionRule{record_.step, record_.rowStep, 368, 304, full.right, full.bottom,
                                            record_.revised || CurrentMode() != 1});
  return out;
}

HRESULT Dalmo02Device::SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top) {
  ProgramLock hold(program_);
  height_ = h;
  width_ = w;
  const uint16_t* words = kDalmo02Bridge[record_.revised ? 1 : 0];
  if (CurrentMode() == 1) {
    // The read-out frame, cut in the bridge only.
    const uint16_t column = record_.revised ? uint16_t(left >> 2) : uint16_t((left + 8) >> 2);
    // The bridge counts columns in fours and rows singly. For left = 16 the column is 6 on the
    // first design, which adds 8 first, and 4 on the revision.
    const uint16_t row = uint16_t(top + (record_.revised && !NewFpga() ? 14 : 21));
    const GateCommand bridge[] = {{words[0], uint16_t(w >> 2)}, {words[1], h}, {words[2], column}, {words[3], row}};
    for (const GateCommand& c : bridge) (void)gate_.Command(c.word, c.value);
  } else {
    (void)SensorWindow(w, h, left, top);
  }
  const HRESULT hr = Respeed();
  // On the revision each window change ends in a flush, and the flush's result replaces that of
  // Respeed.
  return record_.revised ? bFlush() : hr;
}

// The sensor's window (inside the hold), then the bridge's.
HRESULT Dalmo02Device::SensorWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top) {
  const uint8_t mode = CurrentMode();
  const bool binned = record_.revised && mode == 3;
  const bool fresh = record_.revised && NewFpga();
  // In mode 3 the sensor reads twice the requested size and position, while the bridge below is
  // still given the requested size.
  const uint32_t k = binned ? 2 : 1;
  // Mode 2 is centred in the 2048 x 1536 sensor: (2048 - 1600) / 2 + 8 = 232 across and (1536 -
  // 1200) / 2 + 8 = 176 down.
  const uint32_t y = k * top + (mode == 2 ? 176u : 8u), x = k * left + (mode == 2 ? 232u : 8u);
  const uint32_t v = k * h + (fresh ? 10u : 0u), u = k * w;
  const uint16_t control = !record_.revised ? 0x0c : fresh ? 26 : 24;
  // Rows keep 11 bits but columns 12, since the full width of 2048 is 0x800 and a mask of 7 on its
  // high byte would turn it into 0.
  const RegPair window[] = {
      {kDalmo02Hold, 1},
      {0x3036, control},
      {0x3038, uint16_t(y & 0xff)},
      {0x3039, uint16_t((y >> 8) & 7)},
      {0x303a, uint16_t(v & 0xff)},
      {0x303b, uint16_t((v >> 8) & 7)},
      {0x303c, uint16_t(x & 0xff)},
      {0x303d, uint16_t((x >> 8) & 0xf)},
      {0x303e, uint16_t(u & 0xff)},
      {0x303f, uint16_t((u >> 8) & 0xf)},
  };
  (void)WalkTable(Sensor(), window);  // a failure ends the table only
  const uint16_t row = !record_.revised ? 13 : fresh ? (binned ? 15 : 27) : (binned ? 6 : 12);
  const uint16_t* words = kDalmo02Bridge[record_.revised ? 1 : 0];
  const GateCommand bridge[] = {{words[0], uint16_t(w >> 2)}, {words[1], h}, {words[2], 0}, {words[3], row}};
  for (const GateCommand& c : bridge) (void)gate_.Command(c.word, c.value);
  // Released by a write of its own and not as a table row, so it is still sent when the window
  // table stops early.
  WriteIgnored(Sensor(), kDalmo02Hold, 0);
  return BRISOMATCAM_S_OK;
}

CamRect Dalmo02Device::FullWindow() {
  // A mode that is not listed falls back to the frame of mode 0, while PeriodOf gives it the
  // separate default period.
  const ResolutionEntry& m = ModeEntry(ModeListed(CurrentMode()) ? CurrentMode() : 0);
  return CamRect{0, 0, int32_t(m.width), int32_t(m.height)};
}

// ---- Modes ----

HRESULT Dalmo02Device::LoadModeTable() {
  const uint8_t mode = CurrentMode();
  if (record_.revised) {
    const bool fresh = NewFpga();
    // The second value depends on the mode only with a new FPGA; an old one takes 0x1a in every
    // mode.
    const uint16_t a = fresh ? 0xb1 : 0x31, b = !fresh ? 0x1a : mode == 1 ? 0x16 : 0x18;
    const RegPair table[] = {{0x3061, a}, {0x3062, 0x00}, {0x316c, 0x2c}, {0x316d, 0x09}, {0x3170, 0x60},
                             {0x3171, b}, {0x3516, 0x00}, {0x3517, 0x1b}, {kSleepReg, 10}};
    return WalkTable(Sensor(), table);
  }
  // Modes 0 and 2 share a table. The pause after it is made here, where the revision's table
  // carries its own as the last row.
  const HRESULT hr = WalkTable(Sensor(), mode == 0 || mode == 2 ? kDalmo02FullModes : kDalmo02OtherModes);
  if (hr < 0) return hr;
  port::SleepMs(10);
  return BRISOMATCAM_S_OK;
}

HRESULT Dalmo02Device::ApplyMode() {
  const uint8_t mode = CurrentMode();
  const bool readout = mode == 1;
  const CamRect full = FullWindow();
  if (record_.revised) {
    (void)WalkTable(Sensor(), kDalmo02V2Mode);  // a failure ends the table only
    WriteIgnored(Sensor(), 0x3007, readout ? 0x10 : 0x40);
    (void)SetWindow(uint16_t(full.right), uint16_t(full.bottom), 0, 0);
    // The bridge's mode word follows the window, and its result is the one returned; a failed
    // window is not reported.
    return gate_.Command(kDalmo02ModeWord, mode == 3 ? 2 : 0);
  }
  const RegPair table[] = {{0x3007, uint16_t(readout ? 0x10 : 0x40)},
                           {0x3130, uint16_t(readout ? 0x4d : 0x89)},
                           {0x31eb, uint16_t(readout ? 0x44 : 0x80)}};
  (void)WalkTable(Sensor(), table);
  return SetWindow(uint16_t(full.right), uint16_t(full.bottom), 0, 0);
}

HRESULT Dalmo02Device::ProgramSensor() {
  HRESULT hr = LoadModeTable();
  // The start-up table is skipped when the mode table fails, and either failure returns before the
  // vendor request and the start table.
  if (hr >= 0) hr = WalkTable(Sensor(), record_.startup);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "mode and start-up tables, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  (void)VenReq(UsbRequest{USB_OUT, kDalmo02StartRequest, 1, 0}, nullptr, 0, nullptr, true);
  hr = WalkTable(Sensor(), record_.start);
  if (hr < 0) BCAM_LOG_ERROR("InitSensor", "start table, hr = 0x%08x", unsigned(hr));
  return hr;
}

std::span<const RegPair> Dalmo02Device::Release() const {
  return !record_.revised ? kDalmo02Release : NewFpga() ? kDalmo02V2Release : kDalmo02V2OldRelease;
}

// ---- Start and still ----

HRESULT Dalmo02Device::HookStartStream(unsigned resolution, HRESULT) {
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  CheckSensor(Sensor(), "InitSensor", 0x3016, 0x09, 0x00);
  WriteIgnored(Sensor(), 0x3003, 1);
  port::SleepMs(10);
  HRESULT hr = ProgramSensor();
  if (hr < 0) return hr;
  // Flushed once between programming and the mode; ApplyMode flushes again through SetWindow.
  if (record_.revised) (void)bFlush();
  (void)ApplyMode();
  // Written only after the window is in place. A failure here returns with the gate not yet opened
  // by this start.
  hr = WalkTable(Sensor(), Release());
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "release, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  return gate_.SetFrameGate(0xffff);
}

HRESULT Dalmo02Device::HookSwitchStillRes(unsigned resolution, int enter, int) {
  ProgramLock hold(program_);
  // The new index goes in first, ahead of the steps below that choose their tables, window and
  // period by mode.
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  if (!record_.revised) return SwitchFirstDesign(enter);
  // The revision switches without re-programming the sensor.
  (void)gate_.SetFrameGate(0);
  (void)bFlush();
  port::SleepMs(10);
  (void)LoadModeTable();
  (void)ApplyMode();
  (void)gate_.SetFrameGate(0xffff);
  // The settling time passes under program_, and the switch reports success whatever the steps
  // above returned.
  port::SleepMs(200);
  return BRISOMATCAM_S_OK;
}

HRESULT Dalmo02Device::SwitchFirstDesign(int enter) {
  WriteIgnored(Sensor(), 0x3003, 1);
  port::SleepMs(10);
  (void)ProgramSensor();
  (void)ApplyMode();
  if (enter) {
    // Level 0 has the longest period of each mode, 9720 in mode 0 against 3480 at level 2. It is
    // set before the exposure because bSetExpoTime turns time into lines with period_.
    period_ = PeriodOf(0, CurrentMode());
    (void)gate_.Command(kLinePeriodWord, uint16_t(period_));
    port::SleepMs(5);
    // The pipeline's exposure as the device applies it (light frequency),
    // else the shortest one.
    uint32_t time = 0;
    // Without a layer the time stays 0, which comes to zero lines.
    if (layer != nullptr && layer->GetRealExpoTime(&time) < 0) time = layer->expoMin;
    (void)bSetExpoTime(time);
  } else if (layer != nullptr) {
    (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  }
  (void)WalkTable(Sensor(), kDalmo02Release);
  (void)gate_.SetFrameGate(0xffff);
  port::SleepMs(200);
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(DALMO02)
BCAM_UNIT_FACTORY(DALMO02V2)

}  // namespace bcam
