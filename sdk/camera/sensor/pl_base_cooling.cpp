// Fan, cooler (on/off, target, maximum voltage), heater and light source.
// Each records its value and passes it to the device when the device is open
// (1 when it is not: the start-time set-up sends the recorded values). With
// the store's TEC-fan coupling, a stopped fan switches the cooler off and a
// cooler switched on with the fan stopped runs the fan at full speed.
#include <atomic>

#include "camera/object/pl_base.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "port/clock.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {
bool Coupled(const Implcfg* store) { return store != nullptr ? store->tecfan : Settings().TecFan; }
bool HasCooling(uint64_t flag) { return (flag & MODEL_FLAG_TEC) != 0 && (flag & MODEL_FLAG_TEC_CONTROL) != 0; }
}  // namespace

HRESULT PlBase::SetFan(uint16_t speed) {
  if ((model->flag & MODEL_FLAG_FAN) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (speed > model->maxfanspeed) return BRISOMATCAM_E_INVALIDARG;
  fanSpeed = speed;
  if (Coupled(store) && speed == 0 && HasCooling(model->flag)) SetTec(0);
  if (device == nullptr || !device->IsOpen()) return BRISOMATCAM_S_FALSE;
  return device->bSetFanSpeed(speed);
}

HRESULT PlBase::SetTec(uint32_t on) {
  if (!HasCooling(model->flag)) return BRISOMATCAM_E_NOTIMPL;
  // Callers may switch at once; the mark below orders their device calls.
  std::atomic_ref<uint32_t>(tecOn).store(on != 0 ? 1 : 0, std::memory_order_relaxed);
  if (Coupled(store) && on != 0 && fanSpeed == 0 && (model->flag & MODEL_FLAG_FAN) != 0)
    SetFan(uint16_t(model->maxfanspeed));
  // One on/off call talks to the device at a time: the mark is taken by an
  // atomic exchange, so two callers can never both pass.
  while (coolingBusyMark.exchange(1, std::memory_order_acquire) != 0) port::SleepMs(10);
  HRESULT hr = BRISOMATCAM_S_FALSE;
  if (device != nullptr && device->IsOpen()) hr = device->bSetTecEnable(on != 0 ? 1 : 0);
  coolingBusyMark.store(0, std::memory_order_release);
  return hr;
}

int32_t PlBase::TecTargetMin() const {
  const int32_t global = Settings().MinTecTarget;
  return global > kTecTargetUnsetBelow ? global : Row().tec_target_min;
}
int32_t PlBase::TecTargetMax() const {
  const int32_t global = Settings().MaxTecTarget;
  return global > kTecTargetUnsetBelow ? global : Row().tec_target_max;
}

HRESULT PlBase::SetTecTarget(int32_t target) {
  if (!HasCooling(model->flag)) return BRISOMATCAM_E_NOTIMPL;
  const int32_t low = TecTargetMin(), high = TecTargetMax();
  if (target < low || target > high) {
    BCAM_LOG_DEBUG("SetTECTarget", "target = %d, out of range [%hd, %hd]", target, int16_t(low), int16_t(high));
    return BRISOMATCAM_E_INVALIDARG;
  }
  tecTarget = target;
  if (device == nullptr || !device->IsOpen()) return BRISOMATCAM_S_FALSE;
  return device->bSetTecTarget(int16_t(target));
}

HRESULT PlBase::SetHeat(uint16_t level) {
  if ((model->flag & MODEL_FLAG_HEAT) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (level > Row().heat_max) {
    BCAM_LOG_DEBUG("SetHeat", "val = %hd, max = %hu", int16_t(level), Row().heat_max);
    return BRISOMATCAM_E_INVALIDARG;
  }
  heat = level;
  if (device == nullptr || !device->IsOpen()) return BRISOMATCAM_S_FALSE;
  return device->bSetHeat(level);
}

HRESULT PlBase::SetLightSource(uint16_t level) {
  if ((model->flag & MODEL_FLAG_LIGHTSOURCE) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (level > Row().light_source_max) {
    BCAM_LOG_DEBUG("SetLightSource", "val = %hu, max = %hu", level, Row().light_source_max);
    return BRISOMATCAM_E_INVALIDARG;
  }
  lightSource = level;
  if (device == nullptr || !device->IsOpen()) return BRISOMATCAM_S_FALSE;
  return device->bSetLightSource(level);
}

HRESULT PlBase::SetTecVoltageMax(uint32_t volts) {
  BCAM_LOG_DEBUG("bSetTecVoltageMax", "%u", volts);
  const HRESULT hr = device->bSetTecVoltageMax(uint16_t(volts));
  if (hr < 0) return hr;
  tecVoltageMax = uint16_t(volts);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
