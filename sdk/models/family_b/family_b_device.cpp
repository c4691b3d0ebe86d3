/*
 * Provides the steps the family's devices share: identifying the unit on opening, starting the
 * stream, and reporting line length, exposure and temperature. Identify stores the FPGA version in
 * chipVersion, which GetChipVersion returns without a device access, whereas ReadFpgaVersionLive
 * reads the register on each call. Temperatures pass as degrees from the reader to
 * TemperatureAnswer, which makes tenths or an error of them.
 */
#include "models/family_b/family_b_device.h"

#include <cmath>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr uint16_t kFpgaLiveReg = 0xfeff;
constexpr float kTemperatureFloor = -2730.0f;

}  // namespace

FamilyBDevice::FamilyBDevice(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : UnitDevice(nullptr, 1, model, cfg, path, 4, false) {}

HRESULT FamilyBDevice::GetChipVersion(uint16_t* version) {
  if (version != nullptr) *version = chipVersion;
  return BRISOMATCAM_S_OK;
}

uint32_t FamilyBDevice::GetLineLength() {
  // The setters change the line length under this lock, possibly on another thread.
  auto hold = Program();
  return lineLength_;
}

HRESULT FamilyBDevice::HookStartStream(unsigned resolution, HRESULT) {
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  return InitSensor();
}

HRESULT FamilyBDevice::Identify(const FamilyBIdentity& id) {
  if (id.version == VersionByte::BeforePoll) (void)ReadDeviceVersion();
  const HRESULT hr = PollChipId(id.check, [this, &id](uint16_t& value) { return ReadReg(id.chipIdReg, &value); });
  if (hr < 0) return hr;
  if (id.version == VersionByte::AfterPoll) (void)ReadDeviceVersion();
  // A register of 0 means there is no version to read, and chipVersion keeps its earlier value.
  if (id.fpgaReg == 0) return BRISOMATCAM_S_OK;
  const HRESULT read = ReadReg(id.fpgaReg, &chipVersion);
  // Unless the unit's identity makes this read count, a failure is logged and opening still
  // succeeds.
  if (read < 0 && !id.fpgaReadCounts) {
    BCAM_LOG_ERROR("OpenUSB", "fpga version, hr = 0x%08x", unsigned(read));
    return BRISOMATCAM_S_OK;
  }
  return read;
}

HRESULT FamilyBDevice::ReadFpgaVersionLive(uint16_t* version) { return ReadReg(kFpgaLiveReg, version); }

uint32_t FamilyBDevice::CurrentExposure() const {
  if (layer == nullptr) return 0;
  uint32_t t = 0;
  // The applied time stands in when the layer cannot tell the real one.
  if (layer->GetRealExpoTime(&t) >= 0) return t;
  return layer->AppliedExpoTime();
}

bool FamilyBDevice::FastRow() const {
  if (model == nullptr) return true;
  return (modelFlags & (MODEL_FLAG_USB30 | MODEL_FLAG_USB32 | MODEL_FLAG_USB32_OVER_USB30)) != 0;
}

float FamilyBDevice::ReadBridgeTemperature(uint16_t reg) {
  // In sensor mode 0 the register gets two commands, each followed by a 1 ms wait, before it is
  // read. A failure of either ends the reading.
  if (sensorMode == 0) {
    for (int i = 0; i < 2; ++i) {
      const HRESULT hr = Command(reg, 0);
      if (hr < 0) {
        BCAM_LOG_ERROR("ReadTemperature", "0x%04hx, hr = 0x%08x", reg, unsigned(hr));
        return kNoTemperature;
      }
      port::SleepMs(1);
    }
  }
  uint16_t raw = 0;
  const HRESULT hr = ReadReg(reg, &raw);
  if (hr < 0) {
    BCAM_LOG_ERROR("ReadTemperature", "0x%04hx, hr = 0x%08x", reg, unsigned(hr));
    return kNoTemperature;
  }
  // The raw word is signed tenths of a degree: 0xffce is -50, hence -5.0.
  return float(int16_t(raw) * 0.1);
}

HRESULT FamilyBDevice::TemperatureAnswer(float degC, int16_t* tenths) {
  if (degC <= kTemperatureFloor) {
    BCAM_LOG_ERROR("bGetSensorTemperature", "%.1f", double(degC));
    return BRISOMATCAM_E_FAIL;
  }
  // The reading has steps of 0.1 degC; the nudge keeps a step that float
  // holds a hair low from truncating to the step below.
  const double scaled = double(degC) * 10.0;
  // As a float, 25.3 is slightly low and scales to 252.99999, which would truncate to 252; the
  // nudge makes it 253. Below zero the nudge points down for the same reason.
  if (tenths != nullptr) *tenths = int16_t(std::trunc(scaled + (scaled < 0 ? -1e-3 : 1e-3)));
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
