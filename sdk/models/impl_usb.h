// The camera object of a USB model unit and its factory.
//
//   ImplUsb<C>    Impl<C, PlUsb<C>>: BaseImpl, the device C, the layer
//                 PlUsb<C>, constructed in that order (camera/object/impl.h); its
//                 constructor body links the device to its layer, installs
//                 the model's default linear table and runs the first open,
//                 where every table of the object is in force, so the open
//                 reaches the unit's own slots.
//   ModelImpl<C>  the concrete class the factory creates; adds nothing.
//   NewUsb<C>     the factory of a model row; it owns the configuration store
//                 it is given and frees it when it builds nothing. A unit
//                 defines the factory of each of its classes with
//                 BCAM_UNIT_FACTORY(class) (the class's row in
//                 models/model_factories.h says UNIT).
//
// Destruction runs in the reverse order: the layer, the device (whose CUsb
// part closes the device), BaseImpl. Deleting through any of the parts'
// virtual destructors destroys the whole object.
#pragma once

#include <new>
#include <type_traits>

#include "camera/object/impl.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "models/model_factories.h"
#include "models/pl_usb.h"
#include "models/unit_slots.h"
#include "usb/io/io_controller.h"

namespace bcam {

template <class C>
class ImplUsb : public Impl<C, PlUsb<C>> {
  using Joined = Impl<C, PlUsb<C>>;

 public:
  ImplUsb(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* deviceId)
      : Joined(model, cfg, model, cfg, deviceId) {
    C& device = *this;
    PlUsb<C>& layer = *this;
    device.layer = &layer;
    InstallDefaultLinear(layer, C::DefaultLinearTable());
    // A unit with I/O lines derives from the I/O controller too.
    if constexpr (std::is_base_of_v<CIo, C>) this->AttachIo(static_cast<CIo*>(&device));
    this->FirstOpen();
  }
  ~ImplUsb() override = default;
};

template <class C>
class ModelImpl final : public ImplUsb<C> {
 public:
  using ImplUsb<C>::ImplUsb;
  ~ModelImpl() override = default;
};

template <class C>
HVaskcam NewUsb(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model) {
  ModelImpl<C>* object = new (std::nothrow) ModelImpl<C>(model, cfg, ctx != nullptr ? ctx->deviceId : nullptr);
  if (object == nullptr) {
    // The store is ours from the call on; a camera that was not built
    // cannot free it.
    delete cfg;
    BCAM_LOG_ERROR("new_usb", "out of memory");
    return nullptr;
  }
  BCAM_LOG_DEBUG("new_usb", "h = %p", static_cast<void*>(object->Handle()));
  return object->Handle();
}

// The factory new_usb_<cls> of a class whose unit is built: NewUsb of its
// device class C<cls>.
#define BCAM_UNIT_FACTORY(cls)                                                                \
  HVaskcam new_usb_##cls(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model) { \
    return NewUsb<C##cls>(ctx, cfg, model);                                                   \
  }

}  // namespace bcam
