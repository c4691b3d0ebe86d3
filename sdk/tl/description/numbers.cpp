/*
 * Gets the text of description elements and turns it into numbers. ReadInteger64 and ReadAddress
 * trim, deal with the sign themselves and share DescMagnitudeOf for the digits; they differ in
 * what they do with an overflow. ReadDecimal goes through std::from_chars. ClampToInt32 and
 * NarrowToFloat fit wide values into the smaller types of a node.
 */
#include "tl/description/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace bcam {
namespace {

bool DescIsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view DescTrimXmlSpace(std::string_view s) {
  while (!s.empty() && DescIsXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && DescIsXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

int DescDigitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Above every base in use, so the `d >= base` test also ends the number at a character that is
  // no digit.
  return 99;
}

// The magnitude of an unsigned number of automatic base at the start of `s`
// (after any sign): none without a digit; `overflow` when it passes 64 bits.
std::optional<uint64_t> DescMagnitudeOf(std::string_view s, bool* overflow) {
  *overflow = false;
  int base = 10;
  size_t at = 0;
  // The prefix counts only with a hexadecimal digit behind it. "0x1F" gives 31, while "0xZ" falls
  // to the octal branch and reads as 0, ending at the x.
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && s.size() > 2 && DescDigitOf(s[2]) < 16) {
    base = 16;
    at = 2;
  } else if (!s.empty() && s[0] == '0') {
    // `at` stays on the leading 0, which counts as a digit, so a plain "0" is a number. "010"
    // gives 8, and "09" gives 0 because 9 is no octal digit.
    base = 8;
  }
  uint64_t value = 0;
  size_t digits = 0;
  for (; at < s.size(); ++at, ++digits) {
    const int d = DescDigitOf(s[at]);
    if (d >= base) break;
    // Tested by division before multiplying, as the product itself could wrap. In base 10,
    // 1844674407370955161 may take a further 5, which gives the 64-bit maximum, but not a 6.
    if (value > (std::numeric_limits<uint64_t>::max() - uint64_t(d)) / uint64_t(base)) *overflow = true;
    // Once over, the value is held at the maximum while the remaining digits are consumed.
    value = *overflow ? std::numeric_limits<uint64_t>::max() : value * uint64_t(base) + uint64_t(d);
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace

// Takes direct children only and trims after joining, so "12", a comment and "34" give "1234", and
// white space next to the comment stays.
std::string ElementText(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node part = element.first_child(); part; part = part.next_sibling())
    if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
  return std::string(DescTrimXmlSpace(text));
}

// An element that is present but empty gives an empty string, which callers can tell from none.
std::optional<std::string> ChildText(pugi::xml_node element, std::string_view child) {
  for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && child == c.name()) return ElementText(c);
  return std::nullopt;
}

std::optional<ReadInteger> ReadInteger64(std::string_view text) {
  text = DescTrimXmlSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  bool overflow = false;
  const std::optional<uint64_t> magnitude = DescMagnitudeOf(text, &overflow);
  if (!magnitude) return std::nullopt;
  constexpr uint64_t kMaxPositive = uint64_t(std::numeric_limits<int64_t>::max());
  ReadInteger r;
  if (negative) {
    // The negative side reaches one further than the positive, to 2^63.
    r.saturated = overflow || *magnitude > kMaxPositive + 1;
    // A magnitude of exactly 2^63 has its own case because it does not fit int64_t before the
    // negation. "-9223372036854775808" is therefore exact, and one lower gives the same value with
    // `saturated` set.
    r.value = r.saturated
                  ? std::numeric_limits<int64_t>::min()
                  : (*magnitude == kMaxPositive + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(*magnitude));
  } else {
    r.saturated = overflow || *magnitude > kMaxPositive;
    r.value = r.saturated ? std::numeric_limits<int64_t>::max() : int64_t(*magnitude);
  }
  return r;
}

std::optional<uint64_t> ReadAddress(std::string_view text) {
  text = DescTrimXmlSpace(text);
  // A '-' is left in place, so DescMagnitudeOf finds no digit and the address is refused.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  bool overflow = false;
  const std::optional<uint64_t> magnitude = DescMagnitudeOf(text, &overflow);
  // Refused and not held at the end, since a saturated address would name a different register.
  if (!magnitude || overflow) return std::nullopt;
  return magnitude;
}

std::optional<double> ReadDecimal(std::string_view text) {
  text = DescTrimXmlSpace(text);
  // std::from_chars accepts a leading '-' but no '+'.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves `value` untouched in this case, so the result is made from the text: "1e400"
  // gives infinity, "-1e-400" gives -0.
  if (ec == std::errc::result_out_of_range) {
    // Beyond double: a negative exponent underflows to 0, else it overflows
    // to infinity; the sign of the text stays, as with strtod.
    const std::string_view number(text.data(), size_t(end - text.data()));
    const size_t e = number.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return text[0] == '-' ? -magnitude : magnitude;
  }
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// For example, 3000000000 becomes 2147483647 with `clamped` set.
int32_t ClampToInt32(int64_t value, bool* clamped) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  *clamped = value < lo || value > hi;
  return int32_t(value < lo ? lo : value > hi ? hi : value);
}

// The range is tested first because converting a double beyond float's range is undefined; 1e39
// gives infinity. NaN compares false with both limits and so has its own test.
float NarrowToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return float(value);
}

}  // namespace bcam
