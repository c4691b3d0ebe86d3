#include "entry/instance_ids.h"

#include <vector>

#include "foundation/log/log.h"

namespace bcam::dshow {

const wchar_t kInstanceKey[] = L"CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance";

namespace {

// The sub keys of the instance key whose "CLSID" is `clsid`, by name, and
// their "Id" values.
struct InstanceKey {
  std::wstring name, id;
};

std::vector<InstanceKey> InstancesOf(REFCLSID clsid) {
  std::vector<InstanceKey> found;
  HKEY root = nullptr;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, kInstanceKey, 0, KEY_READ, &root) != ERROR_SUCCESS) return found;
  const std::wstring want = ClsidText(clsid);
  for (DWORD i = 0;; ++i) {
    wchar_t name[260] = {};
    DWORD length = 260;
    if (::RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    wchar_t value[260] = {};
    DWORD bytes = sizeof(value) - sizeof(wchar_t);
    if (::RegGetValueW(root, name, L"CLSID", RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS) continue;
    if (::_wcsicmp(value, want.c_str()) != 0) continue;
    wchar_t id[261] = {};
    bytes = sizeof(id) - sizeof(wchar_t);
    if (::RegGetValueW(root, name, L"Id", RRF_RT_REG_SZ, nullptr, id, &bytes) != ERROR_SUCCESS) id[0] = 0;
    found.push_back({name, id});
  }
  ::RegCloseKey(root);
  return found;
}

const REGPINTYPES kPinType = {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24};

}  // namespace

std::wstring ClsidText(REFCLSID clsid) {
  wchar_t text[64] = {};
  ::StringFromGUID2(clsid, text, 64);
  return text;
}

std::wstring ReadInstanceId(REFCLSID clsid) {
  const std::vector<InstanceKey> keys = InstancesOf(clsid);
  return keys.empty() ? std::wstring() : keys.front().id;
}

void UnregisterInstances(IFilterMapper2* mapper, REFCLSID clsid) {
  for (const InstanceKey& key : InstancesOf(clsid))
    mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, key.name.c_str(), clsid);
}

HRESULT RegisterCameraFilter(IFilterMapper2* mapper, REFCLSID clsid, const wchar_t* name, const wchar_t* id) {
  REGFILTERPINS2 pin = {};
  pin.dwFlags = REG_PINFLAG_B_OUTPUT;
  pin.cInstances = 1;
  pin.nMediaTypes = 1;
  pin.lpMediaType = &kPinType;
  pin.clsPinCategory = &PIN_CATEGORY_CAPTURE;
  REGFILTER2 filter = {};
  filter.dwVersion = 2;
  filter.dwMerit = 0x200000;
  filter.cPins2 = 1;
  filter.rgPins2 = &pin;
  const HRESULT hr = mapper->RegisterFilter(clsid, name, nullptr, &CLSID_VideoInputDeviceCategory, nullptr, &filter);
  if (FAILED(hr)) {
    BCAM_LOG_ERROR("RegisterCameraFilter", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  if (!id) return S_OK;
  HKEY key = nullptr;
  const std::wstring path = std::wstring(kInstanceKey) + L"\\" + ClsidText(clsid);
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS) return S_OK;
  ::RegSetValueExW(key, L"Id", 0, REG_SZ, reinterpret_cast<const BYTE*>(id), DWORD((wcslen(id) + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return S_OK;
}

}  // namespace bcam::dshow
