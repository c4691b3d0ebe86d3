/*
 * Drives a sensor behind the CCmos bridge from a constant data record whose rules choose the
 * register writes for exposure, gain, speed, window and still. Window and mode programs leave the
 * blanking and width in hblank_ and width_, and two of the line-length rules compute the exposure
 * from them. The exposure must therefore follow the window, and be sent again when blanking or
 * width changes. Region, bin/skip and crop calls go to CCmos when the record does not support
 * them.
 */
#include "models/cmos8/cmos8_sensor.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/log.h"
#include "models/chip_id_poll.h"
#include "models/cmos8/cmos8_programs.h"
#include "models/exposure_timing.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

using ProgramLock = std::lock_guard<std::recursive_mutex>;

// A level past the tables reads their last column instead of running off the array.
uint16_t LevelIndex(uint16_t level) { return std::min<uint16_t>(level, kCmos8Levels - 1); }

}  // namespace

CCmos8Sensor::CCmos8Sensor(const Cmos8UnitData& data, const VaskcamModelV2* model, Implcfg* cfg,
                           const BrisomatcamChar* path)
    : UnitDevice(nullptr, 2, model, cfg, path, 4, false), data_(data) {}

uint8_t CCmos8Sensor::CurrentMode() const {
  // A mode past the row's resolutions reads the last one's data.
  const uint32_t count = model != nullptr && model->preview != 0 ? model->preview : 1;
  // No model, or a preview count of 0, counts as one resolution, so count - 1 cannot wrap. With
  // two resolutions, Mode() 2 gives 1.
  return uint8_t(std::min<uint32_t>({Mode(), count - 1, kCmos8Modes - 1}));
}

uint32_t CCmos8Sensor::HBlank() {
  ProgramLock hold(program_);
  return hblank_;
}

uint32_t CCmos8Sensor::WindowWidth() {
  ProgramLock hold(program_);
  return width_;
}

void CCmos8Sensor::Page0() {
  if (data_.paged) WriteIgnored(Sensor(), kCmos8Page, 0);
}

// ---- Request codes ----

uint8_t CCmos8Sensor::ReadRequestCode() { return data_.readRequest; }
uint8_t CCmos8Sensor::WriteRequestCode() { return data_.writeRequest; }
uint8_t CCmos8Sensor::EepromWriteRequest() {
  return data_.eepromWrite != 0 ? data_.eepromWrite : CCmos::EepromWriteRequest();
}
uint8_t CCmos8Sensor::EepromReadRequest() {
  return data_.eepromRead != 0 ? data_.eepromRead : CCmos::EepromReadRequest();
}

// ---- Exposure and gain ----

uint32_t CCmos8Sensor::LineLength(uint8_t mode, uint16_t level) {
  const Cmos8ShutterRule& s = data_.shutter;
  switch (s.rule) {
    case Cmos8LineRule::Table:
      // Row 2 holds the lengths of mode 1 with the crop on, so the crop needs no table of its own.
      return s.lineTable[crop_ && mode == 1 ? 2 : mode][LevelIndex(level)];
    case Cmos8LineRule::Blank:
      // The mode's minimum is applied before the level's factor: a sum below it is raised first,
      // then multiplied, by 4 at level 0 of KORVE04 and by 1 from level 3.
      return std::max(uint32_t(s.lineMin[mode]), hblank_ + width_ + s.lineAdd[mode]) * s.levelFactor[LevelIndex(level)];
    case Cmos8LineRule::TwiceBlank:
      return 2 * hblank_ + width_;
    case Cmos8LineRule::Member:
      break;
  }
  return 0;
}

HRESULT CCmos8Sensor::SetShutter(uint32_t us, uint16_t level) {
  ProgramLock hold(program_);
  Page0();
  const uint8_t mode = CurrentMode();
  // For KORVE02 at level 0, 10000 us at 24 ticks per microsecond are 240000 ticks; over lines of
  // 3352 ticks that is 71.6, so 72 lines are written.
  const uint32_t rows = ExposureLines(us, data_.shutter.clock[mode][LevelIndex(level)], LineLength(mode, level));
  return WriteCmos8Shutter(Sensor(), data_.shutter, rows);
}

