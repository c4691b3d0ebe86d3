// The Windows GigE layer: the network functions bound by name, and (run by
// the Linux side of the test network, under Wine inside its host
// namespace) the manager and a control connection against the simulated
// camera.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "camera/buffers/front_buffers.h"
#include "camera/stream/gige_front_buffers.h"
#include "gige/admission/flags.h"
#include "gige/control/cam.h"
#include "gige/driver/gdrv.h"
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
  // No packet driver under Wine: the start's probe finds no device and a
  // socket engine streams; each frame's bytes go to the host as a hash.
  const GigeDescription& d = c->Description();
  ASSERT_FALSE(d.res.empty());
  FrontBufferImpl store;
  FrontBufferSizeInput size;
  size.modelFlags = MODEL_FLAG_GIGE;
  size.width = size.width0 = d.res[0].width;
  size.height = size.height0 = d.res[0].height;
  store.frontEndLength = 8;
  ASSERT_EQ(store.init_frontbuffer(size, 0, false), 8);
  store.prepareFrame = [](FrontBuffer* b) { b->data = b->allocation; };
  std::mutex mutex;
  std::vector<std::pair<uint32_t, uint64_t>> frames;
  GigeFrameCallbacks calls =
      GigeFrameCallbacksOf({[&] { return store.free_count(); }, [&](FrontBuffer* b) { return store.get_front(b); },
                            [&](FrontBuffer* b, uint32_t n, bool) {
                              uint64_t hash = 1469598103934665603ull;
                              for (uint32_t i = 0; i < n; ++i) hash = (hash ^ b->data[i]) * 1099511628211ull;
                              {
                                std::lock_guard<std::mutex> lock(mutex);
                                if (n != 0) frames.push_back({uint32_t(b->tag), hash});
                              }
                              store.return_free(b);
                            }});
  ASSERT_EQ(c->open(nullptr, calls, {}), 0);
  GigeStartArgs args;
  args.width = d.res[0].width;
  args.height = d.res[0].height;
  args.firstBuffer = store.Record(0);
  args.bufferCount = 8;
  ASSERT_EQ(c->start(args), 1) << "an engine runs";
  EXPECT_EQ(dynamic_cast<GDrv*>(c->Engine().get()), nullptr) << "a socket engine";
  size_t seen = 0;
  for (int i = 0; i < 1000 && seen < 3; ++i) {
    port::SleepMs(5);
    std::lock_guard<std::mutex> lock(mutex);
    seen = frames.size();
  }
  c->stop();
  ASSERT_GE(seen, 3u) << "frames through the socket engine";
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [frame, hash] : frames)
      std::printf("guest: frame=%u hash=%016llx\n", frame, static_cast<unsigned long long>(hash));
  }
  EXPECT_EQ(c->putval(12, 321), 0);
  int32_t v = 0;
  EXPECT_EQ(c->getval(12, &v), 0);
  EXPECT_EQ(v, 321);
  char ip[16] = "";
  EXPECT_GT(c->Query("hostip", sizeof ip, ip), 0);
  std::printf("guest: session=%u hostip=%s\n", unsigned(c->Session()), ip);
  c->close();
  store.fini_frontbuffer();
  SetGigeAdapterRoot("C:\\nonexistent\\no-adapters");
}

}  // namespace
}  // namespace bcam
#endif  // _WIN32
