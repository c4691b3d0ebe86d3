#include "usb_sim/clock_pump.h"

#include <condition_variable>
#include <mutex>
#include <chrono>

namespace bcam::usbsim {

ClockPump::ClockPump(int64_t startMs)
    : clock_(startMs * 1000000), scoped_(clock_), thread_([this] {
        for (;;) {
          clock_.AwaitWaiters(1);
          clock_.AdvanceMs(1);
          if (quit_.load()) return;
          // Give the woken waiter time to leave before the clock moves again.
          std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
      }) {}

ClockPump::~ClockPump() {
  quit_.store(true);
  // A waiter of our own keeps the pump from blocking until it has seen quit_.
  std::mutex m;
  std::condition_variable cv;
  port::ClockWaiter w{&m, &cv};
  clock_.AddWaiter(&w);
  thread_.join();
  clock_.RemoveWaiter(&w);
}

}  // namespace bcam::usbsim
