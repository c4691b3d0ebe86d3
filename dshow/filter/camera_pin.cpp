/*
 * Agrees an RGB24 frame size with the downstream filter, then fills samples from the camera on the
 * pin's own thread, as preview or still according to still_. CurrentIndex, ListCount, ListSize and
 * SelectIndex choose between the two resolution lists, so negotiation and SetFormat share one
 * body. The agreed type gives DecideBufferSize its buffer size and the pull methods their picture
 * size. The chosen index lives in the camera and the fixed flag in the shared HWrapper, so filters
 * on one camera share both.
 */
#include "filter/camera_pin.h"

#include <dvdmedia.h>

#include <cstring>

#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "filter/camera_filter.h"
#include "filter/video_types.h"
#include "foundation/log/log.h"

namespace bcam::dshow {

namespace {
constexpr LONGLONG kSlowestFrame = 10000000;  // one frame a second, 100-ns units
// How often the still pin's wait for its trigger looks at its commands.
constexpr int64_t kTriggerLookMs = 5;

// A null result means the still interface was not obtained; the helpers below turn it into
// E_UNEXPECTED, or into a count of 0, before any use.
IStillImage* StillOf(HVaskcam camera) { return SubInterface<IStillImage>(camera, bcam::IID_IStillImage); }
}  // namespace

CCameraPin::CCameraPin(HRESULT* result, CCamera* filter, bool still)
    : CSourceStream(still ? L"BrisomatCamStill" : L"BrisomatCamPreview", result, filter,
                    still ? L"~Still" : L"Preview"),
      camera_(filter),
      still_(still) {}

HRESULT CCameraPin::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IAMStreamConfig) return GetInterface(static_cast<IAMStreamConfig*>(this), out);
  if (iid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), out);
  if (iid == IID_IAdvanced) return GetInterface(static_cast<IAdvanced*>(this), out);
  // The pages bound to a pin reach its filter.
  if (iid == IID_IFilterPages) return GetInterface(static_cast<IFilterPages*>(camera_), out);
  return CSourceStream::NonDelegatingQueryInterface(iid, out);
}

// The reference points into the HWrapper, so a camera must be held before the call; the callers
// return early when Camera() is null.
bool& CCameraPin::FormatFixed() { return still_ ? camera_->Holder()->stillFixed : camera_->Holder()->previewFixed; }

HRESULT CCameraPin::CurrentIndex(unsigned& index) {
  HVaskcam camera = camera_->Camera();
  if (!still_) return Brisomatcam_get_eSize(camera, &index);
  IStillImage* s = StillOf(camera);
  return s ? s->get_eStillSize(&index) : E_UNEXPECTED;
}

// A negative preview count is a failure code. Like a count of 0, it makes the search loops run no
// rounds, so SetMediaType and SetFormat end in E_INVALIDARG, while GetFormat hands the code back.
int CCameraPin::ListCount() {
  HVaskcam camera = camera_->Camera();
  if (!still_) return Brisomatcam_get_ResolutionNumber(camera);
  IStillImage* s = StillOf(camera);
  return s ? s->get_StillResolutionNumber() : 0;
}

HRESULT CCameraPin::ListSize(int i, int& w, int& h) {
  HVaskcam camera = camera_->Camera();
  if (!still_) return Brisomatcam_get_Resolution(camera, unsigned(i), &w, &h);
  IStillImage* s = StillOf(camera);
  return s ? s->get_StillResolution(unsigned(i), &w, &h) : E_UNEXPECTED;
}

HRESULT CCameraPin::SelectIndex(unsigned index) {
  HVaskcam camera = camera_->Camera();
  if (!still_) return Brisomatcam_put_eSize(camera, index);
  IStillImage* s = StillOf(camera);
  return s ? s->put_eStillSize(index) : E_UNEXPECTED;
}

