// Null-handle global options and keys.
#include "foundation/config/global_options.h"

#include <cstring>

#include "foundation/config/option_ids.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace bcam {

namespace {

// Inclusive limit for both GvspLost and GvcpLost; it must stay at or below 65535 because the
// accepted value is narrowed to uint16_t.
constexpr int kMaxLost = 10000;
constexpr int kMinGamma = 180;
constexpr int kMaxGamma = 400;
constexpr int kMaxDefectSize = 0x400000;  // largest defect-table blob in bytes
constexpr int kMaxDefectPixel = 0xFFFFF;  // most defect pixels

constexpr const char* kGlobalOptionName = "GlobalOpton";

// Shared by the option id and the "maxgamma" key, so both keep one inclusive range: 180 and 400
// are stored, while 179 or 401 leaves the old setting in place.
HRESULT PutMaxGamma(int value) {
  if (value < kMinGamma || value > kMaxGamma) {
    BCAM_LOG_DEBUG(kGlobalOptionName, "MaxGamma, out of range, %d, [%d, %d]", value, kMinGamma, kMaxGamma);
    return BRISOMATCAM_E_INVALIDARG;
  }
  Settings().MaxGamma = value;
  BCAM_LOG_DEBUG(kGlobalOptionName, "MaxGamma = %d", value);
  return BRISOMATCAM_S_OK;
}

HRESULT PutMinTecTarget(int value) {
  Settings().MinTecTarget = value;
  BCAM_LOG_DEBUG(kGlobalOptionName, "MinTecTarget = %d", value);
  return BRISOMATCAM_S_OK;
}

// Any nonzero value means on, so writing -1 logs 1 and reads back as 1.
HRESULT PutTecFan(int value) {
  Settings().TecFan = value != 0;
  BCAM_LOG_DEBUG(kGlobalOptionName, "TecFan = %d", int(Settings().TecFan));
  return BRISOMATCAM_S_OK;
}

}  // namespace

HRESULT GlobalPutOption(uint32_t id, int value) {
  DllSettings& s = Settings();
  switch (id) {
    case OPTION_GVSP_LOST:
    case OPTION_GVCP_LOST: {
      // The range test must precede the cast: 65536 would otherwise be stored as 0, and -1 as
      // 65535.
      if (value < 0 || value > kMaxLost) return BRISOMATCAM_E_INVALIDARG;
      bool stream = id == OPTION_GVSP_LOST;
      (stream ? s.GvspLost : s.GvcpLost) = uint16_t(value);
      if (LogDebugOn())
        LogPrintf(stream ? "%s: GvspLost = %hu" : "%s: GvcpLost = %hu", kGlobalOptionName, uint16_t(value));
      return BRISOMATCAM_S_OK;
    }
    case OPTION_MIN_TEC_TARGET:
      return PutMinTecTarget(value);
    case OPTION_MAX_TEC_TARGET:
      s.MaxTecTarget = value;
      BCAM_LOG_DEBUG(kGlobalOptionName, "MaxTecTarget = %d", value);
      return BRISOMATCAM_S_OK;
    case OPTION_SUPPORT_WIFI:
      s.SupportWifi = value != 0;
      BCAM_LOG_DEBUG(kGlobalOptionName, "SupportWifi = %d", int(s.SupportWifi));
      return BRISOMATCAM_S_OK;
    case OPTION_MAX_GAMMA:
      return PutMaxGamma(value);
    case OPTION_TEC_FAN:
      return PutTecFan(value);
    default:
      return BRISOMATCAM_E_INVALIDARG;
  }
}

HRESULT GlobalGetOption(uint32_t id, int* value) {
  const DllSettings& s = Settings();
  // Needs no initial value: each case that leaves the switch by break sets it, and the default
  // returns.
  int v;
  switch (id) {
    case OPTION_GVSP_LOST:
      v = s.GvspLost;
      break;
    case OPTION_GVCP_LOST:
      v = s.GvcpLost;
      break;
    case OPTION_MIN_TEC_TARGET:
      v = s.MinTecTarget;
      break;
    case OPTION_MAX_TEC_TARGET:
      v = s.MaxTecTarget;
      break;
    case OPTION_MAX_GAMMA:
      v = s.MaxGamma;
      break;
    case OPTION_TEC_FAN:
      v = s.TecFan ? 1 : 0;
      break;
    default:
      return BRISOMATCAM_E_INVALIDARG;  // OPTION_SUPPORT_WIFI is write-only
  }
  // Tested after the switch, so an unknown id with a null pointer gives E_INVALIDARG, not
  // E_POINTER.
  if (!value) return BRISOMATCAM_E_POINTER;
  *value = v;
  return BRISOMATCAM_S_OK;
}

HRESULT GlobalReadPtr(const char* key, void* value, int argument) {
  // Unlike GlobalGetOption, the pointers are tested first: a null `value` gives E_POINTER even for
  // an unknown key.
  if (!key || !value) return BRISOMATCAM_E_POINTER;
  int v;
  // Keys match exactly, case included; "MaxGamma" falls through to E_INVALIDARG.
  if (std::strcmp(key, "maxdefectsize") == 0) {
    v = kMaxDefectSize;
  } else if (std::strcmp(key, "maxdefectpixel") == 0) {
    v = kMaxDefectPixel;
  } else if (std::strcmp(key, "mintectarget") == 0) {
    v = Settings().MinTecTarget;
  } else if (std::strcmp(key, "maxgamma") == 0) {
    v = Settings().MaxGamma;
  } else {
    return BRISOMATCAM_E_INVALIDARG;
  }
  // Copies sizeof(int) bytes, so the caller's buffer must hold that many but needs no int
  // alignment.
  std::memcpy(value, &v, sizeof(v));
  return BRISOMATCAM_S_OK;
}

HRESULT GlobalWritePtr(const char* key, const void* data, int value) {
  if (!key) return BRISOMATCAM_E_POINTER;
  // The keys share the Put helpers with the option ids, so range checks and logging agree on both
  // routes. The two defect limits are constants and have no write key.
  if (std::strcmp(key, "mintectarget") == 0) return PutMinTecTarget(value);
  if (std::strcmp(key, "maxgamma") == 0) return PutMaxGamma(value);
  if (std::strcmp(key, "tecfan") == 0) return PutTecFan(value);
  return BRISOMATCAM_E_INVALIDARG;
}

}  // namespace bcam
