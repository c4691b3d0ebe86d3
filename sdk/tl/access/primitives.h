// The register primitives of a described feature: one node, one port.
//
// Integer registers are 1, 2, 4 or 8 bytes in the node's byte order. A
// write widens the value by the rules of its type (int32 sign-extends, the
// unsigned types zero-extend) and sends the low `length` bytes; a read
// zero-extends the register and truncates to the type asked for. The node
// kind plays no part in the integer primitives: a node of any other length
// is refused with E_INVALIDARG before the port is called.
//
// Results: the port's failure passed through, E_MORE_DATA when the port
// moved another number of bytes than asked (outputs then stay untouched),
// E_NOTIMPL when the description has no node of the name, E_UNEXPECTED
// without a description. No primitive allocates for an integer or data
// transfer; a string write of up to kShortStringBytes uses a stack buffer,
// longer ones the heap; a string node above kMaxStringBytes is refused.
//
// Log lines (debug or verbose), each "<tag>: ...": "WriteIntegral",
// "TLReadIntegral", "TLWriteData", "TLReadData", "TLReadString",
// "TLWriteString".
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "brisomatcam.h"
#include "tl/description/model.h"
#include "tl/description/port.h"

namespace bcam {

inline constexpr uint32_t kShortStringBytes = 256;
inline constexpr uint32_t kMaxStringBytes = 1u << 20;

// The integer write with the value already widened to 64 bits.
HRESULT WriteIntegralBits(const PortWriteFn& port, const TLNode& node, uint64_t widened, uint32_t offset);
// The integer read: the register zero-extended into *out (written on S_OK only).
HRESULT ReadIntegralBits(const PortReadFn& port, const TLXml* description, const char* name, uint64_t* out,
                         uint32_t offset);

template <class T>
HRESULT WriteIntegral(const PortWriteFn& port, const TLNode& node, T value, uint32_t offset) {
  static_assert(std::is_integral_v<T>);
  const uint64_t widened = std::is_signed_v<T> ? uint64_t(int64_t(value)) : uint64_t(value);
  return WriteIntegralBits(port, node, widened, offset);
}

template <class T>
HRESULT TLReadIntegral(const PortReadFn& port, const TLXml* description, const char* name, T* out, uint32_t offset) {
  static_assert(std::is_integral_v<T>);
  uint64_t bits = 0;
  const HRESULT hr = ReadIntegralBits(port, description, name, &bits, offset);
  if (hr == BRISOMATCAM_S_OK) *out = T(bits);
  return hr;
}

// `count` bytes of `buffer`, as they lie, to the node's address + offset.
HRESULT TLWriteData(const PortWriteFn& port, const TLXml* description, const char* name, const void* buffer,
                    uint32_t count, uint32_t offset);
// Up to `count` bytes at the node's address; the number moved on success.
HRESULT TLReadData(const PortReadFn& port, const TLXml* description, const char* name, void* buffer, uint32_t count);
// The node's bytes into `text`, cut at the moved size and the first NUL.
HRESULT TLReadString(const PortReadFn& port, const TLXml* description, const char* name, std::string& text);
// `text` (null: empty) into a String node, NUL-padded to the node length; a
// text of exactly the node length goes without its NUL.
HRESULT TLWriteString(const PortWriteFn& port, const TLXml* description, const char* name, const char* text);

}  // namespace bcam