// Without a camera both pins use the filter's output size. With one, the still pin asks for its
// own still size, since the preview's output size can differ from it.
HRESULT CCameraPin::WantedSize(uint32_t& w, uint32_t& h) {
  HVaskcam camera = camera_->Camera();
  if (!still_ || !camera) return camera_->OutputSize(w, h);
  IStillImage* s = StillOf(camera);
  if (!s) return E_UNEXPECTED;
  int sw = 0, sh = 0;
  const HRESULT hr = s->get_StillSize(&sw, &sh);
  if (FAILED(hr)) return hr;
  w = uint32_t(sw);
  h = uint32_t(sh);
  return S_OK;
}

HRESULT CCameraPin::GetMediaType(int position, CMediaType* mt) {
  if (!mt) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  HVaskcam camera = camera_->Camera();
  if (!camera) return position == 0 ? camera_->BuildMediaType(0, true, mt) : E_INVALIDARG;
  int index = position;
  // A fixed format narrows the list to one type: position 0 maps to the current index, and a later
  // position ends the enumeration with a success code.
  if (FormatFixed()) {
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    unsigned current = 0;
    const HRESULT hr = CurrentIndex(current);
    if (FAILED(hr)) return hr;
    index = int(current);
  }
  // The still pin offers the preview list at full size; its check takes
  // only the still size.
  return camera_->BuildMediaType(index, !still_, mt);
}

HRESULT CCameraPin::CheckMediaType(const CMediaType* mt) {
  HRESULT hr = CheckRgb24Type(mt);
  if (FAILED(hr)) return hr;
  uint32_t w = 0, h = 0;
  hr = WantedSize(w, h);
  if (FAILED(hr)) return hr;
  const BITMAPINFOHEADER* bmp = BitmapOf(*mt);
  // A negative biHeight marks a top-down image, so either sign passes here as long as the row
  // count agrees: 480 and -480 both fit a height of 480.
  return bmp->biWidth == LONG(w) && (bmp->biHeight == LONG(h) || bmp->biHeight == -LONG(h)) ? S_OK : E_INVALIDARG;
}

// Finds the listed resolution with the type's size, selects it on the camera where needed, and
// only then lets the base class store the type. A failed selection therefore leaves the pin's
// stored type as it was.
HRESULT CCameraPin::SetMediaType(const CMediaType* mt) {
  HRESULT hr = CheckRgb24Type(mt);
  if (FAILED(hr)) return hr;
  const BITMAPINFOHEADER* bmp = BitmapOf(*mt);
  HVaskcam camera = camera_->Camera();
  if (!camera) {
    if (bmp->biWidth != 320 || bmp->biHeight != 240) return E_INVALIDARG;
    return CSourceStream::SetMediaType(mt);
  }
  unsigned current = 0;
  hr = CurrentIndex(current);
  if (FAILED(hr)) return hr;
  const int count = ListCount();
  int match = -1;
  for (int i = 0; i < count && match < 0; ++i) {
    uint32_t w = 0, h = 0;
    // The current preview index is compared by its output size, because a region can make it
    // smaller than the listed resolution. With index 0 listed as 1920x1080 and a region of
    // 800x600, a type of 800x600 matches index 0 and no switch follows.
    if (!still_ && unsigned(i) == current) {
      if (FAILED(camera_->OutputSize(w, h))) continue;
    } else {
      int rw = 0, rh = 0;
      if (FAILED(ListSize(i, rw, rh))) continue;
      w = uint32_t(rw);
      h = uint32_t(rh);
    }
    if (bmp->biWidth == LONG(w) && bmp->biHeight == LONG(h)) match = i;
  }
  if (match < 0) return E_INVALIDARG;
  if (still_) {
    // A fixed still format takes only its own size.
    if (FormatFixed() && unsigned(match) != current) return E_INVALIDARG;
    hr = SelectIndex(unsigned(match));
    if (FAILED(hr)) return hr;
  } else if (unsigned(match) != current) {
    if (FormatFixed()) return E_INVALIDARG;
    hr = SelectIndex(unsigned(match));
    if (FAILED(hr)) return hr;
  }
  return CSourceStream::SetMediaType(mt);
}

