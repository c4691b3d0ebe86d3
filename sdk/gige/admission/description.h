// The GigE camera description: what a camera tells about itself in its
// discovery reply (identity, model flags, optics, ports, flash layout,
// versions, ROI rules, frame-trailer layout, resolutions and the ranges of
// its parameters), and its decoder.
//
// Encoding of the reply body (it starts at datagram byte 4): the fields
// follow each other without gaps, little-endian, in the order of the record
// below. Composite encodings:
//   STR     cap (1 byte), len (1 byte), then exactly cap bytes; len <= cap is
//           a text of len bytes, 0xff an absent text (then, with cap > 0, the
//           first of the cap bytes must be 0xff too); anything else is an
//           error. Absent texts read as empty.
//   LIST(T) nbytes (uint16), count (uint8), then nbytes bytes. The field
//           takes nbytes + 3 bytes and must fit; its count items are read one
//           after the other from the byte after count, and items that would
//           run past the end of the datagram stay zero (RES and MODE items: a
//           failing item and the ones after it stay empty).
//   ADDR16  16 bytes, the first 4 an IPv4 address in network order; all zero
//           means no address.
// The record ends with the 2-byte trailer 'X','W'.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bcam {

struct GigeFrameInfoEntry {
  uint16_t id;
  int16_t offset;  // the value's first byte sits `offset` bytes before the trailer's end
};

struct GigeParaDesc {
  uint32_t id;
  int32_t min;
  int32_t max;
  int32_t def;
};

// A named mode of a resolution ("LN", the low-noise variant).
struct GigeModeDesc {
  std::string name;
  std::vector<uint32_t> hmin;
  std::vector<uint32_t> maxfps;
};

struct GigeResDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t maxframerate = 0;
  uint32_t num = 0;                 // ratio numerator
  uint32_t den = 0;                 // ratio denominator
  std::vector<uint32_t> hmin;       // one value per supported pixel format (two before version 5)
  std::vector<GigeModeDesc> modes;  // version 5 on
  uint32_t lines = 0;
  uint32_t linelen = 0;
  std::vector<uint32_t> resaux;
  std::vector<uint8_t> resfmts;  // version 2 on
};

// The identity part at the start of the body: version, sid, sn, name,
// pdate, mac.
struct GigeIdentity {
  uint8_t version = 0;
  std::string sid;
  std::string sn;
  std::string name;
  std::string pdate;
  std::array<uint8_t, 6> mac{};
};

// The decoded description, field by field in wire order (the identity
// part first), plus the sender's dotted address.
struct GigeDescription : GigeIdentity {
  uint8_t ipcfg = 0;
  std::string ipblock2;  // dotted text, empty when the block is all zero
  std::string ipblock3;
  uint64_t flags = 0;
  uint32_t flags2 = 0;
  float xpixsz = 0;
  float ypixsz = 0;
  uint8_t ioctrol = 0;
  uint8_t bayer = 0;
  uint8_t hsizemode = 0;
  uint8_t defres = 0;
  uint8_t deffmt = 0;
  uint16_t aux1 = 0;
  uint16_t aux2 = 0;
  uint16_t aux3 = 0;
  double ccm[9] = {};
  uint16_t ctrlport = 0;
  uint16_t streamport = 0;
  std::vector<uint32_t> flashzones;
  uint32_t flashblock = 0;
  uint32_t eepromsize = 0;
  std::string model;
  std::string oem;
  std::string fwver;
  std::string hwver;
  std::string fpgaver;
  uint16_t roifactor[4] = {};
  uint16_t roimin[2] = {};
  std::vector<uint16_t> ispoffset;
  uint32_t vminmargin = 0;
  uint32_t sensorclock = 0;
  uint32_t vminmax = 0;
  uint32_t aux4 = 0;
  uint32_t aux5 = 0;
  uint32_t aux6 = 0;
  uint32_t extrabytes = 0;
  uint32_t aux7 = 0;
  double tsclock = 0;
  std::vector<GigeFrameInfoEntry> frameinfo;
  std::vector<GigeResDesc> res;
  std::vector<GigeParaDesc> para;
  std::vector<uint16_t> auxlist1;  // version 2 on
  std::string mcuver;              // version 2 on
  std::vector<uint8_t> pixfmts;    // version 3 on
  std::vector<uint8_t> auxlist2;   // version 4 on
  std::vector<uint32_t> auxlist3;  // version 5 on
  uint8_t trailer[2] = {};
  std::string ip;  // dotted sender address

  // The descriptor of para `id`, or null.
  const GigeParaDesc* FindPara(uint32_t id) const;
};

// Field decoders over the `left` bytes at `p` (the end of `p` + `left` is the
// end of the datagram). Each returns the bytes it consumed, or -1 on any
// bounds or encoding error.
int DecodeGigeStr(const uint8_t* p, size_t left, std::string& out);
int DecodeGigeListU8(const uint8_t* p, size_t left, std::vector<uint8_t>& out);
int DecodeGigeListU16(const uint8_t* p, size_t left, std::vector<uint16_t>& out);
int DecodeGigeListU32(const uint8_t* p, size_t left, std::vector<uint32_t>& out);
int DecodeGigeMode(const uint8_t* p, size_t left, GigeModeDesc& out);
int DecodeGigeRes(const uint8_t* p, size_t left, uint8_t version, GigeResDesc& out);
int DecodeGigeResList(const uint8_t* p, size_t left, uint8_t version, std::vector<GigeResDesc>& out);

// The identity part of a body of `n` bytes; the bytes consumed or -1.
int DecodeGigeIdentity(const uint8_t* body, size_t n, GigeIdentity& out);
// The body of `n` bytes without its user-name field (a rename changes
// nothing else); empty when the identity part does not decode.
std::vector<uint8_t> GigeBodyWithoutName(const uint8_t* body, size_t n);
// The whole body (from datagram byte 4) of `n` bytes; the total length or
// -1. At version 3 a missing or malformed `pixfmts` is skipped. The trailer
// bytes are stored, not judged (AdmitGigeDescription judges them).
int DecodeGigeDescription(const uint8_t* body, size_t n, GigeDescription& out);

// Dotted text of a network-order address.
std::string GigeDottedIp(const uint8_t* addr);

}  // namespace bcam
