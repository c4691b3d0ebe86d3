// The packet-size ladder by MTU and the MTU class of a packet size.
#include "gige/admission/packet_size.h"

#include "gige/admission/flags.h"

namespace bcam {

namespace {

// One rung: the payload size, and the MTU it needs beyond the header.
struct Rung {
  uint32_t dsize;
  int64_t need;
};

constexpr Rung kLargeLadder[] = {{8832, 8860}, {6400, 6428}, {3968, 3996}};
constexpr Rung kCommonLadder[] = {{6400, 6428}, {4000, 4028}};
constexpr uint32_t kSmallest = 1408;

template <size_t N>
uint32_t Climb(const Rung (&ladder)[N], int64_t room) {
  for (const Rung& r : ladder)
    if (room >= r.need) return r.dsize;
  return kSmallest;
}

}  // namespace

uint32_t GigePacketSize(uint64_t flags, uint32_t flags2, int hsize, int mtu) {
  const int64_t room = int64_t(mtu) - hsize;
  if (flags2 & GIGE_FLAG2_LARGE_PACKETS) return Climb(kLargeLadder, room);
  if (flags & MODEL_FLAG_GIGE) return room >= 8028 ? 8000 : Climb(kCommonLadder, room);
  return room >= 8828 ? 8800 : Climb(kCommonLadder, room);
}

uint8_t GigeMtuClass(uint32_t dsize) {
  if (dsize >= 8832) return 5;
  if (dsize >= 8800) return 3;
  if (dsize >= 8000) return 0;
  if (dsize >= 6400) return 4;
  if (dsize >= 4000) return 2;
  if (dsize >= 3968) return 6;
  return 1;
}

}  // namespace bcam
