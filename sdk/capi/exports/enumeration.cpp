// The enumeration and open exports. None of them throws: a failure inside
// (out of memory) gives 0 or a null handle, logged.
#include <new>

#include "foundation/enumeration/enumeration.h"
#include "capi/open/export_frame.h"
#include "foundation/models/table.h"
#include "capi/open/open_camera.h"

namespace {

using bcam::EnumVariant;

template <class Fn, class R>
R Guarded(const char* name, R failed, Fn&& fn) {
  try {
    return fn();
  } catch (const std::bad_alloc&) {
    if (bcam::LogErrorOn()) bcam::LogPrintf("%s: out of memory", name);
  } catch (...) {
    if (bcam::LogErrorOn()) bcam::LogPrintf("%s: failed", name);
  }
  return failed;
}

unsigned Enumerate(const char* name, EnumVariant variant, VaskcamDeviceV2* devices) {
  return Guarded(name, 0u, [&] { return bcam::EnumDevices(variant, devices, bcam::kEnumArrayRecords); });
}

// The old record of the table row whose public record `model` is.
const VaskcamModel* OldModelOf(const VaskcamModelV2* model) {
  const size_t rows = bcam::NamedRowCount();
  for (size_t r = 0; r < rows; ++r) {
    const bcam::ModelRow& row = bcam::ModelRowAt(r);
    if (&row.model == model) return &row.old_model;
  }
  return nullptr;
}

HVaskcam Open(const char* name, const BrisomatcamChar* id) {
  static const BrisomatcamChar kEmpty[] = {0};
  if (bcam::LogDebugOn()) bcam::LogApiArgs("Api_Open", BCAM_FMT_WS, id != nullptr ? id : kEmpty);
  return Guarded(name, HVaskcam{}, [&] { return bcam::OpenCamera(id); });
}

}  // namespace

extern "C" {

BRISOMATCAM_API unsigned BRISOMATCAM_CALL Brisomatcam_EnumV2(VaskcamDeviceV2* devices) {
  return Enumerate("Brisomatcam_EnumV2", EnumVariant::Plain, devices);
}
BRISOMATCAM_API unsigned BRISOMATCAM_CALL DllEnumV2(VaskcamDeviceV2* devices) {
  return Enumerate("DllEnumV2", EnumVariant::Plain, devices);
}
BRISOMATCAM_API unsigned BRISOMATCAM_CALL Brisomatcam_EnumWithName(VaskcamDeviceV2* devices) {
  return Enumerate("Brisomatcam_EnumWithName", EnumVariant::WithNames, devices);
}
BRISOMATCAM_API unsigned BRISOMATCAM_CALL DllEnumCamera(VaskcamDeviceV2* devices) {
  return Enumerate("DllEnumCamera", EnumVariant::NoAccessories, devices);
}

BRISOMATCAM_API unsigned BRISOMATCAM_CALL Brisomatcam_Enum(VaskcamDevice* devices) {
  return Guarded("Brisomatcam_Enum", 0u, [&] {
    VaskcamDeviceV2 list[bcam::kEnumArrayRecords];
    const unsigned count = bcam::EnumDevices(EnumVariant::Plain, list, bcam::kEnumArrayRecords);
    if (devices != nullptr) {
      const unsigned written = count < bcam::kEnumArrayRecords ? count : bcam::kEnumArrayRecords;
      for (unsigned i = 0; i < written; ++i) {
        bcam::CopyRecordText(devices[i].displayname, list[i].displayname);
        bcam::CopyRecordText(devices[i].id, list[i].id);
        if (const VaskcamModel* old = OldModelOf(list[i].model)) devices[i].model = old;
      }
    }
    return count;
  });
}

BRISOMATCAM_API HVaskcam BRISOMATCAM_CALL Brisomatcam_Open(const BrisomatcamChar* id) {
  return Open("Brisomatcam_Open", id);
}
BRISOMATCAM_API HVaskcam BRISOMATCAM_CALL DllOpen(const BrisomatcamChar* id) { return Open("DllOpen", id); }

BRISOMATCAM_API HVaskcam BRISOMATCAM_CALL Brisomatcam_OpenByIndex(unsigned index) {
  if (bcam::LogDebugOn()) bcam::LogApiArgs("Api_OpenByIndex", "%u", index);
  return Guarded("Brisomatcam_OpenByIndex", HVaskcam{}, [&] { return bcam::OpenByIndex(index); });
}

}  // extern "C"
