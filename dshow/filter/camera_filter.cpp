#include "filter/camera_filter.h"

#include <cwchar>
#include <string>
#include <vector>

#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "capi/open/open_camera.h"
#include "entry/instance_ids.h"
#include "filter/page_list.h"
#include "filter/camera_pin.h"
#include "filter/video_types.h"
#include "foundation/log/log.h"
#include "settings/user_settings.h"

namespace bcam::dshow {

namespace {

constexpr HRESULT kNoDevice = HRESULT(0x800701B1);  // ERROR_DEVICE_NOT_CONNECTED
constexpr unsigned kOptionOpenStatus = 0x3B;
constexpr unsigned kMaxCameras = 128;

// The executable's file name of this process, path stripped.
std::wstring HostName() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  return slash ? slash + 1 : path;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  const size_t n = std::wcslen(prefix);
  return text.size() >= n && ::_wcsnicmp(text.c_str(), prefix, n) == 0;
}

uint32_t TickMs() { return ::GetTickCount(); }

}  // namespace

CCamera::CCamera(int index, IUnknown* outer, HRESULT* result)
    : CCamera(index, reinterpret_cast<uintptr_t>(outer) >= kPositionLimit ? outer : nullptr,
              reinterpret_cast<uintptr_t>(outer) < kPositionLimit ? unsigned(reinterpret_cast<uintptr_t>(outer)) : 0,
              result) {}

CCamera* CCamera::CreateAt(unsigned position, HRESULT* result) {
  return new (std::nothrow) CCamera(kGenericIndex, nullptr, position, result);
}

CCamera::CCamera(int index, IUnknown* outer, unsigned position, HRESULT* result)
    : CSource(L"BrisomatCam", outer, FilterClsid(index)), index_(index) {
  tempTint_ = winshared::RegReadBool(L"AwbRGB", 0) == 0;
  if (StartsWithNoCase(HostName(), kHostClockPrefix)) cameraTime_ = 0;
  CreatePins(position, result);
}

CCamera::~CCamera() {
  DeletePins();
  preview_ = nullptr;
  still_ = nullptr;
  OpenedCameraMap& map = OpenedCameraMap::Instance();
  std::lock_guard<std::mutex> hold(map.Lock());
  holder_.reset();
  if (cameraId_.empty() || !map.Has(cameraId_)) return;
  std::shared_ptr<HWrapper>& entry = map.Entry(cameraId_);
  if (entry && entry.use_count() == 1) {
    HVaskcam camera = entry->camera;
    entry->camera = nullptr;
    entry.reset();
    if (camera) {
      BCAM_LOG_DEBUG("Api_Close", BCAM_FMT_WS, cameraId_.c_str());
      Brisomatcam_Close(camera);
    }
  }
}

void CCamera::CreatePins(unsigned position, HRESULT* result) {
  if (index_ == kGenericIndex) position_ = position;
  std::vector<VaskcamDeviceV2> devices(kMaxCameras);
  const unsigned count = Brisomatcam_EnumV2(devices.data());
  if (count == 0) {
    BCAM_LOG_ERROR("CreatePins", "%s", "no camera");
    *result = kNoDevice;
    return;
  }
  if (index_ == kGenericIndex) {
    if (position_ < count) {
      cameraId_ = devices[position_].id;
      if (devices[position_].model) modelName_ = devices[position_].model->name;
      OpenCamera(result);
    }
  } else {
    const std::wstring id = ReadInstanceId(FilterClsid(index_));
    for (unsigned i = 0; i < count && !id.empty(); ++i) {
      if (id != devices[i].id) continue;
      position_ = i;
      cameraId_ = devices[i].id;
      if (devices[i].model) modelName_ = devices[i].model->name;
      OpenCamera(result);
      break;
    }
  }
  if (HVaskcam camera = Camera()) {
    Brisomatcam_put_VignetEnable(camera, 0);
    Brisomatcam_put_RealTime(camera, 1);
    // Video frames go to the preview pin's thread, none to the camera's own
    // pipeline thread.
    static_cast<BaseImpl*>(CamOf(camera))->axPull = 1;
    HRESULT pinResult = S_OK;
    preview_ = new (std::nothrow) CPushPinQel(&pinResult, this);
    if (!preview_) {
      *result = E_OUTOFMEMORY;
      return;
    }
    AddPin(preview_);
    IStillImage* still = SubInterface<IStillImage>(camera, bcam::IID_IStillImage);
    if (still && still->get_StillResolutionNumber() > 0) {
      still_ = new (std::nothrow) CStillPinQel(&pinResult, this);
      if (!still_) {
        *result = E_OUTOFMEMORY;
        return;
      }
      AddPin(still_);
    }
    return;
  }
  if (SUCCEEDED(*result)) *result = kNoDevice;
}

