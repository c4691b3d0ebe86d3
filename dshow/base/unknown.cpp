#include "base/unknown.h"

namespace bcam::dshow {

std::atomic<long>& ModuleObjects() {
  static std::atomic<long> count{0};
  return count;
}

CUnknown::CUnknown(IUnknown* outer)
    : owner_(outer ? outer : reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this))) {
  ++ModuleObjects();
}

CUnknown::~CUnknown() { --ModuleObjects(); }

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown) {
    *out = static_cast<INonDelegatingUnknown*>(this);
    NonDelegatingAddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return ULONG(++refs_); }

ULONG CUnknown::NonDelegatingRelease() {
  const long n = --refs_;
  if (n == 0) {
    // Held while the destructor runs, so that a release inside it (an
    // interface handed out and given back) does not delete twice.
    refs_ = 1;
    delete this;
  }
  return ULONG(n < 0 ? 0 : n);
}

HRESULT GetInterface(IUnknown* p, void** out) {
  if (!out) return E_POINTER;
  *out = p;
  p->AddRef();
  return S_OK;
}

}  // namespace bcam::dshow
