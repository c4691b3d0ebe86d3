// The node of one listed feature, read from its definition element.
//
// The register is the sum of the element's Address children and the Value
// of its pAddress target, then the same of its pValue target (whose Length,
// Endianess and Sign replace the element's). Limits, values and defaults
// (the Value of the element named after the feature with "Def" added) are
// read into 64 bits and held in the signed 32-bit range with a log line.
//
// A node is dropped, with a "checkNode" line, when it is not valid: a String
// of length 0, an integral node whose length is not 1, 2, 4 or 8 (no Length
// means 4), a negative or unreadable Length, an Enumeration without entries,
// a pValue or pAddress naming no usable element (so that no register is
// guessed at address 0), an address sum beyond 64 bits.
#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string_view>

#include "tl/description/definitions.h"
#include "tl/description/node.h"

namespace bcam {

// The node of `name` of `kind` from `element`, or none when it is dropped.
// Throws std::runtime_error when an Address text is no number.
std::optional<TLNode> CheckNode(NodeKind kind, std::string_view name, pugi::xml_node element,
                                const DefinitionIndex& index);

}  // namespace bcam
