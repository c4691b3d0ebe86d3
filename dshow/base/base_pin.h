// The base pin and the output pin: connection with media-type negotiation,
// the allocator agreed with the downstream input pin, and delivery.
//
// A pin's references are its filter's (the filter owns its pins). The
// connection fields are guarded by the filter lock.
#pragma once

#include "base/media_type.h"
#include "base/unknown.h"

namespace bcam::dshow {

class CBaseFilter;

class CBasePin : public CUnknown, public IPin, public IQualityControl {
 public:
  CBasePin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result, const wchar_t* name,
           PIN_DIRECTION dir);
  ~CBasePin() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** out) override;

  // IPin
  HRESULT STDMETHODCALLTYPE Connect(IPin* receive, const AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* mt) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** out) override;
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* n) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  // IQualityControl
  HRESULT STDMETHODCALLTYPE Notify(IBaseFilter* sender, Quality q) override;
  HRESULT STDMETHODCALLTYPE SetSink(IQualityControl* sink) override;

  // The pin's own type list and checks.
  virtual HRESULT CheckMediaType(const CMediaType* mt) = 0;
  virtual HRESULT GetMediaType(int position, CMediaType* mt) = 0;
  virtual HRESULT SetMediaType(const CMediaType* mt);
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }
  // The agreement with `receive` once the type is set (allocator).
  virtual HRESULT CompleteConnect(IPin* receive) { return S_OK; }
  virtual void BreakConnect() {}

  bool IsConnected() const { return connected_ != nullptr; }
  IPin* GetConnected() const { return connected_; }
  const CMediaType& CurrentMediaType() const { return mt_; }
  const wchar_t* Name() const { return name_; }
  CBaseFilter* Filter() const { return filter_; }

 protected:
  HRESULT AttemptConnection(IPin* receive, const CMediaType& mt);
  HRESULT TryTypes(IPin* receive, const AM_MEDIA_TYPE* partial, IEnumMediaTypes* types);

  CBaseFilter* filter_;
  CCritSec* lock_;
  IPin* connected_ = nullptr;
  CMediaType mt_;
  PIN_DIRECTION dir_;
  wchar_t name_[64] = {};
};

class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result, const wchar_t* name);
  ~CBaseOutputPin() override;

  HRESULT CompleteConnect(IPin* receive) override;
  void BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;
  virtual HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) = 0;

  HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop, DWORD flags);
  HRESULT Deliver(IMediaSample* sample);
  HRESULT DeliverEndOfStream();

 private:
  HRESULT DecideAllocator(IMemInputPin* input, IMemAllocator** out);
  IMemInputPin* input_ = nullptr;
  IMemAllocator* allocator_ = nullptr;
};

}  // namespace bcam::dshow
