// The factory serial number a camera keeps after its defect table: a
// printable text of 9 to 30 characters whose 3rd to 8th characters read as
// three small numbers, or a dated form of exactly 31 characters (two
// capital letters, year, month, day, hour, minute and second as two digits
// each, then 17 digits or capital letters).
#pragma once

#include <cstdint>

namespace bcam {

// The accepted length (9 to 31) of the text, or 0; at most 31 bytes are
// read, so a text of 31 characters needs no terminator.
int32_t ValidateSn(const char* text);

}  // namespace bcam
