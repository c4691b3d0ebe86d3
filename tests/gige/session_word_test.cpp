// The session word that the processes of the host share, and the address
// helpers of the network seam, on every system.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "gige/net/net.h"

namespace bcam {
namespace {

TEST(GigeSessionWord, TwoOpeningsShareOneWord) {
  std::string error;
  auto a = gigeos::OpenSessionWord(error);
  ASSERT_TRUE(a) << error;
  auto b = gigeos::OpenSessionWord(error);
  ASSERT_TRUE(b) << error;
  EXPECT_NE(a->Word(), b->Word()) << "two mappings";
  std::atomic_ref<uint32_t> wa(*a->Word()), wb(*b->Word());
  const uint32_t before = wb.load();
  wa.fetch_add(1);
  EXPECT_EQ(wb.load(), before + 1);
}

TEST(GigeNet, AddressTextsAndSubnets) {
  GigeIpv4 ip{};
  EXPECT_TRUE(GigeParseIp("10.77.0.2", ip));
  EXPECT_EQ(ip, (GigeIpv4{10, 77, 0, 2}));
  EXPECT_FALSE(GigeParseIp("10.77.0.256", ip));
  EXPECT_FALSE(GigeParseIp("10.77.0", ip));
  EXPECT_FALSE(GigeParseIp("10.77.0.2x", ip));
  GigeAdapterInfo a;
  a.address = {192, 168, 7, 1};
  a.prefix = 23;
  EXPECT_TRUE(a.OnSubnet({192, 168, 6, 9}));
  EXPECT_FALSE(a.OnSubnet({192, 168, 8, 1}));
  EXPECT_EQ(GigeSpeedText(2500), "2.5G");
  EXPECT_EQ(GigeSpeedText(100), "100M");
  EXPECT_EQ(GigeSpeedText(0), "");
}

}  // namespace
}  // namespace bcam
