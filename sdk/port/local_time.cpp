#include "port/local_time.h"

#include <atomic>

namespace bcam::port {

LocalTime SystemLocalTime();  // platform/<os>/port/local_time.cpp

namespace {
std::atomic<const LocalTime*> fixedTime{nullptr};
}  // namespace

LocalTime LocalTimeNow() {
  if (const LocalTime* fixed = fixedTime.load(std::memory_order_acquire)) return *fixed;
  return SystemLocalTime();
}

void SetLocalTimeForTest(const LocalTime* fixed) { fixedTime.store(fixed, std::memory_order_release); }

}  // namespace bcam::port
