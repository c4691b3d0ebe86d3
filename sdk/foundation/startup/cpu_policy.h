// CPU policy while cameras stream.
//
// Cameras join at the start and leave at the stop of streaming through
// CpuPolicyStream. The first camera to join switches the policy on, the last
// to leave switches it off:
//   policy 1: three processor-idle settings of the active power scheme are set
//             for streaming and restored afterwards;
//   policy 2: an idle-priority thread keeps one processor spinning while the
//             system is mostly idle (it yields when the system is busy);
//   policy 0: nothing.
// The system services sit behind PowerScheme and CpuPolicyHost so that tests
// drive the policy with fakes and a virtual counter.
//
// Locking: one lock serialises every join and leave (and the start and join
// of the usage thread); the streaming count is atomic because the usage
// thread reads it without the lock to decide when to end.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include "foundation/ids/guid.h"

namespace bcam {

// The active power scheme of the system.
class PowerScheme {
 public:
  virtual ~PowerScheme() = default;
  virtual bool GetActive(Guid* scheme) = 0;
  // True only when the read succeeds with a 4-byte double-word.
  virtual bool Read(bool pluggedIn, const Guid& scheme, const Guid& subgroup, const Guid& setting, uint32_t* value) = 0;
  virtual void Write(bool pluggedIn, const Guid& scheme, const Guid& subgroup, const Guid& setting, uint32_t value) = 0;
  virtual void SetActive(const Guid& scheme) = 0;
};

// Idle, kernel and user time as the system counts them (kernel includes idle).
struct SystemTimes {
  uint64_t idle = 0;
  uint64_t kernel = 0;
  uint64_t user = 0;
};

// Services of the usage thread: system times, a high-resolution counter and
// thread control.
class CpuPolicyHost {
 public:
  virtual ~CpuPolicyHost() = default;
  virtual bool Sample(SystemTimes* times) = 0;
  virtual uint64_t Counter() = 0;
  virtual uint64_t CounterFrequency() = 0;  // counts per second
  virtual void YieldSlice() = 0;
  virtual void LowerToIdlePriority() = 0;
};

// Model flags that keep a camera out of the policy.
inline constexpr uint64_t kModelFlagNoCpuPolicy = 0x2000000;    // bit 25: never
inline constexpr uint64_t kModelFlagNoUsageThread = 0x1000000;  // bit 24: not under policy 2

// Busy share of the processors between two samples, whole percent
// (100 when the samples show no time passing).
unsigned UsagePercent(const SystemTimes& oldest, const SystemTimes& newest);

class CpuPolicy {
 public:
  // `power` may be null: policy 1 then falls back to policy 2.
  CpuPolicy(uint32_t policy, unsigned processors, CpuPolicyHost& host, PowerScheme* power);
  ~CpuPolicy();
  CpuPolicy(const CpuPolicy&) = delete;
  CpuPolicy& operator=(const CpuPolicy&) = delete;

  void Stream(bool starting, uint64_t modelFlags, int32_t cpuLatency);
  // Library shutdown: the count drops to 0 and the usage thread ends. At
  // process exit the thread is already gone, so nothing waits for it.
  void Shutdown(bool processExit);

  uint32_t policy() const { return policy_; }
  int count() const { return count_.load(); }
  bool usageThreadRunning();

 private:
  void StartPowerSettings();
  void StopPowerSettings();
  void UsageThread();
  void BusyWaitMs(bool yield);
  void JoinUsageThread();

  uint32_t policy_;
  unsigned processors_;
  CpuPolicyHost& host_;
  PowerScheme* power_;
  uint64_t frequency_ = 0;

  std::mutex lock_;
  std::atomic<int> count_{0};
  std::thread usage_;

  // Saved power state: plugged-in values [0..2], battery values [3..5].
  bool saved_[6] = {};
  uint32_t savedValue_[6] = {};
  Guid savedScheme_{};
};

// Process-wide policy. Start-up chooses the policy and the processor count;
// the system services are bound on the first join (never under the loader's
// lock). Before CpuPolicyConfigure the policy is 0.
void CpuPolicyConfigure(uint32_t policy, unsigned processors);
void CpuPolicyStream(bool starting, uint64_t modelFlags, int32_t cpuLatency);
void CpuPolicyShutdown(bool processExit);

// The system's services (per platform). SystemPowerScheme is null where
// there is none.
CpuPolicyHost& SystemCpuPolicyHost();
PowerScheme* SystemPowerScheme();

}  // namespace bcam
