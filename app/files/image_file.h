// The one writer of the application's image files: every road that writes
// an image (snapshot, quick save, timed and sequence captures) goes through
// WriteImageFile. The file type comes from the name's extension, compared
// without case: "png", "jpg"/"jpeg" (quality 100), "bmp", "tif"/"tiff"
// through Qt's image writers and "fits" through CFits; a name without an
// extension takes `defaultType` (the save rules' type) and gets it added.
//
// Deep images (16 bits a sample: RGBX64, RGBA64, Grayscale16) are written
// with their 16-bit samples as PNG, TIFF and FITS; JPEG and BMP get the
// 8-bit image. Every file is encoded in memory and written to a temporary
// file in its folder that is renamed over the old one when complete, so a
// failed write (a folder that cannot be made, a full disk, a size limit)
// leaves an old file whole.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The written path (the name with the type's extension added when it had
// none), or empty when nothing was written; `error` then says why (the
// failure is logged too).
QString WriteImageFile(const QImage& image, const QString& path, const QString& defaultType, QString* error = nullptr);
// As WriteImageFile, with `makerNote` (when not empty) kept as the file's
// EXIF MakerNote: JPEG, PNG and TIFF only. When the note cannot be kept the
// pixels are still written and `noteError` says why (empty when kept).
QString WriteImageFileWithNote(const QImage& image, const QString& path, const QString& defaultType,
                               const QByteArray& makerNote, QString* noteError, QString* error = nullptr);
// Whether files of `type` (an extension, any case) can carry a MakerNote,
// and the largest note they keep whole.
bool CarriesMakerNote(const QString& type);
int MakerNoteLimit(const QString& type);
// Whether `type` (an extension, any case) names a type WriteImageFile writes.
bool IsImageFileType(const QString& type);
// Writes `bytes` as the file `path` by way of a temporary file in its folder
// (made when missing). False, with `error`, when the file is not complete.
bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString* error);