HRESULT CCmos8Sensor::bSetExpoTime(uint32_t us) { return SetShutter(us, SpeedLevel()); }

HRESULT CCmos8Sensor::bSetExpoGain(uint16_t gain) {
  ProgramLock hold(program_);
  // A failed page select ends the call, since the gain writes would otherwise go to whatever page
  // is in force.
  if (data_.paged) {
    const HRESULT hr = Sensor().Write(kCmos8Page, 0);
    if (hr < 0) return hr;
  }
  const HRESULT hr = WriteCmos8Gain(Sensor(), data_.gain, gain);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

// ---- Speed ----

HRESULT CCmos8Sensor::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  const Cmos8SpeedProgram& s = data_.speed;
  const uint8_t mode = CurrentMode();
  switch (s.rule) {
    case Cmos8SpeedRule::PlainRequest:
      return VenReq(UsbRequest{USB_OUT, s.plainRequest, 0, level != 0 ? s.plainHigh : s.plainLow}, nullptr, 0, nullptr,
                    true);
    case Cmos8SpeedRule::Deferred:
      // Nothing is written now: ProgramTiming sends the level's pixel clock and blanking with the
      // next region write.
      return BRISOMATCAM_S_OK;
    case Cmos8SpeedRule::Blanking: {
      // A level past the blanking table succeeds without a write, so the last speed stays in
      // force.
      if (level >= s.blankLevels) return BRISOMATCAM_S_OK;
      const Cmos8BlankRow& row = s.blanking[level];
      const unsigned group = mode == 0 ? 0 : 1;
      WriteIgnored(Sensor(), kCmos8HBlank, row.h[group]);
      WriteIgnored(Sensor(), kCmos8VBlank, row.v[group]);
      WriteIgnored(Sensor(), kCmos8PixelClock, row.clock);
      return BRISOMATCAM_S_OK;
    }
    case Cmos8SpeedRule::Pll: {
      const uint16_t l = LevelIndex(level);
      // The PLL tables are indexed level first, the clock table in SetShutter mode first. The two
      // must describe the same clock, or exposure times come out wrong.
      const HRESULT hr = WriteCmos8Pll(Sensor(), s.pllM[l][mode], s.pllP[l][mode]);
      return hr < 0 ? hr : BRISOMATCAM_S_OK;
    }
    case Cmos8SpeedRule::ClockRegister:
      WriteIgnored(Sensor(), kCmos8PixelClock, s.clockValue[LevelIndex(level)]);
      return BRISOMATCAM_S_OK;
  }
  return BRISOMATCAM_S_OK;
}

// ---- Window ----

CamRect* CCmos8Sensor::bAdjustRoi(CamRect* out, const CamRect* requested) {
  if (!data_.hasRoi) return CCmos::bAdjustRoi(out, requested);
  // The limits are the mode's own size, so the region is in mode pixels; ProgramWindow turns them
  // into sensor pixels with k.
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  const Cmos8RoiRule& rule = data_.roi;
  *out = AdjustRegion(requested, RegionRule{rule.step[CurrentMode()], 2, rule.minWidth, rule.minHeight,
                                            int32_t(m.width), int32_t(m.height), rule.widen});
  return out;
}

HRESULT CCmos8Sensor::ProgramTiming(uint16_t level, bool modeProgram) {
  const uint8_t mode = CurrentMode();
  // The mode program takes row 0 whatever the level; a region write takes the level's row, and
  // levels past 5 use the last one.
  const Cmos8BlankRow& row = data_.speed.blanking[modeProgram ? 0 : std::min<uint16_t>(level, 5)];
  const unsigned group = mode == 0 ? 0 : 1;
  // Stored before the write and kept even if it fails, because the next LineLength call may
  // compute from it.
  hblank_ = row.h[group];
  if (!modeProgram) WriteIgnored(Sensor(), kCmos8PixelClock, row.clock);
  WriteIgnored(Sensor(), kCmos8HBlank, row.h[group]);
  const HRESULT hr = Sensor().Write(kCmos8VBlank, row.v[group]);
  return modeProgram ? hr : BRISOMATCAM_S_OK;
}

