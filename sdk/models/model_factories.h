// The factory of every statically registered model class: one `new_usb_<class>`
// per class, shared by all rows of that class. The accessory factories belong
// to the USB transport, the camera factories to the two model families; a
// class whose unit is not built yet has a factory that builds nothing.
#pragma once

#include "foundation/models/table.h"

// F(X, class, unit): every model class with a static registration, one row
// each. `unit` says whether the class's unit is built: UNIT when it is (the
// unit defines its new_usb_<class> itself, BCAM_UNIT_FACTORY of
// models/impl_usb.h), NONE while it is not (a factory that builds nothing
// stands in). A unit that arrives changes its row's NONE into UNIT.
// clang-format off
#define BCAM_MODEL_CLASS_TABLE(F, X) \
  F(X, LEDLIGHTSOURCE, UNIT)    \
  F(X, FwUpdater, UNIT)         \
  F(X, TESKAR, UNIT)            \
  F(X, FILTERWHEEL, UNIT)       \
  F(X, KORVE02, UNIT)           \
  F(X, KORVE02V2, UNIT)         \
  F(X, KORVE02V3, UNIT)         \
  F(X, KORVE04, UNIT)           \
  F(X, KORVE05, UNIT)           \
  F(X, KORVE05V4, UNIT)         \
  F(X, KORVE09, UNIT)           \
  F(X, KORVE01, UNIT)           \
  F(X, KORVE03, UNIT)           \
  F(X, KORVE06, UNIT)           \
  F(X, KORVE06V4, UNIT)         \
  F(X, KORVE07, UNIT)           \
  F(X, KORVE07V4, UNIT)         \
  F(X, KORVE08, UNIT)           \
  F(X, KORVE08V4, UNIT)         \
  F(X, QX01, UNIT)              \
  F(X, QX01V2, UNIT)            \
  F(X, QX01V4, UNIT)            \
  F(X, QX01V5, UNIT)            \
  F(X, QX02, UNIT)              \
  F(X, QX02V2, UNIT)            \
  F(X, QX02V4, UNIT)            \
  F(X, QX04, UNIT)              \
  F(X, DALMO02, UNIT)           \
  F(X, DALMO02V2, UNIT)         \
  F(X, QX03, UNIT)              \
  F(X, FENRI01, UNIT)           \
  F(X, FENRI01V3, UNIT)         \
  F(X, NOXAL04, UNIT)           \
  F(X, NOXAL04V4, UNIT)         \
  F(X, NOXAL01, UNIT)           \
  F(X, NOXAL01V4, UNIT)         \
  F(X, NOXAL02, UNIT)           \
  F(X, NOXAL02V4, UNIT)         \
  F(X, NOXAL03, UNIT)           \
  F(X, NOXAL03V4, UNIT)         \
  F(X, GARPO01, UNIT)           \
  F(X, GARPO06, UNIT)           \
  F(X, GARPO02, UNIT)           \
  F(X, GARPO07, UNIT)           \
  F(X, WERTO01, UNIT)           \
  F(X, WERTO01V2, UNIT)         \
  F(X, GARPO05, UNIT)           \
  F(X, GARPO05V2, UNIT)         \
  F(X, GARPO03, UNIT)           \
  F(X, GARPO08, UNIT)           \
  F(X, GARPO04, UNIT)           \
  F(X, GARPO04V2, UNIT)         \
  F(X, JOLVI01, UNIT)           \
  F(X, WERTO02, UNIT)           \
  F(X, GARPO09, UNIT)           \
  F(X, DALMO01, UNIT)
// clang-format on

// X(class): every model class, and the classes whose unit is not built yet;
// both read the one table above.
#define BCAM_MODEL_CLASSES(X) BCAM_MODEL_CLASS_TABLE(BCAM_MODEL_CLASS_ANY_, X)
#define BCAM_MODEL_CLASSES_WITHOUT_UNIT(X) BCAM_MODEL_CLASS_TABLE(BCAM_MODEL_CLASS_IF_NONE_, X)

#define BCAM_MODEL_CLASS_ANY_(X, cls, unit) X(cls)
#define BCAM_MODEL_CLASS_IF_NONE_(X, cls, unit) BCAM_MODEL_CLASS_IF_NONE_##unit(X, cls)
#define BCAM_MODEL_CLASS_IF_NONE_UNIT(X, cls)
#define BCAM_MODEL_CLASS_IF_NONE_NONE(X, cls) X(cls)

namespace bcam {

#define BCAM_DECLARE_FACTORY(cls) \
  HVaskcam new_usb_##cls(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model);
BCAM_MODEL_CLASSES(BCAM_DECLARE_FACTORY)
#undef BCAM_DECLARE_FACTORY

}  // namespace bcam
