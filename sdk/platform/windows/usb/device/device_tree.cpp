#include "platform/windows/usb/device/device_tree.h"

#include <cstdio>
#include <cwchar>

#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "platform/windows/system/system_library.h"
#include "platform/windows/usb/device/device_paths.h"

namespace bcam {
namespace {

// clang-format off
// Property keys: instance id, hardware ids, device description, manufacturer,
// friendly name; driver provider, version, date.
constexpr GUID kDevice = {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}};
constexpr GUID kDriver = {0xA8B865DD, 0x2E3D, 0x4094, {0xAD, 0x97, 0xE5, 0x93, 0xA7, 0x0C, 0x75, 0xD6}};
constexpr DevPropKey kInstanceId = {{0x78C34FC8, 0x104A, 0x4ACA, {0x9E, 0xA4, 0x52, 0x4D, 0x52, 0x99, 0x6E, 0x57}}, 256};
constexpr DevPropKey kHardwareIds = {kDevice, 3};
constexpr DevPropKey kDescription = {kDevice, 2};
constexpr DevPropKey kManufacturer = {kDevice, 13};
constexpr DevPropKey kFriendlyName = {kDevice, 14};
constexpr DevPropKey kProvider = {kDriver, 9};
constexpr DevPropKey kVersion = {kDriver, 3};
constexpr DevPropKey kDate = {kDriver, 2};
// clang-format on
constexpr ULONG kListPresent = 0x100;
constexpr DWORD kNoSuchValue = 37;

DWORD ReadText(const DeviceTreeApi& t, DWORD node, const DevPropKey& key, std::wstring& out, ULONG bytes) {
  std::vector<wchar_t> buf(bytes / sizeof(wchar_t) + 1, 0);
  ULONG type = 0, size = bytes;
  const DWORD cr = t.property(node, &key, &type, reinterpret_cast<PBYTE>(buf.data()), &size, 0);
  out = cr == 0 ? std::wstring(buf.data()) : std::wstring();
  return cr;
}

bool ParseUsbIds(const wchar_t* text, const wchar_t* upper, const wchar_t* lower, uint16_t* vid, uint16_t* pid) {
  unsigned short v = 0, p = 0;
  if (std::swscanf(text, upper, &v, &p) == 2 || std::swscanf(text, lower, &v, &p) == 2) {
    *vid = v;
    *pid = p;
    return true;
  }
  return false;
}

}  // namespace

const DeviceTreeApi* SystemDeviceTree() {
  static const DeviceTreeApi* const api = []() -> const DeviceTreeApi* {
    static DeviceTreeApi t{};
    const HMODULE m = LoadSystemLibrary(L"CfgMgr32.dll");
    const bool ok = BindSystemFunction(m, "CM_Get_Device_ID_List_SizeW", &t.listSize) &&
                    BindSystemFunction(m, "CM_Get_Device_ID_ListW", &t.list) &&
                    BindSystemFunction(m, "CM_Locate_DevNodeW", &t.locate) &&
                    BindSystemFunction(m, "CM_Get_DevNode_PropertyW", &t.property) &&
                    BindSystemFunction(m, "CM_Disable_DevNode", &t.disable) &&
                    BindSystemFunction(m, "CM_Enable_DevNode", &t.enable) &&
                    BindSystemFunction(m, "CM_Get_Parent", &t.parent);
    return ok ? &t : nullptr;
  }();
  return api;
}

HRESULT CrToHresult(DWORD cr) {
  switch (cr) {
    case 0:
      return BRISOMATCAM_S_OK;
    case 2:
      return BRISOMATCAM_E_OUTOFMEMORY;
    case 3:
      return BRISOMATCAM_E_POINTER;
    case 13:
    case 30:
    case 36:
      return BRISOMATCAM_E_INVALIDARG;
    case 39:
    case 51:
      return BRISOMATCAM_E_ACCESSDENIED;
    case 54:
      return HRESULT(0x800700AA);
    default:
      return BRISOMATCAM_E_FAIL;
  }
}