void CCamera::OpenCamera(HRESULT* result) {
  const std::wstring open = tempTint_ ? cameraId_ : L"@" + cameraId_;
  OpenedCameraMap& map = OpenedCameraMap::Instance();
  std::lock_guard<std::mutex> hold(map.Lock());
  std::shared_ptr<HWrapper>& entry = map.Entry(cameraId_);
  if (!entry) entry = std::make_shared<HWrapper>();
  holder_ = entry;
  // Shared: the first filter's open, with its white-balance mode.
  if (holder_->camera) return;
  BCAM_LOG_DEBUG("Api_Open", BCAM_FMT_WS, open.c_str());
  if (!open.empty() && open != L"@" && open != L"$")
    holder_->camera = bcam::OpenImpl(open.c_str());
  else
    holder_->camera = bcam::OpenHelper(open.empty() ? 0 : char(open[0]));
  if (!holder_->camera) {
    BCAM_LOG_ERROR("OpenCamera", "cannot open " BCAM_FMT_WS, open.c_str());
    return;
  }
  int status = 0;
  if (Brisomatcam_get_Option(holder_->camera, kOptionOpenStatus, &status) >= 0 && status < 0) {
    BCAM_LOG_ERROR("OpenCamera", "open status %d", status);
    Brisomatcam_Close(holder_->camera);
    holder_->camera = nullptr;
    *result = HRESULT(status);
  }
}

HRESULT CCamera::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), out);
  if (iid == IID_IAMFilterMiscFlags) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), out);
  if (iid == IID_IAdvanced) return GetInterface(static_cast<IAdvanced*>(this), out);
  if (iid == IID_IAMVideoControl) return GetInterface(static_cast<IAMVideoControl*>(this), out);
  if (iid == IID_IFilterPages) return GetInterface(static_cast<IFilterPages*>(this), out);
  if (void* p = interfaces_.Find(iid)) return GetInterface(static_cast<IUnknown*>(p), out);
  // The pages' camera interfaces: the opened camera's own.
  if (HVaskcam camera = Camera(); camera && (iid == reinterpret_cast<const IID&>(IID_ICam) ||
                                             iid == reinterpret_cast<const IID&>(IID_IStillImage)))
    return CamOf(camera)->QueryInterface(reinterpret_cast<const Guid&>(iid), out);
  return CSource::NonDelegatingQueryInterface(iid, out);
}

HRESULT CCamera::GetState(DWORD timeoutMs, FILTER_STATE* state) {
  const HRESULT hr = CSource::GetState(timeoutMs, state);
  if (FAILED(hr)) return hr;
  // A live source has no data to cue while paused.
  return *state == State_Paused ? VFW_S_CANT_CUE : S_OK;
}