HRESULT CCameraPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  if (!alloc || !request) return E_POINTER;
  if (still_ && !camera_->Camera()) return E_UNEXPECTED;
  CAutoLock lock(camera_->StateLock());
  if (request->cBuffers == 0) request->cBuffers = still_ ? 1 : 3;
  request->cbBuffer = LONG(BitmapOf(CurrentMediaType())->biSizeImage);
  ALLOCATOR_PROPERTIES actual = {};
  const HRESULT hr = alloc->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CCameraPin::Active() {
  const HRESULT hr = CSourceStream::Active();
  if (FAILED(hr)) {
    // The thread that failed to start its stream is joined, so that the
    // next activation makes a new one.
    if (HANDLE t = TakeThread()) {
      ::WaitForSingleObject(t, INFINITE);
      ::CloseHandle(t);
    }
  }
  return hr;
}

HRESULT CCameraPin::OnThreadCreate() { return camera_->StartStreaming() ? S_OK : E_FAIL; }

// Pairs with StartStreaming in OnThreadCreate. Without it the filter would go on counting this pin
// as active and the camera would keep running.
HRESULT CCameraPin::OnThreadDestroy() {
  camera_->StopStreaming();
  return S_OK;
}

// CallWorker waits for the worker's Reply, so the calling thread is held until the streaming loop
// answers the command.
void CCameraPin::PauseThread() {
  if (ThreadExists()) CallWorker(CMD_PAUSE);
}

void CCameraPin::RunThread() {
  if (ThreadExists()) CallWorker(CMD_RUN);
}

HRESULT CCameraPin::PullPreview(IMediaSample* sample, BYTE* data) {
  const BITMAPINFOHEADER* bmp = BitmapOf(CurrentMediaType());
  AxSample target;
  target.data = data;
  target.length = uint32_t(sample->GetSize());
  target.width = uint32_t(bmp->biWidth);
  target.height = uint32_t(bmp->biHeight < 0 ? -bmp->biHeight : bmp->biHeight);
  uint64_t stamp = 0;
  auto* cam = static_cast<BaseImpl*>(CamOf(camera_->Camera()));
  const HRESULT hr = cam->pull_ax(target, &RequestEvent(), &stamp);
  // 1 means no frame now and would pass a SUCCEEDED test, so the comparison is with 0. Leaving
  // here also means that the clock is not asked for times for a sample without a frame.
  if (hr != 0) return hr;
  REFERENCE_TIME start = 0, end = 0;
  camera_->Clock().Next(camera_->CameraTimeOn(), stamp, ::GetTickCount(), start, end);
  sample->SetTime(&start, &end);
  sample->SetActualDataLength(LONG(DibBytes(target.width, target.height)));
  return 0;
}

HRESULT CCameraPin::PullStill(IMediaSample* sample, BYTE* data) {
  // One trigger releases one still; a command ends the wait.
  port::Event& trigger = camera_->StillTrigger();
  // Waits in short slices so that a stop or pause is noticed while no trigger comes. Returning 1
  // leads the loop back to CheckRequest without counting as an error.
  while (!trigger.Wait(kTriggerLookMs)) {
    if (RequestEvent().IsSet()) return 1;
  }
  const BITMAPINFOHEADER* bmp = BitmapOf(CurrentMediaType());
  AxSample target;
  target.data = data;
  target.length = uint32_t(sample->GetSize());
  auto* cam = static_cast<BaseImpl*>(CamOf(camera_->Camera()));
  const HRESULT hr = cam->pull_axstill(target, &RequestEvent());
  if (hr != 0) return hr;
  const LONG h = bmp->biHeight < 0 ? -bmp->biHeight : bmp->biHeight;
  // Only the used length is set; a still gets no times from this method.
  sample->SetActualDataLength(LONG(DibBytes(uint32_t(bmp->biWidth), uint32_t(h))));
  return 0;
}

