#include "peers/usb_sim/clock_pump.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "peers/usb_sim/sim_usb_transport.h"

namespace bcam::usbsim {

namespace {
constexpr auto kHandshakeLimit = std::chrono::milliseconds(2);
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
    const uint64_t reads = clock_.Reads();
    clock_.AdvanceMs(1);
    const auto start = std::chrono::steady_clock::now();
    while (clock_.Reads() == reads && clock_.Waiters() > 0 && !quit_.load() &&
           std::chrono::steady_clock::now() - start < kHandshakeLimit)
      std::this_thread::yield();
  }
}

ClockPump::~ClockPump() {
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
