// The stream packets of the GigE protocol as the host builds and reads them:
// the start packet (from the first receive socket to the camera's stream
// port), the stream acknowledgement and the resend requests (from the
// acknowledgement socket), and the header of the camera's data packets.
//
// Start packet: 'X','W',session,'S', resolution index, bit-depth flag (1
// above 8 bits per pixel), MTU class, pixel format, ROI left, top, width,
// height (16 bits each), 0, the number n of extra ROIs, then n rectangles
// (left, top, right, bottom, 16 bits each): 18 + 8n bytes; four-socket
// cameras then get the ports of receive sockets 1 to 3 (16 bits each).
// Acknowledgement: 'X','W',session,'A', ackfno (30 bytes). Resend request:
// 'X','W',session,'L', frame, first, last (16 bytes), or frame and eight
// (first, last) ranges with 0xFFFFFFFF in unused ones (72 bytes).
// Data packet: 2 leading bytes when the header size is 18, then 'X','W',
// session, type, frame number, packet number, total packets; the payload
// follows the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gige/wire/wire.h"

namespace bcam {

// Bits per pixel of the pixel format codes 0..19 (0 for other codes).
uint8_t GigePixelFormatBits(uint8_t code);

struct GigeRoi {
  int32_t left, top, right, bottom;
};

// Most extra ROIs a start packet holds: 18 + 8 x 185 bytes fill the
// 1500-byte datagram (184 with the port list of a four-socket camera).
inline constexpr size_t kGigeMaxStartRois = 185;

struct GigeStartFields {
  uint8_t session = 0;
  uint8_t res = 0;
  uint8_t pixfmt = 0;
  uint8_t mtuClass = 0;
  GigeRoi roi{0, 0, 0, 0};
  std::span<const GigeRoi> rois;
};

// False (out untouched) when the extra ROIs do not fit.
bool BuildGigeStart(const GigeStartFields& fields, GigeDatagram& out);
// Appends the local ports of receive sockets 1 to 3 (four-socket cameras);
// false when they do not fit.
bool AppendGigeStartPorts(const uint16_t (&ports)[3], GigeDatagram& out);

void BuildGigeStreamAck(uint8_t session, uint32_t ackfno, GigeDatagram& out);

struct GigeRange {
  uint32_t first, last;
};
inline constexpr size_t kGigeResendRanges = 8;

// A single-range request; a whole frame is (0, total - 1), or (0, 0) when
// the total is not known.
void BuildGigeResend(uint8_t session, uint32_t frame, GigeRange range, GigeDatagram& out);
// A multi-range request of at most eight ranges (more are not written).
void BuildGigeResendRanges(uint8_t session, uint32_t frame, std::span<const GigeRange> ranges, GigeDatagram& out);

struct GigeDataHeader {
  uint8_t type = 0;
  uint32_t frame = 0;
  uint32_t packet = 0;
  uint32_t total = 0;
  const uint8_t* payload = nullptr;
  size_t length = 0;
};

// The header of a data packet of `n` bytes with a header of `hsize` (16 or
// 18) bytes. False when the datagram is not longer than the header or the
// magic is missing; the packet and total numbers are not judged here.
bool ParseGigeDataHeader(const uint8_t* d, size_t n, int hsize, GigeDataHeader& out);

}  // namespace bcam
