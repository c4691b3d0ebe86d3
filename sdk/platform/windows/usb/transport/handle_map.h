// UsbHandleMap: the process-wide table of open WinUSB devices, keyed by the
// full device file name, so that several objects of one device share its
// file and WinUSB handles.
//
// An exclusive opener (a camera) takes a device only when it is free for
// exclusive use; a trivial opener (an accessory or a temporary object)
// shares whatever is open. The last release frees the WinUSB handle and
// closes the file.
//
// Lock: one mutex, held for the whole of each operation, including the file
// open and WinUSB initialisation; nothing else is locked inside it.
#pragma once

#include <windows.h>
#include <winusb.h>

#include <cstdint>
#include <string>

namespace bcam {

struct UsbHandlePair {
  HANDLE device = INVALID_HANDLE_VALUE;  // INVALID_HANDLE_VALUE: not acquired
  WINUSB_INTERFACE_HANDLE iface = nullptr;
  DWORD error = 0;  // why not: 170 busy, else the Windows error of the open
};

// Acquires the device `fileName` (see above).
UsbHandlePair UsbHandleMapAcquire(const std::wstring& fileName, bool trivial);
// Releases what `device` was acquired as; the last release frees it.
void UsbHandleMapRelease(HANDLE device, bool trivial);

// For tests: the reference count of the entry of `fileName` (0: none) and its
// free-for-exclusive-use flag.
uint16_t UsbHandleMapRefs(const std::wstring& fileName, bool* freeForExclusive = nullptr);

}  // namespace bcam
