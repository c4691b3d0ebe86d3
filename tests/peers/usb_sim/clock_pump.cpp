/*
 * Runs a thread that steps the manual clock by 1 ms when enough threads wait on it and no
 * simulated device is busy, then gives the woken waiters a moment to read the clock.
 */
#include "peers/usb_sim/clock_pump.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "peers/usb_sim/sim_usb_transport.h"

namespace bcam::usbsim {

namespace {
constexpr auto kHandshakeLimit = std::chrono::milliseconds(2);
constexpr auto kQuorumPoll = std::chrono::microseconds(50);
}  // namespace

ClockPump::ClockPump(int64_t startMs, bool (*busy)())
    : busy_(busy), clock_(startMs * 1000000), scoped_(clock_), thread_([this] { Run(); }) {}

void ClockPump::Run() {
  for (;;) {
    clock_.AwaitWaiters(1);
    if (quit_.load()) return;
    if (SimUsbTransport::AnyBusy() || (busy_ && busy_())) {
      std::this_thread::yield();
      continue;
    }
    if (clock_.Waiters() < quorum_.load()) {
      // A thread of the quorum works: look again shortly.
      std::this_thread::sleep_for(kQuorumPoll);
      continue;
    }
    // Sampled before the step, so a waiter that reads the clock right after it is not missed.
    const uint64_t reads = clock_.Reads();
    clock_.AdvanceMs(1);
    const auto start = std::chrono::steady_clock::now();
    while (clock_.Reads() == reads && clock_.Waiters() > 0 && !quit_.load() &&
           std::chrono::steady_clock::now() - start < kHandshakeLimit)
      std::this_thread::yield();
  }
}

ClockPump::~ClockPump() {
  // Set before the extra waiter is added, so the woken pump sees it. That waiter lives on this
  // stack and is removed only after the join.
  quit_.store(true);
  // A waiter of our own wakes the pump from AwaitWaiters.
  std::mutex m;
  std::condition_variable cv;
  port::ClockWaiter w{&m, &cv};
  clock_.AddWaiter(&w);
  thread_.join();
  clock_.RemoveWaiter(&w);
}

}  // namespace bcam::usbsim
