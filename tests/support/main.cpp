#include <gtest/gtest.h>

#if defined(__linux__)
#include "platform/linux/gige/net/linux.h"
#elif defined(_WIN32)
#include "platform/windows/gige/net/winsock.h"
#endif

int main(int argc, char** argv) {
  // No test program may reach a network outside the machine: the GigE
  // adapter scan reads an empty fixture tree, so that a manager started by
  // any test finds no adapter and sends nothing. Only the namespace
  // fixture of the GigE tests points it at its own tree, after checking
  // that it runs inside a test namespace.
#if defined(__linux__)
  static bcam::FixtureProbe noAdapters;
  noAdapters.root = "/dev/null/no-adapters";
  bcam::SetGigeProbe(&noAdapters);
#elif defined(_WIN32)
  bcam::SetGigeAdapterRoot("C:\\nonexistent\\no-adapters");
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
