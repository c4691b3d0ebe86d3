/*
 * Reads vendor and product ids out of the two USB id forms and offers the '#' search and caseless
 * compare for paths. The parsers chain small readers that advance a shared pointer only on
 * success, so each reader starts where the previous one stopped. Caller outputs are written only
 * once a whole parse has succeeded.
 */
#include "foundation/enumeration_device_path.h"

namespace bcam {

namespace {

// Matches `literal` at `p` exactly; advances past it.
bool Literal(const BrisomatcamChar*& p, const char* literal) {
  // Works on a copy so a mismatch leaves `p` alone; the text's terminating zero also mismatches,
  // which stops the scan there.
  const BrisomatcamChar* q = p;
  for (; *literal != 0; ++literal, ++q)
    if (*q != BrisomatcamChar(*literal)) return false;
  p = q;
  return true;
}

int HexDigit(BrisomatcamChar c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

// One to four hexadecimal digits.
bool Hex16(const BrisomatcamChar*& p, uint16_t& out) {
  unsigned v = 0;
  int n = 0;
  // Stops after four digits, so "05473" yields 0x0547 and leaves "3" for the next reader.
  for (int d; n < 4 && (d = HexDigit(p[n])) >= 0; ++n) v = v * 16 + unsigned(d);
  if (n == 0) return false;
  p += n;
  out = uint16_t(v);
  return true;
}

bool Decimal32(const BrisomatcamChar*& p, unsigned& out) {
  uint64_t v = 0;
  const BrisomatcamChar* q = p;
  for (; *q >= '0' && *q <= '9'; ++q) {
    v = v * 10 + unsigned(*q - '0');
    // Tested after each digit, so the 64-bit sum cannot wrap: 4294967295 passes, 4294967296 fails.
    if (v > UINT32_MAX) return false;
  }
  if (q == p) return false;
  p = q;
  out = unsigned(v);
  return true;
}

bool PathForm(const BrisomatcamChar* p, const char* head, const char* mid, uint16_t& vid, uint16_t& pid) {
  return Literal(p, head) && Hex16(p, vid) && Literal(p, mid) && Hex16(p, pid);
}

BrisomatcamChar Lower(BrisomatcamChar c) { return c >= 'A' && c <= 'Z' ? BrisomatcamChar(c - 'A' + 'a') : c; }

}  // namespace

bool ParseDevicePathIds(const BrisomatcamChar* path, uint16_t& vid, uint16_t& pid) {
  if (path == nullptr) return false;
  uint16_t v = 0, d = 0;
  // PathForm takes the pointer by value, so the second form starts again from the beginning. A mix
  // such as "USB#vid_" matches neither.
  if (!PathForm(path, "\\\\?\\usb#vid_", "&pid_", v, d) && !PathForm(path, "\\\\?\\USB#VID_", "&PID_", v, d))
    return false;
  if (v == 0 || d == 0) return false;
  vid = v;
  pid = d;
  return true;
}

bool ParseVendorDriverId(const BrisomatcamChar* id, unsigned& instance, uint16_t& pid) {
  if (id == nullptr) return false;
  const BrisomatcamChar* p = id;
  unsigned n = 0;
  uint16_t d = 0;
  // "3-6801" gives instance 3 and product 0x6801; text after the hex digits is not examined.
  if (!Decimal32(p, n) || !Literal(p, "-") || !Hex16(p, d)) return false;
  instance = n;
  pid = d;
  return true;
}

size_t LastHash(const IdText& path) { return path.rfind(BrisomatcamChar('#')); }

bool EqualNoCase(const IdText& a, const IdText& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace bcam
