/*
 * Writes a QImage to disk in the format its file extension names, optionally with a maker note in
 * the metadata. The extension picks a row of kFileTypes, which decides the encoder, the sample
 * depth and, with the format name, whether a note can be kept. WriteImageFileWithNote converts the
 * image, encodes it through CFits or QImageWriter, adds the note to the encoded bytes and passes
 * them to WriteFileBytes. A failure that stops the image goes through Failed, while a failed note
 * is reported apart and the image is still written.
 */
#include "files/image_file.h"

#include <array>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include "base/app_log.h"
#include "files/exif_note.h"
#include "files/fits_file.h"
#include "files/measure_note.h"

namespace {
enum class FileKind { Qt, Fits };

// qtFormat is null in the FITS rows, so `kind` is looked at before the format name is used.
struct FileTypeRow {
  const char* extension;
  FileKind kind;
  const char* qtFormat;  // the Qt writer's format name
  bool deep;             // keeps 16-bit samples
};
// Extensions are lower case because FileTypeOf lowers the requested type before comparing. The
// array size is written out, so a new row needs it raised as well.
constexpr std::array<FileTypeRow, 9> kFileTypes = {{
    {"png", FileKind::Qt, "png", true},
    {"jpg", FileKind::Qt, "jpeg", false},
    {"jpeg", FileKind::Qt, "jpeg", false},
    {"bmp", FileKind::Qt, "bmp", false},
    {"tif", FileKind::Qt, "tiff", true},
    {"tiff", FileKind::Qt, "tiff", true},
    {"fits", FileKind::Fits, nullptr, true},
    {"fit", FileKind::Fits, nullptr, true},
    {"fts", FileKind::Fits, nullptr, true},
}};
constexpr int kJpegQuality = 100;

// The result points into the constant table and stays valid; it is null for an unknown or empty
// type.
const FileTypeRow* FileTypeOf(const QString& type) {
  const QString lower = type.toLower();
  for (const FileTypeRow& row : kFileTypes) {
    if (lower == QLatin1String(row.extension)) return &row;
  }
  return nullptr;
}

bool IsDeep(const QImage& image) {
  return image.format() == QImage::Format_RGBX64 || image.format() == QImage::Format_RGBA64 ||
         image.format() == QImage::Format_RGBA64_Premultiplied || image.format() == QImage::Format_Grayscale16;
}

bool IsGrey(const QImage& image) {
  return image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
}

// The image as the file type keeps it: grey stays grey, colour becomes
// RGB888 or, deep, RGBX64.
QImage FileImage(const QImage& image, bool deep) {
  // `deep` only permits 16 bits, it does not create them: Grayscale8 stays 8-bit in a TIFF, while
  // Grayscale16 becomes Grayscale8 for a JPEG.
  if (IsGrey(image)) return image.convertToFormat(deep ? image.format() : QImage::Format_Grayscale8);
  if (deep && IsDeep(image)) return image.convertToFormat(QImage::Format_RGBX64);
  return image.convertToFormat(QImage::Format_RGB888);
}

// The samples of `image` (RGB888, RGBX64 or grey) packed top-down without
// row padding and without the fourth sample.
QByteArray PackedSamples(const QImage& image, int* channels, int* bitpix) {
  // RGB888 has a depth of 24 but 8 bits a sample, hence its exclusion; of the formats FileImage
  // returns, Grayscale16 and RGBX64 remain as deep.
  const bool deep = image.depth() > 8 && image.format() != QImage::Format_RGB888;
  *channels = IsGrey(image) ? 1 : 3;
  *bitpix = deep ? 16 : 8;
  const int bytesPerSample = deep ? 2 : 1;
  const int rowBytes = image.width() * *channels * bytesPerSample;
  // A QImage line is padded to a multiple of 4 bytes: 5 RGB888 pixels fill 15 bytes of a 16-byte
  // line. The packed rows follow each other every 15 bytes, so each source row is fetched through
  // constScanLine.
  QByteArray packed(rowBytes * image.height(), Qt::Uninitialized);
  for (int y = 0; y < image.height(); ++y) {
    char* to = packed.data() + qsizetype(y) * rowBytes;
    const uchar* row = image.constScanLine(y);
    if (image.format() == QImage::Format_RGBX64) {
      const auto* from = reinterpret_cast<const quint16*>(row);
      auto* out = reinterpret_cast<quint16*>(to);
      for (int x = 0; x < image.width(); ++x) {
        out[3 * x] = from[4 * x];
        out[3 * x + 1] = from[4 * x + 1];
        out[3 * x + 2] = from[4 * x + 2];
      }
    } else {
      // The other formats hold no spare sample, so the used part of the line is copied as it is.
      memcpy(to, row, size_t(rowBytes));
    }
  }
  return packed;
}

// Logs the reason, passes it on when the caller asked for it, and returns the empty path that
// means nothing was written.
QString Failed(const QString& path, const QString& why, QString* error) {
  AppLogWarning("WriteImageFile", QStringLiteral("%1: %2").arg(path, why));
  if (error) *error = why;
  return {};
}
}  // namespace

