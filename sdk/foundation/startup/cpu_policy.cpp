// CPU policy while streaming.
#include "foundation/startup/cpu_policy.h"

#include <cstring>
#include <memory>

#include "foundation/log/log.h"

namespace bcam {

namespace {

// Processor power-management subgroup and its three settings.
constexpr Guid kProcessorSubgroup = {0x54533251, 0x82BE, 0x4824, {0x96, 0xC1, 0x47, 0xB6, 0x0B, 0x74, 0x0D, 0x00}};

// One power setting and the value it takes while cameras stream. StartPowerSettings and
// StopPowerSettings walk six slots over these three entries: i % 3 picks the setting and i < 3
// means plugged-in, so slot 4 is the battery value of entry 1.
struct IdleSetting {
  Guid id;
  uint32_t streamingValue;
};
constexpr IdleSetting kIdleSettings[3] = {
    {{0x6C2993B0, 0x8F48, 0x481F, {0xBC, 0xC6, 0x00, 0xDD, 0x27, 0x42, 0xAA, 0x06}}, 0},
    {{0x4B92D758, 0x5A24, 0x4851, {0xA4, 0x70, 0x81, 0x5D, 0x78, 0xAE, 0xE1, 0x19}}, 100},
    {{0x7B224883, 0xB3CC, 0x4D79, {0x81, 0x9F, 0x83, 0x74, 0x15, 0x2C, 0xBE, 0x7C}}, 100},
};

// Samples kept by UsageThread. They are about 1 ms apart, so oldest and newest span roughly 49 ms,
// which smooths out short bursts of load.
constexpr int kRing = 50;
constexpr unsigned kYieldAbovePercent = 20;

}  // namespace

// Kernel time already contains idle time, so kernel + user is the whole span and idle is
// subtracted once. With deltas idle 60, kernel 80 and user 20, total is 100 and the result is 40.
// Idle above total would wrap the unsigned subtraction and is answered with 0.
unsigned UsagePercent(const SystemTimes& oldest, const SystemTimes& newest) {
  uint64_t kernel = newest.kernel - oldest.kernel;
  uint64_t user = newest.user - oldest.user;
  uint64_t idle = newest.idle - oldest.idle;
  uint64_t total = kernel + user;
  if (total == 0) return 100;
  if (idle > total) return 0;
  return unsigned((total - idle) * 100 / total);
}

CpuPolicy::CpuPolicy(uint32_t policy, unsigned processors, CpuPolicyHost& host, PowerScheme* power)
    : policy_(policy), processors_(processors), host_(host), power_(power) {
  if (policy_ == 1 && !power_) {
    BCAM_LOG_ERROR("InitDll", "failed to init powrprof, force cpu policy to usage");
    policy_ = 2;
  }
  // Tested after the fallback above, so a policy 1 that became policy 2 gets its counter frequency
  // too.
  if (policy_ == 2) frequency_ = host_.CounterFrequency();
}

// The usage thread works on this object through its captured pointer, so it has to end before the
// members go.
CpuPolicy::~CpuPolicy() { Shutdown(false); }

bool CpuPolicy::usageThreadRunning() {
  std::lock_guard<std::mutex> hold(lock_);
  return usage_.joinable();
}

void CpuPolicy::Stream(bool starting, uint64_t modelFlags, int32_t cpuLatency) {
  // Skipped calls leave the count alone, so a camera must leave with the same flags and latency
  // sign it joined with. Otherwise the count never returns to 0, or drops too early.
  if ((modelFlags & kModelFlagNoCpuPolicy) || cpuLatency < 0) return;
  if (policy_ == 1) {
    std::lock_guard<std::mutex> hold(lock_);
    if (starting) {
      if (++count_ == 1) StartPowerSettings();
    } else if (count_.load() > 0) {
      // With two cameras the count goes 2, 1, 0 and only the step from 1 restores the settings. A
      // stop without a matching start is ignored by the test above.
      if (count_-- == 1) StopPowerSettings();
    }
  } else if (policy_ == 2 && processors_ >= 2 && !(modelFlags & kModelFlagNoUsageThread)) {
    std::lock_guard<std::mutex> hold(lock_);
    if (starting) {
      if (++count_ == 1) {
        if (usage_.joinable()) usage_.join();  // left behind by a shutdown
        // The count is already 1 here; a thread started before the increment could read 0 and end
        // at once.
        usage_ = std::thread([this] { UsageThread(); });
      }
    } else if (count_.load() > 0) {
      // The decrement comes before the join, because the thread ends only when it reads 0. It
      // never takes the lock, so joining while holding it cannot block the thread.
      if (count_-- == 1) JoinUsageThread();
    }
  }
}

void CpuPolicy::Shutdown(bool processExit) {
  if (policy_ != 2) return;
  std::lock_guard<std::mutex> hold(lock_);
  count_ = 0;
  if (!usage_.joinable()) return;
  if (processExit) {
    // Destroying a std::thread that is still joinable terminates the process, so the handle is let
    // go without a wait.
    usage_.detach();
  } else {
    JoinUsageThread();
  }
}

// Callers hold the lock and have already brought the count to 0; with any other count the join
// would not return.
void CpuPolicy::JoinUsageThread() {
  if (LogDetailOn()) LogPrintf("%s", "cleanup_cpu_usage");
  if (usage_.joinable()) usage_.join();
}

void CpuPolicy::StartPowerSettings() {
  if (LogDetailOn()) LogPrintf("%s", "start_cpu_powrprof");
  // Cleared before the first early return, so that after a failed GetActive the matching stop
  // finds nothing to restore.
  std::memset(saved_, 0, sizeof(saved_));
  Guid scheme;
  if (!power_->GetActive(&scheme)) return;
  bool any = false;
  for (int i = 0; i < 6; ++i) {
    const IdleSetting& setting = kIdleSettings[i % 3];
    uint32_t value;
    // A value that cannot be read or already equals the streaming value is not marked, so it is
    // neither written now nor restored later.
    if (power_->Read(i < 3, scheme, kProcessorSubgroup, setting.id, &value) && value != setting.streamingValue) {
      saved_[i] = true;
      savedValue_[i] = value;
      any = true;
    }
  }
  if (!any) return;
  for (int i = 0; i < 6; ++i) {
    if (saved_[i])
      power_->Write(i < 3, scheme, kProcessorSubgroup, kIdleSettings[i % 3].id, kIdleSettings[i % 3].streamingValue);
  }
  // Windows applies changed values of the active scheme only when the scheme is activated again.
  power_->SetActive(scheme);
  savedScheme_ = scheme;
}

void CpuPolicy::StopPowerSettings() {
  if (LogDetailOn()) LogPrintf("%s", "stop_cpu_powrprof");
  bool any = false;
  for (int i = 0; i < 6; ++i) {
    if (!saved_[i]) continue;
    power_->Write(i < 3, savedScheme_, kProcessorSubgroup, kIdleSettings[i % 3].id, savedValue_[i]);
    saved_[i] = false;
    any = true;
  }
  if (!any) return;
  Guid active;
  // The old values go back into the scheme they came from, but it is activated only if it is still
  // the active one. A scheme the user chose during streaming stays in force.
  if (power_->GetActive(&active) && active == savedScheme_) power_->SetActive(savedScheme_);
}

void CpuPolicy::BusyWaitMs(bool yield) {
  uint64_t start = host_.Counter();
  // Counts in one millisecond: a frequency of 10,000,000 gives 10,000.
  uint64_t span = frequency_ / 1000;
  while (host_.Counter() - start <= span) {
    if (yield) host_.YieldSlice();
  }
}

void CpuPolicy::UsageThread() {
  BCAM_LOG_DETAIL("thread_cpu_usage", "<--");
  host_.LowerToIdlePriority();
  auto ring = std::make_unique<SystemTimes[]>(kRing);
  uint64_t taken = 0;
  while (count_.load() != 0) {
    SystemTimes& slot = ring[taken % kRing];
    // A failed sample repeats the previous one, or counts as zeros when it is the first, so the
    // ring never holds a stale slot. If every sample is equal, UsagePercent gives 100 and the
    // thread yields.
    if (!host_.Sample(&slot)) slot = taken ? ring[(taken - 1) % kRing] : SystemTimes{};
    ++taken;
    if (taken < kRing) {
      BusyWaitMs(false);
      continue;
    }
    // After the increment the newest sample is at taken - 1 and the oldest at taken, the slot to
    // be overwritten next. At taken = 50 these are slots 49 and 0, at 51 slots 0 and 1.
    unsigned usage = UsagePercent(ring[taken % kRing], ring[(taken - 1) % kRing]);
    BusyWaitMs(usage >= kYieldAbovePercent);
  }
  BCAM_LOG_DETAIL("thread_cpu_usage", "-->");
}

// ---- Process-wide policy ------------------------------------------------

namespace {

struct ProcessPolicy {
  std::mutex lock;  // guards the creation of `policy`
  uint32_t policy = 0;
  unsigned processors = 1;
  std::unique_ptr<CpuPolicy> instance;
};

ProcessPolicy& Process() {
  static ProcessPolicy* process = new ProcessPolicy;  // lives to process exit
  return *process;
}

// With create false, null means that no camera has joined yet. The instance is never replaced, so
// the pointer stays valid after the lock is released.
CpuPolicy* Instance(bool create) {
  ProcessPolicy& p = Process();
  std::lock_guard<std::mutex> hold(p.lock);
  if (!p.instance && create) {
    PowerScheme* power = p.policy == 1 ? SystemPowerScheme() : nullptr;
    p.instance = std::make_unique<CpuPolicy>(p.policy, p.processors, SystemCpuPolicyHost(), power);
  }
  return p.instance.get();
}

}  // namespace

// The values are read when the instance is created; a call after the first join does not change
// the running policy.
void CpuPolicyConfigure(uint32_t policy, unsigned processors) {
  ProcessPolicy& p = Process();
  std::lock_guard<std::mutex> hold(p.lock);
  p.policy = policy;
  p.processors = processors;
}

void CpuPolicyStream(bool starting, uint64_t modelFlags, int32_t cpuLatency) {
  // Tested here as well as in Stream, so that a camera kept out of the policy does not create the
  // instance and bind the system services.
  if ((modelFlags & kModelFlagNoCpuPolicy) || cpuLatency < 0) return;
  if (CpuPolicy* policy = Instance(true)) policy->Stream(starting, modelFlags, cpuLatency);
}

void CpuPolicyShutdown(bool processExit) {
  if (CpuPolicy* policy = Instance(false)) policy->Shutdown(processExit);
}

}  // namespace bcam
