// The records the driver engine and the packet driver exchange: the request
// codes, the bind record with its acknowledgement header template, the
// shared message area with its hand-back slots, and the statistics record.
// Multi-byte fields of the records are in the host's order unless named
// network order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gige/stream/engine.h"
#include "gige/wire/wire.h"

namespace bcam {

enum : uint32_t {
  kDrvVersion = 0x170004,
  kDrvTiming = 0x170010,
  kDrvPut = 0x170014,
  kDrvStats = 0x170018,
  kDrvSelect = 0x17001C,
  kDrvBindOld = 0x170020,  // driver major below 5
  kDrvBind = 0x17003C,     // 5 and up
  kDrvWaitOld = 0x170027,  // driver major below 5
  kDrvWait = 0x17003B,     // 5 and up
  kDrvCycle0 = 0x17002B,   // queue q: kDrvCycle0 + 4q
};

struct GigeDriverVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
};

inline uint32_t GigeDriverBindCode(uint32_t major) { return major >= 5 ? kDrvBind : kDrvBindOld; }
inline uint32_t GigeDriverWaitCode(uint32_t major) { return major >= 5 ? kDrvWait : kDrvWaitOld; }
inline uint32_t GigeDriverCycleCode(int queue) { return kDrvCycle0 + 4u * uint32_t(queue); }
// Offset of the first hand-back slot in the message area.
inline size_t GigeDriverSlotOffset(uint32_t major) { return major >= 5 ? 40 : 32; }

// The message area and its four 16-byte hand-back slots.
inline constexpr size_t kGigeDriverAreaBytes = 40 + 4 * 16;
inline constexpr size_t kGigeDriverStatsBytes = 64;
inline constexpr size_t kGigeDriverAckBytes = 56;
inline constexpr size_t kGigeDriverTimingBytes = 32;
inline constexpr size_t kGigeBindHeadBytes = 176;
inline constexpr size_t kGigeBindBufferBytes = 64;
inline constexpr size_t kGigeAckTemplateBytes = 42;

// What the bind record says.
struct GigeBindFields {
  uint32_t maxnum = 0;
  uint32_t hsizemode = 0;
  uint32_t hsize = 0;
  uint32_t dsize = 0;
  uint32_t gsize = 0;
  uint32_t waitPercent = 0;
  uint8_t session = 0;
  GigeMac adapterMac{};
  GigeMac cameraMac{};
  GigeIpv4 cameraIp{};
  GigeIpv4 hostIp{};
  uint16_t streamPort = 0;  // the camera's
  uint16_t localPort = 0;   // socket 0's
  uint64_t event = 0;
  uint64_t area = 0;  // address of the message area
  uint32_t fsize = 0;
  // Four-socket cameras: the local ports of sockets 1 to 3 (prefix of 8 bytes).
  bool fourSockets = false;
  uint16_t ports[3] = {0, 0, 0};
  struct Buffer {
    uint64_t image = 0;   // driver-facing image memory
    uint64_t buffer = 0;  // the FrontBuffer itself
  };
  std::vector<Buffer> buffers;
};

// The 42-byte Ethernet, IPv4 and UDP header of the driver's 30-byte
// acknowledgements.
void BuildGigeAckTemplate(const GigeMac& adapterMac, const GigeIpv4& host, uint16_t localPort, uint16_t streamPort,
                          uint8_t* out);
// The standard IPv4 header checksum of `header` (its checksum field zero).
uint16_t GigeIpv4Checksum(const uint8_t* header, size_t length);
// The bind record: the four-socket prefix, then 200 + 64 N bytes.
std::vector<uint8_t> BuildGigeBindRecord(const GigeBindFields& f);

// A message the driver left in the area.
struct GigeDriverMessage {
  uint32_t type = 0;   // 0 status, 1 frame, 2 send the start packet
  uint32_t value = 0;  // frame number (type 1) or status (type 0)
  uint32_t length = 0;
  uint64_t buffer = 0;     // the FrontBuffer's address
  uint64_t reference = 0;  // the driver's reference for it
  uint32_t backwardlost = 0;
  uint32_t forwardlost = 0;
};
GigeDriverMessage ReadGigeDriverMessage(const uint8_t* area, uint32_t major);
// The 64-byte statistics record as the engine's statistics.
StreamStats GigeDriverStatsOf(const uint8_t* record);

}  // namespace bcam
