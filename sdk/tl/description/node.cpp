/*
 * Creates a TLNode whose sign and byte order follow from whether its kind is integral.
 */
#include "tl/description/node.h"

#include <utility>

namespace bcam {

TLNode StartNode(std::string name, NodeKind kind) {
  TLNode node;
  node.name = std::move(name);
  node.kind = kind;
  const uint8_t integral = IsIntegral(kind) ? 1 : 0;
  node.isUnsigned = integral;
  node.littleEndian = integral;
  return node;
}

}  // namespace bcam
