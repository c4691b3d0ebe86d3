/*
 * Supplies the sensor tables and the start-up sequence of a one-mode camera, leaving the remaining
 * device operations to Garpo26Device. The constructor hands kRecord to that base, which gets the
 * line lengths, window fields and clocks from it. InitSensor programs the sensor under the program
 * lock and ends with the ISP set-up and the started command. RoiOrigin converts a region into the
 * sensor's own window origin.
 */
#include "models/family_b/cmos26/cgarpo02.h"

#include "foundation/log/log.h"
#include "models/family_b/cmos26/garpo26_tables.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr uint16_t kGarpo02CgWord = 0x8400, kGarpo02CgReg = 0x3034;
constexpr uint16_t kGarpo02BlackLow = 0x30dc, kGarpo02BlackHigh = 0x30dd;

// Line lengths by level (level 3 serves every higher one): the deep values
// double the 8-bit ones except on the USB 3 rows below FPGA 0x500.
constexpr Garpo26Line kGarpo02OldFast[] = {{644, 680}, {428, 452}, {322, 340}, {500, 500}};
constexpr Garpo26Line kGarpo02OldSlow[] = {{3520, 7040}, {2352, 4704}, {1760, 3520}, {500, 1000}};
constexpr Garpo26Line kGarpo02NewFast[] = {{636, 636}, {414, 414}, {318, 318}, {500, 500}};
constexpr Garpo26Line kGarpo02NewSlow[] = {{3038, 6076}, {2030, 4060}, {1514, 3028}, {500, 1000}};

constexpr Garpo26Field kGarpo02Sensor[] = {
    {0x303c, WindowQuantity::X, 2, 10},
    {0x303e, WindowQuantity::Width, 2, 48},
    {0x3044, WindowQuantity::Y, 2, 10},
    {0x3046, WindowQuantity::Height, 2, 20},
};
constexpr WindowField kGarpo02Bridge[] = {
    BridgeField(0xa200, WindowQuantity::Width, 0, 2), BridgeField(0xa400, WindowQuantity::Height),
    BridgeField(0xa600, WindowQuantity::Fixed, 2), BridgeField(0xa800, WindowQuantity::Fixed, 2)};

}  // namespace

// The initializers are positional, so their order must match the members of Garpo26Record. The
// line tables come as old and new pairs, each with its USB 3 row before its USB 2 row.
const Garpo26Record CGARPO02::kRecord = {
    CGARPO02::kChipId,
    CGARPO02::kOtherChipId,
    60.0,
    69.518,
    0x0500,
    6,
    0xffff9,
    2,
    90,
    0,
    6,
    0x3024,
    0x3028,
    0x3084,
    {{{kGarpo02OldFast}, {kGarpo02OldSlow}}, {{kGarpo02NewFast}, {kGarpo02NewSlow}}},
    false,
    0x0500,
    {{24, 4, 120, 64, 1920, 1080}, {24, 4, 120, 64, 1920, 1080}},
    {{kGarpo02Sensor, kGarpo02Bridge}, {}},
    1,
    1,
};

CGARPO02::CGARPO02(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : Garpo26Device(kRecord, model, cfg, path) {}

// The region must lie inside the frame, because the subtraction is unsigned and would wrap for a
// right edge beyond the width. With a width of 1920, a region from 100 to 740 gives x = 1920 - 740
// = 1180.
void CGARPO02::RoiOrigin(const CamRect& r, uint8_t, uint32_t& x, uint32_t& y) {
  x = uint32_t(SizeOf(0).width) - uint32_t(r.right);
  y = uint32_t(r.top);
}

HRESULT CGARPO02::InitSensor() {
  auto hold = Program();
  port::SleepMs(100);
  HRESULT hr = Command(kModeWord, 0);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "mode, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  port::SleepMs(10);
  // The condition stops at the first table that fails, so the main table is not sent after a
  // failed mode table.
  if ((hr = SensorPairs(ModePairs(kSensor4kStartMode, 1))) < 0 || (hr = SensorPairs(kGarpo02Main)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "start-up, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  WriteIgnored(Sensor(), kDepthWord, Deep() ? 1 : 0);
  WriteIgnored(sensor26_, kGarpo02BlackLow, 0);
  WriteIgnored(sensor26_, kGarpo02BlackHigh, 0);
  (void)SensorPairs(kGarpo02Output);  // a failure ends the output table only
  // The full-frame window is set while the sensor is still in standby; the exit table follows once
  // depth and window are in place.
  const ResolutionEntry& e = SizeOf(Mode());
  (void)SetWindow(e.width, e.height, 0, 0);
  if ((hr = SensorPairs(kStandbyExit)) < 0) {
    BCAM_LOG_ERROR("InitSensor", "standby, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  if ((hr = bIspInit(kRecord.bayer, kRecord.demosaic)) < 0) return hr;
  return Command(kStartedWord, 1);
}

// Both the bridge and the sensor get the same 0 or 1, whatever non-zero value comes in. The caller
// sees the result of the sensor write alone.
HRESULT CGARPO02::bSetConversionGain(uint8_t on) {
  auto hold = Program();
  const uint8_t flag = on != 0 ? 1 : 0;
  WriteIgnored(Sensor(), kGarpo02CgWord, flag);
  return SensorWrite(kGarpo02CgReg, flag);
}

BCAM_UNIT_FACTORY(GARPO02)

}  // namespace bcam
