/*
 * Computes each field's value from the window and turns it into a register pair, which is either
 * appended to a command list or stored in an array.
 */
#include "models/family_b/window_fields.h"

namespace bcam {

namespace {

RegPair WindowFieldPair(const WindowField& f, const WindowRect& w) {
  const uint16_t v = WindowFieldValue(f, w);
  if (f.target == WindowTarget::Bank) return {uint16_t(0x1000 | f.address), uint16_t((f.reg << 8) | (v & 0xff))};
  return {f.address, v};
}

}  // namespace

uint16_t WindowFieldValue(const WindowField& f, const WindowRect& w) {
  uint32_t q = 0;
  switch (f.quantity) {
    case WindowQuantity::X:
      q = w.x;
      break;
    case WindowQuantity::Y:
      q = w.y;
      break;
    case WindowQuantity::Width:
      q = w.width;
      break;
    case WindowQuantity::Height:
      q = w.height;
      break;
    case WindowQuantity::Fixed:
      break;
  }
  // The addend goes in before the shift, so its carry reaches the upper bits: width 1020 + 8 =
  // 1028, shifted by 8, gives 4, not 3.
  return uint16_t(((q + f.add) >> f.shift) & f.mask);
}

void AddWindowFields(FamilyBList& list, std::span<const WindowField> fields, const WindowRect& w) {
  for (const WindowField& f : fields) {
    const RegPair p = WindowFieldPair(f, w);
    if (f.target == WindowTarget::Sensor)
      list.Sensor(p.reg, uint8_t(p.value));
    else
      list.Bridge(p.reg, p.value);
  }
}

size_t WindowFieldPairs(std::span<const WindowField> fields, const WindowRect& w, RegPair* out, size_t capacity) {
  size_t n = 0;
  // Fields beyond the capacity are dropped without an error; the count tells how many were stored.
  for (const WindowField& f : fields)
    if (n < capacity) out[n++] = WindowFieldPair(f, w);
  return n;
}

}  // namespace bcam
