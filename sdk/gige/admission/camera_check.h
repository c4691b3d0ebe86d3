// What the host does with a decoded camera description before it trusts it:
// repair of missing identity values, the validation rules (each failure has
// its own log line, tag "fix_camera", written when the debug or verbose log
// level is on), the resolution rules, and the admission of a discovery reply
// on an adapter.
//
// Lenient mode (log flag 0x80000) accepts descriptions that fail the rules,
// but never what would make later code read or write out of bounds or
// divide by zero: 1 to 16 resolutions, a default resolution below their
// count, header size mode 0 or 1, non-empty hmin lists, a trailer of at most
// 8192 bytes, and frame-information entries with positive offsets. Trailer
// values are bounded again when they are read (gige_trailer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gige/admission/description.h"
#include "gige/wire/wire.h"

namespace bcam {

// Most resolutions a camera may have: the public model record holds 16.
inline constexpr size_t kGigeMaxResolutions = 16;
// Largest frame trailer.
inline constexpr uint32_t kGigeMaxExtraBytes = 8192;

// Number of pixel formats: the table masks set in `flags` plus the codes in
// `pixfmts`.
unsigned GigePixelFormatCount(const GigeDescription& d);
// Whether `code` is offered: a table entry set in `flags`, or listed in `pixfmts`.
bool GigeOffersPixelFormat(const GigeDescription& d, uint8_t code);

// Empty `sn`: the 12 lower-case hex digits of `mac` (fails, logged "mac
// zero", when the MAC is all zero). Empty `sid`: "<sn>~<ifindex>". `ip`: the
// sender's dotted address.
bool fix_sn(GigeDescription& d, const GigeIpv4& from, int ifindex);
bool fix_sn(GigeIdentity& id, std::string& ip, const GigeIpv4& from, int ifindex);

// fix_sn, the repairs, then the validation rules in order; false at the
// first failing rule. Repairs change `d` in place.
bool fix_camera(GigeDescription& d, const GigeIpv4& from, int ifindex);

// The resolution rules for a camera with `pixelFormats` pixel formats
// (messages with tag "checkGResolution").
bool checkGResolution(const std::vector<GigeResDesc>& res, unsigned pixelFormats);

// Stream header size of a header size mode: 16, 18, or -1 for other modes.
int GigeHeaderSize(uint8_t hsizemode);

// A discovery reply admitted on an adapter: the repaired description, its
// stream header size and the packet size chosen for the adapter's MTU.
struct GigeAdmission {
  GigeDescription description;
  int hsize = 0;
  int dsize = 0;
  // The reply body it was decoded from, without the user name (a later
  // reply that differs from it brings a changed description).
  std::vector<uint8_t> body;
};

// Decodes the reply body (datagram byte 4 on, `n` bytes) from `from`,
// received on the adapter of `ifindex` and `mtu`; checks that the trailer is
// 'X' or 'W', the model named, 1 to 16 resolutions, a parameter descriptor
// and a valid header size mode (logged with tag "gige_unpack"), runs
// fix_camera and chooses the packet size. False when the reply is dropped.
bool AdmitGigeDescription(const uint8_t* body, size_t n, const GigeIpv4& from, int ifindex, int mtu,
                          GigeAdmission& out);

}  // namespace bcam
