// CPushPinQel: the preview pin. Its streaming thread takes each frame from
// the SDK camera straight into the sample (pull_ax), stamps it and delivers
// it; it offers the camera's preview resolutions as RGB24 types and answers
// IAMStreamConfig, IKsPropertySet (the capture category) and IAdvanced.
#pragma once

#include "base/source.h"
#include "filter/class_ids.h"

namespace bcam::dshow {

class CCamera;

class CPushPinQel : public CSourceStream, public IAMStreamConfig, public IKsPropertySet, public IAdvanced {
 public:
  CPushPinQel(HRESULT* result, CCamera* filter);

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

 protected:
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT OnThreadCreate() override;
  HRESULT OnThreadDestroy() override;
  HRESULT DoBufferProcessingLoop() override;

 private:
  // The frame into `sample` and its times: 0 written, 1 none now, else the
  // stream's error.
  HRESULT PullInto(IMediaSample* sample);
  CCamera* camera_;
};

}  // namespace bcam::dshow
