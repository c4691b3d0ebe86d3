#include "platform/linux/system/cpu_latency.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "foundation/startup/cpu_policy.h"

namespace bcam {

namespace {

struct LatencyRequest {
  std::mutex lock;
  std::string path;  // empty: kCpuLatencyDevice
  int users = 0;     // CpuLatencyUsers
  int fd = -1;       // CpuLatencyFd
};

LatencyRequest& Request() {
  static LatencyRequest request;
  return request;
}

}  // namespace

void SetCpuLatencyDevicePath(const std::string& path) {
  LatencyRequest& r = Request();
  std::lock_guard<std::mutex> hold(r.lock);
  r.path = path;
}

void CpuLatencyStream(bool starting, uint64_t modelFlags, int32_t cpuLatency) {
  if ((modelFlags & kModelFlagNoCpuPolicy) || cpuLatency < 0) return;
  LatencyRequest& r = Request();
  std::lock_guard<std::mutex> hold(r.lock);
  if (starting) {
    if (r.users++ != 0 || r.fd >= 0) return;
    r.fd = ::open(r.path.empty() ? kCpuLatencyDevice : r.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (r.fd >= 0) {
      const int32_t value = cpuLatency;
      const ssize_t written = ::write(r.fd, &value, sizeof value);
      (void)written;  // a refused value leaves the request at the default
    }
    return;
  }
  // A stop without a matching start (never counted) changes nothing.
  if (r.users == 0) return;
  if (--r.users == 0 && r.fd >= 0) {
    ::close(r.fd);
    r.fd = -1;
  }
}

int CpuLatencyUsers() {
  LatencyRequest& r = Request();
  std::lock_guard<std::mutex> hold(r.lock);
  return r.users;
}

bool CpuLatencyHeld() {
  LatencyRequest& r = Request();
  std::lock_guard<std::mutex> hold(r.lock);
  return r.fd >= 0;
}

}  // namespace bcam
