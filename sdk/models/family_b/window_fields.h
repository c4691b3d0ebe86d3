// The window programs of the family-B units as data: each field is one write
// whose value is a quantity of the window (its offsets, width or height, or
// a fixed number), plus an addend, shifted down and masked:
//   value = ((quantity + add) >> shift) & mask
// and goes to a bank register (command 0x1000 | bank, data register << 8 |
// value), a bridge command word (the value as its data) or a sensor
// register of 16-bit address (an 8-bit value). A unit lists its fields once
// per window form and sends them through a FamilyBList.
#pragma once

#include <cstdint>
#include <span>

#include "models/family_b/bridge_list.h"

namespace bcam {

struct WindowRect {
  uint32_t width, height, x, y;
};

enum class WindowQuantity : uint8_t { X, Y, Width, Height, Fixed };
enum class WindowTarget : uint8_t { Bank, Bridge, Sensor };

struct WindowField {
  WindowTarget target;
  uint16_t address;  // bank number, bridge word or sensor register
  uint8_t reg;       // the bank's register (Bank only)
  WindowQuantity quantity;
  uint16_t add;  // the fixed value itself for Fixed
  uint8_t shift;
  uint16_t mask;
};

// The field constructors, for readable tables.
constexpr WindowField BankField(uint8_t bank, uint8_t reg, WindowQuantity q, uint16_t add = 0, uint8_t shift = 0,
                                uint16_t mask = 0xff) {
  return {WindowTarget::Bank, bank, reg, q, add, shift, mask};
}
constexpr WindowField BridgeField(uint16_t word, WindowQuantity q, uint16_t add = 0, uint8_t shift = 0) {
  return {WindowTarget::Bridge, word, 0, q, add, shift, 0xffff};
}
constexpr WindowField SensorField(uint16_t reg, WindowQuantity q, uint16_t add = 0, uint8_t shift = 0,
                                  uint16_t mask = 0xff) {
  return {WindowTarget::Sensor, reg, 0, q, add, shift, mask};
}

// The value of one field for a window.
uint16_t WindowFieldValue(const WindowField& f, const WindowRect& w);

// Appends the fields' writes for the window to `list`.
void AddWindowFields(FamilyBList& list, std::span<const WindowField> fields, const WindowRect& w);

// The fields as {register, value} pairs (bank fields as their command word
// and data, sensor fields as register and value) into `out`; the count.
size_t WindowFieldPairs(std::span<const WindowField> fields, const WindowRect& w, RegPair* out, size_t capacity);

}  // namespace bcam
