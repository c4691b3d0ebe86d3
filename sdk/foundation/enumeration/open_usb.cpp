/*
 * Turns a model row and a device id into a camera handle by building the configuration store and
 * passing it to the row's factory.
 */
#include "foundation/enumeration/open_usb.h"

#include <new>
#include <string>

#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"

namespace bcam {

namespace {

// Keeps the low byte of each character, so only ASCII names survive unchanged; null gives an empty
// string.
std::string NarrowName(const BrisomatcamChar* name) {
  std::string s;
  for (; name != nullptr && *name != 0; ++name) s.push_back(static_cast<char>(*name));
  return s;
}

}  // namespace

HVaskcam OpenUsbRow(const VaskcamModelV2* model, const IdText& camId, const IdText& options) {
  const ModelRow& row = *RowOf(model);
  BCAM_LOG_DEBUG("OpenUsb", BCAM_FMT_WS ", %s", model->name, row.model_class);
  // Tested before the store is allocated, so this early return has nothing to free.
  if (row.factory == nullptr) {
    BCAM_LOG_ERROR("OpenUsb", "no factory for %s", row.model_class);
    return nullptr;
  }
  auto* cfg = new (std::nothrow) Implcfg(CfgModel{NarrowName(model->name)}, options.c_str());
  if (cfg == nullptr) {
    BCAM_LOG_ERROR("OpenUsb", "out of memory");
    return nullptr;
  }
  // The id lives through the call; the device class keeps its own copy.
  const OpenContext ctx{camId.c_str()};
  HVaskcam h = row.factory(&ctx, cfg, model);
  BCAM_LOG_DEBUG("OpenUsb", "h = %p", static_cast<void*>(h));
  return h;
}

}  // namespace bcam
