// The sub-interfaces of the camera object (IStillImage, ISerialNumber,
// IInternal, IVersion, IST4, IUpdate, IAF) and the notifications
// from the parameter layer and the pipeline (ImplCallback).
#include <cstring>
#include <type_traits>
#include <utility>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"

namespace bcam {

namespace {

constexpr uint32_t kDefaultFrameRate = 25;
constexpr size_t kModelNameMax = 63;  // characters before the terminator

}  // namespace

// ---- IStillImage ----

// ---- ISerialNumber ----

HRESULT BRISOMATCAM_CALL BaseImpl::get_SerialNumber(char* serial) {
  if (serial == nullptr) return BRISOMATCAM_E_POINTER;
  const char* kept = layer_->serialNumber;
  if (kept[0] == 0) return BRISOMATCAM_E_NOTIMPL;
  const size_t n = strnlen(kept, sizeof layer_->serialNumber - 1);
  std::memcpy(serial, kept, n);
  serial[n] = 0;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_ModelName(char* name) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  // Model names are ASCII; a wide name is narrowed unit by unit (anything
  // beyond ASCII becomes '?'), at most kModelNameMax characters.
  size_t n = 0;
  for (const BrisomatcamChar* p = model_->name; p != nullptr && *p != 0 && n < kModelNameMax; ++p, ++n) {
    const auto unit = static_cast<std::make_unsigned_t<BrisomatcamChar>>(*p);
    name[n] = unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  name[n] = 0;
  return BRISOMATCAM_S_OK;
}

// ---- IInternal ----

HRESULT BRISOMATCAM_CALL BaseImpl::get_DefaultFrameRate() { return get_ResFrameRate(layer_->resolutionIndex); }

HRESULT BRISOMATCAM_CALL BaseImpl::get_ResFrameRate(unsigned index) {
  const ModelRow& row = Row();
  if (row.res == nullptr) return kDefaultFrameRate;
  if (index >= model_->preview) index = 0;
  const uint32_t rate = row.res[index].framerate;
  return rate != 0 ? static_cast<HRESULT>(rate) : static_cast<HRESULT>(kDefaultFrameRate);
}

// ---- ImplCallback ----

void BaseImpl::OnExpoChanged() {
  EvtCallback(EVENT_EXPOSURE);
  if (callbacks.expo != nullptr) callbacks.expo(callbacks.expoCtx);
}

// The one-shot callbacks are cleared before they are called, so that a
// callback may arm the next one-shot measurement.
void BaseImpl::OnTempTint(int temp, int tint) {
  BrisomatcamTempTintCallback callback = std::exchange(layer_->awbOnce, nullptr);
  if (callback != nullptr) callback(temp, tint, layer_->awbOnceCtx);
}

void BaseImpl::OnWbInit(const int* gain) {
  EvtCallback(EVENT_WB_INIT);
  BrisomatcamWhiteBalanceCallback callback = std::exchange(layer_->awbInit, nullptr);
  if (callback != nullptr) callback(gain, layer_->awbInitCtx);
}

void BaseImpl::OnChrome() {
  EvtCallback(EVENT_CHROME);
  if (callbacks.chrome != nullptr) callbacks.chrome(callbacks.chromeCtx);
}

void BaseImpl::OnBlackBalance(const unsigned short* level) {
  EvtCallback(EVENT_BLACK_BALANCE);
  BrisomatcamBlackBalanceCallback callback = std::exchange(layer_->abbOnce, nullptr);
  if (callback != nullptr) callback(level, layer_->abbOnceCtx);
}

void BaseImpl::OnFfcDone() { EvtCallback(EVENT_FFC_DONE); }
void BaseImpl::OnDfcDone() { EvtCallback(EVENT_DFC_DONE); }
void BaseImpl::OnFpncDone() { EvtCallback(EVENT_FPNC_DONE); }

// ---- IVersion: each reads a named value ----

HRESULT BaseImpl::ReadVersionText(const char* key, char* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  return ReadPtr(key, out, 0);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_FwVersion(char* version) { return ReadVersionText("fwversion", version); }
HRESULT BRISOMATCAM_CALL BaseImpl::get_HwVersion(char* version) { return ReadVersionText("hwversion", version); }
HRESULT BRISOMATCAM_CALL BaseImpl::get_ProductionDate(char* date) { return ReadVersionText("productiondate", date); }
HRESULT BRISOMATCAM_CALL BaseImpl::get_FpgaVersion(char* version) { return ReadVersionText("fpgaversion", version); }

// The revision goes to the caller's value only when the read succeeded: a
// USB device answers it as the result, a network device writes it.
HRESULT BRISOMATCAM_CALL BaseImpl::get_Revision(unsigned short* revision) {
  if (revision == nullptr) return BRISOMATCAM_E_POINTER;
  unsigned short value = 0;
  const HRESULT hr = ReadPtr("revision", &value, 0);
  if (hr < 0) return hr;
  *revision = hr > 0 ? static_cast<unsigned short>(hr) : value;
  return BRISOMATCAM_S_OK;
}

// ---- IST4 ----

// IUpdate: base_impl_update.cpp

// ---- IAF ----

// IAF: camera/lens/base_impl_lens.cpp

}  // namespace bcam
