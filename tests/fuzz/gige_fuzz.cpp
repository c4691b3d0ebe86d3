// libFuzzer target over what a GigE camera sends: control datagrams and
// discovery replies (read, decoded, repaired and admitted as the manager
// does), and frame trailers decoded by a layout from the input.
//
// Input: byte 0 chooses the road (bit 0: trailer, else datagram; bit 1:
// lenient mode). Datagram road: the rest is one received datagram.
// Trailer road: byte 1 the entry count (at most 32), then 4 bytes per entry
// (id, offset; little-endian), 8 bytes of the timestamp clock (a double),
// and the trailer itself to the end of the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "camera/buffers/frame_stamps.h"
#include "foundation/log/log.h"
#include "gige/admission/camera_check.h"
#include "gige/admission/description.h"
#include "gige/wire/stream_wire.h"
#include "gige/admission/trailer.h"
#include "gige/wire/wire.h"

namespace {

using namespace bcam;

void Datagram(const uint8_t* d, size_t n) {
  const GigeReceived r = ParseGigeDatagram(d, n);
  uint8_t type;
  uint32_t frame;
  ParseGigeReport(d, n, &type, &frame);
  GigeDataHeader header;
  ParseGigeDataHeader(d, n, 16, header);
  ParseGigeDataHeader(d, n, 18, header);
  switch (r.kind) {
    case GigeReceivedKind::Discovery: {
      GigeIdentity id;
      std::string ip;
      if (DecodeGigeIdentity(r.payload, r.payloadLength, id) >= 0) fix_sn(id, ip, {10, 0, 0, 2}, 3);
      GigeAdmission a;
      AdmitGigeDescription(r.payload, r.payloadLength, {10, 0, 0, 2}, 3, 9000, a);
      break;
    }
    case GigeReceivedKind::Reply:
    case GigeReceivedKind::ReplyStatus:
      for (uint32_t para : {r.para, 2u, 4u, 16393u, 16400u, 0x4004u | (r.para & 0xff0000u)})
        GigeGetReplyValue(para, r.payload, r.payloadLength, 1024);
      break;
    case GigeReceivedKind::Event: {
      uint32_t last = 0;
      GigeAcceptEvent(last, r.seq, r.para, "fuzz");
      GigeDatagram ack;
      BuildGigeEventAck(d, ack);
      break;
    }
    default:
      break;
  }
}

void Trailer(const uint8_t* d, size_t n) {
  if (n < 1) return;
  const size_t count = d[0] % 33;
  if (n < 1 + 4 * count + 8) return;
  std::vector<GigeFrameInfoEntry> layout(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = d + 1 + 4 * i;
    layout[i] = {uint16_t(e[0] | e[1] << 8), int16_t(uint16_t(e[2] | e[3] << 8))};
  }
  double tsclock;
  std::memcpy(&tsclock, d + 1 + 4 * count, 8);
  const size_t at = 1 + 4 * count + 8;
  VaskcamFrameHeader info{};
  GigeTrailerValues values;
  DecodeGigeTrailer(layout, tsclock, d + at, n - at, ParseGps, info, values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  LogFlags = (data[0] & 2) ? LOG_LENIENT : 0;
  if (data[0] & 1)
    Trailer(data + 1, size - 1);
  else
    Datagram(data + 1, size - 1);
  return 0;
}
