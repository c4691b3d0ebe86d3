// Exposure time and analogue gain of the parameter layer.
//
// The pipeline holds the time and gain the user set or auto exposure chose
// (under its auto-exposure lock); the layer holds the values last written to
// the device (appliedExpoTime, appliedGain: plain stores). ExpoTime,
// ExpoGain and ExpoBoth bring the device in line with the pipeline. The
// applied value changes before the device write and stays changed when the
// write fails; only a change that reached the device (or was skipped because
// the device is not ready yet) is announced through notifyExpoChanged.
//
// The auto-exposure lock is taken only to change the pipeline's values and
// is always released before the device is called.
#include <atomic>
#include <algorithm>
#include <mutex>

#include "camera/exposure/ae_settling.h"
#include "camera/stream/active_pipeline.h"
#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/exposure/anti_flicker.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr uint64_t kCapTimeAndGain = 0x80;      // the device takes both in one operation
constexpr uint64_t kCapSequencer = 0x10000000;  // sequencer entry 0 follows time and gain

// A device write, then the same for sequencer entry 0 when the device has a
// sequencer; the first failure is the result.
template <class Write, class Entry0>
HRESULT WriteWithEntry0(Cam& device, Write write, Entry0 entry0) {
  HRESULT hr = write();
  if (hr < 0) return hr;
  if (device.GetCaps() & kCapSequencer) {
    hr = entry0();
    if (hr < 0) return hr;
  }
  return BRISOMATCAM_S_OK;
}

}  // namespace

bool PlBase::GainSupported() const { return Row().gain_min < Row().gain_max; }

bool PlBase::HasSensorKind() const {
  return (model->flag & (MODEL_FLAG_SENSOR0 | MODEL_FLAG_SENSOR1 | MODEL_FLAG_SENSOR2)) != 0;
}

bool PlBase::PipelineExpo(uint32_t* time, uint16_t* gain) const {
  // The grab thread's auto exposure writes the applied pair under the
  // auto-exposure lock.
  return OnActivePipeline(*this, [&](auto& p) {
    std::lock_guard<std::mutex> hold(p.ae.lock);
    if (time != nullptr) *time = p.expoTime;
    if (gain != nullptr) *gain = static_cast<uint16_t>(p.aGain);
  });
}

