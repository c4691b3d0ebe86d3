/*
 * Turns packed, interleaved samples into the bytes of a FITS file that cfitsio builds in a heap
 * buffer. encode checks the shape, has the samples sorted into bottom-up colour planes, lets
 * cfitsio write them and copies the finished file out of the buffer; write puts those bytes on
 * disk. One cfitsio status runs through the calls: after the first error the later ones do
 * nothing, and that error is the one reported.
 */
#include "files/fits_file.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <fitsio.h>

#include "base/app_log.h"
#include "files/image_file.h"

namespace {
constexpr long long kFitsBlock = 2880;

QString FitsStatusText(int status) {
  char text[FLEN_STATUS] = {};
  fits_get_errstatus(status, text);
  return QStringLiteral("cfitsio status %1: %2").arg(status).arg(QString::fromLatin1(text));
}

// The samples of one colour plane, rows bottom-up.
template <typename Sample>
std::vector<Sample> FitsPlanes(const Sample* packed, int width, int height, int channels) {
  // The factors are widened before they are multiplied, so the product is not limited to the range
  // of int.
  const size_t plane = size_t(width) * size_t(height);
  std::vector<Sample> out(plane * size_t(channels));
  for (int c = 0; c < channels; ++c) {
    Sample* dst = out.data() + plane * size_t(c);
    for (int y = 0; y < height; ++y) {
      // Example for 2 x 3 RGB: output row 0 comes from packed row 2, so the green sample of its
      // second pixel is packed[2*2*3 + 1*3 + 1] = packed[16] and lands in out[6 + 1] = out[7].
      const Sample* row = packed + size_t(height - 1 - y) * size_t(width) * size_t(channels);
      Sample* to = dst + size_t(y) * size_t(width);
      for (int x = 0; x < width; ++x) to[x] = row[size_t(x) * size_t(channels) + size_t(c)];
    }
  }
  return out;
}
}  // namespace

QByteArray CFits::encode(int width, int height, const void* data, int channels, int bitpix, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return QByteArray();
  };
  if (width <= 0 || height <= 0 || !data || (channels != 1 && channels != 3) || (bitpix != 8 && bitpix != 16))
    return fail(QStringLiteral("no image of that shape: %1 x %2, %3 channels, %4 bits")
                    .arg(width)
                    .arg(height)
                    .arg(channels)
                    .arg(bitpix));
  size_t size = size_t(kFitsBlock);
  // The buffer must come from malloc because cfitsio grows it with realloc. It keeps the addresses
  // of `memory` and `size` and updates both, so they have to outlive the open file.
  void* memory = std::malloc(size);
  if (!memory) return fail(QStringLiteral("out of memory"));
  fitsfile* file = nullptr;
  int status = 0;
  fits_create_memfile(&file, &memory, &size, size_t(kFitsBlock), &std::realloc, &status);
  long axes[3] = {width, height, 3};
  const int axisCount = channels == 3 ? 3 : 2;
  const long long count = (long long)width * height * channels;
  LONGLONG dataEnd = 0;
  if (status == 0) {
    fits_create_img(file, bitpix == 8 ? BYTE_IMG : USHORT_IMG, axisCount, axes, &status);
    if (bitpix == 8) {
      std::vector<unsigned char> planes = FitsPlanes(static_cast<const unsigned char*>(data), width, height, channels);
      fits_write_img(file, TBYTE, 1, count, planes.data(), &status);
    } else {
      std::vector<unsigned short> planes =
          FitsPlanes(static_cast<const unsigned short*>(data), width, height, channels);
      fits_write_img(file, TUSHORT, 1, count, planes.data(), &status);
    }
    fits_flush_file(file, &status);
    LONGLONG headStart = 0, dataStart = 0;
    fits_get_hduaddrll(file, &headStart, &dataStart, &dataEnd, &status);
  }
  int closeStatus = 0;
  // The close has its own status, so it also runs after an error and cannot hide the earlier one.
  if (file) fits_close_file(file, &closeStatus);
  if (status == 0) status = closeStatus;
  QByteArray bytes;
  if (status == 0) {
    // The buffer may be larger than the file, which ends on a whole block.
    const long long fileSize = (dataEnd + kFitsBlock - 1) / kFitsBlock * kFitsBlock;
    // A dataEnd of 8000 gives 8640 bytes, three blocks; 5760 stays 5760. The comparison with
    // `size` keeps the copy inside the buffer, and `bytes` left empty is reported below.
    if (fileSize > 0 && size_t(fileSize) <= size) bytes = QByteArray(static_cast<const char*>(memory), int(fileSize));
  }
  std::free(memory);
  if (status != 0) return fail(FitsStatusText(status));
  if (bytes.isEmpty()) return fail(QStringLiteral("the FITS data has no end"));
  return bytes;
}

bool CFits::write(const char* path, int width, int height, const void* data, int channels, int bitpix) {
  QString error;
  const QByteArray bytes = encode(width, height, data, channels, bitpix, &error);
  const QString name = QString::fromUtf8(path);
  if (bytes.isEmpty()) {
    AppLogWarning("CFits::write", QStringLiteral("%1: %2").arg(name, error));
    return false;
  }
  return WriteFileBytes(name, bytes, &error);
}
