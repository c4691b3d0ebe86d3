#include "base/base_pin.h"

#include <cstring>
#include <cwchar>

#include "base/base_filter.h"
#include "base/enumerators.h"

namespace bcam::dshow {

CBasePin::CBasePin(const wchar_t*, CBaseFilter* filter, CCritSec* lock, HRESULT*, const wchar_t* name,
                   PIN_DIRECTION dir)
    : CUnknown(nullptr), filter_(filter), lock_(lock), dir_(dir) {
  if (name) std::wcsncpy(name_, name, 63);
}

CBasePin::~CBasePin() {
  if (connected_) connected_->Release();
}

HRESULT CBasePin::QueryInterface(REFIID iid, void** out) { return NonDelegatingQueryInterface(iid, out); }
ULONG CBasePin::AddRef() { return filter_->AddRef(); }
ULONG CBasePin::Release() { return filter_->Release(); }

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IPin || iid == IID_IUnknown) return GetInterface(static_cast<IPin*>(this), out);
  if (iid == IID_IQualityControl) return GetInterface(static_cast<IQualityControl*>(this), out);
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT CBasePin::SetMediaType(const CMediaType* mt) {
  mt_ = *mt;
  return S_OK;
}

HRESULT CBasePin::AttemptConnection(IPin* receive, const CMediaType& mt) {
  HRESULT hr = CheckMediaType(&mt);
  if (hr != S_OK) return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
  hr = SetMediaType(&mt);
  if (FAILED(hr)) return hr;
  connected_ = receive;
  connected_->AddRef();
  hr = receive->ReceiveConnection(this, &mt);
  if (SUCCEEDED(hr)) {
    hr = CompleteConnect(receive);
    if (SUCCEEDED(hr)) return S_OK;
    receive->Disconnect();
  }
  BreakConnect();
  connected_->Release();
  connected_ = nullptr;
  mt_.Clear();
  return FAILED(hr) ? hr : E_FAIL;
}

HRESULT CBasePin::TryTypes(IPin* receive, const AM_MEDIA_TYPE* partial, IEnumMediaTypes* types) {
  HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
  types->Reset();
  AM_MEDIA_TYPE* mt = nullptr;
  while (types->Next(1, &mt, nullptr) == S_OK) {
    CMediaType candidate;
    candidate = *mt;
    DeleteMediaType(mt);
    mt = nullptr;
    if (!MatchesPartial(candidate, partial)) continue;
    const HRESULT hr = AttemptConnection(receive, candidate);
    if (SUCCEEDED(hr)) return S_OK;
    last = hr;
  }
  return last;
}

HRESULT CBasePin::Connect(IPin* receive, const AM_MEDIA_TYPE* mt) {
  if (!receive) return E_POINTER;
  CAutoLock lock(lock_);
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  if (!filter_->IsStopped()) return VFW_E_NOT_STOPPED;
  const bool full = mt && mt->majortype != GUID_NULL && mt->subtype != GUID_NULL && mt->formattype != GUID_NULL;
  if (full) {
    CMediaType given;
    given = *mt;
    return AttemptConnection(receive, given);
  }
  // Our own types first, then the receiver's.
  IEnumMediaTypes* types = nullptr;
  HRESULT hr = VFW_E_NO_ACCEPTABLE_TYPES;
  if (SUCCEEDED(EnumMediaTypes(&types))) {
    hr = TryTypes(receive, mt, types);
    types->Release();
    if (SUCCEEDED(hr)) return hr;
  }
  if (SUCCEEDED(receive->EnumMediaTypes(&types))) {
    const HRESULT other = TryTypes(receive, mt, types);
    types->Release();
    if (SUCCEEDED(other)) return other;
  }
  return hr;
}

HRESULT CBasePin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }

HRESULT CBasePin::Disconnect() {
  CAutoLock lock(lock_);
  if (!filter_->IsStopped()) return VFW_E_NOT_STOPPED;
  if (!connected_) return S_FALSE;
  BreakConnect();
  connected_->Release();
  connected_ = nullptr;
  mt_.Clear();
  return S_OK;
}

