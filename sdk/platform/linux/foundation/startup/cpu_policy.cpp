// System services of the CPU policy on Linux. This build streams under the
// CPU latency request instead (start-up leaves the policy at 0), so there is
// no power scheme and no system-times source.
#include <sched.h>

#include <chrono>

#include "foundation/startup/cpu_policy.h"

namespace bcam {

namespace {

class LinuxHost final : public CpuPolicyHost {
 public:
  bool Sample(SystemTimes*) override { return false; }
  uint64_t Counter() override {
    using namespace std::chrono;
    return uint64_t(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
  }
  uint64_t CounterFrequency() override { return 1000000000; }
  void YieldSlice() override { sched_yield(); }
  void LowerToIdlePriority() override {}
};

}  // namespace

CpuPolicyHost& SystemCpuPolicyHost() {
  static LinuxHost host;
  return host;
}

PowerScheme* SystemPowerScheme() { return nullptr; }

}  // namespace bcam