// Programs a region given in mode pixels. With k = 2, a left edge of 100 and a width of 640 become
// column start 200 plus the mode's colStart and column size 2 x 640 - 1 = 1279. A rectangle
// without area would wrap the sizes, so ApplySensorRoi checks it first with RegionWindow.
HRESULT CCmos8Sensor::ProgramWindow(const CamRect& r, bool modeProgram) {
  const uint8_t mode = CurrentMode();
  const Cmos8WindowMode& m = data_.mode.modes[mode];
  const bool bin = Binning();
  const uint16_t addr = bin ? m.addrBin : m.addrSkip;
  const uint16_t blank = bin ? m.blankBin : m.blankSkip;
  const uint32_t k = m.k;
  const uint32_t w = uint32_t(r.right - r.left), h = uint32_t(r.bottom - r.top);
  RegPair window[] = {
      {kCmos8RowStart, uint16_t(k * uint32_t(r.top) + m.rowStart)},
      {kCmos8ColumnStart, uint16_t(k * uint32_t(r.left) + m.colStart)},
      {kCmos8RowSize, uint16_t(k * h - 1)},
      {kCmos8ColumnSize, uint16_t(k * w - 1)},
      {kCmos8RowMode, addr},
      {kCmos8ColumnMode, addr},
      {kCmos8HBlank, blank},
  };
  const bool blankInWindow = data_.mode.rule == Cmos8ModeRule::BlankWindow;
  // The seventh entry is the blanking only for BlankWindow units. The others get row 0's pixel
  // clock there, and their region writes drop it because ProgramTiming sends the clock of the
  // current level.
  if (!blankInWindow) window[6] = RegPair{kCmos8PixelClock, data_.speed.blanking[0].clock};
  const size_t count = blankInWindow || modeProgram ? 7 : 6;
  (void)WalkTable(Sensor(), std::span<const RegPair>(window, count));  // a failure ends the list only
  width_ = w;
  if (blankInWindow) {
    if (modeProgram) hblank_ = blank;
    return BRISOMATCAM_S_OK;
  }
  return ProgramTiming(SpeedLevel(), modeProgram);
}

