// Nothing of a test program reaches a network outside the machine: its main
// gives the GigE adapter scan an empty fixture tree, so that the back-end
// started through the C interface outside a test namespace finds no
// adapter, and so sends no discovery anywhere.
#include <gtest/gtest.h>

#include "brisomatcam.h"
#include "gige/control/backend.h"
#include "gige/control/manager.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam {
namespace {

TEST(GigeTestProgramGuard, TheBackEndStartedOutsideATestNamespaceFindsNoAdapter) {
  std::vector<std::string> lines;
  {
    test::LogCapture log;
    gige_detail::ResetForTest();
    ASSERT_EQ(Brisomatcam_GigeEnable(nullptr, nullptr), 0);
    GMngr* m = GigeManager();
    ASSERT_NE(m, nullptr);
    // Past the first discovery round: its scan's line, which a loaded
    // machine (an emulator beside other builds) may take seconds to reach.
    auto scanDone = [&log] {
      for (const std::string& l : log.Lines())
        if (l == "enum_adapter: 0") return true;
      return false;
    };
    for (int waited = 0; waited < 30000 && !scanDone(); waited += 50) port::SleepMs(50);
    port::SleepMs(200);  // and whatever the round would do after its scan
    EXPECT_TRUE(m->Adapters().empty());
    EXPECT_TRUE(m->Cameras().empty());
    gige_detail::ResetForTest();
    lines = log.Lines();
  }
  bool scanned = false;
  for (const std::string& l : lines) {
    scanned |= l == "enum_adapter: 0";
    EXPECT_NE(l.rfind("initloop: ", 0), 0u) << "an adapter joined: " << l;
    EXPECT_NE(l.rfind("broadcast: ", 0), 0u) << l;
  }
  EXPECT_TRUE(scanned);
}

}  // namespace
}  // namespace bcam
