// A camera object opened through a test model row over the simulated device,
// closed through the C interface at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include "brisomatcam.h"
#include "peers/sim/sim_camera.h"

namespace bcam::test {

#if defined(_WIN32)
#define BCAM_TEST_TEXT(t) L##t
#else
#define BCAM_TEST_TEXT(t) t
#endif

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h = sim::OpenSim(row);
    ASSERT_NE(h, nullptr);
    cam = sim::SimOf(h);
  }
  void TearDown() override {
    if (h != nullptr) Brisomatcam_Close(h);
  }

  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
};

}  // namespace bcam::test
