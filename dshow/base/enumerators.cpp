#include "base/enumerators.h"

#include "base/base_filter.h"
#include "base/base_pin.h"
#include "base/ref_object.h"

namespace bcam::dshow {

namespace {

// The common part: a reference count over the listed object, a position.
template <class Interface, class Item, class Source>
class Enumerator : public RefObject<Interface> {
 public:
  Enumerator(Source* source, ULONG position)
      : RefObject<Interface>(__uuidof(Interface)), source_(source), position_(position) {
    source_->AddRef();
  }
  ~Enumerator() override { source_->Release(); }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* items, ULONG* fetched) override {
    if (!items || (count > 1 && !fetched)) return E_POINTER;
    if (OutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG n = 0;
    while (n < count && Take(position_, &items[n]) == S_OK) {
      ++position_;
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    if (OutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
    position_ += count;
    return position_ <= Count() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    Resync();
    return S_OK;
  }

 protected:
  virtual HRESULT Take(ULONG at, Item* item) = 0;
  virtual ULONG Count() = 0;
  virtual bool OutOfSync() { return false; }
  virtual void Resync() {}
  Source* source_;
  ULONG position_;
};

class PinEnumerator : public Enumerator<IEnumPins, IPin*, CBaseFilter> {
 public:
  PinEnumerator(CBaseFilter* f, ULONG at) : Enumerator(f, at), version_(f->PinVersion()) {}
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** out) override {
    if (!out) return E_POINTER;
    auto* e = new (std::nothrow) PinEnumerator(source_, position_);
    if (!e) return E_OUTOFMEMORY;
    e->version_ = version_;
    *out = e;
    return S_OK;
  }

 private:
  HRESULT Take(ULONG at, IPin** pin) override {
    if (at >= Count()) return S_FALSE;
    CBasePin* p = source_->GetPin(int(at));
    *pin = p;
    p->AddRef();
    return S_OK;
  }
  ULONG Count() override { return ULONG(source_->GetPinCount()); }
  bool OutOfSync() override { return version_ != source_->PinVersion(); }
  void Resync() override { version_ = source_->PinVersion(); }
  long version_;
};

class TypeEnumerator : public Enumerator<IEnumMediaTypes, AM_MEDIA_TYPE*, CBasePin> {
 public:
  using Enumerator::Enumerator;
  HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** out) override {
    if (!out) return E_POINTER;
    auto* e = new (std::nothrow) TypeEnumerator(source_, position_);
    if (!e) return E_OUTOFMEMORY;
    *out = e;
    return S_OK;
  }

 private:
  HRESULT Take(ULONG at, AM_MEDIA_TYPE** item) override {
    CMediaType mt;
    if (source_->GetMediaType(int(at), &mt) != S_OK) return S_FALSE;
    *item = CreateMediaType(&mt);
    return *item ? S_OK : E_OUTOFMEMORY;
  }
  ULONG Count() override {
    ULONG n = 0;
    for (CMediaType mt; source_->GetMediaType(int(n), &mt) == S_OK; mt.Clear()) ++n;
    return n;
  }
};

}  // namespace

HRESULT NewPinEnumerator(CBaseFilter* filter, ULONG position, IEnumPins** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) PinEnumerator(filter, position);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT NewMediaTypeEnumerator(CBasePin* pin, ULONG position, IEnumMediaTypes** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) TypeEnumerator(pin, position);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace bcam::dshow
