#include "usb/transport/host_os.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace bcam {

UsbHostOsWord UsbHostOsSystem();  // usb_host_os_<system>.cpp

namespace {
std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}
std::function<UsbHostOsWord()>& Source() {
  static std::function<UsbHostOsWord()> s;
  return s;
}
}  // namespace

UsbHostOsWord UsbHostOsVersion() {
  std::function<UsbHostOsWord()> s;
  {
    std::lock_guard<std::mutex> lock(SourceMutex());
    s = Source();
  }
  return s ? s() : UsbHostOsSystem();
}

std::function<UsbHostOsWord()> SetUsbHostOsSource(std::function<UsbHostOsWord()> source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  return std::exchange(Source(), std::move(source));
}

uint16_t UsbOsIndexFromRelease(const char* release) {
  unsigned short major = 0, minor = 0, patch = 0;
  if (!release || std::sscanf(release, "%hu.%hu.%hu", &major, &minor, &patch) != 3) return 0;
  return uint16_t((major << 8) | (minor & 0xFF));
}

}  // namespace bcam
