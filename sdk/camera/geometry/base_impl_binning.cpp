// Hardware binning by name: the devices that publish binning lists (value
// texts such as "2x2" and method texts) take a value and a method by text.
// A new value changes the frame geometry and needs a stopped camera; a new
// method does not.
#include <cstdio>
#include <cstring>
#include <memory>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

const char* Text(const char* t) { return t != nullptr ? t : "null"; }

// The entry index a text selects: null keeps `current`, an empty text is
// entry 0, else the entry of exactly that text; -1 when none is.
int SelectEntry(const CamTextList& list, const char* text, uint8_t current) {
  if (text == nullptr) return current;
  if (*text == 0) return 0;
  const uint32_t n = list.count < 64 ? list.count : 64;
  for (uint32_t i = 0; i < n; ++i)
    if (std::strncmp(list.text[i], text, sizeof list.text[i]) == 0) return static_cast<int>(i);
  return -1;
}

const CamTextList& ReadList(std::shared_ptr<CamTextList>& place, Cam* device, bool methods) {
  if (!place) place = std::make_shared<CamTextList>();
  std::memset(place.get(), 0, sizeof(CamTextList));
  if (device != nullptr) {
    if (methods)
      device->GetBinMethods(place.get());
    else
      device->GetBinValues(place.get());
  }
  if (place->count > 64) place->count = 64;
  for (uint32_t i = 0; i < place->count; ++i) place->text[i][63] = 0;
  return *place;
}

HRESULT Entry(const CamTextList& list, unsigned index, const char** text) {
  if (list.count == 0) return BRISOMATCAM_E_NOTIMPL;
  if (index >= list.count) return BRISOMATCAM_E_INVALIDARG;
  if (text != nullptr) *text = list.text[index];
  return BRISOMATCAM_S_OK;
}

}  // namespace

const CamTextList& BaseImpl::BinValues() { return ReadList(binValues_, device_, false); }
const CamTextList& BaseImpl::BinMethods() { return ReadList(binMethods_, device_, true); }

HRESULT BRISOMATCAM_CALL BaseImpl::get_BinningNumber() {  // 153
  return static_cast<HRESULT>(BinValues().count);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_BinningValue(unsigned index, const char** value) {  // 154
  return Entry(BinValues(), index, value);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_BinningMethod(unsigned index, const char** method) {  // 155
  return Entry(BinMethods(), index, method);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Binning(const char** value, const char** method) {  // 156
  const CamTextList& values = BinValues();
  if (values.count == 0) return BRISOMATCAM_E_NOTIMPL;
  const CamTextList& methods = BinMethods();
  if (value != nullptr) *value = device_->binValue < values.count ? values.text[device_->binValue] : "";
  if (method != nullptr) *method = device_->binMethod < methods.count ? methods.text[device_->binMethod] : "";
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Binning(const char* value, const char* method) {  // 157
  const CamTextList& values = BinValues();
  const CamTextList& methods = BinMethods();
  if (values.count == 0) return BRISOMATCAM_E_NOTIMPL;
  BCAM_LOG_DEBUG("put_Binning", "%s, %s", Text(value), Text(method));
  if (value == nullptr && method == nullptr) return BRISOMATCAM_S_FALSE;
  const int v = SelectEntry(values, value, device_->binValue);
  if (v < 0) {
    BCAM_LOG_ERROR("put_Binning", "bad, %s", Text(value));
    return BRISOMATCAM_E_INVALIDARG;
  }
  const int m = SelectEntry(methods, method, device_->binMethod);
  if (m < 0) {
    BCAM_LOG_ERROR("put_Binning", "bad, %s", Text(method));
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (v == device_->binValue && m == device_->binMethod) {
    BCAM_LOG_DEBUG("put_Binning", "sfalse, %hhu, %hhu", uint8_t(v), uint8_t(m));
    return BRISOMATCAM_S_FALSE;
  }
  if (m != device_->binMethod) device_->binMethod = static_cast<uint8_t>(m);
  if (v != device_->binValue) {
    if (GeometryLocked()) {
      BCAM_LOG_ERROR("put_Binning", "unexpected");
      return BRISOMATCAM_E_UNEXPECTED;
    }
    device_->ResetRoi();
    device_->binValue = static_cast<uint8_t>(v);
    // "<h>x<v>"; factors that do not fit a byte keep the old ones.
    unsigned bx = 0, by = 0;
    if (std::sscanf(values.text[v], "%ux%u", &bx, &by) == 2 && bx != 0 && by != 0 && bx < 256 && by < 256) {
      device_->binH = static_cast<uint8_t>(bx);
      device_->binV = static_cast<uint8_t>(by);
    }
    BCAM_LOG_DEBUG("SetHwBin", "bin = %hhux%hhu", device_->binH, device_->binV);
    // The pipeline is rebuilt for the new geometry; the region saved for
    // this geometry comes back.
    layer_->PLInit(layer_->pixelFormat, false);
    RestoreSavedRoi();
  }
  device_->bSetBinning();
  BCAM_LOG_DEBUG("put_Binning", "ok, %s, %s", Text(value), Text(method));
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
