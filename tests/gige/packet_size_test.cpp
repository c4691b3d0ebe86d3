// The stream packet size a camera gets on an adapter, and the MTU class
// that tells the camera that size.
#include <gtest/gtest.h>

#include "gige/admission/flags.h"
#include "gige/admission/packet_size.h"

namespace bcam {
namespace {

// The boundary pairs put the MTU at, and one below, what a packet size needs: the size itself,
// plus hsize, plus 28 bytes for the IPv4 and UDP headers. With hsize 16, 8000 needs 8044 and 8043
// falls to 6400. With hsize 18 it needs 8046, so 8045 falls too.
TEST(GigePacketSize, LadderByMtu) {
  struct Case {
    uint64_t flags;
    uint32_t flags2;
    int hsize, mtu;
    uint32_t dsize;
  };
  const uint64_t b45 = MODEL_FLAG_GIGE, others = MODEL_FLAG_GIGE_LINK46 | MODEL_FLAG_GIGE_FOUR_SOCKETS;
  // The flags choose the top step (8000, 8800 or 8832), and the large-packet flag also replaces
  // 4000 by 3968. 1408 is the floor, given even for an MTU of 0.
  const Case cases[] = {
      {b45, 0, 16, 9000, 8000},
      {others, 0, 16, 9000, 8800},
      {b45, GIGE_FLAG2_LARGE_PACKETS, 16, 9000, 8832},
      {b45, 0, 16, 1500, 1408},
      {others, 0, 16, 1500, 1408},
      {b45, GIGE_FLAG2_LARGE_PACKETS, 16, 1500, 1408},
      {b45, 0, 16, 5000, 4000},
      {others, 0, 16, 5000, 4000},
      {b45, GIGE_FLAG2_LARGE_PACKETS, 16, 5000, 3968},
      {b45, 0, 16, 8044, 8000},
      {b45, 0, 16, 8043, 6400},
      {others, 0, 16, 8844, 8800},
      {others, 0, 16, 8843, 6400},
      {b45, 0, 18, 8045, 6400},
      {b45, 0, 16, 6444, 6400},
      {b45, 0, 16, 6443, 4000},
      {b45, 0, 16, 4044, 4000},
      {b45, 0, 16, 4043, 1408},
      {b45, GIGE_FLAG2_LARGE_PACKETS, 18, 8878, 8832},
      {b45, GIGE_FLAG2_LARGE_PACKETS, 18, 8877, 6400},
      {b45, GIGE_FLAG2_LARGE_PACKETS, 16, 4012, 3968},
      {b45, GIGE_FLAG2_LARGE_PACKETS, 16, 4011, 1408},
      {b45, 0, 16, 0, 1408},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GigePacketSize(c.flags, c.flags2, c.hsize, c.mtu), c.dsize)
        << "flags " << c.flags << " flags2 " << c.flags2 << " hsize " << c.hsize << " mtu " << c.mtu;
}

TEST(GigePacketSize, MtuClass) {
  // Read the two arrays by index. Class numbers do not rise with the size: 8800 is class 3, 8799
  // class 0.
  const uint32_t dsize[] = {9000, 8832, 8831, 8800, 8799, 8000, 7999, 6400, 6399, 4000, 3999, 3968, 3967, 1408, 0};
  const uint8_t cls[] = {5, 5, 3, 3, 0, 0, 4, 4, 2, 2, 6, 6, 1, 1, 1};
  for (size_t i = 0; i < sizeof dsize / sizeof dsize[0]; ++i) EXPECT_EQ(GigeMtuClass(dsize[i]), cls[i]) << dsize[i];
}

}  // namespace
}  // namespace bcam