HRESULT GetDevInst(const std::wstring& id, std::vector<DWORD>& nodes) {
  const DeviceTreeApi* t = SystemDeviceTree();
  if (t == nullptr) {
    BCAM_LOG_DEBUG("GetDevInst", "InitCfgmgr32 failed");
    return BRISOMATCAM_E_NOTIMPL;
  }
  uint16_t vid = 0, pid = 0;
  uint32_t number = 0;
  const bool byPath = ParseWinUsbPath(id.c_str(), &vid, &pid);
  if (!byPath && !ParseVendorDriverId(id.c_str(), &number, &pid)) return BRISOMATCAM_E_INVALIDARG;
  ULONG length = 0;
  DWORD cr = t->listSize(&length, nullptr, kListPresent);
  if (cr != 0) return CrToHresult(cr);
  std::vector<wchar_t> list(size_t(length) + 2048 + 2, 0);
  cr = t->list(nullptr, list.data(), ULONG(length + 2048), kListPresent);
  if (cr != 0) return CrToHresult(cr);
  for (const wchar_t* p = list.data(); *p != 0; p += std::wcslen(p) + 1) {
    DWORD node = 0;
    if (t->locate(&node, p, 0) != 0) continue;
    std::wstring text;
    uint16_t v = 0, d = 0;
    if (byPath) {
      if (ReadText(*t, node, kInstanceId, text, 512) != 0) continue;
      if (text.rfind(L"USB\\VID_", 0) != 0 && text.rfind(L"usb\\vid_", 0) != 0) continue;
      if (ParseUsbIds(text.c_str(), L"USB\\VID_%4hx&PID_%4hx", L"usb\\vid_%4hx&pid_%4hx", &v, &d) && v == vid &&
          d == pid) {
        nodes.push_back(node);
        break;
      }
    } else {
      if (ReadText(*t, node, kHardwareIds, text, 1024) != 0) continue;
      if (!ParseUsbIds(text.c_str(), L"usb\\vid_%4hx&pid_%4hx", L"USB\\VID_%4hx&PID_%4hx", &v, &d)) continue;
      if (d == pid && (v == 0x0547 || (v == 0x04B4 && d == 0x00E1))) nodes.push_back(node);
    }
  }
  BCAM_LOG_DEBUG("GetDevInst", "num = %u", unsigned(nodes.size()));
  return nodes.empty() ? BRISOMATCAM_E_INVALIDARG : BRISOMATCAM_S_OK;
}

std::vector<std::wstring> DumpDeviceStack(DWORD node, size_t maxTexts) {
  std::vector<std::wstring> out;
  const DeviceTreeApi* t = SystemDeviceTree();
  if (t == nullptr) return out;
  while (out.size() < maxTexts) {
    DWORD parent = 0;
    if (t->parent(&parent, node, 0) != 0) break;
    std::wstring hardware, name, manufacturer, provider, version;
    if (ReadText(*t, parent, kHardwareIds, hardware, 512) != 0) break;
    DWORD cr = ReadText(*t, parent, kFriendlyName, name, 512);
    if (cr == kNoSuchValue) cr = ReadText(*t, parent, kDescription, name, 512);
    if (cr != 0) break;
    ReadText(*t, parent, kManufacturer, manufacturer, 512);
    ReadText(*t, parent, kProvider, provider, 512);
    ReadText(*t, parent, kVersion, version, 256);
    std::wstring text = name + L"[";
    if (!manufacturer.empty() || !provider.empty() || !version.empty()) {
      text += provider + L";" + version;
      FILETIME date{};
      ULONG type = 0, size = sizeof date;
      SYSTEMTIME st{};
      if (t->property(parent, &kDate, &type, reinterpret_cast<PBYTE>(&date), &size, 0) == 0 &&
          FileTimeToSystemTime(&date, &st)) {
        wchar_t day[16];
        std::swprintf(day, 16, L";%04hd%02hd%02hd", short(st.wYear), short(st.wMonth), short(st.wDay));
        text += day;
      }
      if (manufacturer.size() >= 2 && manufacturer.front() == L'(' && manufacturer.back() == L')')
        manufacturer = manufacturer.substr(1, manufacturer.size() - 2);
      text += L";" + manufacturer;
    }
    text += L";" + hardware + L"]";
    out.push_back(text);
    if (hardware.rfind(L"ACPI", 0) == 0) break;
    node = parent;
  }
  return out;
}

}  // namespace bcam
