#include "platform/linux/system/debugger_timeout.h"

#include <cstdlib>
#include <mutex>

#include "platform/linux/system/file_readers.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

std::mutex statusLock;
std::string statusPath;  // empty: the process's own status file

std::string StatusPath() {
  std::lock_guard<std::mutex> hold(statusLock);
  return statusPath.empty() ? std::string("/proc/self/status") : statusPath;
}

}  // namespace

void SetProcStatusPathForTest(const std::string& path) {
  std::lock_guard<std::mutex> hold(statusLock);
  statusPath = path;
}

bool TracerAttached() {
  const std::string text = ReadProcField(StatusPath(), "TracerPid");
  if (text.empty()) return false;
  char* end = nullptr;
  const long pid = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str() && pid != 0;
}

HRESULT SetGigeTimeoutForDebugger(Cam& device, uint32_t mode) {
  bool longTimeout;
  if (mode == kGigeTimeoutNormal)
    longTimeout = false;
  else if (mode == kGigeTimeoutLong)
    longTimeout = true;
  else
    longTimeout = TracerAttached();
  return device.PutNamedValue("gigetimeout", nullptr, longTimeout ? 1 : 0);
}

}  // namespace bcam
