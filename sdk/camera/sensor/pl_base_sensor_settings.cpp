// The black level, rotation, conversion gain and the plain device settings of
// the layer (denoise, test pattern, global reset, overclock, bit range, time
// stamp mode, CDS, tail light, anti-blooming, voltage bias, automatic black
// level), auto-exposure percent, anti-shutter, byte order, focus motors, zero
// offset and data lanes.
#include <atomic>

#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/core/pipeline_settings.h"
#include "pipeline/runs/api.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// Shift between the model's deepest format and the current one (0 when the
// model is 8-bit or the current format is as deep).
uint32_t BlackLevelShift(uint8_t maxDepth, uint8_t currentDepth) {
  return maxDepth > 8 && currentDepth < maxDepth ? uint32_t(maxDepth - currentDepth) : 0;
}

// The plain device setter: log, record, key, device (when ready or always).
template <typename T, typename V, typename Send>
HRESULT PlainSetting(PlBase& l, const char* name, const char* form, T& field, V value, const char* key, bool needReady,
                     Send&& send) {
  if (LogDebugOn()) LogPrintf(form, name, value);
  field = static_cast<T>(value);
  if (key != nullptr && l.store != nullptr) l.store->PutU32(key, uint32_t(field));
  if (needReady && !l.deviceReady) return BRISOMATCAM_S_FALSE;
  return send();
}

}  // namespace

// ---- Black level ----
uint32_t PlBase::BlackLevelLimit() const {
  const uint64_t f = model->flag;
  if (f & MODEL_FLAG_RAW16) return 7936;
  if (f & MODEL_FLAG_RAW14) return 1984;
  if (f & (MODEL_FLAG_RAW12 | MODEL_FLAG_GMCY12 | MODEL_FLAG_RAW12PACK)) return 496;
  if (f & MODEL_FLAG_RAW11) return 248;
  if (f & (MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK)) return 124;
  return 31;
}

