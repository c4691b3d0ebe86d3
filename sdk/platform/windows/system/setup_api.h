// The device-setup functions used by USB enumeration, bound by name from the
// system's "SetupAPI.dll" on first use (not under the loader's lock).
#pragma once

#include <windows.h>
#include <setupapi.h>

namespace bcam {

struct SetupApi {
  decltype(&SetupDiCreateDeviceInfoList) CreateDeviceInfoList = nullptr;
  decltype(&SetupDiGetClassDevsW) GetClassDevsW = nullptr;
  decltype(&SetupDiEnumDeviceInfo) EnumDeviceInfo = nullptr;
  decltype(&SetupDiEnumDeviceInterfaces) EnumDeviceInterfaces = nullptr;
  decltype(&SetupDiGetDeviceInterfaceDetailW) GetDeviceInterfaceDetailW = nullptr;
  decltype(&SetupDiDestroyDeviceInfoList) DestroyDeviceInfoList = nullptr;
  decltype(&SetupDiOpenDeviceInfoW) OpenDeviceInfoW = nullptr;
  decltype(&SetupDiGetDevicePropertyW) GetDevicePropertyW = nullptr;
};

// The bound functions; every pointer is null when the library is missing,
// and each one is null when the library lacks it.
const SetupApi& SetupApiFunctions();

}  // namespace bcam
