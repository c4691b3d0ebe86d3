// The user name and serial number of a camera named by its id, without a
// handle: a back-end that knows the id answers, else the USB device's own
// records (usb/device/identity.h).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "capi/open/export_frame.h"
#include "foundation/ids/camera_id.h"
#include "foundation/log/log.h"
#include "foundation/enumeration/open_dispatch.h"
#include "gige/control/backend.h"
#include "gige/control/cam.h"
#include "gentl/entry/backend.h"
#include "gentl/entry/lookup.h"
#include "pcie/manager/manager.h"
#include "usb/device/identity.h"

namespace {

constexpr unsigned kOptionOpenResult = 0x3b;

// Copies at most `size` - 1 bytes and the terminator.
void CopyText(const std::string& text, char* out, size_t size) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// The GigE camera of the id, when the back-end runs and knows it.
std::shared_ptr<bcam::GCam> GigeCamera(const bcam::IdText& bare) {
  if (bcam::GigeManager() == nullptr) return nullptr;
  return bcam::GigeFind(bare.c_str());
}

// The GenTL camera of the id, when the back-end runs and knows it.
std::shared_ptr<bcam::CtiCam> GentlCamera(const bcam::IdText& bare) {
  if (bcam::CtiManager() == nullptr) return nullptr;
  return bcam::CtiFind(bcam::CtiNarrow(bare.c_str()));
}

// The described PCIe camera of the id, when the back-end runs and knows it;
// a record without description answers as an unknown camera.
std::shared_ptr<bcam::pcie::PciCam> PcieCamera(const bcam::IdText& bare) {
  if (bcam::pcie::PciManager() == nullptr) return nullptr;
  auto cam = bcam::pcie::PciFind(bcam::pcie::PciNarrow(bare.c_str()));
  return cam && cam->Camera() ? cam : nullptr;
}

}  // namespace

extern "C" {

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_Name(const BrisomatcamChar* id, const char* name) {
  if (id == nullptr || id[0] == 0) return BRISOMATCAM_E_INVALIDARG;
  if (bcam::LogDebugOn()) bcam::LogApiArgs("Api_put_Name", BCAM_FMT_WS ", %s", id, name ? name : "");
  const bcam::IdText bare = bcam::StripId(id);
  if (bare.empty() || name == nullptr) return BRISOMATCAM_E_INVALIDARG;
  if (HVaskcam h = bcam::OpenById(bare, bcam::IdText())) {
    int opened = 0;
    HRESULT hr = Brisomatcam_get_Option(h, kOptionOpenResult, &opened) < 0 ? 0 : opened;
    if (hr >= 0) hr = DllWritePtr(h, "name", int(std::strlen(name)), name);
    Brisomatcam_Close(h);
    return hr;
  }
  return bcam::WriteNameOnPath(bare.c_str(), name);
}
BCAM_DEFINE_ALIAS(HRESULT, DllputName, Brisomatcam_put_Name, (const BrisomatcamChar* id, const char* name))

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_get_Name(const BrisomatcamChar* id, char* name) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  const bcam::IdText bare = bcam::StripId(id);
  if (bare.empty()) return BRISOMATCAM_E_INVALIDARG;
  if (const auto cam = GigeCamera(bare)) {
    CopyText(cam->Name(), name, bcam::kNameBytes);
    return BRISOMATCAM_S_OK;
  }
  if (const auto cam = GentlCamera(bare)) {
    CopyText(cam->Camera()->userid.c_str(), name, bcam::kNameBytes);
    return BRISOMATCAM_S_OK;
  }
  if (const auto cam = PcieCamera(bare)) {
    CopyText(cam->Camera()->userid, name, bcam::kNameBytes);
    return BRISOMATCAM_S_OK;
  }
  return bcam::ReadNameOnPath(bare.c_str(), name);
}
BCAM_DEFINE_ALIAS(HRESULT, DllgetName, Brisomatcam_get_Name, (const BrisomatcamChar* id, char* name))

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_query_SerialNumber(const BrisomatcamChar* id, char* sn) {
  if (sn == nullptr) return BRISOMATCAM_E_POINTER;
  const bcam::IdText bare = bcam::StripId(id);
  if (bare.empty()) return BRISOMATCAM_E_INVALIDARG;
  if (const auto cam = GigeCamera(bare)) {
    CopyText(cam->Sn(), sn, bcam::kSerialBytes);
    return BRISOMATCAM_S_OK;
  }
  if (const auto cam = GentlCamera(bare)) {
    CopyText(cam->Camera()->deviceid.c_str(), sn, bcam::kSerialBytes);
    return BRISOMATCAM_S_OK;
  }
  if (const auto cam = PcieCamera(bare)) {
    CopyText(cam->Camera()->deviceid, sn, bcam::kSerialBytes);
    return BRISOMATCAM_S_OK;
  }
  return bcam::ReadDefectOnPath(bare.c_str(), sn);
}

}  // extern "C"
