/*
 * Delivers a camera's live picture through an output pin: it agrees on an RGB24 size, sizes the
 * buffers from it, then loops on a worker thread that pulls a frame, stamps it and sends it on.
 * SetMediaType may move the camera to another resolution. SetFormat may do so too and sets
 * previewFixed, which then limits what GetMediaType offers and SetMediaType takes. Sample times
 * come from the filter's clock, and starting and stopping the camera is left to the filter.
 */
#include "filter/preview_pin.h"

#include <dvdmedia.h>

#include <cstring>

#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "filter/camera_filter.h"
#include "filter/video_types.h"
#include "foundation/log/log.h"

namespace bcam::dshow {

namespace {
constexpr long kPreviewBuffers = 3;
constexpr LONGLONG kSlowestFrame = 10000000;  // one frame a second, 100-ns units
}  // namespace

CPushPinQel::CPushPinQel(HRESULT* result, CCamera* filter)
    : CSourceStream(L"BrisomatCamPreview", result, filter, L"Preview"), camera_(filter) {}

// The pin has several IUnknown bases, so each cast picks the base whose method table fits the
// requested interface; an uncast this would be ambiguous.
HRESULT CPushPinQel::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IAMStreamConfig) return GetInterface(static_cast<IAMStreamConfig*>(this), out);
  if (iid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), out);
  if (iid == IID_IAdvanced) return GetInterface(static_cast<IAdvanced*>(this), out);
  return CSourceStream::NonDelegatingQueryInterface(iid, out);
}

HRESULT CPushPinQel::GetMediaType(int position, CMediaType* mt) {
  if (!mt) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  HVaskcam camera = camera_->Camera();
  if (!camera) return position == 0 ? camera_->BuildMediaType(0, true, mt) : E_INVALIDARG;
  int index = position;
  // Once a format is fixed, only the current resolution is offered. With index 2 current, position
  // 0 builds the type of index 2 and position 1 ends the enumeration.
  if (camera_->Holder()->previewFixed) {
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    unsigned current = 0;
    const HRESULT hr = Brisomatcam_get_eSize(camera, &current);
    if (FAILED(hr)) return hr;
    index = int(current);
  }
  return camera_->BuildMediaType(index, true, mt);
}

HRESULT CPushPinQel::CheckMediaType(const CMediaType* mt) {
  HRESULT hr = CheckRgb24Type(mt);
  if (FAILED(hr)) return hr;
  uint32_t w = 0, h = 0;
  hr = camera_->OutputSize(w, h);
  if (FAILED(hr)) return hr;
  const BITMAPINFOHEADER* bmp = BitmapOf(*mt);
  return bmp->biWidth == LONG(w) && (bmp->biHeight == LONG(h) || bmp->biHeight == -LONG(h)) ? S_OK : E_INVALIDARG;
}

HRESULT CPushPinQel::SetMediaType(const CMediaType* mt) {
  HRESULT hr = CheckRgb24Type(mt);
  if (FAILED(hr)) return hr;
  const BITMAPINFOHEADER* bmp = BitmapOf(*mt);
  HVaskcam camera = camera_->Camera();
  if (!camera) {
    if (bmp->biWidth != 320 || bmp->biHeight != 240) return E_INVALIDARG;
    return CSourceStream::SetMediaType(mt);
  }
  unsigned current = 0;
  hr = Brisomatcam_get_eSize(camera, &current);
  if (FAILED(hr)) return hr;
  const int count = Brisomatcam_get_ResolutionNumber(camera);
  int match = -1;
  for (int i = 0; i < count && match < 0; ++i) {
    uint32_t w = 0, h = 0;
    // A region changes the output size of the current index only, so the other entries are
    // compared by their listed size. An entry whose size cannot be read is skipped.
    if (unsigned(i) == current) {
      if (FAILED(camera_->OutputSize(w, h))) continue;
    } else {
      int rw = 0, rh = 0;
      if (FAILED(Brisomatcam_get_Resolution(camera, unsigned(i), &rw, &rh))) continue;
      w = uint32_t(rw);
      h = uint32_t(rh);
    }
    if (bmp->biWidth == LONG(w) && bmp->biHeight == LONG(h)) match = i;
  }
  if (match < 0) return E_INVALIDARG;
  // Staying on the current index touches nothing in the camera; a fixed format forbids leaving it.
  if (unsigned(match) != current) {
    if (camera_->Holder()->previewFixed) return E_INVALIDARG;
    hr = Brisomatcam_put_eSize(camera, unsigned(match));
    if (FAILED(hr)) return hr;
  }
  return CSourceStream::SetMediaType(mt);
}

