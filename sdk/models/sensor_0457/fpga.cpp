#include "models/sensor_0457/fpga.h"

#include <algorithm>

#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "models/sensor_0457/formulas.h"
#include "models/sensor_0457/tables.h"
#include "port/clock.h"

namespace bcam {

namespace {

using FpgaLock = std::lock_guard<std::recursive_mutex>;

enum : uint16_t {
  kFpgaWriteRequest = 0x0d,
  kFpgaRegId = 0xFFFF,
  kFpgaRegVersion = 0xFEFF,
  kFpgaRegMode = 0x2000,
  kFpgaRegSize0 = 0x5A00,
  kFpgaRegSize1 = 0x5C00,
  kFpgaRegSize2 = 0x5E00,
  kFpgaRegWidth = 0xA200,
  kFpgaRegHeight = 0xA400,
  kFpgaRegLeft = 0xA600,
  kFpgaRegTop = 0xA800,
  kFpgaRegFlush = 0xB200,
  kFpgaRegBuffer = 0xB600,
};

// The vendor request that hands the sensor's output to the FPGA.
constexpr uint8_t kOutputOnRequest = 0x22;

// The FPGA's mode word of modes 0, 1, 2.
constexpr uint16_t kFpgaMode[3] = {2, 0, 1};

// Windows start and end on multiples of 16 and are at least 368 x 304.
constexpr int32_t kFpgaStep = 16, kFpgaMinWidth = 368, kFpgaMinHeight = 304;

}  // namespace

CQX01V5::CQX01V5(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : UnitDevice(nullptr, 2, model, cfg, path, 4, false) {}

uint8_t CQX01V5::CurrentMode() const { return std::min<uint8_t>(Mode(), 2); }

HRESULT CQX01V5::WriteFpga(uint16_t reg, uint16_t value) {
  const uint16_t key = SessionKey();
  return VenWrite(kFpgaWriteRequest, uint16_t(reg ^ key), uint16_t(value ^ key));
}

uint16_t CQX01V5::LineLength() {
  FpgaLock hold(program_);
  return lineLength_;
}

uint16_t CQX01V5::FpgaVersion() {
  FpgaLock hold(program_);
  return fpgaVersion_;
}

// ---- Exposure, gain, speed ----

HRESULT CQX01V5::bSetExpoTime(uint32_t us) {
  FpgaLock hold(program_);
  return WriteExposure0457(Sensor(), lineLength_, us);
}

HRESULT CQX01V5::bSetExpoGain(uint16_t gain) {
  FpgaLock hold(program_);
  return Sensor().Write(k0457RegGain, GainCodeOf0457(gain));
}

HRESULT CQX01V5::bSetSpeed(uint16_t level) {
  FpgaLock hold(program_);
  // The FPGA's frame size in 32-byte units over three words; a failure ends
  // the list, the line length follows in any case.
  const uint32_t p = uint32_t(height_) * (width_ / 8u);
  const RegPair size[] = {
      {kFpgaRegBuffer, uint16_t(realtime_ ? 0 : 1)},
      {kFpgaRegSize0, uint16_t(p & 0x1F)},
      {kFpgaRegSize1, uint16_t((p >> 5) & 0xFFFF)},
      {kFpgaRegSize2, uint16_t(p >> 21)},
  };
  for (const RegPair& r : size)
    if (WriteFpga(r.reg, r.value) < 0) break;
  return WriteSpeed0457(Sensor(), lineLength_, baseLineLength_, level);
}

// ---- Frame buffer ----

HRESULT CQX01V5::bFlush() {
  HRESULT hr = WriteFpga(kFpgaRegFlush, 1);
  if (hr < 0) return hr;
  port::SleepMs(1);
  hr = StreamReset();
  if (hr < 0) return hr;
  port::SleepMs(30);
  hr = WriteFpga(kFpgaRegFlush, 0);
  if (hr < 0) return hr;
  port::SleepMs(1);
  return BRISOMATCAM_S_OK;
}

HRESULT CQX01V5::bSetRealtime(uint8_t mode) {
  {
    FpgaLock hold(program_);
    realtime_ = (mode & 1) != 0;
  }
  return WriteFpga(kFpgaRegBuffer, uint16_t(uint8_t(mode ^ 1)));
}

// ---- Window ----

CamRect* CQX01V5::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  const int32_t w = int32_t(m.width), h = int32_t(m.height);
  // The modes' sizes are not all multiples of 16: an edge raised past the
  // frame comes back to it, then the window is widened to its minimum.
  CamRect r = AdjustRegion(requested, RegionRule{kFpgaStep, kFpgaStep, 0, 0, w, h, false});
  r.right = std::min(r.right, w);
  r.bottom = std::min(r.bottom, h);
  *out = AdjustRegion(&r, RegionRule{1, 1, kFpgaMinWidth, kFpgaMinHeight, w, h, true});
  return out;
}

HRESULT CQX01V5::bSetBinSkipMode() { return MarkRoiPending(*this); }

uint32_t CQX01V5::GetLineLength() {
  FpgaLock hold(program_);
  return baseLineLength_;
}

HRESULT CQX01V5::SetWindow(uint16_t w, uint16_t h, uint16_t c, uint16_t d) {
  FpgaLock hold(program_);
  width_ = w;
  height_ = h;
  const Window0457 sensor = WindowOf0457(w, h, c, d, CurrentMode(), !Skipping());
  (void)WalkTable(Sensor(), sensor.pairs);  // a failure ends the list only
  baseLineLength_ = sensor.baseLineLength;
  (void)WriteFpga(kFpgaRegWidth, uint16_t(w / 4));
  (void)WriteFpga(kFpgaRegHeight, h);
  (void)WriteFpga(kFpgaRegLeft, 0);
  (void)WriteFpga(kFpgaRegTop, 0);
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  return bFlush();
}

HRESULT CQX01V5::ApplySensorRoi(const CamRect& rect) {
  FpgaLock hold(program_);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  CamRect r;
  if (!RegionWindow(rect, int32_t(m.width), int32_t(m.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  return SetWindow(uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(r.left), uint16_t(r.top));
}

// ---- Start-up ----

void CQX01V5::PollFpgaId() {
  // Invalid replies are logged by bReadFPGA and never taken for the id.
  uint16_t last = 0;
  for (uint32_t i = 0; i < kFpgaPolls; ++i) {
    uint16_t id = 0;
    if (bReadFPGA(kFpgaRegId, &id) >= 0) {
      last = id;
      if (id == kFpgaId) return;
    }
    port::SleepMs(kFpgaPollPauseMs);
  }
  BCAM_LOG_ERROR("InitSensor", "fpga id 0x%04hx after %u reads, going on", last, unsigned(kFpgaPolls));
}

HRESULT CQX01V5::InitSensor() {
  FpgaLock hold(program_);
  PollFpgaId();
  uint16_t version = 0;
  if (bReadFPGA(kFpgaRegVersion, &version) >= 0) fpgaVersion_ = version;
  WriteIgnored(Sensor(), k0457RegSoftReset, 1);
  port::SleepMs(100);
  HRESULT hr = WalkTable(Sensor(), k0457FpgaPllTable);
  if (hr < 0) return hr;
  hr = WalkTable(Sensor(), k0457FpgaStartup);
  if (hr < 0) return hr;
  (void)VenReq(UsbRequest{USB_OUT, kOutputOnRequest, 1, 0}, nullptr, 0, nullptr, true);
  (void)bFlush();
  const uint8_t mode = CurrentMode();
  const ResolutionEntry& m = ModeEntry(mode);
  (void)SetWindow(uint16_t(m.width), uint16_t(m.height), 0, 0);
  (void)WriteFpga(kFpgaRegMode, kFpgaMode[mode]);
  port::SleepMs(30);
  WriteIgnored(Sensor(), k0457RegStream, 0x0002);
  port::SleepMs(10);
  return Sensor().Write(k0457RegStream, 0x0214);
}

// ---- Camera-object hooks ----

HRESULT CQX01V5::HookStartStream(unsigned resolution, HRESULT) {
  FpgaLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  return InitSensor();
}

HRESULT CQX01V5::HookStopStream() {
  FpgaLock hold(program_);
  WriteIgnored(Sensor(), k0457RegSoftReset, 1);
  port::SleepMs(100);
  return BRISOMATCAM_S_OK;
}

HRESULT CQX01V5::HookSwitchStillRes(unsigned resolution, int enter, int) {
  FpgaLock hold(program_);
  if (resolutionIndex == nullptr || *resolutionIndex == resolution) return BRISOMATCAM_S_OK;
  *resolutionIndex = uint8_t(resolution);
  (void)bLegacyInit(4);
  (void)InitSensor();
  if (layer != nullptr) (void)layer->CallExpoGain();
  (void)bLegacyInit(3);
  // The start-up programs the mode's whole window: back at the video
  // resolution the next frame re-sends the region in force.
  if (!enter) roiPending = 1;
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(QX01V5)

}  // namespace bcam