HRESULT CCameraPin::PullInto(IMediaSample* sample) {
  if (!camera_->Camera()) return E_FAIL;
  if (!sample) return E_POINTER;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return E_POINTER;
  const HRESULT hr = still_ ? PullStill(sample, data) : PullPreview(sample, data);
  if (hr == 0) sample->SetSyncPoint(TRUE);
  return hr;
}

HRESULT CCameraPin::FillBuffer(IMediaSample* sample) { return PullInto(sample); }

// Commands are looked at before each sample, and those other than stop are answered with Reply,
// since CallWorker is waiting for it. S_FALSE means that a stop ended the loop, S_OK that the
// downstream did, and another code is the pull's own error.
HRESULT CCameraPin::DoBufferProcessingLoop() {
  for (;;) {
    DWORD cmd = 0;
    if (CheckRequest(&cmd)) {
      if (cmd == CMD_STOP) return S_FALSE;
      if (cmd == CMD_PAUSE) {
        Reply(NOERROR);
        // Paused: nothing flows until the next command.
        cmd = GetRequest();
        if (cmd == CMD_STOP) return S_FALSE;
        Reply(cmd == CMD_RUN || cmd == CMD_PAUSE ? NOERROR : DWORD(E_UNEXPECTED));
        continue;
      }
      Reply(cmd == CMD_RUN ? NOERROR : DWORD(E_UNEXPECTED));
      continue;
    }
    IMediaSample* sample = nullptr;
    if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
      ::Sleep(1);
      continue;
    }
    const HRESULT hr = PullInto(sample);
    if (hr == 0) {
      const HRESULT sent = Deliver(sample);
      sample->Release();
      if (sent != S_OK) return S_OK;
      continue;
    }
    sample->Release();
    if (hr == 1) {
      // The preview pull can come back with 1 at once, so a short sleep keeps the loop from
      // spinning. The still pin already has its timed wait in PullStill.
      if (!still_) ::Sleep(1);
      continue;
    }
    BCAM_LOG_ERROR("DoBufferProcessingLoop", "hr = 0x%08x", unsigned(hr));
    DeliverEndOfStream();
    Filter()->NotifyEvent(EC_ERRORABORT, hr, 0);
    return hr;
  }
}

// Fixes the pin to one listed size. Unconnected, it may move the camera to another index;
// connected, it accepts only the current index, and only while the filter is stopped. With
// 1920x1080 current at index 0 and 960x540 at index 1, a connected, stopped pin asked for 960x540
// returns VFW_E_ALREADY_CONNECTED.
HRESULT CCameraPin::SetFormat(AM_MEDIA_TYPE* mt) {
  HRESULT hr = CheckRgb24Type(mt);
  if (FAILED(hr)) return hr;
  const BITMAPINFOHEADER* bmp = BitmapOf(*mt);
  HVaskcam camera = camera_->Camera();
  if (!camera) return bmp->biWidth == 320 && bmp->biHeight == 240 ? S_OK : E_INVALIDARG;
  const int count = ListCount();
  int match = -1;
  for (int i = 0; i < count && match < 0; ++i) {
    int w = 0, h = 0;
    if (SUCCEEDED(ListSize(i, w, h)) && bmp->biWidth == w && bmp->biHeight == h) match = i;
  }
  if (match < 0) return E_INVALIDARG;
  unsigned current = 0;
  hr = CurrentIndex(current);
  if (FAILED(hr)) return hr;
  if (IsConnected()) {
    if (!camera_->IsStopped()) return VFW_E_WRONG_STATE;
    if (unsigned(match) != current) return VFW_E_ALREADY_CONNECTED;
  } else if (unsigned(match) != current) {
    hr = SelectIndex(unsigned(match));
    if (FAILED(hr)) return hr;
  }
  // From here on GetMediaType offers one type and SetMediaType refuses another index, also for
  // other filters that share this camera.
  FormatFixed() = true;
  return S_OK;
}

