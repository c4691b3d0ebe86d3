// The file and device-control calls of the USB transports (CreateFile,
// DeviceIoControl, overlapped ReadFile and its result, CloseHandle), bound
// through one table so that tests can put a simulated kernel driver behind
// them. The process starts with the system's own functions.
#pragma once

#include <windows.h>

namespace bcam {

struct WinIo {
  HANDLE(WINAPI* CreateFileW)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
  BOOL(WINAPI* DeviceIoControl)(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
  BOOL(WINAPI* ReadFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
  BOOL(WINAPI* GetOverlappedResult)(HANDLE, LPOVERLAPPED, LPDWORD, BOOL);
  BOOL(WINAPI* CloseHandle)(HANDLE);
};

// The table in use.
const WinIo& CurrentWinIo();
// Installs `io` (null: the system's functions) and answers the previous table.
// Install before any device is opened.
WinIo SetWinIo(const WinIo* io);

// A Windows error as this system reports it: 0x80070000 | low 16 bits
// (0 stays 0).
inline HRESULT HresultFromWin32(DWORD error) {
  return error == 0 ? HRESULT(0) : HRESULT(0x80070000u | (error & 0xFFFFu));
}

}  // namespace bcam
