#include "gentl/api/functions.h"

namespace bcam {

namespace {

template <typename Fn>
bool BindOne(Fn& slot, void* address, bool required) {
  slot = reinterpret_cast<Fn>(address);
  return address != nullptr || !required;
}

}  // namespace

bool BindCtiFunctions(CtiSymbolLookup lookup, void* context, CtiFunctions& table) {
  table = CtiFunctions{};
#define BCAM_GENTL_BIND(name, required) \
  if (!BindOne(table.name, lookup(context, #name), required)) return false;
  BCAM_GENTL_FUNCTIONS(BCAM_GENTL_BIND)
#undef BCAM_GENTL_BIND
  BindOne(table.DSGetBufferInfo, lookup(context, "DSGetBufferInfo"), false);
  return true;
}

}  // namespace bcam
