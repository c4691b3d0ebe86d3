/*
 * Runs three sensor models through one class, with a constant data record choosing ids, tables,
 * clock, line lengths and optional steps. InitSensor walks tables A and B, sets the depth, walks
 * table C and calls ApplyMode, which writes the mode and hands that mode's full size to SetWindow.
 * SetWindow ends by asking the layer to set the speed again. ActingMode is the common switch: it
 * decides which window registers are written, which line-length column is read and which minimum
 * frame the exposure uses. The sensor is woken before the frame gate opens, and the gate is closed
 * before standby.
 */
#include "models/family_b/garpo_bank/cgarpo03.h"

#include "foundation/log/log.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/garpo_bank/garpo03_tables.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "models/register_table.h"
#include "port/clock.h"

namespace bcam {

namespace {

// An empty range: no version is both at least 1 and at most 0.
constexpr FpgaRange kNoBridges = {1, 0};

constexpr GarpoBankLines kGarpo03Lines = {
    {{1160, 1400}, {840, 900}, {580, 700}},
    {{1160, 1400}, {840, 900}, {580, 700}},
    {{6000, 3000}, {4000, 2000}, {3200, 1600}},
    {{12000, 6000}, {8000, 4000}, {6400, 3200}},
    660,
    1320,
};
constexpr GarpoBankLines kGarpo04Lines = {
    {{656, 720}, {456, 480}, {328, 360}},
    {{912, 720}, {616, 480}, {456, 360}},
    {{3850, 1925}, {2560, 1280}, {1890, 945}},
    {{7700, 3850}, {5120, 2560}, {3850, 1890}},
    736,
    736,
};
constexpr GarpoBankLines kGarpo04V2Lines = {
    {{1320, 1800}, {920, 1220}, {660, 900}},
    {{1840, 1800}, {1200, 1220}, {920, 900}},
    {{7680, 3600}, {5200, 2400}, {3840, 1800}},
    {{15360, 7200}, {10400, 4800}, {7680, 3600}},
    660,
    1320,
};

// Hold bank 2 register 0x08; the 20-bit shutter in bank 2 0x8d..0x8f, the
// gain in 0.1 dB in bank 4 0x04/0x05.
constexpr BankTiming kGarpoBankTiming = {0x02, 0x08, 0x02, 0x8d, 0x0f, 0x04, 0x04, 0x01};
constexpr RegPair kGarpoBankStandby = Bank(0x02, 0x00, 1);
constexpr RegPair kGarpoBankAwake = Bank(0x02, 0x00, 0);
constexpr uint32_t kGarpoBankFrameAdd = 46;
constexpr uint32_t kGarpoBankMargin = 10;
constexpr int32_t kGarpoBankMinWidth = 272, kGarpoBankMinHeight = 64;

}  // namespace

const GarpoBankData kGarpo03Data = {
    0x264a,
    0x264b,
    true,
    false,
    49.078,
    814,
    2048,
    2048,
    1536,
    4,
    12,
    4,
    12,
    {0x0500, 0x0fff},
    false,
    0,
    kGarpo03TableA,
    kGarpo03SetUp,
    kGarpo03TableC,
    {0x0200, 0x0fff},
    false,
    kGarpo03Lines,
};
const GarpoBankData kGarpo04Data = {
    0x250a,
    0,
    false,
    true,
    24.539,
    1070,
    2448,
    2448,
    2048,
    8,
    16,
    16,
    14,
    kNoBridges,
    true,
    30,
    kGarpo04TableA,
    kGarpo04SetUp,
    kGarpo04TableC,
    kNoBridges,
    true,
    kGarpo04Lines,
};
const GarpoBankData kGarpo04V2Data = {
    0x264a,
    0x264b,
    true,
    false,
    49.078,
    1070,
    2448,
    2448,
    2048,
    4,
    12,
    4,
    12,
    {0x0500, 0x0fff},
    true,
    0,
    kGarpo03TableA,
    kGarpo04V2SetUp,
    kGarpo03TableC,
    {0x0200, 0x0fff},
    false,
    kGarpo04V2Lines,
};

// The unit keeps a reference to the record, so the record must outlive it; the three above have
// static storage. The height starts from the record so that an exposure set before any mode-0
// window already has one to work with.
CGarpoBankSensor::CGarpoBankSensor(const GarpoBankData& data, const VaskcamModelV2* model, Implcfg* cfg,
                                   const BrisomatcamChar* path)
    : GarpoBankDevice(736, 10, model, cfg, path), data_(data), frameHeight_(data.initialHeight) {}

// ---- Open, start, stop, still, frames ----

HRESULT CGarpoBankSensor::HookOpenDevice() {
  // Records without fpgaAtOpen put 0 where the others put 0xfeff. NewBridge() and ApplyMode() test
  // the same flag, so chipVersion has no influence on such a unit.
  const FamilyBIdentity id = {
      0xffff,
      {"OpenUSB", data_.chipId, 0xffff, 100, true, 1999, false, true, true, 0, false, data_.chipIdAlso},
      uint16_t(data_.fpgaAtOpen ? 0xfeff : 0),
      VersionByte::AfterPoll,
  };
  return Identify(id);
}

HRESULT CGarpoBankSensor::GetChipVersion(uint16_t* version) {
  if (data_.fpgaLive) return ReadFpgaVersionLive(version);
  return FamilyBDevice::GetChipVersion(version);
}

HRESULT CGarpoBankSensor::InitSensor() {
  auto hold = Program();
  if (data_.firstSleepMs != 0) port::SleepMs(data_.firstSleepMs);
  const std::span<const RegPair> tables[] = {data_.tableA, data_.tableB};
  // The first table that fails ends the start-up, before depth, mode or gate are touched.
  for (const std::span<const RegPair>& t : tables) {
    const HRESULT hr = WalkTable(Sensor(), t);
    if (hr < 0) {
      BCAM_LOG_ERROR("InitSensor", "table, hr = 0x%08x", unsigned(hr));
      return hr;
    }
  }
  WriteIgnored(Sensor(), kGarpoDepth, Deep() ? 1 : 0);
  HRESULT hr = WalkTable(Sensor(), data_.tableC);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "table, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // Mode and window are written before the wake-up below, and the gate opens only after the 25 ms
  // wait, the same order as in HookSwitchStillRes.
  ApplyMode();
  WriteIgnored(Sensor(), kGarpoBankAwake.reg, kGarpoBankAwake.value);
  port::SleepMs(25);
  if ((hr = SetFrameGate(kGarpoGateFree)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "gate, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // Here the ISP result becomes the result of the start-up. On the other path below it is dropped,
  // and the start-up succeeds once the gate is open.
  if (data_.ispInit) {
    hr = bIspInit(4, 2);
    if (hr < 0) BCAM_LOG_ERROR("InitSensor", "isp, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  // The bridge version swaps the first two ISP arguments and decides whether the start-done word
  // is sent; HookReadFrame uses the same test for the trailer length.
  const bool fresh = NewBridge();
  (void)bIspInit(fresh ? 2 : 4, fresh ? 4 : 2, false);
  if (fresh) WriteIgnored(Sensor(), kGarpoStartDone, 1);
  return BRISOMATCAM_S_OK;
}

HRESULT CGarpoBankSensor::HookStopStream() {
  auto hold = Program();
  // The gate closes first, so the bridge stops passing frames before the sensor is put to sleep.
  // Failures of both writes are ignored.
  WriteIgnored(Sensor(), kGarpoGate, 0);
  WriteIgnored(Sensor(), kGarpoBankStandby.reg, kGarpoBankStandby.value);
  return BRISOMATCAM_S_OK;
}

// Changes the mode with the gate closed and the sensor in standby, then wakes it and reopens the
// gate. The index is stored first because ApplyMode works out the mode afresh. The last two
// arguments are unused.
HRESULT CGarpoBankSensor::HookSwitchStillRes(unsigned resolution, int, int) {
  auto hold = Program();
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  (void)SetFrameGate(0);
  WriteIgnored(Sensor(), kGarpoBankStandby.reg, kGarpoBankStandby.value);
  ApplyMode();
  WriteIgnored(Sensor(), kGarpoBankAwake.reg, kGarpoBankAwake.value);
  port::SleepMs(25);
  (void)SetFrameGate(kGarpoGateFree);
  return BRISOMATCAM_S_OK;
}

int32_t CGarpoBankSensor::HookReadFrame(PlBase& on, FrontBuffer* buffer, uint32_t width, uint32_t height,
                                        port::Event* stop) {
  const bool fields = NewBridge();
  const FrameTrailer trailer = {fields ? kTrailerLong : kTrailerShort, 4, kTickRate};
  return GrabTrailerFrame(on, *this, buffer, width, height, stop, trailer, fields);
}

// ---- Mode and window ----

int CGarpoBankSensor::ActingMode() const {
  // Index 2 becomes mode 1 with kGarpo04Data and kGarpo04V2Data, but -1 with kGarpo03Data.
  const uint8_t m = Mode();
  if (m <= 1) return m;
  return data_.otherModesAsOne ? 1 : -1;
}

void CGarpoBankSensor::ApplyMode() {
  auto hold = Program();
  const int m = ActingMode();
  // Leaves the mode registers, the window and frameHeight_ as they were.
  if (m < 0) return;
  if (data_.modeSelectBridges.Holds(chipVersion) && data_.fpgaAtOpen)
    WriteIgnored(Sensor(), kGarpoModeSelect, uint16_t(m));
  const RegPair mode[] = {Bank(0x02, 0x0d, m == 0 ? 0x00 : 0x11), Bank(0x05, 0x00, m == 0 ? 0x03 : 0x00)};
  for (const RegPair& p : mode) WriteIgnored(Sensor(), p.reg, p.value);
  // Starts from the mode's full size at offset 0, so a region applied earlier does not survive a
  // mode change.
  const ResolutionEntry& e = ModeEntry(uint8_t(m));
  (void)SetWindow(uint16_t(e.width), uint16_t(e.height), 0, 0);
}

HRESULT CGarpoBankSensor::SetWindow(uint16_t w, uint16_t h, uint16_t x, uint16_t y) {
  auto hold = Program();
  const int m = ActingMode();
  const uint16_t q = data_.step;
  if (m == 0) {
    // Stored in mode 0 only, as bSetExpoTime uses the record's fixed frame length in mode 1.
    frameHeight_ = h;
    // The sensor reads 16 columns and 8 lines more than the window, while the bridge words take
    // the plain size in steps of q. A width of 2448 gives w16 = 2464 (0x9a0, sent as 0xa0 and 9)
    // and a bridge width of 306 for q = 8 or 612 for q = 4.
    const uint16_t w16 = uint16_t(w + 16), h8 = uint16_t(h + 8);
    const RegPair window[] = {
        Bank(5, 0x10, uint8_t(x)),
        Bank(5, 0x11, uint8_t((x >> 8) & 0x1f)),
        Bank(5, 0x12, uint8_t(y)),
        Bank(5, 0x13, uint8_t((y >> 8) & 0x0f)),
        Bank(5, 0x14, uint8_t(w16)),
        Bank(5, 0x15, uint8_t((w16 >> 8) & 0x1f)),
        Bank(5, 0x16, uint8_t(h8)),
        Bank(5, 0x17, uint8_t((h8 >> 8) & 0x0f)),
        {kGarpoWindowWidth, uint16_t(w / q)},
        {kGarpoWindowHeight, h},
        {kGarpoWindowA6, 2},
        {kGarpoWindowA8, data_.modeZeroA8},
    };
    (void)WalkTable(Sensor(), window);  // a failure ends the list only
  } else if (m == 1) {
    // Only bridge words change here; the sensor's own window stays as it is. With kGarpo03Data, x
    // = 8 and y = 0 give (8 + 4) / 4 = 3 and 0 + 12 = 12.
    const RegPair window[] = {
        {kGarpoWindowWidth, uint16_t(w / q)},
        {kGarpoWindowHeight, h},
        {kGarpoWindowA6, uint16_t((x + data_.modeOneX) / q)},
        {kGarpoWindowA8, uint16_t(y + data_.modeOneY)},
    };
    (void)WalkTable(Sensor(), window);
  }
  // Runs for mode -1 too, where no window was written.
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

CamRect* CGarpoBankSensor::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const RegionRule rule = {8,          4, kGarpoBankMinWidth, kGarpoBankMinHeight, data_.fullWidth, data_.fullHeight,
                           Mode() == 0};
  *out = AdjustRegion(requested, rule);
  return out;
}

HRESULT CGarpoBankSensor::ApplySensorRoi(const CamRect& requested) {
  const int m = ActingMode();
  // An index without a mode counts as success and writes nothing.
  if (m < 0) return BRISOMATCAM_S_OK;
  const ResolutionEntry& e = ModeEntry(uint8_t(m));
  CamRect r;
  if (!RegionWindow(requested, int32_t(e.width), int32_t(e.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  // With a full height of 2048, a bottom of 1000 becomes 1048 in mode 0; mode 1 takes the top
  // unchanged.
  const int32_t y = m == 0 ? data_.fullHeight - r.bottom : r.top;
  (void)SetWindow(uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(r.left), uint16_t(y));
  return BRISOMATCAM_S_OK;
}

// ---- Timing, exposure, gain, depth, temperature ----

uint16_t CGarpoBankSensor::LineLengthFor(uint16_t level) const {
  const bool fast = FastRow(), deep = Deep();
  const GarpoBankLines& t = data_.lines;
  // Must come before the lookups, since the tables have rows for levels 0 to 2 only. With
  // kGarpo03Lines, level 5 gives 1320 on a slow deep row and 660 otherwise.
  if (level > 2) return !fast && deep ? t.otherSlowDeep : t.other;
  // Folds -1 into the mode-1 column, so the index cannot go negative.
  const int m = ActingMode() == 0 ? 0 : 1;
  if (fast) return deep ? t.fastDeep[level][m] : t.fast[level][m];
  return deep ? t.slowDeep[level][m] : t.slow[level][m];
}

HRESULT CGarpoBankSensor::bSetSpeed(uint16_t level) { return SendLineLength(LineLengthFor(level)); }

HRESULT CGarpoBankSensor::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  // A mode-0 height of 1536 needs at least 1536 + 46 = 1582 lines; mode 1 and mode -1 take the
  // fixed length, 814 with kGarpo03Data.
  const uint32_t minFrame = ActingMode() == 0 ? frameHeight_ + kGarpoBankFrameAdd : data_.modeOneFrame;
  const ExposureForm form = {data_.clock, 0, kGarpoBankMargin, 0xffffffffu};
  return SendBankExposure(*this, kGarpoBankTiming, PlanExposure(us, form, lineLength_, minFrame).fs);
}

HRESULT CGarpoBankSensor::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  return SendBankGain(*this, kGarpoBankTiming, GainTenthDb(gain));
}

// Writes the argument to the depth register, while LineLengthFor goes by Deep(). The stored depth
// must therefore already match the argument, or the speed set here would use the line length of
// the other depth.
HRESULT CGarpoBankSensor::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  WriteIgnored(Sensor(), kGarpoDepth, uint8_t(deep));
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

HRESULT CGarpoBankSensor::bGetSensorTemperature(int16_t* temperature) {
  return ReadSensorTemp(temperature, kTemperatureWords);
}

BCAM_UNIT_FACTORY(GARPO03)
BCAM_UNIT_FACTORY(GARPO04)
BCAM_UNIT_FACTORY(GARPO04V2)

}  // namespace bcam