HRESULT PlBase::GetRealExpoTime(uint32_t* time) {
  uint32_t real = 0;
  const bool has = OnActivePipeline(*this, [&](auto& p) {
    uint32_t t;
    uint8_t frequency;
    {
      std::lock_guard<std::mutex> hold(p.ae.lock);
      t = p.expoTime;
      frequency = p.settings.lightFrequency;
    }
    real = AntiFlickerExpoTime(t, frequency, p.expoMax, p.callbacks.actualExposure);
  });
  if (!has) return BRISOMATCAM_E_UNEXPECTED;
  if (time != nullptr) *time = real;
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::PSetExpoTime(uint32_t t) {
  if (!HasSensorKind()) return BRISOMATCAM_S_OK;
  BCAM_LOG_DEBUG("PSetExpoTime", "%u", t);
  // The precise value is set on a caller's thread while a network or grabber
  // camera's delivery thread may already run the exposure.
  if ((model->flag & MODEL_FLAG_PRECISE_FRAMERATE) &&
      std::atomic_ref<uint32_t>(preciseFrameRateValue).load(std::memory_order_relaxed) == 0) {
    BCAM_LOG_DEBUG("PSetExpoTime", "sfalse, precise is zero");
    return BRISOMATCAM_S_FALSE;
  }
  if (!deviceReady || device == nullptr) return BRISOMATCAM_S_OK;
  return WriteWithEntry0(
      *device, [&] { return device->bSetExpoTime(t); }, [&] { return device->bSetSequencerExpoTime(0, t); });
}

HRESULT PlBase::PSetExpoGain(uint16_t g) {
  if (!HasSensorKind()) return BRISOMATCAM_S_OK;
  BCAM_LOG_DEBUG("PSetExpoGain", "%hu", g);
  if (!deviceReady || device == nullptr) return BRISOMATCAM_S_OK;
  return WriteWithEntry0(
      *device, [&] { return device->bSetExpoGain(g); }, [&] { return device->bSetSequencerGain(0, g); });
}

HRESULT PlBase::ExpoTime(bool force) {
  uint32_t real = 0;
  if (GetRealExpoTime(&real) < 0) return BRISOMATCAM_E_UNEXPECTED;
  const uint32_t t = std::clamp(real, expoMin, std::max(expoMin, expoMax));
  BCAM_LOG_DEBUG("ExpoTime", "%u, force = %s", t, TrueFalse(force));
  {
    std::lock_guard<std::mutex> hold(appliedExpoMutex);
    if (!force && t == appliedExpoTime) return BRISOMATCAM_S_OK;
    appliedExpoTime = t;
  }
  BCAM_LOG_DEBUG("ExpoTime", "real = %u", t);
  const HRESULT hr = PSetExpoTime(t);
  if (hr < 0) return hr;
  if (notifyExpoChanged) notifyExpoChanged();
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::ExpoGain(uint16_t g, bool force) {
  BCAM_LOG_DEBUG("ExpoGain", "%hu, force = %s", g, TrueFalse(force));
  const ModelRow& row = Row();
  g = std::clamp(g, row.gain_min, std::max(row.gain_min, row.gain_max));
  {
    std::lock_guard<std::mutex> hold(appliedExpoMutex);
    if (!force && g == appliedGain) return BRISOMATCAM_S_OK;
    appliedGain = g;
  }
  BCAM_LOG_DEBUG("ExpoGain", "%hu", g);
  const HRESULT hr = PSetExpoGain(g);
  if (hr < 0) return hr;
  if (notifyExpoChanged) notifyExpoChanged();
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::ExpoBoth(uint16_t g) {
  BCAM_LOG_DEBUG("ExpoBoth", "%hu, force = %s", g, "false");
  uint32_t real = 0;
  if (GetRealExpoTime(&real) < 0) return BRISOMATCAM_E_UNEXPECTED;
  const ModelRow& row = Row();
  const uint32_t t = std::clamp(real, expoMin, std::max(expoMin, expoMax));
  g = std::clamp(g, row.gain_min, std::max(row.gain_min, row.gain_max));
  bool timeChanged, gainChanged;
  {
    std::lock_guard<std::mutex> hold(appliedExpoMutex);
    timeChanged = t != appliedExpoTime;
    gainChanged = g != appliedGain;
    if (!timeChanged && !gainChanged) return BRISOMATCAM_S_FALSE;
    appliedGain = g;
    appliedExpoTime = t;
  }

  HRESULT hr = BRISOMATCAM_S_OK;
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  if (caps & kCapTimeAndGain) {
    if (LogDebugOn()) {
      LogPrintf("%s: both = %u, %hu", "ExpoBoth", t, g);
      LogPrintf("%s: %u, %hu", "SetExpoBoth", t, g);
    }
    if (deviceReady && device != nullptr) {
      hr = device->bSetExpoBoth(t, g);
      if (hr >= 0 && (caps & kCapSequencer)) {
        hr = device->bSetSequencerExpoTime(0, t);
        if (hr >= 0) hr = device->bSetSequencerGain(0, g);
      }
    }
  } else {
    if (timeChanged) {
      BCAM_LOG_DEBUG("ExpoBoth", "time, real = %u", t);
      hr = PSetExpoTime(t);
    }
    if (hr >= 0 && gainChanged) {
      BCAM_LOG_DEBUG("ExpoBoth", "gain = %hu", g);
      hr = PSetExpoGain(g);
    }
  }
  if (hr < 0) return hr;
  if (notifyExpoChanged) notifyExpoChanged();
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::CallExpoTime() {
  if (LogDebugOn()) LogPrintf("%s", "CallExpoTime");
  return ExpoTime(true);
}

HRESULT PlBase::CallExpoGain() {
  if (LogDebugOn()) LogPrintf("%s", "CallExpoGain");
  uint16_t gain = 0;
  if (!PipelineExpo(nullptr, &gain)) return BRISOMATCAM_E_UNEXPECTED;
  return ExpoGain(gain, true);
}

HRESULT PlBase::CallExpoBoth() {
  if (LogDebugOn()) LogPrintf("%s", "CallExpoBoth");
  const HRESULT hr = CallExpoTime();
  if (hr < 0) return hr;
  return CallExpoGain();
}

bool PlBase::SetPipelineExpoTime(uint32_t t) {
  const uint32_t aeSteps = Row().ae_step;
  return OnActivePipeline(*this, [&](auto& p) {
    std::lock_guard<std::mutex> hold(p.ae.lock);
    uint32_t v = t;
    if (p.expoMax != 0) v = std::clamp(v, p.expoMin, std::max(p.expoMin, p.expoMax));
    p.settings.expoTime = v;
    p.expoTime = v;
    RestartSettling(p, aeSteps);
  });
}

HRESULT PlBase::SetExpoTime(uint32_t t) {
  if (t < expoMin || t > expoMax) {
    BCAM_LOG_DEBUG("SetExpoTime", "out of range, %u, [%u, %u]", t, expoMin, expoMax);
    return BRISOMATCAM_E_INVALIDARG;
  }
  BCAM_LOG_DEBUG("SetExpoTime", "%u", t);
  if (!SetPipelineExpoTime(t)) return BRISOMATCAM_E_UNEXPECTED;
  if (device != nullptr && device->GetTriggerMode() != 0)
    triggerModeExpoTime = t;
  else
    videoModeExpoTime = t;
  const HRESULT hr = ExpoTime(false);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetExpoGain(uint16_t g) {
  const ModelRow& row = Row();
  if (g < row.gain_min || g > row.gain_max) {
    BCAM_LOG_DEBUG("SetExpoGain", "out of range, %hu, [%hu, %hu]", g, row.gain_min, row.gain_max);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (LogDebugOn()) {
    LogPrintf("%s: %hu", "SetExpoGain", g);
    LogPrintf("%s: %hu", "PL_SetExpoGain", g);
  }
  const uint32_t aeSteps = row.ae_step;
  const bool has = OnActivePipeline(*this, [&](auto& p) {
    std::lock_guard<std::mutex> hold(p.ae.lock);
    const uint16_t v = std::clamp(g, row.gain_min, std::max(row.gain_min, row.gain_max));
    p.settings.aGain = v;
    p.aGain = static_cast<int16_t>(v);
    RestartSettling(p, aeSteps);
  });
  if (!has) return BRISOMATCAM_E_UNEXPECTED;
  const HRESULT hr = ExpoGain(g, false);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

bool PlBase::ReadModeExpoTime(bool trigger, uint32_t& time) {
  if (store == nullptr) return false;
  const char* key = trigger ? "TriggerModeTime" : "VideoModeTime";
  if (!store->god) {
    if (!store->HasTree()) return false;
    return store->TryGetUint(key, time, expoMin, expoMax);
  }
  const uint32_t upper = trigger ? expoMax : std::min(expoMax, kVideoModeTimeCap);
  time = store->GetUintRange(key, time, expoMin, upper);
  return true;
}

}  // namespace bcam
