// The loader's entry point of the Windows library. The C run-time has run the
// static initialisers before it calls DllMain.
#include <windows.h>

#include "capi/startup/startup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    ::DisableThreadLibraryCalls(instance);
    // Pin the library: the system never unloads it before the process ends,
    // so threads and the log file can outlive a host's FreeLibrary.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&DllMain), &pinned);
    bcam::InitDll();
  } else if (reason == DLL_PROCESS_DETACH) {
    // A non-null `reserved`: the process is ending (its other threads are
    // gone); null: an unload, which pinning makes impossible.
    bcam::FiniDll(reserved != nullptr);
  }
  return TRUE;
}
