// What the runner on Windows hands to the camera it serves inside the host
// program's process (host_bus_windows.cpp to serve_windows.cpp), in the
// program's environment: the WinUSB stand-in loads the library that
// SIMWINUSB_SERVER names; SIMCAM_OPTIONS holds the runner's options, one
// after the other, each ended by kSeparator; SIMCAM_DEVICE the listed id and
// the device file's volume, high and low index (hexadecimal), each ended by
// it.
#pragma once

#include <string>
#include <vector>

namespace bcam::simcam {

inline constexpr wchar_t kServerVariable[] = L"SIMWINUSB_SERVER";
inline constexpr wchar_t kOptionsVariable[] = L"SIMCAM_OPTIONS";
inline constexpr wchar_t kDeviceVariable[] = L"SIMCAM_DEVICE";
inline constexpr wchar_t kServerLibrary[] = L"simcam_serve.dll";
inline constexpr wchar_t kSeparator = L'\x1f';

template <class S>
S JoinFields(const std::vector<S>& fields) {
  S out;
  for (const S& f : fields) out += f + S(1, typename S::value_type(kSeparator));
  return out;
}

template <class S>
std::vector<S> SplitFields(const S& text) {
  std::vector<S> out;
  size_t start = 0;
  for (size_t end; (end = text.find(typename S::value_type(kSeparator), start)) != S::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  return out;
}

}  // namespace bcam::simcam