HRESULT CCamera::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  HVaskcam camera = Camera();
  if (!camera) return E_UNEXPECTED;
  const std::vector<PageKind> list = PageList(camera, tempTint_);
  pages->pElems = static_cast<GUID*>(::CoTaskMemAlloc(list.size() * sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->cElems = ULONG(list.size());
  for (size_t i = 0; i < list.size(); ++i) pages->pElems[i] = PageClsid(list[i]);
  return S_OK;
}

HRESULT CCamera::get_CameraTime(int* on) {
  if (!on) return E_POINTER;
  *on = cameraTime_;
  return S_OK;
}

HRESULT CCamera::put_CameraTime(int on) {
  cameraTime_ = on;
  return S_OK;
}

HRESULT CCamera::GetCaps(IPin*, LONG* flags) {
  if (!flags) return E_POINTER;
  HVaskcam camera = Camera();
  IStillImage* still = camera ? SubInterface<IStillImage>(camera, bcam::IID_IStillImage) : nullptr;
  *flags = still && still->get_StillResolutionNumber() > 0 ? VideoControlFlag_Trigger : 0;
  return S_OK;
}

HRESULT CCamera::SetMode(IPin* pin, LONG mode) {
  if ((mode & VideoControlFlag_Trigger) == 0) return S_OK;
  if (!Camera()) return E_UNEXPECTED;
  if (!pin || !still_ || pin != static_cast<IPin*>(still_)) return E_FAIL;
  stillTrigger_.Set();
  return S_OK;
}

HRESULT CCamera::GetMode(IPin*, LONG* mode) {
  if (!mode) return E_POINTER;
  *mode = 0;
  return S_OK;
}

HRESULT CCamera::get_EventWindow(HWND* window, UINT* message) {
  if (!window || !message) return E_POINTER;
  *window = eventWindow_.load();
  *message = eventMessage_.load();
  return S_OK;
}

HRESULT CCamera::put_EventWindow(HWND window, UINT message) {
  // The message first: the callback reads the window, then the message.
  eventMessage_ = message;
  eventWindow_ = window;
  return S_OK;
}

HRESULT CCamera::get_TempTint(int* on) {
  if (!on) return E_POINTER;
  *on = tempTint_ ? 1 : 0;
  return S_OK;
}

void BRISOMATCAM_CALL CCamera::CameraEventCallback(unsigned event, void* ctx) {
  auto* self = static_cast<CCamera*>(ctx);
  if (HWND window = self->eventWindow_.load()) ::PostMessageW(window, self->eventMessage_.load(), event, 0);
}

bool CCamera::StartStreaming() {
  HVaskcam camera = Camera();
  if (!camera) return true;
  CAutoLock lock(&cameraLock_);
  if (activePins_++ != 0) return true;
  const HRESULT hr = Brisomatcam_StartPullModeWithCallback(camera, &CCamera::CameraEventCallback, this);
  if (FAILED(hr)) {
    BCAM_LOG_ERROR("StartStreaming", "hr = 0x%08x", unsigned(hr));
    return false;
  }
  clock_.Reset(TickMs());
  return true;
}

void CCamera::StopStreaming() {
  HVaskcam camera = Camera();
  if (!camera) return;
  CAutoLock lock(&cameraLock_);
  if (--activePins_ == 0) Brisomatcam_Stop(camera);
}

HRESULT CCamera::OutputSize(uint32_t& w, uint32_t& h) {
  HVaskcam camera = Camera();
  if (!camera) {
    w = 320;
    h = 240;
    return S_OK;
  }
  unsigned x = 0, y = 0, rw = 0, rh = 0;
  const HRESULT hr = Brisomatcam_get_Roi(camera, &x, &y, &rw, &rh);
  if (FAILED(hr)) return hr;
  w = rw;
  h = rh;
  return S_OK;
}

HRESULT CCamera::BuildMediaType(int i, bool currentSize, CMediaType* mt) {
  CAutoLock lock(StateLock());
  HVaskcam camera = Camera();
  if (i < 0) return E_INVALIDARG;
  if (!camera) return i == 0 ? BuildRgb24Type(320, 240, 30, mt) : VFW_S_NO_MORE_ITEMS;
  const HRESULT count = Brisomatcam_get_ResolutionNumber(camera);
  if (i >= count) return VFW_S_NO_MORE_ITEMS;
  unsigned current = 0;
  const HRESULT hr = Brisomatcam_get_eSize(camera, &current);
  if (FAILED(hr)) return hr;
  uint32_t w = 0, h = 0;
  if (currentSize && unsigned(i) == current) {
    const HRESULT sized = OutputSize(w, h);
    if (FAILED(sized)) return sized;
  } else {
    int rw = 0, rh = 0;
    const HRESULT got = Brisomatcam_get_Resolution(camera, unsigned(i), &rw, &rh);
    if (FAILED(got)) return got;
    w = uint32_t(rw);
    h = uint32_t(rh);
  }
  HRESULT rate = static_cast<BaseImpl*>(CamOf(camera))->get_ResFrameRate(unsigned(i));
  if (rate <= 0) rate = 30;
  return BuildRgb24Type(w, h, uint32_t(rate), mt);
}

}  // namespace bcam::dshow
