// The library's entry point: at load it pins itself, sets the user's
// locale, starts the SDK core, notes whether the host is a camera-test tool
// and, on a thread of its own, starts the GigE back-end.
#include <process.h>

#include <clocale>
#include <cwchar>

#include "base/com_headers.h"
#include "capi/startup/startup.h"
#include "forward/video_controls.h"
#include "gige/control/backend.h"
#include "settings/user_settings.h"
#include "text/translation.h"

namespace bcam::dshow {

HMODULE& ModuleHandle() {
  static HMODULE module = nullptr;
  return module;
}

namespace {

// The host's executable file name, path stripped.
bool CompatibleHostProcess() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  return IsCompatibleHost(slash ? slash + 1 : path);
}

unsigned __stdcall GigeInitThread(void*) {
  gige_init(nullptr, nullptr);
  return 0;
}

}  // namespace

}  // namespace bcam::dshow

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  using namespace bcam::dshow;
  if (reason == DLL_PROCESS_ATTACH) {
    ModuleHandle() = instance;
    ::DisableThreadLibraryCalls(instance);
    // Pinned: the SDK core's threads outlive a host's FreeLibrary.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&DllMain), &pinned);
    _wsetlocale(LC_ALL, L"");
    bcam::winshared::SetSettingsSubkey(L"dshow");
    bcam::winshared::SetResourceModule(instance);
    bcam::InitDll();
    HostCompatible() = CompatibleHostProcess();
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &GigeInitThread, nullptr, 0, nullptr));
    if (thread) ::CloseHandle(thread);
  } else if (reason == DLL_PROCESS_DETACH) {
    bcam::FiniDll(reserved != nullptr);
  }
  return TRUE;
}
