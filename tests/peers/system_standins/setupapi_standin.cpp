// "setupapi.dll" of the tests' Wine prefix (system_standins.h): the
// functions of the interface listing; the others the SDK binds are absent,
// as on a system that lacks them.
// The exports here are this library's own, not imports.
#define _SETUPAPI_
#include "peers/system_standins/standin_table.h"
#include "peers/system_standins/system_standins.h"

SIM_STANDIN_INSTALL(SimSetupTable)

extern "C" {

__declspec(dllexport) HDEVINFO WINAPI
    SetupDiGetClassDevsW(const GUID* cls, PCWSTR enumerator, HWND parent, DWORD flags) {
  return simstandin::Forward(&SimSetupTable::getClassDevs, HDEVINFO(INVALID_HANDLE_VALUE), ERROR_INVALID_DATA, cls,
                             enumerator, parent, flags);
}

__declspec(dllexport) BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA device) {
  return simstandin::Forward(&SimSetupTable::enumDeviceInfo, BOOL(FALSE), ERROR_NO_MORE_ITEMS, set, index, device);
}

__declspec(dllexport) BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA device, const GUID* cls,
                                                              DWORD index, PSP_DEVICE_INTERFACE_DATA iface) {
  return simstandin::Forward(&SimSetupTable::enumDeviceInterfaces, BOOL(FALSE), ERROR_NO_MORE_ITEMS, set, device, cls,
                             index, iface);
}

__declspec(dllexport) BOOL WINAPI
    SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA iface,
                                     PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size, PDWORD required,
                                     PSP_DEVINFO_DATA device) {
  return simstandin::Forward(&SimSetupTable::interfaceDetail, BOOL(FALSE), ERROR_INVALID_HANDLE, set, iface, detail,
                             size, required, device);
}

__declspec(dllexport) BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO set) {
  return simstandin::Forward(&SimSetupTable::destroyList, BOOL(FALSE), ERROR_INVALID_HANDLE, set);
}
}
