// The base filter: state (stopped, paused, running), the reference clock,
// the graph it joined, and its pins as the derived filter lists them.
//
// Lock: the filter lock (`Lock()`) guards the state and the pin list; the
// derived filter gives it (CSource's state lock).
#pragma once

#include "base/unknown.h"

namespace bcam::dshow {

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter {
 public:
  CBaseFilter(const wchar_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid);
  ~CBaseFilter() override;
  BCAM_DSHOW_UNKNOWN

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** out) override;

  // IPersist
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  // IMediaFilter
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD timeoutMs, FILTER_STATE* state) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
  // IBaseFilter
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** out) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** out) override;
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;

  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int n) = 0;

  FILTER_STATE State() const { return state_; }
  bool IsStopped() const { return state_ == State_Stopped; }
  CCritSec* Lock() const { return lock_; }
  // Tells the graph's event sink (no sink: nothing).
  HRESULT NotifyEvent(long code, LONG_PTR p1, LONG_PTR p2);
  // Changes of the pin list (the enumerators see them).
  long PinVersion() const { return pinVersion_; }
  void IncrementPinVersion() { ++pinVersion_; }

 protected:
  FILTER_STATE state_ = State_Stopped;
  REFERENCE_TIME start_ = 0;
  IReferenceClock* clock_ = nullptr;

 private:
  CCritSec* lock_;
  CLSID clsid_;
  IFilterGraph* graph_ = nullptr;  // not held: the graph holds the filter
  IMediaEventSink* sink_ = nullptr;
  wchar_t name_[128] = {};
  long pinVersion_ = 1;
};

}  // namespace bcam::dshow
