// Building the host's stream packets and reading the data header.
#include "gige/wire/stream_wire.h"

#include <cstring>

#include "gige/wire/bytes.h"

namespace bcam {

namespace {

constexpr uint8_t kBits[20] = {8, 10, 12, 14, 16, 8, 8, 8, 8, 8, 12, 8, 12, 11, 16, 16, 16, 16, 16, 10};
constexpr size_t kStartHead = 18;
constexpr size_t kRoiBytes = 8;

void Edge(uint8_t* p, int32_t v) { GigeStore16(p, uint16_t(v)); }

}  // namespace

uint8_t GigePixelFormatBits(uint8_t code) { return code < sizeof kBits ? kBits[code] : 0; }

bool BuildGigeStart(const GigeStartFields& f, GigeDatagram& out) {
  if (f.rois.size() > kGigeMaxStartRois) return false;
  const uint32_t length = uint32_t(kStartHead + kRoiBytes * f.rois.size());
  BuildGigeShort(f.session, GIGE_TYPE_START, out);
  uint8_t* b = out.bytes.data();
  if (length > kGigeMinDatagram) std::memset(b + kGigeMinDatagram, 0, length - kGigeMinDatagram);
  b[4] = f.res;
  b[5] = GigePixelFormatBits(f.pixfmt) > 8 ? 1 : 0;
  b[6] = f.mtuClass;
  b[7] = f.pixfmt;
  Edge(b + 8, f.roi.left);
  Edge(b + 10, f.roi.top);
  Edge(b + 12, uint16_t(f.roi.right) - uint16_t(f.roi.left));
  Edge(b + 14, uint16_t(f.roi.bottom) - uint16_t(f.roi.top));
  b[17] = uint8_t(f.rois.size());
  uint8_t* r = b + kStartHead;
  for (const GigeRoi& roi : f.rois) {
    Edge(r, roi.left);
    Edge(r + 2, roi.top);
    Edge(r + 4, roi.right);
    Edge(r + 6, roi.bottom);
    r += kRoiBytes;
  }
  out.length = length;
  return true;
}

bool AppendGigeStartPorts(const uint16_t (&ports)[3], GigeDatagram& out) {
  if (out.length + 6 > kGigeMaxDatagram) return false;
  for (int i = 0; i < 3; ++i) GigeStore16(&out.bytes[out.length + 2 * size_t(i)], ports[i]);
  out.length += 6;
  return true;
}

void BuildGigeStreamAck(uint8_t session, uint32_t ackfno, GigeDatagram& out) {
  BuildGigeShort(session, GIGE_TYPE_ACK, out);
  GigeStore32(&out.bytes[4], ackfno);
  out.length = uint32_t(kGigeMinDatagram);
}

void BuildGigeResend(uint8_t session, uint32_t frame, GigeRange range, GigeDatagram& out) {
  BuildGigeShort(session, GIGE_TYPE_RESEND, out);
  GigeStore32(&out.bytes[4], frame);
  GigeStore32(&out.bytes[8], range.first);
  GigeStore32(&out.bytes[12], range.last);
  out.length = 16;
}

void BuildGigeResendRanges(uint8_t session, uint32_t frame, std::span<const GigeRange> ranges, GigeDatagram& out) {
  BuildGigeShort(session, GIGE_TYPE_RESEND, out);
  GigeStore32(&out.bytes[4], frame);
  for (size_t i = 0; i < kGigeResendRanges; ++i) {
    const GigeRange r = i < ranges.size() ? ranges[i] : GigeRange{0xffffffffu, 0xffffffffu};
    GigeStore32(&out.bytes[8 + 8 * i], r.first);
    GigeStore32(&out.bytes[12 + 8 * i], r.last);
  }
  out.length = 8 + 8 * kGigeResendRanges;
}

bool ParseGigeDataHeader(const uint8_t* d, size_t n, int hsize, GigeDataHeader& out) {
  if (hsize < 16 || n <= size_t(hsize)) return false;
  const uint8_t* h = d + (hsize - 16);
  if (h[0] != kGigeMagic0 || h[1] != kGigeMagic1) return false;
  out.type = h[3];
  out.frame = GigeLoad32(h + 4);
  out.packet = GigeLoad32(h + 8);
  out.total = GigeLoad32(h + 12);
  out.payload = d + hsize;
  out.length = n - size_t(hsize);
  return true;
}

}  // namespace bcam
