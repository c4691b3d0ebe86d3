/*
 * Free functions without state of their own: what they read or change belongs to the camera,
 * layer, feature access or gate passed in. Frame and region results are built on BinnedFrame,
 * Cam::CalcRoiN and AlignRoi. Calls of InterruptGate go in pairs: an enter that returned true
 * needs a later leave, or the engine stays held.
 */
#include "models/feature_cam/shared_slots.h"

#include <algorithm>

#include "foundation/log/log.h"

namespace bcam {

std::string ModelNameText(const BrisomatcamChar* name) {
  std::string out;
  // Keeps the low byte of each character; a null name gives an empty text.
  for (const BrisomatcamChar* c = name; c != nullptr && *c != 0; ++c) out.push_back(char(*c));
  return out;
}

void CopySerialNumber(PlBase& layer, const std::string& deviceid) {
  // The last byte of the field is kept for the terminator.
  const size_t n = std::min(deviceid.size(), sizeof layer.serialNumber - 1);
  std::copy_n(deviceid.begin(), n, layer.serialNumber);
  layer.serialNumber[n] = 0;
  layer.serialNumberLength = int32_t(n);
}

FeatureFrame CurrentFeatureFrame(const Cam& cam, const PlBase* layer) {
  const VaskcamModelV2* model = cam.model;
  if (model == nullptr || layer == nullptr) return {};
  // An index past the model's resolutions falls back to the first one.
  const uint8_t r = layer->resolutionIndex < model->preview ? layer->resolutionIndex : 0;
  return BinnedFrame(cam, model->res[r].width, model->res[r].height);
}

void WriteTriggerFeatures(const FeatureAccess& access, const Cam& cam) {
  // Both results are dropped, so a camera lacking either feature is no error.
  access.put_bool("TriggerMode", cam.triggerMode != 0);
  access.put_bool("SoftwareTriggerAlwaysEnable", cam.triggerMix != 0);
}

HRESULT CalcRoiOfList(const CamRect* list, uint32_t count, CamRect* combined) {
  if (list == nullptr || combined == nullptr) return BRISOMATCAM_E_POINTER;
  *combined = CamRect{};
  return Cam::CalcRoiN(combined, list, count, 1, 1, 1, 1);
}

CamRect* AdjustRoiOf(const TLCamXml* camera, CamRect* out, const CamRect* requested, FeatureFrame frame) {
  if (out == nullptr || requested == nullptr) return out;
  *out = AlignRoi(camera, *requested, frame);
  return out;
}

bool InterruptGate(PauseGate& gate, bool haveEngine, bool onEngineThread, bool enter) {
  if (!haveEngine) return false;
  // The engine's thread would wait here for itself to park and never return.
  if (onEngineThread) {
    BCAM_LOG_DEBUG("interrupt_grab", "ignore, wrong thread");
    return false;
  }
  if (enter) {
    BCAM_LOG_DEBUG("interrupt_grab", "<--, enter");
    // The hold has to come first, since it is what makes the engine park.
    gate.Hold();
    gate.WaitParked();
    BCAM_LOG_DEBUG("interrupt_grab", "-->, enter");
  } else {
    BCAM_LOG_DEBUG("interrupt_grab", "leave");
    gate.Resume();
  }
  return true;
}

}  // namespace bcam
