// The texts and numbers of description elements.
//
// An element's text is all of its own character data joined (a comment
// inside a value splits it; the parts join again), without the white space
// around it. Numbers follow the C rules of their kind: integers with an
// optional sign and automatic base (decimal, 0x hexadecimal, leading-0
// octal), read as far as they go; decimals in the C locale whatever the
// process's locale is.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bcam {

// The element's own text, joined and trimmed.
std::string ElementText(pugi::xml_node element);
// The text of the element's first child of that name, or none without one.
std::optional<std::string> ChildText(pugi::xml_node element, std::string_view child);

// An integer of automatic base. `saturated` tells that the value lay
// beyond 64 bits and was held at the nearest end. None when no digit starts
// the text.
struct ReadInteger {
  int64_t value = 0;
  bool saturated = false;
};
std::optional<ReadInteger> ReadInteger64(std::string_view text);

// An address: unsigned 64 bits of automatic base; none for a text that is no
// number, a negative one, or one beyond 64 bits.
std::optional<uint64_t> ReadAddress(std::string_view text);

// A decimal floating-point number (C locale), or none.
std::optional<double> ReadDecimal(std::string_view text);

// `value` in the signed 32-bit range; `clamped` tells that it was not.
int32_t ClampToInt32(int64_t value, bool* clamped);
// `value` narrowed to float, out-of-range values going to infinity.
float NarrowToFloat(double value);

}  // namespace bcam
