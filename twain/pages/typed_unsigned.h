// Numbers typed into the pages' fields: the whole field as an unsigned
// decimal, held wide enough that a pasted long number is out of range
// rather than wrapped. Pure steps.
#pragma once

#include <cstdint>

namespace bcam::twain {

// Digits only, surrounding blanks allowed; a value past 2^64-1 reads as
// UINT64_MAX. False for an empty field, a sign or any other character.
bool ParseUnsignedField(const wchar_t* text, uint64_t& value);

}  // namespace bcam::twain
