// Deep images: frames of 16-bit samples (QImage::Format_RGBX64) of which
// the low `bits` bits are significant (a 12-bit camera's samples go up to
// 4095). The number rides with the image as its text "SignificantBits"; the
// views show the 24-bit copy made of each sample's top eight significant bits.
#pragma once

#include <QImage>

inline constexpr char kSignificantBitsKey[] = "SignificantBits";

// The significant bits of a deep image's samples (16 when it does not say).
int SignificantBits(const QImage& deep);
void SetSignificantBits(QImage& deep, int bits);
// The RGB888 copy of `deep` into `shown` (reallocated only when its size or
// format differs).
void ShownCopy(const QImage& deep, int bits, QImage& shown);
