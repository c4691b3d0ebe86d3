#include "entry/instance_ids.h"

#include <vector>

#include "entry/factory_table.h"
#include "foundation/log/log.h"

namespace bcam::dshow {

const wchar_t kInstanceKey[] = L"CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance";
const wchar_t kMirrorInstanceKey[] =
    L"SOFTWARE\\WOW6432Node\\Classes\\CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance";
const CLSID kOldFilterClsid = {0x6A9BFA0C, 0x6994, 0x4F1F, {0xB6, 0xC7, 0x6D, 0xB9, 0x41, 0x63, 0xBA, 0xD6}};

namespace {

// The sub keys of the instance key whose "CLSID" is `clsid`, by name, and
// their "Id" values.
struct InstanceKey {
  std::wstring name, id;
};

std::vector<InstanceKey> InstancesOf(REFCLSID clsid, HKEY hive = HKEY_CLASSES_ROOT,
                                     const wchar_t* path = kInstanceKey) {
  std::vector<InstanceKey> found;
  HKEY root = nullptr;
  if (::RegOpenKeyExW(hive, path, 0, KEY_READ, &root) != ERROR_SUCCESS) return found;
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

namespace {

bool SetText(HKEY key, const wchar_t* name, const wchar_t* text) {
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          DWORD((wcslen(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The instance's values copied under the mirror key.
void WriteMirror(HKEY instance, const std::wstring& clsidText, const wchar_t* name, const wchar_t* id) {
  BYTE data[256];
  DWORD bytes = sizeof(data);
  DWORD type = 0;
  if (::RegQueryValueExW(instance, L"FilterData", nullptr, &type, data, &bytes) != ERROR_SUCCESS || bytes == 0) return;
  HKEY mirror = nullptr;
  const std::wstring path = std::wstring(kMirrorInstanceKey) + L"\\" + clsidText;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &mirror, nullptr) !=
      ERROR_SUCCESS) {
    BCAM_LOG_ERROR("RegisterCameraFilter", "cannot create " BCAM_FMT_WS, path.c_str());
    return;
  }
  ::RegSetValueExW(mirror, L"FilterData", 0, REG_BINARY, data, bytes);
  SetText(mirror, L"CLSID", clsidText.c_str());
  SetText(mirror, L"FriendlyName", name);
  if (id) SetText(mirror, L"Id", id);
  ::RegCloseKey(mirror);
}

}  // namespace

HRESULT RegisterCameraFilter(IFilterMapper2* mapper, REFCLSID clsid, bool mirror, const wchar_t* name,
                             const wchar_t* id) {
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
  HKEY key = nullptr;
  const std::wstring text = ClsidText(clsid);
  const std::wstring path = std::wstring(kInstanceKey) + L"\\" + text;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key) !=
      ERROR_SUCCESS) {
    BCAM_LOG_ERROR("RegisterCameraFilter", "cannot open " BCAM_FMT_WS, path.c_str());
    return S_OK;
  }
  if (id) SetText(key, L"Id", id);
  if (mirror) WriteMirror(key, text, name, id);
  ::RegCloseKey(key);
  return S_OK;
}

void RemoveFilterInstances(IFilterMapper2* mapper, REFCLSID clsid, bool mirror) {
  UnregisterInstances(mapper, clsid);
  if (!mirror) return;
  HKEY root = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMirrorInstanceKey, 0, KEY_READ | KEY_WRITE, &root) != ERROR_SUCCESS) return;
  for (const InstanceKey& key : InstancesOf(clsid, HKEY_LOCAL_MACHINE, kMirrorInstanceKey))
    ::RegDeleteTreeW(root, key.name.c_str());
  ::RegCloseKey(root);
}

void RemoveAllFilterInstances(IFilterMapper2* mapper, bool mirror) {
  for (size_t i = 0; i < FactoryRowCount(); ++i)
    if (FactoryRows()[i].filter) RemoveFilterInstances(mapper, *FactoryRows()[i].clsid, mirror);
  RemoveFilterInstances(mapper, kOldFilterClsid, mirror);
}

IFilterMapper2* NewMapper() {
  IFilterMapper2* mapper = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&mapper))))
    return nullptr;
  return mapper;
}

}  // namespace bcam::dshow
