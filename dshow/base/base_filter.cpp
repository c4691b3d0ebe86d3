/*
 * Moves a filter between stopped, paused and running, and starts or stops its connected pins on
 * the way. Pins become active only when leaving the stopped state, which Run does by way of Pause,
 * and inactive in Stop. The derived filter supplies the pins and the lock. The clock is held by
 * reference count, whereas the graph and its event sink are plain pointers that JoinFilterGraph
 * replaces.
 */
#include "base/base_filter.h"

#include <cwchar>

#include "base/base_pin.h"
#include "base/enumerators.h"

namespace bcam::dshow {

CBaseFilter::CBaseFilter(const wchar_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid)
    : CUnknown(outer), lock_(lock), clsid_(clsid) {
  // At most 127 characters are copied into the zeroed 128, so the last one stays as the
  // terminator.
  if (name) std::wcsncpy(name_, name, 127);
}

CBaseFilter::~CBaseFilter() {
  if (clock_) clock_->Release();
}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // IBaseFilter derives from IMediaFilter and, through it, from IPersist, so one pointer serves
  // all three.
  if (iid == IID_IBaseFilter || iid == IID_IMediaFilter || iid == IID_IPersist)
    return GetInterface(static_cast<IBaseFilter*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

HRESULT CBaseFilter::Stop() {
  CAutoLock lock(lock_);
  HRESULT result = S_OK;
  if (state_ != State_Stopped) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin->IsConnected()) {
        const HRESULT hr = pin->Inactive();
        // A failing pin doesn't end the loop: the remaining pins are still made inactive, and the
        // first failure is what the caller gets.
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
      }
    }
  }
  state_ = State_Stopped;
  return result;
}

HRESULT CBaseFilter::Pause() {
  CAutoLock lock(lock_);
  if (state_ == State_Stopped) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin->IsConnected()) continue;
      const HRESULT hr = pin->Active();
      // Returns before state_ changes, so the filter still reports stopped.
      if (FAILED(hr)) return hr;
    }
  }
  state_ = State_Paused;
  return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(lock_);
  start_ = start;
  if (state_ == State_Stopped) {
    // Pause takes the same lock again on this thread, so the lock must allow nesting. From paused,
    // the pins are already active and only the state changes.
    const HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  state_ = State_Running;
  return S_OK;
}

HRESULT CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = state_;
  return S_OK;
}

HRESULT CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  CAutoLock lock(lock_);
  // The new clock is referenced before the old one is released; if both are the same object, its
  // count can't drop to zero in between.
  if (clock) clock->AddRef();
  if (clock_) clock_->Release();
  clock_ = clock;
  return S_OK;
}

HRESULT CBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock lock(lock_);
  *clock = clock_;
  if (clock_) clock_->AddRef();
  return S_OK;
}

HRESULT CBaseFilter::EnumPins(IEnumPins** out) { return NewPinEnumerator(this, 0, out); }

HRESULT CBaseFilter::FindPin(LPCWSTR id, IPin** out) {
  if (!id || !out) return E_POINTER;
  CAutoLock lock(lock_);
  for (int i = 0; i < GetPinCount(); ++i) {
    CBasePin* pin = GetPin(i);
    if (std::wcscmp(pin->Name(), id) == 0) {
      *out = pin;
      // The caller receives its own reference and must release it.
      pin->AddRef();
      return S_OK;
    }
  }
  *out = nullptr;
  return VFW_E_NOT_FOUND;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  std::wcsncpy(info->achName, name_, MAX_FILTER_NAME - 1);
  info->achName[MAX_FILTER_NAME - 1] = 0;
  info->pGraph = graph_;
  // The graph pointer handed out carries a reference for the caller, although the filter holds
  // none itself.
  if (graph_) graph_->AddRef();
  return S_OK;
}

HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CAutoLock lock(lock_);
  graph_ = graph;
  // Cleared first, so that leaving the graph (a null `graph`) or joining one without an event sink
  // leaves no old sink behind.
  sink_ = nullptr;
  IMediaEventSink* sink = nullptr;
  if (graph_ && SUCCEEDED(graph_->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)))) {
    // The graph holds the filter: its sink is not held beyond the query.
    sink_ = sink;
    sink->Release();
  }
  if (name) std::wcsncpy(name_, name, 127);
  return S_OK;
}

HRESULT CBaseFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR p1, LONG_PTR p2) {
  IMediaEventSink* sink = sink_;
  if (!sink) return E_NOTIMPL;
  // For EC_COMPLETE the caller's p2 is replaced by this filter's IBaseFilter pointer, which tells
  // the graph who has finished.
  if (code == EC_COMPLETE) p2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
  return sink->Notify(code, p1, p2);
}

}  // namespace bcam::dshow
