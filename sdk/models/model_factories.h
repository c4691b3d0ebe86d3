// The factory of every statically registered model class: one `new_usb_<class>`
// per class, shared by all rows of that class. The accessory factories belong
// to the USB transport, the camera factories to the two model families; a
// class whose unit is not built yet has a factory that builds nothing.
#pragma once

#include "foundation/model_table.h"

// X(class): every model class with a static registration.
#define BCAM_MODEL_CLASSES(X)                                                                  \
  X(LEDLIGHTSOURCE) X(FwUpdater) X(TESKAR) X(FILTERWHEEL)                                      \
  X(KORVE02) X(KORVE02V2) X(KORVE02V3) X(KORVE04) X(KORVE05) X(KORVE05V4) X(KORVE09)           \
  X(KORVE01) X(KORVE03) X(KORVE06) X(KORVE06V4) X(KORVE07) X(KORVE07V4) X(KORVE08)             \
  X(KORVE08V4) X(QX01) X(QX01V2) X(QX01V4) X(QX01V5) X(QX02) X(QX02V2) X(QX02V4) X(QX04)       \
  X(DALMO02) X(DALMO02V2) X(QX03) X(FENRI01) X(FENRI01V3) X(NOXAL04) X(NOXAL04V4) X(NOXAL01)   \
  X(NOXAL01V4) X(NOXAL02) X(NOXAL02V4) X(NOXAL03) X(NOXAL03V4) X(GARPO01) X(GARPO06)           \
  X(GARPO02) X(GARPO07) X(WERTO01) X(WERTO01V2) X(GARPO05) X(GARPO05V2) X(GARPO03) X(GARPO08)  \
  X(GARPO04) X(GARPO04V2) X(JOLVI01) X(WERTO02) X(GARPO09) X(DALMO01)

// X(class): the classes whose unit is not built yet. A unit that arrives
// defines its own new_usb_<class> and leaves this list.
#define BCAM_MODEL_CLASSES_WITHOUT_UNIT(X)                                                     \
  X(LEDLIGHTSOURCE) X(FwUpdater) X(TESKAR) X(FILTERWHEEL)                                      \
  X(KORVE02) X(KORVE02V2) X(KORVE02V3) X(KORVE04) X(KORVE05) X(KORVE05V4) X(KORVE09)           \
  X(KORVE01) X(KORVE03) X(KORVE06V4) X(KORVE07V4)                                              \
  X(KORVE08V4) X(QX01) X(QX01V2) X(QX01V4) X(QX01V5) X(QX02) X(QX02V2) X(QX02V4) X(QX04)       \
  X(DALMO02) X(DALMO02V2) X(QX03) X(FENRI01) X(FENRI01V3) X(NOXAL04) X(NOXAL04V4) X(NOXAL01)   \
  X(NOXAL01V4) X(NOXAL02) X(NOXAL02V4) X(NOXAL03) X(NOXAL03V4) X(GARPO01) X(GARPO06)           \
  X(GARPO02) X(GARPO07) X(WERTO01) X(WERTO01V2) X(GARPO05) X(GARPO05V2) X(GARPO03) X(GARPO08)  \
  X(GARPO04) X(GARPO04V2) X(JOLVI01) X(WERTO02) X(GARPO09) X(DALMO01)

namespace bcam {

#define BCAM_DECLARE_FACTORY(cls) \
  HVaskcam new_usb_##cls(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model);
BCAM_MODEL_CLASSES(BCAM_DECLARE_FACTORY)
#undef BCAM_DECLARE_FACTORY

}  // namespace bcam
