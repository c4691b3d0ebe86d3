// Direct access to the camera's configuration store: one integer by name
// (get_Cfg, put_Cfg) and the whole store written out (export_Cfg) to the
// camera's EEPROM or to a file.
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/open/camera_eeprom.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "usb/device/cam.h"

namespace bcam {

void BaseImpl::SaveGeometryCfg() {
  if (cfg_ == nullptr) return;
  if (model_->preview > 1) {
    cfg_->PutU8("PreviewSize", layer_->resolutionIndex);
    if (model_->still > 1) cfg_->PutU8("StillSize", stillResolution);
  }
  CamTextList* values = new (std::nothrow) CamTextList{};
  if (values == nullptr) return;
  device_->GetBinValues(values);
  if (values->count > 1) {
    cfg_->PutU8("BinValue", device_->binValue);
    values->count = 0;
    device_->GetBinMethods(values);
    if (values->count > 1) cfg_->PutU8("BinMethod", device_->binMethod);
  }
  delete values;
}

// The store's integer of that name (a registry number is taken into the
// tree), E_NOTIMPL when it has none; the output is untouched then.
HRESULT BRISOMATCAM_CALL BaseImpl::get_Cfg(const char* name, int* value) {  // 195
  if (cfg_ == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (name == nullptr || value == nullptr) return BRISOMATCAM_E_POINTER;
  // A value is there when two reads with different defaults agree; put_Cfg
  // keeps the unsigned 32-bit form.
  const int32_t low = cfg_->GetInt(name, INT32_MIN);
  if (low == cfg_->GetInt(name, INT32_MAX)) {
    *value = low;
    return BRISOMATCAM_S_OK;
  }
  const uint32_t u = cfg_->GetUintRange(name, 0, 0, UINT32_MAX);
  if (u != cfg_->GetUintRange(name, UINT32_MAX, 0, UINT32_MAX)) return BRISOMATCAM_E_NOTIMPL;
  *value = int(u);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Cfg(const char* name, int value) {  // 196
  if (cfg_ == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  cfg_->PutU32(name, uint32_t(value));
  return BRISOMATCAM_S_OK;
}

// '*': the camera's EEPROM at the store's address; "0x...": the EEPROM at
// that address; anything else: a file (json when it ends ".json").
HRESULT BRISOMATCAM_CALL BaseImpl::export_Cfg(const char* path) {  // 170
  if (cfg_ == nullptr || !cfg_->HasTree()) return BRISOMATCAM_E_NOTIMPL;
  if (path == nullptr) return BRISOMATCAM_E_POINTER;
  if (path[0] == 0) return BRISOMATCAM_E_INVALIDARG;
  BCAM_LOG_ERROR("export_Cfg", "%s", path);
  SaveGeometryCfg();
  layer_->FlushCfg();
  CameraEeprom eeprom(*this);
  if (path[0] == '*') return cfg_->dump_to_eeprom(eeprom, -1);
  if (path[0] == '0' && (path[1] == 'x' || path[1] == 'X')) {
    char* end = nullptr;
    const unsigned long long address = std::strtoull(path + 2, &end, 16);
    if (end == path + 2 || *end != 0 || address > 0xFFFFFFFFull) return BRISOMATCAM_E_INVALIDARG;
    return cfg_->dump_to_eeprom(eeprom, int64_t(address));
  }
  return cfg_->dump_to_file(path);
}

}  // namespace bcam
