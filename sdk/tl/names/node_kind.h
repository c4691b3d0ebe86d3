// The kind of a feature: the type code of the feature-name tables, and the
// kind of every node of a device-description model built over them.
#pragma once

#include <cstdint>

namespace bcam {

enum class NodeKind : uint8_t {
  String = 1,
  Integer = 2,
  Float = 3,
  Command = 4,
  Enumeration = 5,
  Boolean = 6,
};

// Integer, Command, Enumeration and Boolean nodes hold an integral register
// of 1, 2, 4 or 8 bytes with a byte order and a sign.
constexpr bool IsIntegral(NodeKind kind) {
  return kind == NodeKind::Integer || kind == NodeKind::Command || kind == NodeKind::Enumeration ||
         kind == NodeKind::Boolean;
}

}  // namespace bcam
