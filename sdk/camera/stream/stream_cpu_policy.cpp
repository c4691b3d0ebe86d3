#include "camera/stream/stream_cpu_policy.h"

#include <map>
#include <mutex>
#include <utility>

namespace bcam {

namespace {

struct Members {
  std::mutex lock;  // taken before the platform step's own lock
  std::map<const void*, std::pair<uint64_t, int32_t>> started;
};

Members& StreamMembers() {
  static Members members;
  return members;
}

}  // namespace

void StreamCpuPolicy(const void* camera, bool starting, uint64_t modelFlags, int32_t cpuLatency) {
  Members& m = StreamMembers();
  std::lock_guard<std::mutex> hold(m.lock);
  if (starting) {
    if (!m.started.emplace(camera, std::make_pair(modelFlags, cpuLatency)).second) return;
    PlatformStreamCpuPolicy(true, modelFlags, cpuLatency);
    return;
  }
  auto it = m.started.find(camera);
  if (it == m.started.end()) return;
  const auto [flags, latency] = it->second;
  m.started.erase(it);
  PlatformStreamCpuPolicy(false, flags, latency);
}

}  // namespace bcam
