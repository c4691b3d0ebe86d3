// Whether a test program may start threads on this run (see CMakeLists.txt).
#pragma once

namespace bcam::sim {

#if defined(BRISOMATCAM_TEST_UNDER_QEMU)
inline constexpr bool kThreadsUsable = false;
#else
inline constexpr bool kThreadsUsable = true;
#endif

}  // namespace bcam::sim

  if (!::bcam::sim::kThreadsUsable) GTEST_SKIP() << "threads hang under the emulator"
