// The WinUSB stand-in of the Windows tests: a "WinUsb.dll" installed into the
// system directory of the tests' Wine prefix (Wine has no USB device behind
// its own). Every WinUSB export it has forwards to the device table a test
// program installs through the extra export "SimWinUsbInstall" (found with
// GetProcAddress; "SimWinUsbInstalled" reads it back); without a table each one fails with ERROR_NOT_SUPPORTED.
// The simulated devices live in the test program, which drives them with the
// simulated camera firmware. Never shipped with the SDK.
#pragma once

#include <windows.h>
#include <winusb.h>

extern "C" {

struct SimWinUsbTable {
  decltype(&WinUsb_Initialize) Initialize;
  decltype(&WinUsb_Free) Free;
  decltype(&WinUsb_GetOverlappedResult) GetOverlappedResult;
  decltype(&WinUsb_AbortPipe) AbortPipe;
  decltype(&WinUsb_ResetPipe) ResetPipe;
  decltype(&WinUsb_ControlTransfer) ControlTransfer;
  decltype(&WinUsb_ReadPipe) ReadPipe;
  decltype(&WinUsb_WritePipe) WritePipe;
  decltype(&WinUsb_SetPipePolicy) SetPipePolicy;
  decltype(&WinUsb_GetDescriptor) GetDescriptor;
};

// Installs `table` (null: none); the table must outlive its use.
typedef void(WINAPI* SimWinUsbInstallFn)(const SimWinUsbTable* table);
// The table installed now (null: none), found as "SimWinUsbInstalled": a test
// can put a table of its own in front of it and forward to it.
typedef const SimWinUsbTable*(WINAPI* SimWinUsbInstalledFn)();
}
