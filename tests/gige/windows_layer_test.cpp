// The Windows GigE layer: the network functions bound by name, and (run by
// the Linux side of the test network, under Wine inside its host
// namespace) the manager and a control connection against the simulated
// camera.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gige/control/cam.h"
#include "gige/control/manager.h"
#include "gige/net/net.h"
#include "platform/windows/gige/net/winsock.h"
#include "port/clock.h"

namespace bcam {
namespace {

TEST(GigeWindowsLayer, BindsTheNetworkFunctionsByName) {
  ASSERT_EQ(gigeos::Startup(), 0);
  const Winsock& w = Ws();
  EXPECT_NE(w.WSAPoll, nullptr);
  EXPECT_NE(w.WSAIoctl, nullptr);
  EXPECT_NE(w.iphlpapi, nullptr);
  GigeSocket wake = gigeos::OpenWakeSocket();
  ASSERT_NE(wake, kGigeNoSocket);
  const GigeSocket sockets[1] = {wake};
  uint8_t ready[1] = {0};
  gigeos::WaitReadable(sockets, ready, 0);
  EXPECT_EQ(ready[0], 0);
  gigeos::SendWake(wake);
  gigeos::WaitReadable(sockets, ready, 1000);
  EXPECT_EQ(ready[0], 1) << "a byte on the wake socket ends the wait";
  gigeos::DrainWake(wake);
  gigeos::WaitReadable(sockets, ready, 0);
  EXPECT_EQ(ready[0], 0);
  gigeos::Close(wake);
}

// Started by GigeWineHost on Linux inside the host namespace.
TEST(GigeWineGuest, DISABLED_FindOpenPutGetClose) {
  // The host side names the adapters of its test namespace (after checking
  // that this program's wineserver runs inside it).
  const char* adapters = std::getenv("BCAM_GIGE_ADAPTERS");
  ASSERT_NE(adapters, nullptr) << "started by the namespace fixture";
  SetGigeAdapterRoot(adapters);
  ASSERT_EQ(gigeos::Startup(), 0);
  GMngr m(GMngr::Options{}, {});
  std::shared_ptr<GCam> c;
  for (int i = 0; i < 1000 && !(c = m.Find("~sim-0001")); ++i) port::SleepMs(5);
  ASSERT_TRUE(c) << "discovery through the Windows adapter table";
  ASSERT_EQ(c->open(nullptr, {}, {}), 0);
  EXPECT_EQ(c->putval(12, 321), 0);
  int32_t v = 0;
  EXPECT_EQ(c->getval(12, &v), 0);
  EXPECT_EQ(v, 321);
  char ip[16] = "";
  EXPECT_GT(c->Query("hostip", sizeof ip, ip), 0);
  std::printf("guest: session=%u hostip=%s\n", unsigned(c->Session()), ip);
  c->close();
  SetGigeAdapterRoot("C:\\nonexistent\\no-adapters");
}

}  // namespace
}  // namespace bcam
#endif  // _WIN32
