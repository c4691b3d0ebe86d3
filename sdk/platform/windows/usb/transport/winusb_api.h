// The WinUSB functions, bound by name from the system's "WinUsb.dll" once per
// process (library start-up runs before any camera is opened, so the first
// use binds them without a lock).
#pragma once

#include <windows.h>
#include <winusb.h>

namespace bcam {

struct WinUsbApi {
  decltype(&WinUsb_Initialize) Initialize = nullptr;
  decltype(&WinUsb_Free) Free = nullptr;
  decltype(&WinUsb_GetOverlappedResult) GetOverlappedResult = nullptr;
  decltype(&WinUsb_AbortPipe) AbortPipe = nullptr;
  decltype(&WinUsb_ResetPipe) ResetPipe = nullptr;
  decltype(&WinUsb_ControlTransfer) ControlTransfer = nullptr;
  decltype(&WinUsb_ReadPipe) ReadPipe = nullptr;
  decltype(&WinUsb_WritePipe) WritePipe = nullptr;
  decltype(&WinUsb_SetPipePolicy) SetPipePolicy = nullptr;
  decltype(&WinUsb_GetDescriptor) GetDescriptor = nullptr;
  // All ten are bound.
  bool complete = false;
};

// The bound functions (complete false when the library or one of them is
// missing).
const WinUsbApi& WinUsbFunctions();

}  // namespace bcam