bool IsImageFileType(const QString& type) { return FileTypeOf(type) != nullptr; }

bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString* error) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("the folder %1 cannot be made").arg(folder);
    return false;
  }
  QSaveFile file(path);
  // Without the fallback, a folder that takes no temporary file gives an error; with it, the old
  // file would be overwritten in place.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    // The error text is taken before the cancel. After cancelWriting, commit discards the
    // temporary file and leaves the target alone.
    if (error) *error = file.errorString();
    file.cancelWriting();
    file.commit();
    return false;
  }
  // The rename happens here, so the target has its new content only when commit succeeds.
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool CarriesMakerNote(const QString& type) {
  const FileTypeRow* row = FileTypeOf(type);
  return row && row->kind == FileKind::Qt && qstrcmp(row->qtFormat, "bmp") != 0;
}

int MakerNoteLimit(const QString& type) {
  // This also rules out unknown types, so the row looked up next is not null.
  if (!CarriesMakerNote(type)) return 0;
  return qstrcmp(FileTypeOf(type)->qtFormat, "tiff") == 0 ? measure_note::kMaxBytesTiff
                                                          : measure_note::kMaxBytesJpegPng;
}

QString WriteImageFile(const QImage& image, const QString& path, const QString& defaultType, QString* error) {
  return WriteImageFileWithNote(image, path, defaultType, {}, nullptr, error);
}

QString WriteImageFileWithNote(const QImage& image, const QString& path, const QString& defaultType,
                               const QByteArray& makerNote, QString* noteError, QString* error) {
  if (noteError) noteError->clear();
  if (image.isNull()) return Failed(path, QStringLiteral("no image"), error);
  if (path.isEmpty()) return Failed(path, QStringLiteral("no file name"), error);
  QString target = path;
  // The suffix is the text after the last dot: "a.b.tif" is a "tif", and "shot" with the default
  // "png" becomes "shot.png". A name like "run1.5" has the type "5" and is refused, not extended.
  QString type = QFileInfo(path).suffix();
  if (type.isEmpty()) {
    type = defaultType;
    target += QLatin1Char('.') + defaultType;
  }
  const FileTypeRow* row = FileTypeOf(type);
  if (!row) return Failed(target, QStringLiteral("no writer for the type \"%1\"").arg(type), error);
  const QImage out = FileImage(image, row->deep);
  QString why;
  if (row->kind == FileKind::Fits) {
    // A note that cannot be kept does not stop the FITS file; the caller learns of it through
    // noteError alone.
    if (!makerNote.isEmpty() && noteError) *noteError = QStringLiteral("the type \"%1\" keeps no metadata").arg(type);
    int channels = 0, bitpix = 0;
    const QByteArray packed = PackedSamples(out, &channels, &bitpix);
    const QByteArray bytes = CFits::encode(out.width(), out.height(), packed.constData(), channels, bitpix, &why);
    // `why` is filled by whichever of the two steps failed, since the second runs only after the
    // first gave bytes.
    if (bytes.isEmpty() || !WriteFileBytes(target, bytes, &why)) return Failed(target, why, error);
    return target;
  }
  // Encoded in memory first: a writer that seeks (TIFF) may lose a failed
  // write's error, one whole write of the bytes does not.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, row->qtFormat);
  if (qstrcmp(row->qtFormat, "jpeg") == 0) writer.setQuality(kJpegQuality);
  if (!writer.write(out)) return Failed(target, writer.errorString(), error);
  buffer.close();
  QByteArray bytes = buffer.data();
  if (!makerNote.isEmpty()) {
    QString noteWhy;
    if (!CarriesMakerNote(type)) {
      noteWhy = QStringLiteral("the type \"%1\" keeps no metadata").arg(type);
    } else if (makerNote.size() > MakerNoteLimit(type)) {
      noteWhy = QStringLiteral("the measurements are too large for the type \"%1\"").arg(type);
    } else {
      const QByteArray withNote = SetMakerNote(bytes, makerNote, &noteWhy);
      // An empty result means the note was not added; the bytes encoded before then go to disk
      // without it.
      if (!withNote.isEmpty()) bytes = withNote;
    }
    if (!noteWhy.isEmpty()) AppLogWarning("WriteImageFile", QStringLiteral("%1: %2").arg(target, noteWhy));
    // noteWhy is still empty when the note was kept, which is how the caller tells success.
    if (noteError) *noteError = noteWhy;
  }
  if (!WriteFileBytes(target, bytes, &why)) return Failed(target, why, error);
  return target;
}
