// The runner on Windows (under Wine): the camera is listed in the system's
// device tables and gets its device file in the Wine prefix (the listing
// half of the listed camera), and the host program starts with the
// variables that make the WinUSB stand-in serve the camera inside it
// (windows_handover.h, serve_windows.cpp). The prefix is the one WINEPREFIX
// names, with the stand-in installed (the build does that for the tests'
// prefix).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peers/windows_usb/listed_camera.h"
#include "support/quoted_argument.h"
#include "simcam.h"
#include "windows_handover.h"

namespace bcam::simcam {

namespace {

std::wstring Wide(const std::string& s) {
  std::wstring out(MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), out.data(), int(out.size()));
  return out;
}

std::string NarrowId(const std::wstring& s) {
  std::string out(WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.c_str(), int(s.size()), out.data(), int(out.size()), nullptr, nullptr);
  return out;
}

std::wstring ServerPath() {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self, n);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1) + kServerLibrary;
}

}  // namespace

void EnterBus(char**) {}

int RunHost(const Options& options, char** program) {
  std::string error;
  if (!MakeCamera(options, error)) return Say(error), kExitUsage;  // the camera is made in the program
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr || *prefix == 0)
    return Say("WINEPREFIX names no Wine prefix (the one with the WinUSB stand-in)"), kExitRunner;
  roadtest::CameraListing listing(prefix, 0x0547, options.productId, L"5&51ca3&0&1");
  if (!listing.Error().empty()) return Say("cannot list the camera: " + listing.Error()), kExitRunner;
  std::printf("simcam: simulated C%s in the system's device tables, id %s\n", options.modelClass.c_str(),
              NarrowId(listing.Id()).c_str());
  std::fflush(stdout);

  std::vector<std::wstring> given;
  for (const std::string& a : options.given) given.push_back(Wide(a));
  SetEnvironmentVariableW(kServerVariable, ServerPath().c_str());
  SetEnvironmentVariableW(kOptionsVariable, JoinFields(given).c_str());
  wchar_t identity[3][16];
  const roadtest::FileIdentity& file = listing.Identity();
  swprintf(identity[0], 16, L"%lx", file.volume);
  swprintf(identity[1], 16, L"%lx", file.indexHigh);
  swprintf(identity[2], 16, L"%lx", file.indexLow);
  SetEnvironmentVariableW(
      kDeviceVariable,
      JoinFields(std::vector<std::wstring>{listing.Id(), identity[0], identity[1], identity[2]}).c_str());
  std::wstring line;
  for (char** a = program; *a; ++a) line += (line.empty() ? L"" : L" ") + bcam::test::QuotedArgument(Wide(*a));

  // Interrupts from the console reach the program; the runner waits for it.
  SetConsoleCtrlHandler(nullptr, TRUE);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    const DWORD e = GetLastError();
    Say("cannot run " + std::string(program[0]) + ": error " + std::to_string(e));
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? kExitNotFound : kExitCannotRun;
  }
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = kExitRunner;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return int(code);
}

}  // namespace bcam::simcam
