#include "peers/winusb_standin/winusb_standin.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<const SimWinUsbTable*> g_table{nullptr};

// A program started by the simulated-camera runner names, in the variable
// SIMWINUSB_SERVER, a library that serves the table from inside it: loaded,
// and its "SimWinUsbServe" called (it installs the table), once, on the
// first call that finds no table.
void LoadServer() {
  static std::once_flag once;
  std::call_once(once, [] {
    wchar_t path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"SIMWINUSB_SERVER", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    if (HMODULE server = LoadLibraryW(path))
      if (auto serve =
              reinterpret_cast<SimWinUsbServeFn>(reinterpret_cast<void*>(GetProcAddress(server, "SimWinUsbServe"))))
        serve();
  });
}

const SimWinUsbTable* Table() {
  const SimWinUsbTable* t = g_table.load();
  if (!t) {
    LoadServer();
    t = g_table.load();
  }
  if (!t) SetLastError(ERROR_NOT_SUPPORTED);
  return t;
}

}  // namespace

extern "C" {

__declspec(dllexport) void WINAPI SimWinUsbInstall(const SimWinUsbTable* table) { g_table.store(table); }

__declspec(dllexport) const SimWinUsbTable* WINAPI SimWinUsbInstalled() { return g_table.load(); }

__declspec(dllexport) BOOL WINAPI WinUsb_Initialize(HANDLE device, PWINUSB_INTERFACE_HANDLE iface) {
  const SimWinUsbTable* t = Table();
  return t ? t->Initialize(device, iface) : FALSE;
}

__declspec(dllexport) BOOL WINAPI WinUsb_Free(WINUSB_INTERFACE_HANDLE iface) {
  const SimWinUsbTable* t = Table();
  return t ? t->Free(iface) : FALSE;
}

__declspec(dllexport) BOOL WINAPI
    WinUsb_GetOverlappedResult(WINUSB_INTERFACE_HANDLE iface, LPOVERLAPPED o, LPDWORD bytes, BOOL wait) {
  const SimWinUsbTable* t = Table();
  return t ? t->GetOverlappedResult(iface, o, bytes, wait) : FALSE;
}

__declspec(dllexport) BOOL WINAPI WinUsb_AbortPipe(WINUSB_INTERFACE_HANDLE iface, UCHAR pipe) {
  const SimWinUsbTable* t = Table();
  return t ? t->AbortPipe(iface, pipe) : FALSE;
}

__declspec(dllexport) BOOL WINAPI WinUsb_ResetPipe(WINUSB_INTERFACE_HANDLE iface, UCHAR pipe) {
  const SimWinUsbTable* t = Table();
  return t ? t->ResetPipe(iface, pipe) : FALSE;
}

__declspec(dllexport) BOOL WINAPI
    WinUsb_ControlTransfer(WINUSB_INTERFACE_HANDLE iface, WINUSB_SETUP_PACKET setup, PUCHAR buffer, ULONG length,
                           PULONG transferred, LPOVERLAPPED o) {
  const SimWinUsbTable* t = Table();
  return t ? t->ControlTransfer(iface, setup, buffer, length, transferred, o) : FALSE;
}

__declspec(dllexport) BOOL WINAPI WinUsb_ReadPipe(WINUSB_INTERFACE_HANDLE iface, UCHAR pipe, PUCHAR buffer,
                                                  ULONG length, PULONG transferred, LPOVERLAPPED o) {
  const SimWinUsbTable* t = Table();
  return t ? t->ReadPipe(iface, pipe, buffer, length, transferred, o) : FALSE;
}

__declspec(dllexport) BOOL WINAPI WinUsb_WritePipe(WINUSB_INTERFACE_HANDLE iface, UCHAR pipe, PUCHAR buffer,
                                                   ULONG length, PULONG transferred, LPOVERLAPPED o) {
  const SimWinUsbTable* t = Table();
  return t ? t->WritePipe(iface, pipe, buffer, length, transferred, o) : FALSE;
}

__declspec(dllexport) BOOL WINAPI
    WinUsb_SetPipePolicy(WINUSB_INTERFACE_HANDLE iface, UCHAR pipe, ULONG policy, ULONG length, PVOID value) {
  const SimWinUsbTable* t = Table();
  return t ? t->SetPipePolicy(iface, pipe, policy, length, value) : FALSE;
}

__declspec(dllexport) BOOL WINAPI
    WinUsb_GetDescriptor(WINUSB_INTERFACE_HANDLE iface, UCHAR type, UCHAR index, USHORT language, PUCHAR buffer,
                         ULONG length, PULONG transferred) {
  const SimWinUsbTable* t = Table();
  return t ? t->GetDescriptor(iface, type, index, language, buffer, length, transferred) : FALSE;
}

}  // extern "C"
