#include "capi/open/open_camera.h"

#include "foundation/enumeration/enumeration.h"
#include "foundation/log/log.h"
#include "foundation/enumeration/open_dispatch.h"
#include "foundation/enumeration/open_usb.h"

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

}  // namespace

HVaskcam OpenHelper(char prefix) {
  ListedDevices list;
  if (list.count == 0) {
    BCAM_LOG_ERROR("OpenHelper", "no device");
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
    BCAM_LOG_DEBUG("Api_OpenByIndex", "out of range, %u", index);
    return nullptr;
  }
  return OpenImpl(list.records[index].id);
}

HVaskcam OpenImpl(const BrisomatcamChar* id) {
  static const BrisomatcamChar kEmpty[] = {0};
  if (id == nullptr) id = kEmpty;
  BCAM_LOG_DEBUG("OpenImpl", BCAM_FMT_WS, id);
  HVaskcam h = nullptr;
  if (id[0] != 0) {
    const SplitIdResult split = SplitId(id);
    BCAM_LOG_DEBUG("OpenImpl", "camId = " BCAM_FMT_WS ", param = " BCAM_FMT_WS, split.bare.c_str(),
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

}  // namespace bcam
