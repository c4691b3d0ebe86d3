// The camera object of a feature camera and its open, written once for the
// GenTL and the PCIe back-end:
//
//   FeatureImpl<D, L>  Impl<D, L> over a camera record: links the device
//                      half D and the layer L both ways (the layer's
//                      `link` member), attaches the I/O part, copies the
//                      description's DeviceID into the serial number,
//                      prepares each front buffer for the layer's format
//                      when the engine's thread takes it (the back-end
//                      fills it on its own), then runs the first open.
//   OpenFeatureCam     the factory's body: a record without model or
//                      description opens nothing; else the configuration
//                      store of the model and the object, logged under the
//                      factory's name `op`; the camera's handle, or null.
#pragma once

#include <memory>
#include <new>
#include <utility>

#include "brisomatcam.h"
#include "camera/object/impl.h"
#include "foundation/ids/camera_id.h"
#include "foundation/log/log.h"
#include "foundation/store/implcfg.h"
#include "models/feature_cam/shared_slots.h"

namespace bcam {

template <class D, class L>
class FeatureImpl final : public Impl<D, L> {
 public:
  template <class R>
  FeatureImpl(const VaskcamModelV2* model, Implcfg* cfg, std::shared_ptr<R> record, D* L::*link)
      : Impl<D, L>(model, cfg, record, model) {
    D& device = *this;
    L& layer = *this;
    device.layer = &layer;
    layer.*link = &device;
    this->AttachIo(static_cast<CIo*>(&device));
    CopySerialNumber(layer, record->Camera()->deviceid);
    this->prepareFrame = [&layer](FrontBuffer* b) { layer.PrepareFrame(b); };
    this->FirstOpen();
  }
  ~FeatureImpl() override = default;
};

template <class D, class L, class R>
HVaskcam OpenFeatureCam(std::shared_ptr<R> record, D* L::*link, const IdText& options, const char* op) {
  if (!record || record->Model() == nullptr || !record->Camera()) return nullptr;
  const VaskcamModelV2* model = record->Model();
  BCAM_LOG_DEBUG(op, "sn = %s, model = %s", record->Camera()->deviceid.c_str(), ModelNameText(model->name).c_str());
  auto* cfg = new (std::nothrow) Implcfg(CfgModel{ModelNameText(model->name)}, options.c_str());
  if (cfg == nullptr) return nullptr;
  auto* object = new (std::nothrow) FeatureImpl<D, L>(model, cfg, std::move(record), link);
  if (object == nullptr) {
    delete cfg;
    BCAM_LOG_ERROR(op, "out of memory");
    return nullptr;
  }
  BCAM_LOG_DEBUG(op, "h = %p", static_cast<void*>(object->Handle()));
  return object->Handle();
}

}  // namespace bcam
