// The data source's entry points: the loader's attach and detach, and
// DS_Entry, the one export, through which the source manager drives it.
#include <windows.h>

#include <clocale>

#include "capi/startup/startup.h"
#include "settings/user_settings.h"
#include "source/twain_source.h"
#include "text/translation.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    ::DisableThreadLibraryCalls(instance);
    // Pinned: a manager's FreeLibrary does not unload the source, so the SDK
    // core's threads and the log can outlive it.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&DllMain), &pinned);
    setlocale(LC_ALL, "");
    bcam::winshared::SetSettingsSubkey(L"twain");
    bcam::winshared::SetResourceModule(instance);
    bcam::InitDll();
    return bcam::twain::AttachSource(instance) ? TRUE : FALSE;
  }
  if (reason == DLL_PROCESS_DETACH) {
    // A non-null `reserved`: the process is ending, nothing is waited for.
    bcam::twain::DetachSource(reserved != nullptr);
    bcam::FiniDll(reserved != nullptr);
  }
  return TRUE;
}

extern "C" TW_UINT16 DS_Entry(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  bcam::twain::TwainSource* source = bcam::twain::Source();
  if (!source) return TWRC_FAILURE;
  return source->Entry(origin, dg, dat, msg, data);
}
