// One feature of a device-description model: what kind it is, where its
// register lies and how it is laid out, and its static limits, default and
// enumeration entries as the description writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tl/names/node_kind.h"

namespace bcam {

struct TLNode {
  std::string name;  // as the feature-name table writes it
  NodeKind kind = NodeKind::Integer;
  uint8_t isUnsigned = 0;     // 1 unsigned, 0 signed
  uint32_t littleEndian = 0;  // 1 little-endian register, 0 big-endian
  uint64_t address = 0;       // register address
  uint32_t length = 0;        // register length in bytes

  // The part of the kind's own; the others stay at their starting values.
  struct IntegerPart {
    int32_t max = 0, min = 0, def = 0, inc = 0, value = 0;
  } integer;
  struct FloatPart {
    float max = 0, min = 0, def = 0, value = 0;
  } floating;
  struct CommandPart {
    int32_t commandValue = 0;
  } command;
  struct BooleanPart {
    uint8_t onValue = 1, offValue = 0, def = 0;
  } boolean;
  // Entries in document order: entryValues[i] belongs to entryNames[i];
  // count is the number of entries (at least 1 in a model).
  struct EnumerationPart {
    int32_t value = 0, def = 0;
    uint32_t count = 0;
    std::vector<int32_t> entryValues;
    std::vector<std::string> entryNames;
  } enumeration;
};

// A node with the starting values of its kind: unsigned and little-endian
// for Integer, Command, Enumeration and Boolean, signed and big-endian for
// String and Float; everything else 0 but a Boolean's onValue, 1.
TLNode StartNode(std::string name, NodeKind kind);

}  // namespace bcam
