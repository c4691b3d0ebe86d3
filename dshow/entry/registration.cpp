// DllRegisterServer and DllUnregisterServer: the COM classes of the factory
// table, the filter's setup data with the filter mapper, and the generic
// filter's instance in the video-input category.
#include <string>

#include "entry/factory_table.h"
#include "entry/instance_ids.h"
#include "filter/class_ids.h"
#include "foundation/log/log.h"

namespace bcam::dshow {

HMODULE& ModuleHandle();

namespace {

bool SetString(HKEY key, const wchar_t* sub, const wchar_t* name, const std::wstring& value) {
  return ::RegSetKeyValueW(key, sub, name, REG_SZ, value.c_str(), DWORD((value.size() + 1) * sizeof(wchar_t))) ==
         ERROR_SUCCESS;
}

HRESULT RegisterClasses() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(ModuleHandle(), path, MAX_PATH);
  for (size_t i = 0; i < FactoryRowCount(); ++i) {
    const FactoryRow& row = FactoryRows()[i];
    const std::wstring key = L"CLSID\\" + ClsidText(*row.clsid);
    if (!SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, row.name) ||
        !SetString(HKEY_CLASSES_ROOT, (key + L"\\InprocServer32").c_str(), nullptr, path) ||
        !SetString(HKEY_CLASSES_ROOT, (key + L"\\InprocServer32").c_str(), L"ThreadingModel", L"Both")) {
      BCAM_LOG_ERROR("DllRegisterServer", "cannot write " BCAM_FMT_WS, key.c_str());
      return SELFREG_E_CLASS;
    }
  }
  return S_OK;
}

HRESULT UnregisterClasses() {
  for (size_t i = 0; i < FactoryRowCount(); ++i) {
    const std::wstring key = L"CLSID\\" + ClsidText(*FactoryRows()[i].clsid);
    const LSTATUS status = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return SELFREG_E_CLASS;
  }
  return S_OK;
}

}  // namespace

}  // namespace bcam::dshow

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  using namespace bcam::dshow;
  const HRESULT hr = RegisterClasses();
  if (FAILED(hr)) return hr;
  ComScope com;
  if (IFilterMapper2* mapper = NewMapper()) {
    RegisterCameraFilter(mapper, kGenericFilterClsid, false, L"BrisomatCam", nullptr);
    RemoveFilterInstances(mapper, kOldFilterClsid, true);
    mapper->Release();
  }
  return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  using namespace bcam::dshow;
  const HRESULT hr = UnregisterClasses();
  if (FAILED(hr)) return hr;
  ComScope com;
  if (IFilterMapper2* mapper = NewMapper()) {
    mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, L"BrisomatCam", kGenericFilterClsid);
    RemoveAllFilterInstances(mapper, false);
    mapper->Release();
  }
  return S_OK;
}
