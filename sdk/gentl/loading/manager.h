// The GenTL manager `CtiMngr`: one per process. Its thread loads the
// producer files in list order (`init`), then, with at least one module,
// runs a device pass over the modules every 3000 ms (the first 100 ms after
// loading) and calls the list-changed callback once for a pass in which any
// module's list changed. Waits run in 16-ms steps on the library's clock and
// end early at teardown.
//
// Threads and locks: the manager's thread alone writes the module vector,
// before `Loaded()` turns true (stored with release order); other threads
// test `Loaded()` first and then read the vector without a lock. `Lock()`
// serialises searches over all modules and is taken before a module's own
// lock; no lock is held across a GenTL call. The callback runs on the
// manager's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gentl/loading/module.h"
#include "gentl/loading/search.h"

namespace bcam {

class CtiMngr {
 public:
  // The longest wait given to a producer's interface-list update (ms).
  static constexpr uint64_t kInterfaceListTimeoutMs = 10000;
  static constexpr int64_t kFirstPassMs = 100, kPassPeriodMs = 3000, kStepMs = 16;

  CtiMngr(ProducerList producers, std::function<void()> callback);
  // Teardown: ends the thread (within one wait step), then closes the
  // modules in index order as their vendors allow.
  ~CtiMngr();
  CtiMngr(const CtiMngr&) = delete;
  CtiMngr& operator=(const CtiMngr&) = delete;

  void Start();
  // At the end of the process (its threads gone): lets the thread go without
  // waiting for it; the manager is then left as it is, producers untouched.
  void Abandon();
  // Loads every producer file (the first part of the thread; tests may run
  // it on their own thread instead of Start()).
  void init();

  bool Loaded() const { return loaded_.load(std::memory_order_acquire); }
  // Read only after Loaded() is true.
  const std::vector<std::unique_ptr<CtiModule>>& Modules() const { return modules_; }
  const ProducerList& Producers() const { return producers_; }
  std::mutex& Lock() { return lock_; }
  // Device passes finished so far (with their callbacks).
  uint32_t Passes() const { return passes_.load(); }

 private:
  void Run();
  // Waits `ms` in steps; false when teardown ended the wait.
  bool Wait(int64_t ms);
  void Load(const std::filesystem::path& file);

  std::function<void()> callback_;
  ProducerList producers_;
  std::vector<std::unique_ptr<CtiModule>> modules_;
  std::atomic<bool> running_{true};
  std::atomic<bool> loaded_{false};
  std::atomic<uint32_t> passes_{0};
  std::mutex lock_;
  std::mutex waitMutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace bcam
