/*
 * Packs the Windows version into one word for the USB code, major in the high byte and minor in
 * the low one: 10.0 gives 0x0A00, 6.1 gives 0x0601. RtlGetVersion is asked first because
 * GetVersionEx may answer according to the program's manifest.
 */
#include <windows.h>

#include "usb/transport/host_os.h"
#include "usb/transport/request.h"

namespace bcam {

UsbHostOsWord UsbHostOsSystem() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto fn = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                  : nullptr;
  if (!fn || fn(&info) != 0) {
    // Older systems: the version the system tells this program.
    info = OSVERSIONINFOW{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // If this fails too, the version is reported as 0.0.
    if (!GetVersionExW(&info)) info.dwMajorVersion = info.dwMinorVersion = 0;
#pragma GCC diagnostic pop
  }
  return UsbHostOsWord{kOsVersionValueWindows,
                       uint16_t(((info.dwMajorVersion & 0xFF) << 8) | (info.dwMinorVersion & 0xFF))};
}

}  // namespace bcam
