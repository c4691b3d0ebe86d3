#include "models/frame_gate/cdalmo02.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/log.h"
#include "models/exposure_timing.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr uint16_t kDalmo02Hold = 0x3001;
constexpr uint32_t kDalmo02OtherPeriod = 3480;
// Line periods by level (0, 1, 2 or more) and mode.
constexpr uint32_t kDalmo02Periods[3][3] = {{9720, 8280, 7920}, {6480, 5520, 5280}, {3480, 2760, 2640}};

constexpr RegPair kDalmo02FullModes[] = {{0x3061, 0xa1}, {0x3062, 0x00}, {0x306c, 0x20},
                                         {0x306d, 0x0a}, {0x3170, 0x62}, {0x3171, 0x20}};
constexpr RegPair kDalmo02OtherModes[] = {{0x3061, 0x81}, {0x3062, 0x00}, {0x306c, 0x20},
                                          {0x306d, 0x0a}, {0x3170, 0x62}, {0x3171, 0x18}};

constexpr RegPair kDalmo02Startup[] = {
    {0x3012, 0x0e}, {0x3013, 0x01}, {0x309d, 0x82}, {0x309f, 0x01}, {0x30b3, 0x91}, {0x3021, 0x08}, {0x3024, 0x08},
    {0x3027, 0x08}, {0x30f0, 0x0e}, {0x30f1, 0x01}, {0x30f4, 0x0e}, {0x30f5, 0x01}, {0x30f8, 0x0e}, {0x30f9, 0x01},
    {0x3106, 0x07}, {0x3107, 0x00}, {0x3108, 0x00}, {0x3109, 0x00}, {0x310a, 0x00}, {0x310b, 0x00}, {0x3110, 0xf2},
    {0x3111, 0x03}, {0x3112, 0xeb}, {0x3113, 0x07}, {0x3114, 0xed}, {0x3115, 0x07}, {0x3126, 0x91}, {0x3133, 0x12},
    {0x3134, 0x10}, {0x3135, 0x12}, {0x3136, 0x10}, {0x313a, 0x0c}, {0x313b, 0x0c}, {0x313c, 0x0c}, {0x313d, 0x0c},
    {0x3140, 0x00}, {0x3141, 0x00}, {0x3144, 0x1e}, {0x3149, 0x55}, {0x314b, 0x99}, {0x314c, 0x99}, {0x3154, 0xe7},
    {0x315a, 0x04}, {0x3179, 0x94}, {0x317a, 0x06}, {0x3201, 0x3c}, {0x3202, 0x01}, {0x3203, 0x0e}, {0x3213, 0x05},
    {0x321f, 0x05}, {0x325f, 0x03}, {0x3269, 0x03}, {0x32b6, 0x03}, {0x32ba, 0x01}, {0x32c4, 0x01}, {0x32cb, 0x01},
    {0x32d9, 0x80}, {0x32dc, 0xb0}, {0x32dd, 0x13}, {0x332a, 0xff}, {0x332b, 0xff}, {0x332c, 0xff}, {0x332d, 0xff},
    {0x332e, 0xff}, {0x332f, 0xff}, {0x3335, 0x50}, {0x3336, 0x80}, {0x3337, 0x1b}, {0x333c, 0x01}, {0x333d, 0x03},
};

constexpr RegPair kDalmo02Start[] = {{0x3000, 0x01}, {0x3005, 0x02}, {0x3007, 0x00}, {0x3009, 0x02},
                                     {0x300a, 0x00}, {0x300b, 0x00}, {0x3010, 0x01}};

constexpr RegPair kDalmo02Release[] = {{0x3000, 0x00},  {kSleepReg, 25}, {0x3044, 0xe5},
                                       {kSleepReg, 20}, {0x3044, 0xa5},  {kSleepReg, 30}};

// The vendor request the sensor's start needs, without data.
constexpr uint8_t kDalmo02StartRequest = 0x22;

}  // namespace

CDALMO02::CDALMO02(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : FrameGateUnit(0x0d, 1536, 3480, model, cfg, path) {}

bool CDALMO02::ModeListed(uint8_t mode) const { return model != nullptr && mode < model->preview && mode < 3; }

HRESULT CDALMO02::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  const bool readout = CurrentMode() == 1;
  const uint32_t lines = GateExposureLines(us, readout ? 48.0 : 64.0, period_);
  const FrameShutter fs = FrameAndShutter(lines, readout ? 1125u : uint32_t(height_) + 145, 10);
  const uint32_t s = fs.shutter;
  WriteIgnored(Sensor(), kDalmo02Hold, 1);
  (void)gate_.FrameLength(fs.frameLength);
  const RegPair shutter[] = {{0x301e, uint16_t(s & 0xff)},
                             {0x301f, uint16_t((s >> 8) & 0xff)},
                             {0x3020, uint16_t((s >> 16) & 1)},
                             {kDalmo02Hold, 0}};
  const HRESULT hr = WalkTable(Sensor(), shutter);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CDALMO02::bSetExpoGain(uint16_t gain) {
  // No gain at all is the lowest code, not the logarithm of zero.
  const uint16_t v = gain == 0 ? 0 : uint16_t(int32_t(std::trunc(200.0 * std::log10(gain * 0.01))));
  const RegPair table[] = {
      {kDalmo02Hold, 1}, {0x3014, uint16_t(v & 0xff)}, {0x3015, uint16_t(v >> 8)}, {kDalmo02Hold, 0}};
  const HRESULT hr = WalkTable(Sensor(), table);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CDALMO02::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  period_ = ModeListed(mode) ? kDalmo02Periods[std::min<uint16_t>(level, 2)][mode] : kDalmo02OtherPeriod;
  return gate_.Command(kLinePeriodWord, uint16_t(period_));
}

CamRect* CDALMO02::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const CamRect full = FullWindow();
  *out = AdjustRegion(requested, RegionRule{8, 2, 368, 304, full.right, full.bottom, CurrentMode() != 1});
  return out;
}

