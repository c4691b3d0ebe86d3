#include "capi/open_camera.h"

#include <new>

#include "foundation/enumeration.h"
#include "capi/exports_frame.h"
#include "foundation/implcfg.h"
#include "foundation/log.h"
#include "models/model_factories.h"
#include "foundation/model_table.h"
#include "foundation/open_dispatch.h"

namespace bcam {

namespace {

// The list as the plain enumeration gives it, as many records as the
// interface arrays hold.
struct ListedDevices {
  VaskcamDeviceV2 records[kEnumArrayRecords];
  unsigned count;
  ListedDevices() : count(EnumDevices(EnumVariant::Plain, records, kEnumArrayRecords)) {}
  unsigned Written() const { return count < kEnumArrayRecords ? count : kEnumArrayRecords; }
};

std::string NarrowName(const BrisomatcamChar* name) {
  std::string s;
  for (; name != nullptr && *name != 0; ++name) s.push_back(static_cast<char>(*name));
  return s;
}

}  // namespace

HVaskcam OpenHelper(char prefix) {
  ListedDevices list;
  if (list.count == 0) {
    if (LogErrorOn()) LogPrintf("%s: no device", "OpenHelper");
    return nullptr;
  }
  IdText id;
  if (prefix != 0) id.push_back(BrisomatcamChar(prefix));
  id += list.records[0].id;
  return OpenImpl(id.c_str());
}

HVaskcam OpenByIndex(unsigned index) {
  ListedDevices list;
  // Records past the array are counted but not kept: out of range as well.
  if (index >= list.Written()) {
    if (LogDebugOn()) LogPrintf("%s: out of range, %u", "Api_OpenByIndex", index);
    return nullptr;
  }
  return OpenImpl(list.records[index].id);
}

HVaskcam OpenImpl(const BrisomatcamChar* id) {
  static const BrisomatcamChar kEmpty[] = {0};
  if (id == nullptr) id = kEmpty;
  if (LogDebugOn()) LogPrintf("%s: " BCAM_FMT_WS, "OpenImpl", id);
  HVaskcam h = nullptr;
  if (id[0] != 0) {
    const SplitIdResult split = SplitId(id);
    if (LogDebugOn())
      LogPrintf("%s: camId = " BCAM_FMT_WS ", param = " BCAM_FMT_WS, "OpenImpl", split.bare.c_str(),
                split.options.c_str());
    if (!split.bare.empty()) {
      h = OpenById(split.bare, split.options);
      if (h == nullptr) h = OpenUsb(split.bare, split.options);
    }
  }
  if (LogErrorOn()) {
    if (h != nullptr)
      LogPrintf("%s: h = %p", "OpenImpl", static_cast<void*>(h));
    else
      LogPrintf("%s: h = nullptr", "OpenImpl");
  }
  return h;
}

HVaskcam OpenCamera(const BrisomatcamChar* id) {
  if (id == nullptr || id[0] == 0) return OpenHelper(0);
  if ((id[0] == '@' || id[0] == '$') && id[1] == 0) return OpenHelper(char(id[0]));
  return OpenImpl(id);
}

HVaskcam OpenUsbRow(const VaskcamModelV2* model, const IdText& camId, const IdText& options) {
  const ModelRow& row = *RowOf(model);
  if (LogDebugOn()) LogPrintf("%s: " BCAM_FMT_WS ", %s", "OpenUsb", model->name, row.model_class);
  if (row.factory == nullptr) {
    if (LogErrorOn()) LogPrintf("%s: no factory for %s", "OpenUsb", row.model_class);
    return nullptr;
  }
  auto* cfg = new (std::nothrow) Implcfg(CfgModel{NarrowName(model->name)}, options.c_str());
  if (cfg == nullptr) {
    if (LogErrorOn()) LogPrintf("%s: out of memory", "OpenUsb");
    return nullptr;
  }
  // The id lives through the call; the device class keeps its own copy.
  const OpenContext ctx{camId.c_str()};
  HVaskcam h = row.factory(&ctx, cfg, model);
  if (LogDebugOn()) LogPrintf("%s: h = %p", "OpenUsb", static_cast<void*>(h));
  return h;
}

}  // namespace bcam
