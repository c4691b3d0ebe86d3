// What the Windows USB enumeration asks of the system, behind one seam so
// that tests can give device lists: the vendor driver's device names, the
// version test, and the device-interface paths of an interface class.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace bcam {

struct UsbSystemLists {
  // Whether the system knows the device name (QueryDosDeviceW).
  std::function<bool(const wchar_t* name)> dosDeviceExists;
  // Whether the system is version 6.1 or later; false when unknown.
  std::function<bool()> version61;
  // The detail paths of the first interface of `cls` of every present device
  // exposing it; false when the query fails or SetupAPI is not bound.
  std::function<bool(const GUID& cls, std::vector<std::wstring>& paths)> interfacePaths;
};

// The system's own answers, unless a test replaced entries (restore them
// afterwards).
UsbSystemLists& UsbSystemListSource();

}  // namespace bcam