// The whole fixed window is written first and the crop then overrides it. For KORVE03 a crop
// offset of 100 rows gives row start 188 + 100 = 288 and row size 599, with row and column modes
// 0.
HRESULT CCmos8Sensor::ProgramFixedWindow() {
  const Cmos8ModeProgram& p = data_.mode;
  const RegPair window[] = {
      {kCmos8RowStart, p.fixedRow},
      {kCmos8ColumnStart, p.fixedCol},
      {kCmos8RowSize, uint16_t(p.fixedRows - 1)},
      {kCmos8ColumnSize, uint16_t(p.fixedCols - 1)},
  };
  (void)WalkTable(Sensor(), window);
  const uint8_t mode = CurrentMode();
  if (mode != 0 && crop_) {
    const RegPair crop[] = {
        {kCmos8RowMode, 0},
        {kCmos8ColumnMode, 0},
        {kCmos8RowStart, uint16_t(p.fixedRow + cropY_)},
        {kCmos8ColumnStart, uint16_t(p.fixedCol + cropX_)},
        {kCmos8RowSize, uint16_t(p.cropRows - 1)},
        {kCmos8ColumnSize, uint16_t(p.cropCols - 1)},
    };
    (void)WalkTable(Sensor(), crop);
    width_ = p.cropCols;
  } else {
    const uint16_t addr = p.modes[mode].addrBin;
    WriteIgnored(Sensor(), kCmos8RowMode, addr);
    WriteIgnored(Sensor(), kCmos8ColumnMode, addr);
    width_ = p.fixedCols / p.modes[mode].k;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT CCmos8Sensor::SetMode() {
  ProgramLock hold(program_);
  const Cmos8ModeProgram& p = data_.mode;
  const uint8_t mode = CurrentMode();
  switch (p.rule) {
    case Cmos8ModeRule::PagedTable:
      WriteIgnored(Sensor(), kCmos8Page, 0);
      WriteIgnored(Sensor(), kCmos8RowStart, 8);
      return WalkTable(Sensor(), p.modePairs[mode]);
    case Cmos8ModeRule::Window:
    case Cmos8ModeRule::BlankWindow: {
      const ResolutionEntry& m = ModeEntry(mode);
      // The mode program opens the full mode here, so a smaller region has to be sent again after
      // it.
      return ProgramWindow(CamRect{0, 0, int32_t(m.width), int32_t(m.height)}, true);
    }
    case Cmos8ModeRule::FixedWindow:
      return ProgramFixedWindow();
    case Cmos8ModeRule::ReadMode:
      WriteIgnored(Sensor(), kCmos8ReadMode, p.readMode[mode]);
      return BRISOMATCAM_S_OK;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT CCmos8Sensor::ApplySensorRoi(const CamRect& rect) {
  if (!data_.hasRoi) return CCmos::ApplySensorRoi(rect);
  ProgramLock hold(program_);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  CamRect r;
  if (!RegionWindow(rect, int32_t(m.width), int32_t(m.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  (void)ProgramWindow(r, false);
  // The new width or blanking can change the line length, so the exposure is sent again after the
  // window.
  if (layer != nullptr) (void)layer->CallExpoTime();
  return BRISOMATCAM_S_OK;
}

HRESULT CCmos8Sensor::bSetBinSkipMode() {
  if (!data_.binSkip) return CCmos::bSetBinSkipMode();
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  const Cmos8WindowMode& m = data_.mode.modes[mode];
  uint16_t addr = 0;
  // Mode 0 neither bins nor skips: it gets address mode 0 and the blanking it already had.
  if (mode != 0) {
    const bool bin = Binning();
    hblank_ = bin ? m.blankBin : m.blankSkip;
    addr = bin ? m.addrBin : m.addrSkip;
  }
  WriteIgnored(Sensor(), kCmos8RowMode, addr);
  WriteIgnored(Sensor(), kCmos8ColumnMode, addr);
  WriteIgnored(Sensor(), kCmos8HBlank, uint16_t(hblank_));
  // The bin and skip blankings differ (640 and 1860 in mode 1 of KORVE05), so the same time needs
  // another number of lines.
  return layer != nullptr ? layer->CallExpoTime() : BRISOMATCAM_S_OK;
}

// ---- Crop mode ----

HRESULT CCmos8Sensor::GetRoiMode(int* mode, unsigned* x, unsigned* y) {
  if (data_.mode.rule != Cmos8ModeRule::FixedWindow) return CCmos::GetRoiMode(mode, x, y);
  ProgramLock hold(program_);
  if (mode != nullptr) *mode = crop_ ? 1 : 0;
  if (x != nullptr) *x = cropX_;
  if (y != nullptr) *y = cropY_;
  return BRISOMATCAM_S_OK;
}

HRESULT CCmos8Sensor::bSetRoiMode(int mode, unsigned x, unsigned y) {
  const Cmos8ModeProgram& p = data_.mode;
  if (p.rule != Cmos8ModeRule::FixedWindow) return CCmos::bSetRoiMode(mode, x, y);
  ProgramLock hold(program_);
  // The offsets come as the caller's signed values: a negative one is 0.
  auto limit = [](unsigned v, int32_t most) { return uint32_t(std::clamp(int32_t(v), 0, most)); };
  // Only the members change here; the registers follow at the next ProgramFixedWindow.
  crop_ = mode != 0;
  // For KORVE03 x is limited to 1600 - 800 = 800 and y to 1200 - 600 = 600, which keeps the crop
  // inside the fixed window.
  cropX_ = limit(x, p.fixedCols - p.cropCols);
  cropY_ = limit(y, p.fixedRows - p.cropRows);
  return BRISOMATCAM_S_OK;
}

// ---- Camera-object hooks ----

HRESULT CCmos8Sensor::HookStartStream(unsigned resolution, HRESULT) {
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  if (data_.chipId != 0) {
    // One read, no retry: a failed read answers with its own error.
    uint8_t reply[3] = {};
    const HRESULT hr = Sensor().Read(0x0000, reply);
    if (hr < 0) {
      BCAM_LOG_ERROR("InitSensor", "chip id read, hr = 0x%08x", unsigned(hr));
      return hr;
    }
    const uint16_t id = uint16_t(reply[0] << 8 | reply[1]);
    if (id != data_.chipId) {
      BCAM_LOG_ERROR("InitSensor", "chipid timeout, chipid = 0x%04hx", id);
      return kChipIdFailed;
    }
  }
  HRESULT hr = WalkTable(Sensor(), data_.startup);
  if (hr < 0) return hr;
  if (data_.mode.rule == Cmos8ModeRule::Window) {
    // The window write programs window, blanking, clock and exposure.
    ApplyRoi(0, 0);
  } else {
    // A repeat count of 0 still runs the mode program once; KORVE01 runs it twice.
    for (uint8_t i = 0; i < std::max<uint8_t>(data_.mode.repeats, 1); ++i) {
      hr = SetMode();
      if (hr < 0) return hr;
    }
    if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  }
  if (data_.settleMs != 0) port::SleepMs(data_.settleMs);
  if (data_.matrixProduct != 0 && ProductId() == data_.matrixProduct && layer != nullptr) {
    std::memcpy(layer->colorMatrix, data_.matrix, sizeof layer->colorMatrix);
    layer->ApplyColorMatrix();
    if (layer->modelGainsOn != 0) {
      // The flag is cleared first, so that ApplyWhiteBalanceGain runs with it off.
      layer->modelGainsOn = 0;
      layer->ApplyWhiteBalanceGain();
    }
  }
  if (data_.legacyInitEnd != 0) return bLegacyInit(data_.legacyInitEnd);
  return BRISOMATCAM_S_OK;
}

HRESULT CCmos8Sensor::HookStopStream() {
  ProgramLock hold(program_);
  (void)WalkTable(Sensor(), data_.stop);
  return BRISOMATCAM_S_OK;
}

// Exposes a still at speed level 0, which matches row 0 of the mode program or the bSetSpeed(0)
// before it. Without a layer or a pipeline exposure the shutter keeps its value.
void CCmos8Sensor::ExposeStill() {
  uint32_t time = 0;
  uint16_t gain = 0;
  if (layer != nullptr && layer->PipelineExpo(&time, &gain)) (void)SetShutter(time, 0);
}

HRESULT CCmos8Sensor::HookSwitchStillRes(unsigned resolution, int enter, int) {
  if (data_.still == Cmos8StillRule::None) return BRISOMATCAM_S_OK;
  ProgramLock hold(program_);
  // The index changes before SetMode, which programs the mode of the current resolution.
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  port::SleepMs(10);
  const uint16_t level = layer != nullptr ? layer->SpeedLevelNow() : 0;
  switch (data_.still) {
    case Cmos8StillRule::ModeThenExposure:
      if (enter) {
        (void)SetMode();
        port::SleepMs(5);
        ExposeStill();
        WriteIgnored(Sensor(), kCmos8Restart, 1);
      } else {
        roiPending = 1;  // the next frame re-sends the video window
      }
      port::SleepMs(20);
      break;
    case Cmos8StillRule::SpeedThenWindow:
      // The shutter can be set before SetMode here: KORVE03 takes its line length from a table by
      // mode and level, not from the window.
      if (enter) {
        (void)bSetSpeed(0);
        port::SleepMs(5);
        ExposeStill();
      } else if (layer != nullptr) {
        (void)layer->tSetSpeed(level, true);
      }
      (void)SetMode();
      WriteIgnored(Sensor(), kCmos8Restart, 1);
      port::SleepMs(5);
      break;
    case Cmos8StillRule::ModeSpeedExposure:
      (void)SetMode();
      // The exposure has to follow SetMode: the units with this rule compute the line from the
      // hblank_ and width_ it has just set.
      if (enter) {
        (void)bSetSpeed(0);
        ExposeStill();
      } else if (layer != nullptr) {
        (void)layer->tSetSpeed(level, true);
      }
      WriteIgnored(Sensor(), kCmos8Restart, 1);
      // The mode program sets the mode's whole window: back at the video
      // resolution the next frame re-sends the region in force.
      if (!enter) roiPending = 1;
      break;
    case Cmos8StillRule::None:
      break;
  }
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(KORVE02)
BCAM_UNIT_FACTORY(KORVE04)
BCAM_UNIT_FACTORY(KORVE03)
BCAM_UNIT_FACTORY(KORVE05)
BCAM_UNIT_FACTORY(KORVE01)
BCAM_UNIT_FACTORY(QX01)

}  // namespace bcam
