// The vector build of the RAW12PACK unpack (kernels/raw/unpack.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// Unpacks `pairs` 3-byte groups at p into 2 x pairs little-endian 16-bit
// samples at p, in place, from the last group towards the first. Every
// build gives the bytes of the plain one.
using Unpack12Fn = void (*)(uint8_t* p, size_t pairs);

// The build chosen for a caller that allows vector builds or not.
Unpack12Fn PickUnpack12(bool vectorAllowed);

}  // namespace bcam
