// Text and number helpers: full-width forms typed into a field, time
// splitting, the live view's image formats, the fixed tables, and the filling
// of "%s"/"%d" marks in texts that come from files.
#include <gtest/gtest.h>

#include <climits>

#include <QLineEdit>
#include <QTest>

#include "base/app_tables.h"
#include "base/marks.h"
#include "base/text.h"

namespace {

// Runs the text and number helpers over tables of input and expected output, most of them one loop
// per test with the input printed on failure. The tables hold the ends of a range, empty input and
// values that must be refused beside the ordinary cases. One test goes through a real line edit,
// so that the text comes from key events rather than from a literal.
TEST(SingleByteCharSet, ReplacesFullWidthFormsAndTheIdeographicSpace) {
  struct Case {
    QString typed;
    QString expected;
  };
  const Case cases[] = {
      {QString::fromUtf8("１２３"), QStringLiteral("123")},
      {QString::fromUtf8("－１．５"), QStringLiteral("-1.5")},
      {QString::fromUtf8("１\u3000２"), QStringLiteral("1 2")},
      {QString(QChar(0xFF01)) + QChar(0xFF5E), QStringLiteral("!~")},  // both ends of the range
      {QString(QChar(0xFF00)) + QChar(0xFF5F) + QChar(0x3001), QString(QChar(0xFF00)) + QChar(0xFF5F) + QChar(0x3001)},
      {QString::fromUtf8("µs 12 ab"), QString::fromUtf8("µs 12 ab")},
      {QString(), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(singleByteCharSet(c.typed), c.expected) << c.typed.toStdString();
}

TEST(SingleByteCharSet, MakesATypedFullWidthNumberParse) {
  QLineEdit edit;
  // Typed as an input method gives them: key events carrying the full-width
  // characters (keyClicks takes ASCII only).
  QTest::keyClicks(&edit, QStringLiteral("-"));
  for (QChar c : QString::fromUtf8("２５０"))
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  // The comma expression runs the conversion for its effect on ok and then tests ok: the
  // full-width digits do not parse before they are replaced.
  bool ok = false;
  EXPECT_FALSE((edit.text().toInt(&ok), ok));
  EXPECT_EQ(singleByteCharSet(edit.text()).toInt(&ok), -250);
  EXPECT_TRUE(ok);
}

TEST(FormatTime, SplitsMicroseconds) {
  struct Case {
    unsigned long long t;
    unsigned minutes, seconds, milliseconds, microseconds;
  };
  // 61001001 is 60000000 + 1000000 + 1000 + 1, so each part is 1. The largest input holds
  // 307445734561 whole minutes, more than an unsigned can carry: the minutes stop at UINT_MAX,
  // while the seconds (49) and the smaller parts still come from the true remainder.
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {999, 0, 0, 0, 999},
      {61001001, 1, 1, 1, 1},
      {59999999, 0, 59, 999, 999},
      {3600000000ULL, 60, 0, 0, 0},
      {ULLONG_MAX, UINT_MAX, unsigned((ULLONG_MAX % 60000000ULL) / 1000000ULL), 551, 615},
  };
  for (const Case& c : cases) {
    // Starting from 1 shows an output that was left unset wherever 0 is expected.
    unsigned m = 1, s = 1, ms = 1, us = 1;
    formatTime(c.t, m, s, ms, us);
    EXPECT_EQ(m, c.minutes) << c.t;
    EXPECT_EQ(s, c.seconds) << c.t;
    EXPECT_EQ(ms, c.milliseconds) << c.t;
    EXPECT_EQ(us, c.microseconds) << c.t;
  }
}

TEST(FormatForBitCount, MapsFrameDepthsToImageFormats) {
  // Depths outside the five supported ones, zero and negative numbers included, must map to
  // Format_Invalid and not to a near match.
  const std::pair<int, QImage::Format> cases[] = {
      {8, QImage::Format_Grayscale8}, {16, QImage::Format_Grayscale16}, {24, QImage::Format_RGB888},
      {32, QImage::Format_RGB32},     {64, QImage::Format_RGBX64},      {0, QImage::Format_Invalid},
      {12, QImage::Format_Invalid},   {48, QImage::Format_Invalid},     {-8, QImage::Format_Invalid},
  };
  for (const auto& [bits, format] : cases) EXPECT_EQ(formatForBitCount(bits), format) << bits;
}

TEST(AppTables, LanguagesAndZoomSteps) {
  EXPECT_EQ(kLanguageCodes.size(), 21u);
  EXPECT_STREQ(kLanguageCodes[0], "en");
  QStringList codes;
  for (const char* code : kLanguageCodes) codes << QString::fromLatin1(code);
  // removeDuplicates returns how many entries it took out, so 0 means the codes are distinct.
  EXPECT_EQ(codes.removeDuplicates(), 0);
  EXPECT_EQ(kZoomSteps.size(), 13u);
  EXPECT_TRUE(std::is_sorted(kZoomSteps.begin(), kZoomSteps.end()));
  // The comparison is exact: 1.0 itself has to be a step, or the full-size view could not be
  // reached by stepping.
  EXPECT_NE(std::find(kZoomSteps.begin(), kZoomSteps.end(), 1.0), kZoomSteps.end());

  // The territory counts for Chinese, where zh_HK falls to zh_CN. pt_PT takes the one Portuguese
  // offered, and a language without a translation, or the C locale, gets English.
  const std::pair<const char*, const char*> locales[] = {
      {"de_DE", "de"}, {"zh_TW", "zh_TW"}, {"zh_CN", "zh_CN"}, {"zh_HK", "zh_CN"}, {"pt_PT", "pt_BR"},
      {"fr_CA", "fr"}, {"en_GB", "en"},    {"C", "en"},        {"sw_KE", "en"},
  };
  for (const auto& [locale, code] : locales) {
    EXPECT_EQ(ChooseLanguage(QLocale(QLatin1String(locale))), QLatin1String(code)) << locale;
  }

  // Steps stop at both ends of the table. A scale between steps lands on one: 0.9 with no step
  // gives 1.0, and 1.2 two steps up gives 2.0 by way of 1.5. A scale of 100 counts as the top,
  // 8.0, so one step down is 6.0.
  const std::tuple<double, int, double> zooms[] = {
      {1.0, 1, 1.5}, {1.0, -1, 0.75}, {8.0, 1, 8.0}, {0.1, -1, 0.1}, {0.9, 0, 1.0}, {1.2, 2, 2.0}, {100, -1, 6.0},
  };
  for (const auto& [scale, steps, expected] : zooms) EXPECT_EQ(StepZoom(scale, steps), expected) << scale << steps;
}

TEST(FillMarks, FillsSAndDMarksOnlyAndRefusesTheRest) {
  struct Case {
    QString text;
    QStringList values;
    bool ok;
    QString filled;
  };
  // The number of values must equal the number of marks, too many being refused like too few. "%%"
  // takes no value and gives one percent sign.
  const Case cases[] = {
      {"between %s and %s", {"1 ms", "5 s"}, true, "between 1 ms and 5 s"},
      {"%d bits", {"12"}, true, "12 bits"},
      {"100%% at %d%%", {"7"}, true, "100% at 7%"},
      {"%s!", {"%s%n"}, true, "%s%n!"},  // a value is never read for marks
      {"no marks", {}, true, "no marks"},
      {"%n%s%s%s", {"a", "b", "c"}, false, ""},
      {"%s %s", {"a"}, false, ""},
      {"%s", {"a", "b"}, false, ""},
      {"%1 and %2", {"a", "b"}, false, ""},
      {"%x", {"a"}, false, ""},
      {"ends in %", {}, false, ""},
  };
  for (const Case& c : cases) {
    // The sentinel shows that a refused text leaves the output as it was, not emptied or half
    // filled.
    QString out = QStringLiteral("untouched");
    EXPECT_EQ(FillMarks(c.text, c.values, &out), c.ok) << c.text.toStdString();
    EXPECT_EQ(out, c.ok ? c.filled : QStringLiteral("untouched")) << c.text.toStdString();
  }
}

}  // namespace
