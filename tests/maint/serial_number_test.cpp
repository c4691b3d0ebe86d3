// Which texts after the defect table count as serial numbers, and the line
// each refusal leaves in the log.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/log_capture.h"
#include "foundation/ids/validate_sn.h"

namespace bcam {
namespace {

TEST(SerialNumber, AcceptedLengthsAndRefusals) {
  // clang-format off
  struct Case { const char* text; int32_t length; const char* line; } cases[] = {
      {"", 0, "ValidateSn: bad snlen = 0"},
      {"AB123456", 0, "ValidateSn: bad snlen = 8"},
      {"12345678X", 9, nullptr},          // 34, 56, 78 read from the 3rd character
      {"12AB45678", 0, "ValidateSn: bad sscanf"},
      {"AB12 45678", 0, "ValidateSn: bad char, 32"},
      {"AB12\x7f" "45678", 0, "ValidateSn: bad char, 127"},
      {"AB123456789012345678901234567X", 30, nullptr},
      {"AB250131235959ABCDEFGHIJ0123456", 31, nullptr},
      {"AB251331235959ABCDEFGHIJ0123456", 0, "ValidateSn: bad date/time, 25, 13, 31, 23, 59, 59"},
      {"AB100131235959ABCDEFGHIJ0123456", 0, "ValidateSn: bad date/time, 10, 1, 31, 23, 59, 59"},
      {"AB250100235959ABCDEFGHIJ0123456", 0, "ValidateSn: bad date/time, 25, 1, 0, 23, 59, 59"},
      {"AB250131245959ABCDEFGHIJ0123456", 0, "ValidateSn: bad date/time, 25, 1, 31, 24, 59, 59"},
      {"AB250131236059ABCDEFGHIJ0123456", 0, "ValidateSn: bad date/time, 25, 1, 31, 23, 60, 59"},
      {"AB250131235960ABCDEFGHIJ0123456", 0, "ValidateSn: bad date/time, 25, 1, 31, 23, 59, 60"},
      {"AB25X131235959ABCDEFGHIJ0123456", 0, "ValidateSn: bad sscanf"},
      {"AB250131235959ABCDEFGHIj0123456", 0, "ValidateSn: bad tail char"},
      {"AB250131235959ABCDEFGHIJ012345-", 0, "ValidateSn: bad tail char"},
      {"A1250131235959ABCDEFGHIJ0123456", 0, "ValidateSn: bad first two char"},
      {"aB250131235959ABCDEFGHIJ0123456", 0, "ValidateSn: bad first two char"},
  };
  // clang-format on
  for (const Case& c : cases) {
    test::LogCapture log;
    EXPECT_EQ(ValidateSn(c.text), c.length) << c.text;
    const auto lines = log.Lines();
    if (c.line == nullptr) {
      EXPECT_TRUE(lines.empty()) << c.text;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.text;
      EXPECT_EQ(lines[0], c.line) << c.text;
    }
  }
}

TEST(SerialNumber, ThirtyOneCharactersNeedNoTerminator) {
  // A field of exactly 31 bytes on the heap: a read past it is caught by
  // the address sanitizer.
  const std::string text = "AB250131235959ABCDEFGHIJ0123456";
  const auto field = std::make_unique<char[]>(text.size());
  std::memcpy(field.get(), text.data(), text.size());
  EXPECT_EQ(ValidateSn(field.get()), 31);
}

}  // namespace
}  // namespace bcam
