// The IUnknown of a small COM object with one interface `I` (enumerators,
// class factories): its own reference count, starting at one, and the
// module's object count while it lives.
#pragma once

#include <atomic>

#include "base/unknown.h"

namespace bcam::dshow {

template <class I>
class RefObject : public I {
 public:
  explicit RefObject(REFIID iid) : iid_(iid) { ++ModuleObjects(); }
  virtual ~RefObject() { --ModuleObjects(); }
  RefObject(const RefObject&) = delete;
  RefObject& operator=(const RefObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == iid_) {
      *out = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const long n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
  }

 private:
  const IID iid_;
  std::atomic<long> refs_{1};
};

}  // namespace bcam::dshow
