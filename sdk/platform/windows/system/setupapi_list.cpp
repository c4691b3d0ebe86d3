#include "platform/windows/system/setupapi_list.h"

#include "platform/windows/system/setup_api.h"

namespace bcam {

namespace {

bool DosDeviceExists(const wchar_t* name) {
  wchar_t target[512];
  if (QueryDosDeviceW(name, target, DWORD(sizeof target / sizeof target[0])) != 0) return true;
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;  // known, with a long target
}

bool Version61() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
  return info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion >= 1);
}

// Bytes of the detail buffer of one interface path.
constexpr DWORD kDetailBytes = 1032;

bool InterfacePaths(const GUID& cls, std::vector<std::wstring>& paths) {
  const SetupApi& api = SetupApiFunctions();
  if (!api.GetClassDevsW || !api.EnumDeviceInfo || !api.EnumDeviceInterfaces || !api.GetDeviceInterfaceDetailW ||
      !api.DestroyDeviceInfoList)
    return false;
  HDEVINFO set = api.GetClassDevsW(&cls, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return false;
  alignas(8) unsigned char buffer[kDetailBytes];
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; api.EnumDeviceInfo(set, i, &device); ++i) {
    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof iface;
    if (!api.EnumDeviceInterfaces(set, &device, &cls, 0, &iface)) continue;
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer);
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!api.GetDeviceInterfaceDetailW(set, &iface, detail, kDetailBytes, nullptr, nullptr)) continue;
    // The path ends inside the buffer even when the system wrote no zero.
    const size_t maxChars = (kDetailBytes - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    size_t n = 0;
    while (n < maxChars && detail->DevicePath[n] != 0) ++n;
    paths.emplace_back(detail->DevicePath, n);
  }
  api.DestroyDeviceInfoList(set);
  return true;
}

}  // namespace

UsbSystemLists& UsbSystemListSource() {
  static UsbSystemLists lists{DosDeviceExists, Version61, InterfacePaths};
  return lists;
}

}  // namespace bcam
