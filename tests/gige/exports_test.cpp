// The GigE switches, the enumeration merge and the identity exports through
// the C interface, with simulated cameras on the test network.
#if defined(__linux__)
#include <atomic>
#include <cstring>

#include "brisomatcam.h"
#include "gige/control/backend.h"
#include "manager_fixture.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::GigeManagerNet;
using test::Text;
using test::WaitUntil;

std::basic_string<BrisomatcamChar> TextId(const char* s) {
  std::basic_string<BrisomatcamChar> out;
  for (; *s != 0; ++s) out.push_back(BrisomatcamChar(*s));
  return out;
}

std::atomic<int> g_listChanges{0};
void BRISOMATCAM_CALL OnListChange(void* ctx) { ++*static_cast<std::atomic<int>*>(ctx); }

class GigeExports : public GigeManagerNet {
 protected:
  void TearDown() override {
    gige_detail::ResetForTest();
    GigeManagerNet::TearDown();
  }
};

TEST_F(GigeExports, EnableOnceListTheCamerasAndReadTheirIdentity) {
  Start();
  gige_detail::ResetForTest();
  EXPECT_EQ(DllGigeEnable(nullptr, nullptr), 0) << "the first call starts the back-end";
  EXPECT_EQ(Brisomatcam_GigeEnableV2(OnListChange, &g_listChanges, "wifi2;x"), 0)
      << "installs the callback the first call did not give";
  EXPECT_EQ(Brisomatcam_GigeEnable(OnListChange, &g_listChanges), 1) << "a callback is installed already";
  EXPECT_EQ(Brisomatcam_GigeEnable(nullptr, nullptr), 1);
  // The cameras come up once the callback is in place: a list the back-end
  // had found before would have changed with nobody told.
  Camera();
  Camera(test::SecondCamera());

  VaskcamDeviceV2 list[128];
  ASSERT_TRUE(WaitUntil([&] { return Brisomatcam_EnumV2(list) == 2; }, 20000));
  // The change callback comes from the back-end's thread, after the list
  // (a sanitized build on a loaded machine may take seconds for it).
  EXPECT_TRUE(WaitUntil([&] { return g_listChanges.load() >= 1; }, 20000));
  // Both cameras carry the model's name: the address tells them apart.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Text(list[i].displayname), "SIMCAM-C1(" + CamIp() + ")");
  EXPECT_EQ(Text(list[0].id), "~sim-0001");
  EXPECT_EQ(Text(list[1].id), "~sim-0002");

  uint8_t mac[6];
  EXPECT_EQ(DllGigeReadId(TextId("~sim-0002").c_str(), "mac", 5, mac), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(DllGigeReadId(TextId("~sim-0002").c_str(), "mac", 6, mac), 6);
  EXPECT_EQ(mac[5], 2);
  EXPECT_EQ(DllGigeReadId(TextId("~sim-0002").c_str(), "mac", 6, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(DllGigeReadId(TextId("~nobody").c_str(), "mac", 6, mac), BRISOMATCAM_E_INVALIDARG);
  uint8_t block[49];
  EXPECT_EQ(DllGigeReadId(TextId("@sn:SIM0001;ae=false").c_str(), "ip", 49, block), 49);
  EXPECT_EQ(block[0], 1) << "the stock camera's address configuration";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block + 1)), CamIp());
  EXPECT_EQ(DllGigeWriteId(TextId("~sim-0001").c_str(), "mac", 5, mac), BRISOMATCAM_E_INVALIDARG);
  const uint8_t newMac[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x11};
  EXPECT_EQ(DllGigeWriteId(TextId("~sim-0001").c_str(), "mac", 6, newMac), 0);
  EXPECT_EQ(cameras_[0]->Profile().mac[5], 0x11);
  EXPECT_EQ(DllGigeWriteId(nullptr, "mac", 6, newMac), BRISOMATCAM_E_INVALIDARG);
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
