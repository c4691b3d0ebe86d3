// Resolution, still resolution and pixel-size queries of the camera object,
// and the resolution change.
//
// A resolution change needs a stopped camera (no worker thread left); the
// next start builds the buffers and threads for the new size without
// reopening the device.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/geometry/roi_keys.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// The first resolution of exactly w x h, of width w (h 0) or of height h
// (w 0); -1 when none matches or both are 0.
int FindResolution(const VaskcamModelV2& m, int w, int h) {
  if (w == 0 && h == 0) return -1;
  const unsigned n = std::min<unsigned>(m.preview, kModelMaxResolutions);
  for (unsigned i = 0; i < n; ++i) {
    const bool wOk = w == 0 || m.res[i].width == static_cast<unsigned>(w);
    const bool hOk = h == 0 || m.res[i].height == static_cast<unsigned>(h);
    if (wOk && hOk) return static_cast<int>(i);
  }
  return -1;
}

unsigned PreviewCount(const VaskcamModelV2& m) { return std::min<unsigned>(m.preview, kModelMaxResolutions); }

void WriteSize(const VaskcamModelV2& m, unsigned index, int* width, int* height) {
  if (width != nullptr) *width = static_cast<int>(m.res[index].width);
  if (height != nullptr) *height = static_cast<int>(m.res[index].height);
}

}  // namespace

bool BaseImpl::GeometryLocked() const {
  return running.load() != 0 || grabThread.joinable() || pipelineThread.joinable() || events.QueueThreadRunning() ||
         events.EventThreadRunning();
}

void BaseImpl::ChangeResolution(uint8_t index) {
  if (device_ != nullptr) device_->ResetRoi();
  BCAM_LOG_DEBUG("SetRes", "res = %hhu", index);
  PlBase& layer = *layer_;
  layer.resolutionIndex = index;
  const ModelRow& row = Row();
  if (row.expo != nullptr) {
    layer.expoMin = row.expo[index].min;
    layer.expoMax = row.expo[index].max;
    layer.expoDef = row.expo[index].def;
  }
  if (cfg_ != nullptr && (model_->flag & MODEL_FLAG_PRECISE_FRAMERATE)) layer.preciseFrameRateValue = 0;
  // The pipeline is rebuilt for the new geometry; then the region saved for
  // this geometry comes back.
  layer.PLInit(layer.pixelFormat, false);
  RestoreSavedRoi();
}

void BaseImpl::RestoreSavedRoi() {
  if (cfg_ == nullptr || !cfg_->HasTree() || cfg_->god) return;
  const unsigned r = layer_->resolutionIndex;
  RoiKeys name(device_, r);
  if (cfg_->GetInt(name("roi"), -1) != static_cast<int32_t>(r)) return;
  int32_t v[4];
  const char* stems[4] = {"xOffset", "yOffset", "xWidth", "yHeight"};
  for (int i = 0; i < 4; ++i) {
    v[i] = cfg_->GetInt(name(stems[i]), 0);
    if (v[i] < 0) return;
  }
  put_Roi(unsigned(v[0]), unsigned(v[1]), unsigned(v[2]), unsigned(v[3]));
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Size(int width, int height) {  // 3
  const int index = FindResolution(*model_, width, height);
  if (index < 0) {
    BCAM_LOG_ERROR("put_Size", "bad, %d x %d", width, height);
    return BRISOMATCAM_E_INVALIDARG;
  }
  return put_eSize(static_cast<unsigned>(index));
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Size(int* width, int* height) {  // 4
  const unsigned index = layer_->resolutionIndex;
  if (index >= PreviewCount(*model_)) return BRISOMATCAM_E_INVALIDARG;
  WriteSize(*model_, index, width, height);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_eSize(unsigned index) {  // 5
  if (index >= PreviewCount(*model_)) {
    BCAM_LOG_ERROR("put_eSize", "bad, %u", index);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (GeometryLocked()) {
    BCAM_LOG_ERROR("put_eSize", "unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (index == layer_->resolutionIndex) return BRISOMATCAM_S_OK;
  ChangeResolution(static_cast<uint8_t>(index));
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_eSize(unsigned* index) {  // 6
  if (index == nullptr) return BRISOMATCAM_E_POINTER;
  *index = layer_->resolutionIndex;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_ResolutionNumber() {  // 59
  return static_cast<HRESULT>(model_->preview);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Resolution(unsigned index, int* width, int* height) {  // 60
  if (index >= PreviewCount(*model_)) return BRISOMATCAM_E_INVALIDARG;
  WriteSize(*model_, index, width, height);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_ResolutionRatio(unsigned index, int* numerator, int* denominator) {  // 86
  const ModelRow& row = Row();
  if (index >= PreviewCount(*model_) || row.res == nullptr) return BRISOMATCAM_E_INVALIDARG;
  if (numerator != nullptr) *numerator = static_cast<int>(row.res[index].ratio_num);
  if (denominator != nullptr) *denominator = static_cast<int>(row.res[index].ratio_den);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_PixelSize(unsigned index, float* x, float* y) {  // 90
  const ModelRow& row = Row();
  if (index >= PreviewCount(*model_) || row.res == nullptr) return BRISOMATCAM_E_INVALIDARG;
  if (x == nullptr && y == nullptr) return BRISOMATCAM_E_POINTER;
  const ResolutionEntry& e = row.res[index];
  const float den = e.ratio_den != 0 ? float(e.ratio_den) : 1.0f;
  const uint8_t bx = device_ != nullptr ? device_->binH : 1, by = device_ != nullptr ? device_->binV : 1;
  if (x != nullptr) *x = float(e.ratio_num) * model_->pixelwidth * float(bx) / den;
  if (y != nullptr) *y = float(e.ratio_num) * model_->pixelheight * float(by) / den;
  return BRISOMATCAM_S_OK;
}

// ---- IStillImage ----

HRESULT BRISOMATCAM_CALL BaseImpl::put_StillSize(int width, int height) {
  const int index = FindResolution(*model_, width, height);
  if (index < 0) {
    BCAM_LOG_ERROR("put_StillSize", "bad, %d x %d", width, height);
    return BRISOMATCAM_E_INVALIDARG;
  }
  return put_eStillSize(static_cast<unsigned>(index));
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_StillSize(int* width, int* height) {
  const unsigned index = stillResolution;
  if (model_->still == 0 || index >= model_->still || index >= PreviewCount(*model_)) return BRISOMATCAM_E_INVALIDARG;
  WriteSize(*model_, index, width, height);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_eStillSize(unsigned index) {
  if (index >= model_->still || index >= PreviewCount(*model_)) return BRISOMATCAM_E_INVALIDARG;
  stillResolution = static_cast<uint8_t>(index);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_eStillSize(unsigned* index) {
  if (model_->still == 0) return BRISOMATCAM_E_INVALIDARG;
  if (index == nullptr) return BRISOMATCAM_E_POINTER;
  *index = stillResolution;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_StillResolutionNumber() { return static_cast<HRESULT>(model_->still); }

HRESULT BRISOMATCAM_CALL BaseImpl::get_StillResolution(unsigned index, int* width, int* height) {
  if (index >= model_->still || index >= PreviewCount(*model_)) return BRISOMATCAM_E_INVALIDARG;
  WriteSize(*model_, index, width, height);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
