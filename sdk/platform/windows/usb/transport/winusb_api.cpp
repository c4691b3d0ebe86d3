/*
 * Binds the WinUSB functions by name and keeps the table for the life of the process.
 * UsbHandleMapAcquire checks `complete` before it opens a WinUSB handle, so code that holds such a
 * handle can call the pointers without a test.
 */
#include "platform/windows/usb/transport/winusb_api.h"

#include "foundation/log/log.h"
#include "platform/windows/system/system_library.h"

namespace bcam {

namespace {

WinUsbApi Bind() {
  WinUsbApi api;
  HMODULE m = LoadSystemLibrary(L"WinUsb.dll");
  if (!m) {
    BCAM_LOG_ERROR("NewHandle", "errno = %u, WinUsb.dll", unsigned(GetLastError()));
    return api;
  }
  bool ok = BindSystemFunction(m, "WinUsb_Initialize", &api.Initialize);
  // `&=` does not short-circuit, so each function is still tried after one has failed.
  ok &= BindSystemFunction(m, "WinUsb_Free", &api.Free);
  ok &= BindSystemFunction(m, "WinUsb_GetOverlappedResult", &api.GetOverlappedResult);
  ok &= BindSystemFunction(m, "WinUsb_AbortPipe", &api.AbortPipe);
  ok &= BindSystemFunction(m, "WinUsb_ResetPipe", &api.ResetPipe);
  ok &= BindSystemFunction(m, "WinUsb_ControlTransfer", &api.ControlTransfer);
  ok &= BindSystemFunction(m, "WinUsb_ReadPipe", &api.ReadPipe);
  ok &= BindSystemFunction(m, "WinUsb_WritePipe", &api.WritePipe);
  ok &= BindSystemFunction(m, "WinUsb_SetPipePolicy", &api.SetPipePolicy);
  ok &= BindSystemFunction(m, "WinUsb_GetDescriptor", &api.GetDescriptor);
  api.complete = ok;
  if (!ok && LogErrorOn()) LogPrintf("%s: WinUsb.dll lacks a function", "NewHandle");
  return api;
}

}  // namespace

const WinUsbApi& WinUsbFunctions() {
  // A failed Bind is kept as well; later calls do not try again.
  static const WinUsbApi api = Bind();
  return api;
}

}  // namespace bcam
