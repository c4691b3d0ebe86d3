// A cursor over one fuzz input: fixed-size little-endian reads that give
// zeros once the input is used up, so that every input drives a whole run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace bcam::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : p_(data), n_(size) {}

  bool Empty() const { return at_ >= n_; }
  size_t Left() const { return n_ - at_; }

  uint8_t U8() { return at_ < n_ ? p_[at_++] : 0; }
  uint16_t U16() { return uint16_t(U8() | U8() << 8); }
  uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
  bool Bit() { return (U8() & 1) != 0; }

  // Up to `max` bytes into `out`, zeros past the end; answers `max`.
  size_t Fill(void* out, size_t max) {
    const size_t take = std::min(max, Left());
    if (take) std::memcpy(out, p_ + at_, take);
    if (take < max) std::memset(static_cast<uint8_t*>(out) + take, 0, max - take);
    at_ += take;
    return max;
  }
  // A text of a length byte's size (at most `max`).
  std::string Text(size_t max = 255) {
    const size_t len = std::min<size_t>(U8(), max);
    std::string s(len, '\0');
    Fill(s.data(), len);
    return s;
  }
  // The rest of the input.
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(p_ + at_), Left());
    at_ = n_;
    return s;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

}  // namespace bcam::fuzz