HRESULT CDALMO02::SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top) {
  ProgramLock hold(program_);
  height_ = h;
  const uint8_t mode = CurrentMode();
  if (mode == 1) {
    const GateCommand bridge[] = {
        {0x8200, uint16_t(w >> 2)}, {0x8400, h}, {0x8600, uint16_t((left + 8) >> 2)}, {0x8800, uint16_t(top + 21)}};
    for (const GateCommand& c : bridge) (void)gate_.Command(c.word, c.value);
  } else {
    const uint32_t y = top + (mode == 2 ? 176u : 8u), x = left + (mode == 2 ? 232u : 8u);
    const RegPair window[] = {
        {kDalmo02Hold, 1},
        {0x3036, 0x0c},
        {0x3038, uint16_t(y & 0xff)},
        {0x3039, uint16_t((y >> 8) & 7)},
        {0x303a, uint16_t(h & 0xff)},
        {0x303b, uint16_t((h >> 8) & 7)},
        {0x303c, uint16_t(x & 0xff)},
        {0x303d, uint16_t((x >> 8) & 0xf)},
        {0x303e, uint16_t(w & 0xff)},
        {0x303f, uint16_t((w >> 8) & 0xf)},
    };
    (void)WalkTable(Sensor(), window);  // a failure ends the table only
    const GateCommand bridge[] = {{0x8200, uint16_t(w >> 2)}, {0x8400, h}, {0x8600, 0}, {0x8800, 13}};
    for (const GateCommand& c : bridge) (void)gate_.Command(c.word, c.value);
    WriteIgnored(Sensor(), kDalmo02Hold, 0);
  }
  return Respeed();
}

CamRect CDALMO02::FullWindow() {
  const ResolutionEntry& m = ModeEntry(ModeListed(CurrentMode()) ? CurrentMode() : 0);
  return CamRect{0, 0, int32_t(m.width), int32_t(m.height)};
}

HRESULT CDALMO02::LoadModeTable() {
  const uint8_t mode = CurrentMode();
  const HRESULT hr = WalkTable(Sensor(), mode == 0 || mode == 2 ? std::span<const RegPair>(kDalmo02FullModes)
                                                                : std::span<const RegPair>(kDalmo02OtherModes));
  if (hr < 0) return hr;
  port::SleepMs(10);
  return BRISOMATCAM_S_OK;
}

HRESULT CDALMO02::ApplyMode() {
  const uint8_t mode = CurrentMode();
  const bool readout = mode == 1;
  const RegPair table[] = {{0x3007, uint16_t(readout ? 0x10 : 0x40)},
                           {0x3130, uint16_t(readout ? 0x4d : 0x89)},
                           {0x31eb, uint16_t(readout ? 0x44 : 0x80)}};
  (void)WalkTable(Sensor(), table);
  const CamRect full = FullWindow();
  return SetWindow(uint16_t(full.right), uint16_t(full.bottom), 0, 0);
}

HRESULT CDALMO02::ProgramSensor() {
  HRESULT hr = LoadModeTable();
  if (hr >= 0) hr = WalkTable(Sensor(), kDalmo02Startup);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "mode and start-up tables, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  (void)VenReq(UsbRequest{USB_OUT, kDalmo02StartRequest, 1, 0}, nullptr, 0, nullptr, true);
  return WalkTable(Sensor(), kDalmo02Start);
}

HRESULT CDALMO02::HookStartStream(unsigned resolution, HRESULT) {
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  CheckSensor(Sensor(), "InitSensor", 0x3016, 0x09, 0x00);
  WriteIgnored(Sensor(), 0x3003, 1);
  port::SleepMs(10);
  HRESULT hr = ProgramSensor();
  if (hr < 0) return hr;
  (void)ApplyMode();
  hr = WalkTable(Sensor(), kDalmo02Release);
  if (hr < 0) {
    BCAM_LOG_ERROR("InitSensor", "release, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  return gate_.SetFrameGate(0xffff);
}

HRESULT CDALMO02::HookSwitchStillRes(unsigned resolution, int enter, int) {
  ProgramLock hold(program_);
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  WriteIgnored(Sensor(), 0x3003, 1);
  port::SleepMs(10);
  (void)ProgramSensor();
  (void)ApplyMode();
  if (enter) {
    const uint8_t mode = CurrentMode();
    period_ = ModeListed(mode) ? kDalmo02Periods[0][mode] : kDalmo02OtherPeriod;
    (void)gate_.Command(kLinePeriodWord, uint16_t(period_));
    port::SleepMs(5);
    // The pipeline's exposure as the device applies it (light frequency),
    // else the shortest one.
    uint32_t time = 0;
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

}  // namespace bcam
