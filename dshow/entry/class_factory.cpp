// DllGetClassObject and DllCanUnloadNow over the factory table.
#include <new>

#include "base/ref_object.h"
#include "entry/factory_table.h"

namespace bcam::dshow {

namespace {

class ClassFactory : public RefObject<IClassFactory> {
 public:
  explicit ClassFactory(const FactoryRow& row) : RefObject(IID_IClassFactory), row_(row) {}
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // An aggregating outer object asks for IUnknown only.
    if (outer && iid != IID_IUnknown) return E_NOINTERFACE;
    HRESULT result = S_OK;
    CUnknown* object = row_.create(outer, &result);
    if (!object) return E_OUTOFMEMORY;
    if (FAILED(result)) {
      delete object;
      return result;
    }
    object->NonDelegatingAddRef();
    const HRESULT hr = object->NonDelegatingQueryInterface(iid, out);
    object->NonDelegatingRelease();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ++ModuleObjects();
    else
      --ModuleObjects();
    return S_OK;
  }

 private:
  const FactoryRow& row_;
};

}  // namespace

}  // namespace bcam::dshow

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  using namespace bcam::dshow;
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
  for (size_t i = 0; i < FactoryRowCount(); ++i) {
    const FactoryRow& row = FactoryRows()[i];
    if (*row.clsid != clsid) continue;
    auto* factory = new (std::nothrow) ClassFactory(row);
    if (!factory) return E_OUTOFMEMORY;
    *out = static_cast<IClassFactory*>(factory);
    return S_OK;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return bcam::dshow::ModuleObjects() == 0 ? S_OK : S_FALSE; }
