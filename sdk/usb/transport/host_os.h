// The host OS version the C2630 family is told at open (request 0x23): the
// value word names the system, the index is major << 8 | minor.
#pragma once

#include <cstdint>
#include <functional>

namespace bcam {

struct UsbHostOsWord {
  uint16_t value;
  uint16_t index;
};

// The running system's word (through the source installed for tests, if any).
UsbHostOsWord UsbHostOsVersion();
// Replaces the system read (empty: the real one); answers the previous one.
std::function<UsbHostOsWord()> SetUsbHostOsSource(std::function<UsbHostOsWord()> source);
// "major.minor.patch..." -> major << 8 | minor; 0 unless three numbers parse.
uint16_t UsbOsIndexFromRelease(const char* release);

}  // namespace bcam
