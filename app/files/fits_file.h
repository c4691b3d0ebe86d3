// CFits: the FITS writer of the application's image files. An image is
// written as one primary array of NAXIS1 = width, NAXIS2 = height and, for
// colour, NAXIS3 = 3 planes (red, green, blue); FITS counts rows from the
// bottom, so the image's last row is written first. 8-bit samples are
// BITPIX 8; 16-bit samples are unsigned 16 (BITPIX 16 with BZERO 32768).
//
// The file is made in memory and written through the file writer of
// image_file.h (a temporary file in the same folder renamed over the old
// one), so the name is taken literally ("capture(1).fits", "a[1].fits" and
// "!x.fits" are plain names) and a failed write leaves an old file whole.
#pragma once

#include <QByteArray>
#include <QString>

class CFits {
 public:
  // `data`: `height` rows top-down of `width` pixels of `channels` (1 or 3)
  // interleaved samples, packed (no row padding); `bitpix` 8 (bytes) or 16
  // (native unsigned 16-bit samples). True when the file was written.
  static bool write(const char* path, int width, int height, const void* data, int channels, int bitpix);
  // The bytes of that file; empty (and `error` set) when it cannot be made.
  static QByteArray encode(int width, int height, const void* data, int channels, int bitpix, QString* error);
};
