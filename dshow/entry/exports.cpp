// The exports of outside tools: the camera list, a filter for one camera,
// the per-camera filter registration kept in step with the connected
// cameras, and the ST4 guide port (the SDK's own exports).
#include <cstring>
#include <vector>

#include "entry/camera_text.h"
#include "entry/dshow_exports.h"
#include "entry/instance_ids.h"
#include "filter/camera_filter.h"
#include "foundation/log/log.h"

namespace bcam::dshow {

namespace {

constexpr unsigned kEnumLimit = 128;

std::vector<VaskcamDeviceV2> Cameras(unsigned& count) {
  std::vector<VaskcamDeviceV2> devices(kEnumLimit);
  count = DllEnumV2(devices.data());
  return devices;
}

}  // namespace

}  // namespace bcam::dshow

extern "C" unsigned STDAPICALLTYPE DshowEnumCamera() {
  unsigned count = 0;
  bcam::dshow::Cameras(count);
  return count;
}

extern "C" const wchar_t* STDAPICALLTYPE DshowGetModelName(unsigned position) {
  unsigned count = 0;
  const std::vector<VaskcamDeviceV2> devices = bcam::dshow::Cameras(count);
  if (position >= count || !devices[position].model) return nullptr;
  return devices[position].model->name;
}

extern "C" IUnknown* STDAPICALLTYPE DshowOpenCamera(unsigned position) {
  using namespace bcam::dshow;
  // Positions past the enumeration's limit would read as an outer unknown.
  if (position >= kPositionLimit) {
    BCAM_LOG_ERROR("DshowOpenCamera", "position %u", position);
    return nullptr;
  }
  HRESULT hr = S_OK;
  CCamera* filter = CCamera::CreateAt(position, &hr);
  if (!filter) return nullptr;
  if (FAILED(hr) || !filter->Camera()) {
    BCAM_LOG_ERROR("DshowOpenCamera", "position %u: 0x%08lx", position, static_cast<unsigned long>(hr));
    delete filter;
    return nullptr;
  }
  IUnknown* unknown = nullptr;
  filter->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
  return unknown;
}

extern "C" void STDAPICALLTYPE DshowMon(wchar_t* text, int mirror) {
  using namespace bcam::dshow;
  unsigned count = 0;
  std::vector<VaskcamDeviceV2> devices;
  std::wstring composed;
  if (text) {
    devices = Cameras(count);
    composed = ComposeCameraText(devices.data(), count);
    // The same camera set as the caller registered last time.
    if (composed == text) return;
  }
  {
    ComScope com;
    if (IFilterMapper2* mapper = NewMapper()) {
      RemoveAllFilterInstances(mapper, mirror != 0);
      if (!text) {
        RegisterCameraFilter(mapper, kGenericFilterClsid, mirror != 0, L"BrisomatCam", nullptr);
      } else {
        for (unsigned i = 0; i < count && i < kCameraInstances; ++i)
          RegisterCameraFilter(mapper, FilterClsid(int(i)), mirror != 0, CameraField(devices[i].displayname).c_str(),
                               CameraField(devices[i].id).c_str());
      }
      mapper->Release();
    } else {
      BCAM_LOG_ERROR("DshowMon", "%s", "no filter mapper");
    }
  }
  if (text) std::memcpy(text, composed.c_str(), (composed.size() + 1) * sizeof(wchar_t));
}

extern "C" int STDAPICALLTYPE AscomST4Connect(int connect) { return DllST4Connect(connect); }
extern "C" int STDAPICALLTYPE AscomST4PlusGuide(unsigned direction, unsigned durationMs) {
  return DllST4PlusGuide(direction, durationMs);
}
extern "C" int STDAPICALLTYPE AscomST4PlusGuideState() { return DllST4PlusGuideState(); }
