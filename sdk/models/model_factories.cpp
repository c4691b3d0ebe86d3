#include "models/model_factories.h"

#include "foundation/implcfg.h"
#include "foundation/log.h"
#include "models/ckorve06.h"
#include "models/impl_usb.h"

namespace bcam {

namespace {

// A factory owns the store it is given, also when it builds nothing.
HVaskcam NoUnit(const char* model_class, Implcfg* cfg) {
  delete cfg;
  if (LogErrorOn()) LogPrintf("%s: no camera unit for %s", "new_usb", model_class);
  return nullptr;
}

}  // namespace

#define BCAM_DEFINE_NULL_FACTORY(cls)                                                     \
  HVaskcam new_usb_##cls(const OpenContext*, Implcfg* cfg, const VaskcamModelV2*) {       \
    return NoUnit(#cls, cfg);                                                             \
  }
BCAM_MODEL_CLASSES_WITHOUT_UNIT(BCAM_DEFINE_NULL_FACTORY)
#undef BCAM_DEFINE_NULL_FACTORY

// X(class): the classes whose unit is built, each with its device class C<class>.
#define BCAM_MODEL_UNITS(X) X(KORVE06) X(KORVE07) X(KORVE08)

#define BCAM_DEFINE_UNIT_FACTORY(cls)                                                     \
  HVaskcam new_usb_##cls(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model) { \
    return NewUsb<C##cls>(ctx, cfg, model);                                               \
  }
BCAM_MODEL_UNITS(BCAM_DEFINE_UNIT_FACTORY)
#undef BCAM_DEFINE_UNIT_FACTORY

}  // namespace bcam
