// Builds a model unit's camera through its row's factory, as the open path
// does: a configuration store named after the row's model, the device path.
#pragma once

#include <string>

#include "foundation/store/implcfg.h"
#include "foundation/models/table.h"
#include "models/model_factories.h"

namespace bcam::unittest {

inline HVaskcam OpenByFactory(ModelFactory factory, const VaskcamModelV2* record, const BrisomatcamChar* path) {
  if (record == nullptr) return nullptr;
  std::string name;
  for (const BrisomatcamChar* p = record->name; *p != 0; ++p) name.push_back(char(*p));
  const OpenContext ctx{path};
  return factory(&ctx, new Implcfg(CfgModel{name}, nullptr), record);
}

}  // namespace bcam::unittest
