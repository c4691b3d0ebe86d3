// The start of a C2630 unit whose sensor never answers the chip-id poll,
// through the C interface: it fails with kChipIdFailed within the poll's
// bound (at least `atLeastMs`, below 2500 ms on the test clock: the bound,
// its last pause and the bridge's waits), and logs `timeoutLine` when one
// is given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brisomatcam.h"
#include "models/chip_id_poll.h"
#include "models_usb/unit_bench.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::unittest {

template <class Device>
void ExpectSilentSensorFailsTheStart(uint16_t pid, int64_t atLeastMs, const char* timeoutLine = nullptr) {
  test::PeerOptions o;
  o.c2630.neverIdentifies = true;
  UnitBench<Device> sim(pid, o, 0x0001);
  ASSERT_NE(sim.OpenById(), nullptr);
  std::optional<test::LogCapture> log;
  if (timeoutLine != nullptr) log.emplace();
  const int64_t before = port::NowMs();
  EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                sim.h, [](unsigned, void*) {}, nullptr),
            kChipIdFailed);
  const int64_t took = port::NowMs() - before;
  EXPECT_GE(took, atLeastMs);
  EXPECT_LT(took, 2500);
  if (timeoutLine == nullptr) return;
  const std::vector<std::string> lines = log->Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), timeoutLine), lines.end());
}

}  // namespace bcam::unittest
