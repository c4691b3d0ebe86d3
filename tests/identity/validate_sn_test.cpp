// Serial-number texts accepted and refused, with the line each refusal logs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/ids/validate_sn.h"
#include "support/log_capture.h"

namespace bcam {
namespace {

struct SnCase {
  std::string text;
  int32_t length;
  const char* line;  // the refusal's log line, null when accepted
};

TEST(ValidateSn, AcceptedFormsAndEveryRefusal) {
  const std::string date = "250131235959";  // 31 January 2025, 23:59:59
  const std::string tail = "ABCDEFGH012345678";
  const SnCase cases[] = {
      {"", 0, "ValidateSn: bad snlen = 0"},
      {"12345678", 0, "ValidateSn: bad snlen = 8"},
      {"12AB56789", 0, "ValidateSn: bad sscanf"},
      {"12345678X", 9, nullptr},  // reads 34, 56, 78
      {"AB1234567890", 12, nullptr},
      {"12 456789", 0, "ValidateSn: bad char, 32"},
      {"1234\x7f"
       "6789",
       0, "ValidateSn: bad char, 127"},
      {std::string(30, '1'), 30, nullptr},
      {"XY" + date + tail, 31, nullptr},
      {"XY251331235959" + tail, 0, "ValidateSn: bad date/time, 25, 13, 31, 23, 59, 59"},
      {"XY101231235959" + tail, 0, "ValidateSn: bad date/time, 10, 12, 31, 23, 59, 59"},
      {"XY250131240000" + tail, 0, "ValidateSn: bad date/time, 25, 1, 31, 24, 0, 0"},
      {"XY" + date + "ABCDEFGH01234567a", 0, "ValidateSn: bad tail char"},
      {"X1" + date + tail, 0, "ValidateSn: bad first two char"},
      {"XY2501A1235959" + tail, 0, "ValidateSn: bad sscanf"},
  };
  for (const SnCase& c : cases) {
    SCOPED_TRACE(c.text);
    test::LogCapture log;
    EXPECT_EQ(ValidateSn(c.text.c_str()), c.length);
    const auto lines = log.Lines();
    if (c.line == nullptr) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], c.line);
    }
  }
  EXPECT_EQ(ValidateSn(nullptr), 0);
}

TEST(ValidateSn, ThirtyOneCharactersWithoutTerminatorAreReadNoFurther) {
  // The text sits at the very end of its buffer; the sanitizers see a read
  // past it.
  const std::string text = "XY250131235959ABCDEFGH012345678";
  auto buffer = std::make_unique<char[]>(31);
  std::memcpy(buffer.get(), text.data(), 31);
  EXPECT_EQ(ValidateSn(buffer.get()), 31);
  // A longer printable text is cut at 31 and judged as the long form.
  EXPECT_EQ(ValidateSn((text + "ZZ").c_str()), 31);
}

}  // namespace
}  // namespace bcam
