// The filter's two output pins over one base: the preview pin (CPushPinQel),
// whose streaming thread takes each frame from the SDK camera straight into
// the sample (pull_ax) and stamps it, and the still pin (CStillPinQel),
// whose thread waits for the filter's still trigger and takes one still
// into the sample (pull_axstill). Both offer the camera's preview
// resolutions as RGB24 types and answer IAMStreamConfig, IKsPropertySet
// (their category) and IAdvanced; the still pin's formats are the still
// resolutions.
#pragma once

#include "base/source.h"
#include "filter/class_ids.h"

namespace bcam::dshow {

class CCamera;

class CCameraPin : public CSourceStream, public IAMStreamConfig, public IKsPropertySet, public IAdvanced {
 public:
  CCameraPin(HRESULT* result, CCamera* filter, bool still);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return CSourceStream::QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return CSourceStream::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return CSourceStream::Release(); }
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT SetMediaType(const CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Active() override;
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter*, Quality) override { return E_FAIL; }

  // IAMStreamConfig
  HRESULT STDMETHODCALLTYPE SetFormat(AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE GetFormat(AM_MEDIA_TYPE** mt) override;
  HRESULT STDMETHODCALLTYPE GetNumberOfCapabilities(int* count, int* size) override;
  HRESULT STDMETHODCALLTYPE GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) override;
  // IKsPropertySet
  HRESULT STDMETHODCALLTYPE Set(REFGUID set, DWORD id, void* instance, DWORD instanceBytes, void* data,
                                DWORD bytes) override;
  HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, void* instance, DWORD instanceBytes, void* data, DWORD bytes,
                                DWORD* returned) override;
  HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override;
  // IAdvanced (the filter's)
  HRESULT STDMETHODCALLTYPE get_CameraTime(int* on) override;
  HRESULT STDMETHODCALLTYPE put_CameraTime(int on) override;

  bool IsStill() const { return still_; }
  // The thread's pause and run commands (no thread: nothing).
  void PauseThread();
  void RunThread();

 protected:
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT OnThreadCreate() override;
  HRESULT OnThreadDestroy() override;
  HRESULT DoBufferProcessingLoop() override;

 private:
  // The frame (or the still) into `sample`: 0 written, 1 none now, else the
  // stream's error.
  HRESULT PullInto(IMediaSample* sample);
  HRESULT PullPreview(IMediaSample* sample, BYTE* data);
  HRESULT PullStill(IMediaSample* sample, BYTE* data);
  // The size a type must have: the current output size (preview) or the
  // still size.
  HRESULT WantedSize(uint32_t& w, uint32_t& h);
  // The current index and count of the pin's resolution list.
  HRESULT CurrentIndex(unsigned& index);
  int ListCount();
  HRESULT ListSize(int i, int& w, int& h);
  HRESULT SelectIndex(unsigned index);
  bool& FormatFixed();

  CCamera* camera_;
  const bool still_;
};

class CPushPinQel : public CCameraPin {
 public:
  CPushPinQel(HRESULT* result, CCamera* filter) : CCameraPin(result, filter, false) {}
};

class CStillPinQel : public CCameraPin {
 public:
  CStillPinQel(HRESULT* result, CCamera* filter) : CCameraPin(result, filter, true) {}
};

}  // namespace bcam::dshow
