/*
 * Finds the last '#' of a device path and compares paths by length, then character by character,
 * folding only A to Z.
 */
#include "foundation/enumeration/device_path.h"

namespace bcam {

namespace {

BrisomatcamChar Lower(BrisomatcamChar c) { return c >= 'A' && c <= 'Z' ? BrisomatcamChar(c - 'A' + 'a') : c; }

}  // namespace

size_t LastHash(const IdText& path) { return path.rfind(BrisomatcamChar('#')); }

bool EqualNoCase(const IdText& a, const IdText& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace bcam
