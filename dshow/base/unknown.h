// The object base of the filter's COM objects: a reference count, the
// non-delegating interface that an aggregating outer object holds, and the
// module's object count (DllCanUnloadNow).
//
// An object built with an outer unknown forwards its IUnknown to it; without
// one its IUnknown is its own non-delegating one.
#pragma once

#include "base/com_headers.h"

#include <atomic>

namespace bcam::dshow {

struct INonDelegatingUnknown {
  virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};

// Live objects and server locks of the module.
std::atomic<long>& ModuleObjects();

class CUnknown : public INonDelegatingUnknown {
 public:
  explicit CUnknown(IUnknown* outer);
  virtual ~CUnknown();
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;
  IUnknown* Owner() const { return owner_; }

 private:
  IUnknown* owner_;
  std::atomic<long> refs_{0};
};

// `p` with one reference added as the answer of a query.
HRESULT GetInterface(IUnknown* p, void** out);

}  // namespace bcam::dshow

// The IUnknown of a class derived from CUnknown: forwarded to the owner.
#define BCAM_DSHOW_UNKNOWN                                                    \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { \
    return Owner()->QueryInterface(iid, out);                                 \
  }                                                                           \
  ULONG STDMETHODCALLTYPE AddRef() override { return Owner()->AddRef(); }     \
  ULONG STDMETHODCALLTYPE Release() override { return Owner()->Release(); }
