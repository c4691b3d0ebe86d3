#include "platform/windows/system/setup_api.h"

#include "platform/windows/system/system_library.h"

namespace bcam {

const SetupApi& SetupApiFunctions() {
  static const SetupApi api = [] {
    SetupApi a;
    HMODULE m = LoadSystemLibrary(L"SetupAPI.dll");
    if (!m) return a;
    BindSystemFunction(m, "SetupDiCreateDeviceInfoList", &a.CreateDeviceInfoList);
    BindSystemFunction(m, "SetupDiGetClassDevsW", &a.GetClassDevsW);
    BindSystemFunction(m, "SetupDiEnumDeviceInfo", &a.EnumDeviceInfo);
    BindSystemFunction(m, "SetupDiEnumDeviceInterfaces", &a.EnumDeviceInterfaces);
    BindSystemFunction(m, "SetupDiGetDeviceInterfaceDetailW", &a.GetDeviceInterfaceDetailW);
    BindSystemFunction(m, "SetupDiDestroyDeviceInfoList", &a.DestroyDeviceInfoList);
    BindSystemFunction(m, "SetupDiOpenDeviceInfoW", &a.OpenDeviceInfoW);
    BindSystemFunction(m, "SetupDiGetDevicePropertyW", &a.GetDevicePropertyW);
    return a;
  }();
  return api;
}

}  // namespace bcam
