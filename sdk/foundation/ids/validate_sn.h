// Whether a text read from a camera is its serial number: printable
// characters 0x21..0x7E, at most 31 of them before a terminator (31 without
// one: the byte after the 31st is never read).
//   9..30 characters  characters 3 to 8 read as three numbers of at most
//                     two digits each
//   31 characters     two capital letters, a date and time yymmddhhmmss
//                     (year 11..99) and 17 digits or capital letters
// Every refusal is logged at error level under "ValidateSn".
#pragma once

#include <cstdint>

namespace bcam {

inline constexpr uint32_t kSerialTextMax = 31;

// The accepted length (9..31), or 0.
int32_t ValidateSn(const char* text);

}  // namespace bcam
