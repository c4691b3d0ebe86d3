#include "models/model_factories.h"

#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"

namespace bcam {

namespace {

// A factory owns the store it is given, also when it builds nothing.
[[maybe_unused]] HVaskcam NoUnit(const char* model_class, Implcfg* cfg) {
  delete cfg;
  BCAM_LOG_ERROR("new_usb", "no camera unit for %s", model_class);
  return nullptr;
}

}  // namespace

#define BCAM_DEFINE_NULL_FACTORY(cls) \
  HVaskcam new_usb_##cls(const OpenContext*, Implcfg* cfg, const VaskcamModelV2*) { return NoUnit(#cls, cfg); }
BCAM_MODEL_CLASSES_WITHOUT_UNIT(BCAM_DEFINE_NULL_FACTORY)
#undef BCAM_DEFINE_NULL_FACTORY

}  // namespace bcam
