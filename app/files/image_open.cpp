/*
 * Reads the pixels of an image file and then the measurement note in its metadata. Unreadable
 * pixels end the call before the note is looked at, while a bad note only sets a notice and leaves
 * the image usable.
 */
#include "files/image_open.h"

#include <QImageReader>

#include "base/app_log.h"
#include "base/map_loader.h"
#include "base/marks.h"
#include "files/exif_note.h"
#include "files/measure_note.h"

OpenedImage OpenImageFile(const QString& path) {
  OpenedImage opened;
  QImageReader reader(path);
  reader.setAutoTransform(false);
  opened.image = reader.read();
  if (opened.image.isNull()) {
    opened.error = reader.errorString();
    AppLogWarning("OpenImageFile", QStringLiteral("%1: %2").arg(path, opened.error));
    return opened;
  }
  bool unreadable = false;
  const QByteArray note = ReadMakerNote(path, &unreadable);
  // A file without a note decodes to state None with nothing dropped, so it gets no notice.
  measure_note::Decoded decoded = measure_note::Decode(note);
  if (unreadable || decoded.state == measure_note::ReadState::Damaged) {
    opened.notice = MapLoader::value("ids_measuredamaged");
  } else if (decoded.dropped > 0) {
    opened.notice = TextWithValues("ids_measuredropped", {QString::number(decoded.dropped)});
  }
  opened.shapes = decoded.shapes;
  opened.resolution = decoded.resolution;
  return opened;
}
