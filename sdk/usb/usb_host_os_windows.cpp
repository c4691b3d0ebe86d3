#include <windows.h>

#include "usb/usb_host_os.h"
#include "usb/usb_request.h"

namespace bcam {

UsbHostOsWord UsbHostOsSystem() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto fn = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                  : nullptr;
  if (!fn || fn(&info) != 0) {
    info.dwMajorVersion = 0;
    info.dwMinorVersion = 0;
  }
  return UsbHostOsWord{kOsVersionValueWindows,
                       uint16_t(((info.dwMajorVersion & 0xFF) << 8) | (info.dwMinorVersion & 0xFF))};
}

}  // namespace bcam
