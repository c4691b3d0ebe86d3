// MD5 message digest (RFC 1321), used as the integrity check of firmware
// packages: it detects damaged files, it does not authenticate them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace bcam {

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest Md5(const uint8_t* data, size_t length);

}  // namespace bcam
