// Small text and number helpers shared by the panels, dialogs and views.
#pragma once

#include <QImage>
#include <QString>

// A copy of `text` with every full-width form U+FF01..U+FF5E replaced by its
// ASCII counterpart (code point minus 0xFEE0) and the ideographic space
// U+3000 by a space; other characters are kept. Typed numbers pass through it
// before they are parsed.
QString singleByteCharSet(const QString& text);
// A typed number (full-width forms allowed, blanks around it); `ok` false
// when it is not a number.
double ParseTypedNumber(const QString& text, bool* ok);

// Splits `t` microseconds into minutes, seconds (0..59), milliseconds
// (0..999) and microseconds (0..999).
void formatTime(unsigned long long t, unsigned& minutes, unsigned& seconds, unsigned& milliseconds,
                unsigned& microseconds);

// The live view's image format for a frame of `bits` bits per pixel:
// 8 grey, 16 grey of 16 bits, 24 RGB of 8 bits, 32 RGB with a pad byte,
// 64 RGB of 16 bits with a pad channel; QImage::Format_Invalid otherwise.
QImage::Format formatForBitCount(int bits);
