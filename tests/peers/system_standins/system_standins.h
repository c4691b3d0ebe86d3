// Stand-ins of the Windows system libraries that list and drive devices
// (Wine's list none): "cfgmgr32.dll" (the configuration manager's device
// tree), "setupapi.dll" (device-interface lists) and "hid.dll" (HID
// reports). Each is installed into the system directory of the tests' Wine
// prefix, loaded in place of Wine's own only in the test programs named by
// the build (Wine's per-program load order), and forwards every export the SDK binds to a
// table the test program installs through the library's extra export
// "SimStandInInstall" (found with GetProcAddress). Without a table each
// export fails as the system does for an unknown device. Never shipped.
#pragma once

#include <windows.h>
#include <setupapi.h>

extern "C" {

struct SimDevPropKey {
  GUID fmtid;
  ULONG pid;
};

// "cfgmgr32.dll": results are configuration-manager values.
struct SimCfgMgrTable {
  DWORD(WINAPI* listSize)(PULONG length, PCWSTR filter, ULONG flags);
  DWORD(WINAPI* list)(PCWSTR filter, PWSTR buffer, ULONG length, ULONG flags);
  DWORD(WINAPI* locate)(PDWORD node, PCWSTR id, ULONG flags);
  DWORD(WINAPI* property)(DWORD node, const SimDevPropKey* key, PULONG type, PBYTE buffer, PULONG size, ULONG flags);
  DWORD(WINAPI* disable)(DWORD node, ULONG flags);
  DWORD(WINAPI* enable)(DWORD node, ULONG flags);
  DWORD(WINAPI* parent)(PDWORD parent, DWORD node, ULONG flags);
};

// "setupapi.dll": the interface listing of present devices.
struct SimSetupTable {
  HDEVINFO(WINAPI* getClassDevs)(const GUID* cls, PCWSTR enumerator, HWND parent, DWORD flags);
  BOOL(WINAPI* enumDeviceInfo)(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA device);
  BOOL(WINAPI* enumDeviceInterfaces)
  (HDEVINFO set, PSP_DEVINFO_DATA device, const GUID* cls, DWORD index, PSP_DEVICE_INTERFACE_DATA iface);
  BOOL(WINAPI* interfaceDetail)
  (HDEVINFO set, PSP_DEVICE_INTERFACE_DATA iface, PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size,
   PDWORD required, PSP_DEVINFO_DATA device);
  BOOL(WINAPI* destroyList)(HDEVINFO set);
};

// "hid.dll".
struct SimHidTable {
  BOOLEAN(WINAPI* setOutputReport)(HANDLE device, PVOID report, ULONG length);
  BOOLEAN(WINAPI* getInputReport)(HANDLE device, PVOID report, ULONG length);
};

// "SimStandInInstall" of each library takes its table (null: none); the
// table must outlive its use.
typedef void(WINAPI* SimCfgMgrInstallFn)(const SimCfgMgrTable* table);
typedef void(WINAPI* SimSetupInstallFn)(const SimSetupTable* table);
typedef void(WINAPI* SimHidInstallFn)(const SimHidTable* table);
}

// Test side: installs `table` into the stand-in library `dll` as the SDK
// loads it (from the system directory) for the object's life.
template <class Table>
class ScopedStandIn {
 public:
  ScopedStandIn(const wchar_t* dll, const Table* table) {
    if (HMODULE m = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
      install_ = reinterpret_cast<Install>(reinterpret_cast<void*>(GetProcAddress(m, "SimStandInInstall")));
    if (install_) install_(table);
  }
  ~ScopedStandIn() {
    if (install_) install_(nullptr);
  }
  ScopedStandIn(const ScopedStandIn&) = delete;
  ScopedStandIn& operator=(const ScopedStandIn&) = delete;
  // False when the library loaded is not the stand-in (not installed, or
  // this program is not one that loads it).
  bool Installed() const { return install_ != nullptr; }
  void Replace(const Table* table) {
    if (install_) install_(table);
  }

 private:
  using Install = void(WINAPI*)(const Table*);
  Install install_ = nullptr;
};