HRESULT CCameraPin::GetFormat(AM_MEDIA_TYPE** mt) {
  if (!mt) return E_POINTER;
  HVaskcam camera = camera_->Camera();
  if (!camera) return E_UNEXPECTED;
  unsigned current = 0;
  HRESULT hr = CurrentIndex(current);
  if (FAILED(hr)) return hr;
  const int count = ListCount();
  if (count < 0) return count;
  if (int(current) >= count) return E_INVALIDARG;
  CMediaType type;
  hr = camera_->BuildMediaType(int(current), !still_, &type);
  if (FAILED(hr)) return hr;
  *mt = CreateMediaType(&type);
  return *mt ? S_OK : E_OUTOFMEMORY;
}

HRESULT CCameraPin::GetNumberOfCapabilities(int* count, int* size) {
  HVaskcam camera = camera_->Camera();
  if (!camera) return S_FALSE;
  // Both pins count the preview list here, because GetStreamCaps builds its types from that same
  // list.
  if (count) *count = Brisomatcam_get_ResolutionNumber(camera);
  if (size) *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT CCameraPin::GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) {
  if (!mt || !caps) return E_POINTER;
  HVaskcam camera = camera_->Camera();
  if (!camera) return E_UNEXPECTED;
  CMediaType type;
  HRESULT hr = camera_->BuildMediaType(index, false, &type);
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
  const LONG w = vih->bmiHeader.biWidth, h = vih->bmiHeader.biHeight;
  const ULONG bytes = vih->bmiHeader.biSizeImage;
  VIDEO_STREAM_CONFIG_CAPS c = {};
  c.guid = FORMAT_VideoInfo;
  c.VideoStandard = 0;
  c.InputSize = c.MinCroppingSize = c.MaxCroppingSize = c.MinOutputSize = c.MaxOutputSize = {w, h};
  c.CropGranularityX = c.CropGranularityY = 1;
  c.CropAlignX = c.CropAlignY = 1;
  c.OutputGranularityX = c.OutputGranularityY = 1;
  c.MinFrameInterval = vih->AvgTimePerFrame;
  c.MaxFrameInterval = kSlowestFrame;
  c.MinBitsPerSecond = LONG(bytes * 8);
  // The product is formed in 64 bits for the test because it can pass the range of LONG:
  // 36,000,000 bytes times 200 is 7,200,000,000 and is held at 0x7FFFFFFF, while 921,600 bytes
  // give 184,320,000.
  c.MaxBitsPerSecond = LONG(uint64_t(bytes) * 200 > 0x7FFFFFFF ? 0x7FFFFFFF : bytes * 200);
  std::memcpy(caps, &c, sizeof c);
  *mt = CreateMediaType(&type);
  return *mt ? S_OK : E_OUTOFMEMORY;
}

HRESULT CCameraPin::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) { return E_NOTIMPL; }

HRESULT CCameraPin::Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD bytes, DWORD* returned) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (returned) *returned = sizeof(GUID);
  // A null data pointer together with a returned pointer is a size query: it succeeds with only
  // the size written.
  if (!data) return returned ? S_OK : E_POINTER;
  if (bytes < sizeof(GUID)) return E_UNEXPECTED;
  *static_cast<GUID*>(data) = still_ ? PIN_CATEGORY_STILL : PIN_CATEGORY_CAPTURE;
  return S_OK;
}

HRESULT CCameraPin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

HRESULT CCameraPin::get_CameraTime(int* on) { return camera_->get_CameraTime(on); }
HRESULT CCameraPin::put_CameraTime(int on) { return camera_->put_CameraTime(on); }

}  // namespace bcam::dshow