HRESULT CPushPinQel::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  if (!alloc || !request) return E_POINTER;
  CAutoLock lock(camera_->StateLock());
  // A buffer count asked for by the downstream is kept; the default only replaces 0. The size is
  // taken from the agreed type, which must therefore be set before this call.
  if (request->cBuffers == 0) request->cBuffers = kPreviewBuffers;
  request->cbBuffer = LONG(BitmapOf(CurrentMediaType())->biSizeImage);
  ALLOCATOR_PROPERTIES actual = {};
  const HRESULT hr = alloc->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // An allocator may succeed with other values than asked. If 921,600 bytes were requested and
  // fewer granted, a whole frame would not fit, so this fails.
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CPushPinQel::Active() {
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

// A camera that does not start makes the thread's creation fail, and Active then joins that
// thread.
HRESULT CPushPinQel::OnThreadCreate() { return camera_->StartStreaming() ? S_OK : E_FAIL; }

HRESULT CPushPinQel::OnThreadDestroy() {
  camera_->StopStreaming();
  return S_OK;
}

HRESULT CPushPinQel::PullInto(IMediaSample* sample) {
  HVaskcam camera = camera_->Camera();
  if (!camera) return E_FAIL;
  if (!sample) return E_POINTER;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return E_POINTER;
  const BITMAPINFOHEADER* bmp = BitmapOf(CurrentMediaType());
  AxSample target;
  target.data = data;
  target.length = uint32_t(sample->GetSize());
  target.width = uint32_t(bmp->biWidth);
  target.height = uint32_t(bmp->biHeight < 0 ? -bmp->biHeight : bmp->biHeight);
  uint64_t stamp = 0;
  const HRESULT hr = static_cast<BaseImpl*>(CamOf(camera))->pull_ax(target, &RequestEvent(), &stamp);
  if (hr != 0) return hr;
  REFERENCE_TIME start = 0, end = 0;
  // The camera-time switch is read again for each frame, so a change through put_CameraTime
  // reaches the clock while streaming.
  camera_->Clock().Next(camera_->CameraTimeOn(), stamp, ::GetTickCount(), start, end);
  sample->SetTime(&start, &end);
  sample->SetSyncPoint(TRUE);
  // The buffer may be larger than the picture, so the used length is set from the picture's size.
  sample->SetActualDataLength(LONG(DibBytes(target.width, target.height)));
  return 0;
}

HRESULT CPushPinQel::FillBuffer(IMediaSample* sample) { return PullInto(sample); }

HRESULT CPushPinQel::DoBufferProcessingLoop() {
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
    // No buffer can be had, for instance while the allocator is decommitted. The thread gives way
    // briefly and looks at its commands again.
    if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
      ::Sleep(1);
      continue;
    }
    const HRESULT hr = PullInto(sample);
    if (hr == 0) {
      const HRESULT sent = Deliver(sample);
      // Deliver does not take over this reference, so the sample is released whatever the result.
      // A missed release would leave the allocator one buffer short each time.
      sample->Release();
      if (sent != S_OK) return S_OK;
      continue;
    }
    sample->Release();
    if (hr == 1) {
      ::Sleep(1);
      continue;
    }
    BCAM_LOG_ERROR("DoBufferProcessingLoop", "hr = 0x%08x", unsigned(hr));
    // The downstream first learns that no more samples follow, then the graph is told to abort
    // with the error code.
    DeliverEndOfStream();
    Filter()->NotifyEvent(EC_ERRORABORT, hr, 0);
    return hr;
  }
}

HRESULT CPushPinQel::SetFormat(AM_MEDIA_TYPE* mt) {
  HRESULT hr = CheckRgb24Type(mt);
  if (FAILED(hr)) return hr;
  const BITMAPINFOHEADER* bmp = BitmapOf(*mt);
  HVaskcam camera = camera_->Camera();
  // Without a camera the size is only tested: nothing is stored and no flag is set.
  if (!camera) return bmp->biWidth == 320 && bmp->biHeight == 240 ? S_OK : E_INVALIDARG;
  const int count = Brisomatcam_get_ResolutionNumber(camera);
  int match = -1;
  for (int i = 0; i < count && match < 0; ++i) {
    int w = 0, h = 0;
    if (SUCCEEDED(Brisomatcam_get_Resolution(camera, unsigned(i), &w, &h)) && bmp->biWidth == w && bmp->biHeight == h)
      match = i;
  }
  if (match < 0) return E_INVALIDARG;
  unsigned current = 0;
  hr = Brisomatcam_get_eSize(camera, &current);
  if (FAILED(hr)) return hr;
  // A connected pin has already agreed its type, so a new index is refused; fixing the current one
  // is allowed once the filter is stopped.
  if (IsConnected()) {
    if (!camera_->IsStopped()) return VFW_E_WRONG_STATE;
    if (unsigned(match) != current) return VFW_E_ALREADY_CONNECTED;
  } else if (unsigned(match) != current) {
    hr = Brisomatcam_put_eSize(camera, unsigned(match));
    if (FAILED(hr)) return hr;
  }
  camera_->Holder()->previewFixed = true;
  return S_OK;
}