HRESULT CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(lock_);
  *pin = connected_;
  if (!connected_) return VFW_E_NOT_CONNECTED;
  connected_->AddRef();
  return S_OK;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  CAutoLock lock(lock_);
  if (!connected_) {
    *mt = AM_MEDIA_TYPE{};
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(mt, &mt_);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = filter_;
  filter_->AddRef();
  std::wcsncpy(info->achName, name_, MAX_PIN_NAME - 1);
  info->achName[MAX_PIN_NAME - 1] = 0;
  info->dir = dir_;
  return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* dir) {
  if (!dir) return E_POINTER;
  *dir = dir_;
  return S_OK;
}

HRESULT CBasePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  const size_t bytes = (std::wcslen(name_) + 1) * sizeof(wchar_t);
  *id = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (!*id) return E_OUTOFMEMORY;
  std::memcpy(*id, name_, bytes);
  return S_OK;
}

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  CMediaType given;
  given = *mt;
  const HRESULT hr = CheckMediaType(&given);
  return hr == S_OK ? S_OK : S_FALSE;
}

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes** out) { return NewMediaTypeEnumerator(this, 0, out); }

HRESULT CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
HRESULT CBasePin::EndOfStream() { return S_OK; }
HRESULT CBasePin::BeginFlush() { return E_UNEXPECTED; }
HRESULT CBasePin::EndFlush() { return E_UNEXPECTED; }
HRESULT CBasePin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }
HRESULT CBasePin::Notify(IBaseFilter*, Quality) { return E_FAIL; }
HRESULT CBasePin::SetSink(IQualityControl*) { return S_OK; }

CBaseOutputPin::CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                               const wchar_t* name)
    : CBasePin(objectName, filter, lock, result, name, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() { BreakConnect(); }

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* input, IMemAllocator** out) {
  ALLOCATOR_PROPERTIES wanted = {};
  input->GetAllocatorRequirements(&wanted);
  if (wanted.cbAlign == 0) wanted.cbAlign = 1;
  IMemAllocator* alloc = nullptr;
  HRESULT hr = input->GetAllocator(&alloc);
  if (SUCCEEDED(hr)) {
    hr = DecideBufferSize(alloc, &wanted);
    if (SUCCEEDED(hr)) hr = input->NotifyAllocator(alloc, FALSE);
    if (SUCCEEDED(hr)) {
      *out = alloc;
      return S_OK;
    }
    alloc->Release();
    alloc = nullptr;
  }
  hr = ::CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                          reinterpret_cast<void**>(&alloc));
  if (FAILED(hr)) return hr;
  hr = DecideBufferSize(alloc, &wanted);
  if (SUCCEEDED(hr)) hr = input->NotifyAllocator(alloc, FALSE);
  if (FAILED(hr)) {
    alloc->Release();
    return hr;
  }
  *out = alloc;
  return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(IPin* receive) {
  HRESULT hr = receive->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input_));
  if (FAILED(hr)) return VFW_E_NO_TRANSPORT;
  hr = DecideAllocator(input_, &allocator_);
  if (FAILED(hr)) {
    input_->Release();
    input_ = nullptr;
  }
  return hr;
}

void CBaseOutputPin::BreakConnect() {
  if (allocator_) {
    allocator_->Decommit();
    allocator_->Release();
    allocator_ = nullptr;
  }
  if (input_) {
    input_->Release();
    input_ = nullptr;
  }
}

HRESULT CBaseOutputPin::Active() { return allocator_ ? allocator_->Commit() : VFW_E_NO_ALLOCATOR; }

HRESULT CBaseOutputPin::Inactive() { return allocator_ ? allocator_->Decommit() : VFW_E_NO_ALLOCATOR; }

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                          DWORD flags) {
  if (!allocator_) return VFW_E_NO_ALLOCATOR;
  return allocator_->GetBuffer(sample, start, stop, flags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
  if (!input_) return VFW_E_NOT_CONNECTED;
  return input_->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
  if (!connected_) return VFW_E_NOT_CONNECTED;
  return connected_->EndOfStream();
}

}  // namespace bcam::dshow
