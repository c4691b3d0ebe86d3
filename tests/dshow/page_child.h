// What the page tests' children and their parents share: the children run
// under the simulated-camera runner with the filter library registered for
// the parent's test, one process per case (the text table is built once per
// process).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../twain/child_process.h"
#include "camera/object/icam.h"
#include "graph_host.h"
#include "support/library_copy.h"

namespace bcam::test {

inline std::string PageEnv(const char* name) {
  char value[256] = {};
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof(value));
  return n > 0 && n < sizeof(value) ? std::string(value) : std::string();
}

inline std::vector<std::string> PagesUnderSimcam(const char* model = "CKORVE06") {
  return {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", model, "--"};
}

inline int RegisterPages(bool unregister) {
  std::vector<std::string> argv = {"regsvr32.exe", "/s"};
  if (unregister) argv.push_back("/u");
  argv.push_back(HostPath(BCAM_DSHOW_AX).make_preferred().string());
  // Wine's registration program now and then never returns on a loaded
  // machine: a run that timed out is tried once more.
  auto run = RunProgram(argv, ".", std::chrono::seconds(60));
  if (run.timedOut) run = RunProgram(argv, ".", std::chrono::seconds(60));
  return run.exitCode;
}

struct PageOle {
  PageOle() { ::OleInitialize(nullptr); }
  ~PageOle() { ::OleUninitialize(); }
};

// The camera behind a filter, as the pages reach it.
inline ICam* CameraOf(IUnknown* filter) {
  void* cam = nullptr;
  if (FAILED(filter->QueryInterface(reinterpret_cast<const IID&>(IID_ICam), &cam))) return nullptr;
  return static_cast<ICam*>(cam);
}

// The parent's side: the filter library registered around each test.
class RegisteredPages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RegisterPages(false), 0); }
  void TearDown() override { EXPECT_EQ(RegisterPages(true), 0); }
};

}  // namespace bcam::test
