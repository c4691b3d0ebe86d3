// Text forms of the configuration store's values: decimal numbers read and
// written without regard to the process locale, byte blobs as "x" + hex.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bcam {

// The whole text (surrounding spaces allowed) as a decimal integer of type T;
// nothing when it is not one or lies outside T.
template <class T>
std::optional<T> ParseDecimal(std::string_view t) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!t.empty() && space(t.front())) t.remove_prefix(1);
  while (!t.empty() && space(t.back())) t.remove_suffix(1);
  bool plus = !t.empty() && t.front() == '+';
  if (plus) t.remove_prefix(1);
  if (t.empty() || (plus && t.front() == '-')) return std::nullopt;
  if constexpr (std::is_unsigned_v<T>) {
    if (t.front() == '-') return std::nullopt;
  }
  int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  if (v < int64_t(std::numeric_limits<T>::min()) || v > int64_t(std::numeric_limits<T>::max())) return std::nullopt;
  return T(v);
}

template <class T>
std::string ToDecimal(T v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// "x" followed by two lowercase hex digits per byte.
std::string EncodeHexBlob(const uint8_t* data, size_t length);
// "x" + an even number of hex digits, or an even number of hex digits alone
// (either case); false for anything else.
bool DecodeHexBlob(std::string_view text, std::vector<uint8_t>& bytes);

}  // namespace bcam
