// Runs one test of this program in a process of its own: the data source
// is loaded once per process, and its language is chosen once per process.
// A child test is a DISABLED_ test of suite `Child`, run by name.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "examples/host_program.h"

namespace bcam::test {

// Runs Child.DISABLED_<name> with the environment variables `env` set and
// fails the calling test when it fails (its output goes to the report);
// `runner`: the program and options it runs under, if any.
inline void RunChild(const std::string& name, const std::vector<std::pair<std::string, std::string>>& env = {},
                     const std::vector<std::string>& runner = {}) {
  char self[MAX_PATH];
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  for (const auto& [k, v] : env) ::SetEnvironmentVariableA(k.c_str(), v.c_str());
  std::vector<std::string> argv = runner;
  argv.insert(argv.end(), {self, "--gtest_also_run_disabled_tests", "--gtest_filter=Child.DISABLED_" + name});
  ProgramRun run = RunProgram(argv, ".", std::chrono::seconds(120));
  if (run.timedOut) {
    // Seen once on a heavily loaded machine and not explained yet: what the
    // child printed goes to the report, and the child runs once more.
    std::printf("child %s timed out; its output:\n%s%s\nrunning it again\n", name.c_str(), run.out.c_str(),
                run.err.c_str());
    run = RunProgram(argv, ".", std::chrono::seconds(180));
  }
  for (const auto& [k, v] : env) ::SetEnvironmentVariableA(k.c_str(), nullptr);
  EXPECT_FALSE(run.timedOut) << name;
  EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.out << run.err;
  EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << name << "\n" << run.out << run.err;
}

}  // namespace bcam::test