HRESULT PlBase::GetBlackLevel(uint32_t* level) const {
  if ((model->flag & MODEL_FLAG_BLACKLEVEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (level == nullptr) return BRISOMATCAM_E_POINTER;
  *level = uint32_t(blackLevel) >> BlackLevelShift(Row().max_bit_depth, PixelFormatDepth(pixelFormat));
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetBlackLevelNative(uint32_t level) {
  if ((model->flag & MODEL_FLAG_BLACKLEVEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (level > BlackLevelLimit()) return BRISOMATCAM_E_INVALIDARG;
  blackLevel = uint16_t(level);
  return ApplyBlackLevelNow();
}

HRESULT PlBase::SetBlackLevel(int32_t level) {
  if ((model->flag & MODEL_FLAG_BLACKLEVEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (level < 0) return BRISOMATCAM_E_INVALIDARG;
  const uint32_t shift = BlackLevelShift(Row().max_bit_depth, PixelFormatDepth(pixelFormat));
  // In 64 bits, so a large value cannot wrap under the limit.
  const uint64_t native = uint64_t(uint32_t(level)) << shift;
  if (native > BlackLevelLimit()) return BRISOMATCAM_E_INVALIDARG;
  return SetBlackLevelNative(uint32_t(native));
}

HRESULT PlBase::ApplyBlackLevelNow() {
  const uint32_t shift = BlackLevelShift(Row().max_bit_depth, PixelFormatDepth(pixelFormat));
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return device->bSetBlackLevel(uint16_t(blackLevel >> shift));
}

void PlBase::ApplyBlackLevel() { ApplyBlackLevelNow(); }

// ---- Rotation ----
HRESULT PlBase::GetRotate(int32_t* angle) const {
  if (angle == nullptr) return BRISOMATCAM_E_POINTER;
  if (!HasActivePipeline()) return BRISOMATCAM_E_UNEXPECTED;
  const uint32_t f = PipelineOutputFlags();
  *angle = (f & kPlFlagRotate90) ? 90 : (f & kPlFlagRotate180) ? 180 : (f & kPlFlagRotate270) ? 270 : 0;
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::PL_SetRotate(uint32_t angle) {
  if (!HasActivePipeline()) return BRISOMATCAM_E_UNEXPECTED;
  if (pipeline8 != nullptr) return bcam::PL_SetRotate(pipeline8, int(angle));
  return bcam::PL_SetRotate(pipeline16, int(angle));
}

// ---- Conversion gain ----
uint8_t PlBase::GetCG() const {
  const PlSettings* s = ActiveSettings();
  if (s == nullptr) return Row().cg_def;
  if ((model->flag & MODEL_FLAG_CG) == 0) return 0;
  return uint8_t(((s->flags & kPlFlagCg1) ? 2 : 0) + ((s->flags & kPlFlagCg0) ? 1 : 0));
}

HRESULT PlBase::PL_SetCG(uint8_t value) {
  if ((model->flag & MODEL_FLAG_CG) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (pipeline8 != nullptr)
    bcam::PL_SetCG(pipeline8, value);
  else if (pipeline16 != nullptr)
    bcam::PL_SetCG(pipeline16, value);
  return SetCG(value);
}

HRESULT PlBase::SetCG(uint8_t value) {
  BCAM_LOG_DEBUG("PlCG", "%hhu", value);
  if ((model->flag & MODEL_FLAG_CG) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return device->bSetConversionGain(value);
}

void PlBase::PlCG(uint8_t value) { SetCG(value); }

uint8_t PlBase::GetCurve() const {
  const PlSettings* s = ActiveSettings();
  if (s == nullptr || Row().curve == 0) return 0;
  return (s->flags & kPlFlagToneMapping1) ? 1 : (s->flags & kPlFlagToneMapping2) ? 2 : 0;
}

// ---- Plain device settings ----
HRESULT PlBase::SetDenoise(uint8_t level) {
  BCAM_LOG_DEBUG("SetDenoise", "%hhu", level);
  if (level == denoise) return BRISOMATCAM_S_FALSE;
  denoise = level;
  if (store != nullptr) store->PutU8("Denoise", level);
  BCAM_LOG_DEBUG("lSetDenoise", "%hhu", level);
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return device->bSetDenoise(level != 0, level);
}

void PlBase::lSetDenoise(uint8_t level) {
  BCAM_LOG_DEBUG("lSetDenoise", "%hhu", level);
  if (deviceReady) device->bSetDenoise(level != 0, level);
}

HRESULT PlBase::SetTestPattern(uint32_t pattern) {
  BCAM_LOG_DEBUG("SetTestPattern", "%d", int(pattern));
  if (pattern == testPattern) return BRISOMATCAM_S_FALSE;
  testPattern = pattern;
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return device->bSetTestPattern(uint8_t(pattern));
}

HRESULT PlBase::SetGlobalReset(uint32_t on) {
  BCAM_LOG_DEBUG("SetGlobalReset", "%d", int(on));
  if ((on == 1 && globalReset != 0) || (on == 0 && globalReset == 0)) {
    BCAM_LOG_DEBUG("SetGlobalReset", "sfalse, %u", on);
    return BRISOMATCAM_S_FALSE;
  }
  return PlainSetting(*this, "SetGlobalReset", "%s: %d", globalReset, on, "GlobalResetMode", true,
                      [&] { return device->bGlobalReset(globalReset); });
}

HRESULT PlBase::SetOverclock(uint8_t level) {
  return PlainSetting(*this, "SetOverclock", "%s: %hhu", overclock, level, "Overclock", true,
                      [&] { return device->bSetOverClock(level); });
}
HRESULT PlBase::SetBitRange(uint8_t range) {
  return PlainSetting(*this, "SetBitRange", "%s: %hhu", bitRange, range, "BitRange", true,
                      [&] { return device->bSetBitRange(range); });
}
HRESULT PlBase::SetModeSeqTimestamp(uint8_t mode) {
  return PlainSetting(*this, "SetModeSeqTimestamp", "%s: %hhu", timestampMode, mode, nullptr, true,
                      [&] { return device->bSetModeSeqTimestamp(mode); });
}
HRESULT PlBase::SetCDS(uint8_t mode) {
  return PlainSetting(*this, "SetCDS", "%s: %hhu", cds, mode, "CDS", true, [&] { return device->bSetCds(mode); });
}
HRESULT PlBase::SetTaillight(uint8_t on) {
  return PlainSetting(*this, "SetTaillight", "%s: %hhu", tailLight, on, "Taillight", true,
                      [&] { return device->bSetTailLight(on); });
}
HRESULT PlBase::SetAntiBlooming(uint8_t level) {
  return PlainSetting(*this, "SetAntiBlooming", "%s: %d", antiBlooming, level, "AntiBlooming", false,
                      [&] { return device->bSetAntiBlooming(level); });
}
HRESULT PlBase::SetVoltageBias(uint16_t bias) {
  return PlainSetting(*this, "SetVoltageBias", "%s: %d", voltageBias, bias, "VoltageBias", false,
                      [&] { return device->bSetVoltageBias(bias); });
}
HRESULT PlBase::SetBlacklevelAuto(uint8_t on) {
  return PlainSetting(*this, "SetBlacklevelAuto", "%s: %d", blackLevelAuto, on, "BlacklevelAuto", false,
                      [&] { return device->bSetBlacklevelAuto(on); });
}

// ---- Auto-exposure percent, anti-shutter, byte order ----
HRESULT PlBase::SetAePercent(uint8_t percent) {
  BCAM_LOG_DEBUG("SetAePercent", "%hhu", percent);
  if (PlSettings* s = ActiveSettings(); s != nullptr && percent <= 100)
    std::atomic_ref<uint8_t>(s->aePercent).store(percent, std::memory_order_relaxed);
  if ((device->GetCaps() & CAM_CAP_HW_AE_PERCENT) == 0) return BRISOMATCAM_S_OK;
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return device->bSetHwPercent(percent);
}

HRESULT PlBase::SetAntiShutter(uint8_t value) {
  BCAM_LOG_DEBUG("SetAntiShutter", "%hhu", value);
  if (PlSettings* s = ActiveSettings(); s != nullptr && value < 2) s->antiShutter = value;
  if (value < 2) antiShutterValue = value;
  BCAM_LOG_DEBUG("PSetAntiShutter", "%hhu", value);
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return device->bSetAntiShutter(value);
}

void PlBase::SetByteOrder(uint8_t bgr) {
  BCAM_LOG_DEBUG("SetByteOrder", "%d", bgr);
  bgrOrder = bgr;
  if (pipeline8 != nullptr) PL_SetByteOrder(pipeline8, bgr != 0);
  if (pipeline16 != nullptr) PL_SetByteOrder(pipeline16, bgr != 0);
}

// ---- Focus motors ----
HRESULT PlBase::SetMotorNumber(uint32_t n) {
  const HRESULT hr = DeviceMotorNumber(n);
  if (hr < 0) return hr;
  motorPositions.resize(n, 0);
  return hr;
}

HRESULT PlBase::SetMotorPos(uint32_t index, int32_t position) {
  if (index >= motorPositions.size()) return BRISOMATCAM_E_INVALIDARG;
  const HRESULT hr = DeviceMotorPos(index, position);
  if (hr >= 0) motorPositions[index] = position;
  return hr;
}

// ---- Zero offset ----
HRESULT PlBase::SetZeroOffset(uint8_t on) {
  BCAM_LOG_DEBUG("SetZeroOffset", "%d", on);
  zeroOffsetRequest = on;
  if (device->GetCaps() & CAM_CAP_ZERO_OFFSET) return device->bSetZeroOffset(on);
  std::atomic_ref<uint8_t>(zeroOffsetActive).store(on, std::memory_order_relaxed);
  return BRISOMATCAM_S_OK;
}

// ---- Data lanes ----
HRESULT PlBase::GetLane(uint32_t* place) const {
  CamByteList lanes{};
  device->GetLanes(&lanes);
  if (lanes.count == 0) return BRISOMATCAM_E_NOTIMPL;
  if (place == nullptr) return BRISOMATCAM_E_POINTER;
  const uint32_t ask = *place;
  if ((ask >> 24) == 0xFF) {
    *place = lanes.count;
  } else if ((ask >> 24) == 0xFE) {
    const uint32_t i = ask & 0xFF;
    if (i >= lanes.count || i >= 8) return BRISOMATCAM_E_NOTIMPL;
    *place = lanes.value[i];
  } else {
    *place = lane;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetLane(int32_t index) {
  CamByteList lanes{};
  device->GetLanes(&lanes);
  const uint16_t count = lanes.count > 8 ? 8 : lanes.count;
  if (count == 0) {
    BCAM_LOG_DEBUG("SetLane", "notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (index < 0 || index >= count) {
    BCAM_LOG_DEBUG("SetLane", "out of range, %d, [0, %hu]", index, uint16_t(count - 1));
    return BRISOMATCAM_E_INVALIDARG;
  }
  BCAM_LOG_DEBUG("SetLane", "%d", index);
  lane = uint8_t(index);
  if (store != nullptr) store->PutU8("Lane", lane);
  return device->bSetLane(lanes.value[index]);
}

void PlBase::ReapplyModeExpoTime() {
  if (store == nullptr || !store->HasTree()) return;
  uint32_t time = 0;
  if (ReadModeExpoTime(device->triggerMode != 0, time)) SetExpoTime(time);
}

}  // namespace bcam
