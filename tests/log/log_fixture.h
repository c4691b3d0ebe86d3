// In-process log tests: a clean log state, a manual clock and a scratch
// directory for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/log/log.h"
#include "port/clock.h"
#include "port/debug_output.h"
#include "port/local_time.h"
#include "port/thread.h"
#include "support/library_copy.h"

namespace bcam::test {

class LogTest : public ::testing::Test {
 protected:
  LogTest() : scopedClock_(clock_) { LogResetForTest(); }
  ~LogTest() override {
    LogResetForTest();
    port::SetLocalTimeForTest(nullptr);
    port::SetDebugOutputSinkForTest(nullptr, nullptr);
  }

  // Opens dir/x.<letters>log as the log file "beside" dir/x.so.
  std::filesystem::path OpenBeside(const char* letters, const std::string& oldContent = "") {
    std::filesystem::path log = dir_.path() / ("x." + std::string(letters) + "log");
    WriteFile(log, oldContent);
    EXPECT_TRUE(LogOpenFile((dir_.path() / "x.so").native().c_str(), letters));
    return log;
  }

  static std::string Tid() { return std::to_string(port::CurrentThreadId()); }

  port::ManualClock clock_{5'000'000'000};  // an arbitrary non-zero origin
  port::ScopedClock scopedClock_;
  TempDir dir_;
};

}  // namespace bcam::test
