/*
 * Converts typed text, time counts and bit depths into the forms that the user interface works
 * with; the functions keep no state.
 */
#include "base/text.h"

#include <algorithm>
#include <array>
#include <limits>

QString singleByteCharSet(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const ushort u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) {
      // For example, the full-width digit one, U+FF11, becomes U+0031, the ASCII '1'.
      c = QChar(ushort(u - 0xFEE0));
    } else if (u == 0x3000) {
      c = QLatin1Char(' ');
    }
  }
  return out;
}

double ParseTypedNumber(const QString& text, bool* ok) { return singleByteCharSet(text).trimmed().toDouble(ok); }

void formatTime(unsigned long long t, unsigned& minutes, unsigned& seconds, unsigned& milliseconds,
                unsigned& microseconds) {
  // Held at the largest count rather than wrapped (a time of 8000 years).
  minutes = unsigned(std::min<unsigned long long>(t / 60000000ULL, std::numeric_limits<unsigned>::max()));
  // Each remainder drops the larger units first: 61002003 gives 1 minute, 1 second, 2 milliseconds
  // and 3 microseconds.
  seconds = unsigned((t % 60000000ULL) / 1000000ULL);
  milliseconds = unsigned((t % 1000000ULL) / 1000ULL);
  microseconds = unsigned(t % 1000ULL);
}

namespace {
struct BitCountFormat {
  int bits;
  QImage::Format format;
};
constexpr std::array<BitCountFormat, 5> kBitCountFormats = {{
    {8, QImage::Format_Grayscale8},
    {16, QImage::Format_Grayscale16},
    {24, QImage::Format_RGB888},
    {32, QImage::Format_RGB32},
    {64, QImage::Format_RGBX64},
}};
}  // namespace

QImage::Format formatForBitCount(int bits) {
  for (const BitCountFormat& entry : kBitCountFormats) {
    // Only exact depths match, so 12 falls through to Format_Invalid and is not rounded up to 16.
    if (entry.bits == bits) return entry.format;
  }
  return QImage::Format_Invalid;
}