// On success the caller owns the returned type and frees it with DeleteMediaType. Its size is the
// current output size, so a region shows in it.
HRESULT CPushPinQel::GetFormat(AM_MEDIA_TYPE** mt) {
  if (!mt) return E_POINTER;
  HVaskcam camera = camera_->Camera();
  if (!camera) return E_UNEXPECTED;
  unsigned current = 0;
  HRESULT hr = Brisomatcam_get_eSize(camera, &current);
  if (FAILED(hr)) return hr;
  const HRESULT count = Brisomatcam_get_ResolutionNumber(camera);
  if (FAILED(count)) return count;
  if (int(current) >= count) return E_INVALIDARG;
  CMediaType type;
  hr = camera_->BuildMediaType(int(current), true, &type);
  if (FAILED(hr)) return hr;
  *mt = CreateMediaType(&type);
  return *mt ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPushPinQel::GetNumberOfCapabilities(int* count, int* size) {
  HVaskcam camera = camera_->Camera();
  if (!camera) return S_FALSE;
  if (count) *count = Brisomatcam_get_ResolutionNumber(camera);
  if (size) *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT CPushPinQel::GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) {
  if (!mt || !caps) return E_POINTER;
  HVaskcam camera = camera_->Camera();
  if (!camera) return E_UNEXPECTED;
  CMediaType type;
  HRESULT hr = camera_->BuildMediaType(index, false, &type);
  // A success code other than S_OK becomes S_FALSE, this interface's sign that the index is past
  // the end of the list.
  if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
  const LONG w = vih->bmiHeader.biWidth, h = vih->bmiHeader.biHeight;
  const ULONG bytes = vih->bmiHeader.biSizeImage;
  VIDEO_STREAM_CONFIG_CAPS c = {};
  c.guid = FORMAT_VideoInfo;
  c.VideoStandard = 0;
  // An entry stands for one size without scaling or cropping, so its smallest and largest sizes
  // are equal.
  c.InputSize = c.MinCroppingSize = c.MaxCroppingSize = c.MinOutputSize = c.MaxOutputSize = {w, h};
  c.CropGranularityX = c.CropGranularityY = 1;
  c.CropAlignX = c.CropAlignY = 1;
  c.OutputGranularityX = c.OutputGranularityY = 1;
  c.MinFrameInterval = vih->AvgTimePerFrame;
  c.MaxFrameInterval = kSlowestFrame;
  // The bits of a single frame, in step with the slowest rate of one frame a second: 921,600 bytes
  // give 7,372,800.
  c.MinBitsPerSecond = LONG(bytes * 8);
  c.MaxBitsPerSecond = LONG(uint64_t(bytes) * 200 > 0x7FFFFFFF ? 0x7FFFFFFF : bytes * 200);
  // The caller's buffer must have room for the size that GetNumberOfCapabilities reports.
  std::memcpy(caps, &c, sizeof c);
  *mt = CreateMediaType(&type);
  return *mt ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPushPinQel::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) { return E_NOTIMPL; }

HRESULT CPushPinQel::Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD bytes, DWORD* returned) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  // Written before data is looked at, so a caller whose buffer is missing or too small still
  // learns the needed size.
  if (returned) *returned = sizeof(GUID);
  if (!data) return returned ? S_OK : E_POINTER;
  if (bytes < sizeof(GUID)) return E_UNEXPECTED;
  *static_cast<GUID*>(data) = PIN_CATEGORY_CAPTURE;
  return S_OK;
}

HRESULT CPushPinQel::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

// The switch lives in the filter, so the pin and the filter read and change one value.
HRESULT CPushPinQel::get_CameraTime(int* on) { return camera_->get_CameraTime(on); }
HRESULT CPushPinQel::put_CameraTime(int on) { return camera_->put_CameraTime(on); }

}  // namespace bcam::dshow
