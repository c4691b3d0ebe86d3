/*
 * Stores a note in the metadata of an encoded image and reads it back, with the Exiv2 work done on
 * bytes in memory. Both public functions first send Exiv2's messages to the log, and turn its
 * exceptions into an empty result. NoteOf does the reading for both, so SetMakerNote checks its
 * output with the same code that ReadMakerNote uses.
 */
#include "files/exif_note.h"

#include <exiv2/exiv2.hpp>

#include <QFile>

#include "base/app_log.h"

namespace {
const char kMakerNoteKey[] = "Exif.Photo.MakerNote";

// The MakerNote of an opened image whose metadata was read.
QByteArray NoteOf(Exiv2::Image& image) {
  Exiv2::ExifData& exif = image.exifData();
  const auto it = exif.findKey(Exiv2::ExifKey(kMakerNoteKey));
  // A missing key and an empty note give the same empty result.
  if (it == exif.end() || it->size() == 0) return {};
  QByteArray bytes(int(it->size()), Qt::Uninitialized);
  it->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::invalidByteOrder);
  return bytes;
}

// Exiv2 writes its warnings to standard error by default: they go to the
// application's log instead.
void LogExiv2(int level, const char* text) {
  if (level >= Exiv2::LogMsg::warn) AppLogWarning("Exiv2", QString::fromLocal8Bit(text).trimmed());
}

// The handler is process-wide in Exiv2; the static's initialiser runs once, however often this is
// called.
void RouteExiv2Log() {
  static const bool routed = [] {
    Exiv2::LogMsg::setHandler(&LogExiv2);
    return true;
  }();
  (void)routed;
}
}  // namespace

QByteArray SetMakerNote(const QByteArray& file, const QByteArray& note, QString* error) {
  RouteExiv2Log();
  try {
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(file.constData()), long(file.size()));
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    Exiv2::DataValue value(reinterpret_cast<const Exiv2::byte*>(note.constData()), long(note.size()),
                           Exiv2::invalidByteOrder, Exiv2::undefined);
    exif[kMakerNoteKey].setValue(&value);
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    // The read starts at the current position, so it has to go back to 0 to get the whole file.
    io.seek(0, Exiv2::BasicIo::beg);
    QByteArray written(int(io.size()), Qt::Uninitialized);
    if (io.read(reinterpret_cast<Exiv2::byte*>(written.data()), long(written.size())) != long(written.size())) {
      if (error) *error = QStringLiteral("the file with its metadata cannot be read back");
      return {};
    }
    // Exiv2 drops a note it cannot encode with a warning only: what was
    // written is read back.
    Exiv2::Image::AutoPtr check =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(written.constData()), long(written.size()));
    check->readMetadata();
    // Compares the bytes, not only whether a note exists, so a shortened or altered one is refused
    // too.
    if (NoteOf(*check) != note) {
      if (error) *error = QStringLiteral("the measurements did not fit into the file's metadata");
      AppLogWarning("SetMakerNote", QStringLiteral("the note of %1 bytes did not come back").arg(note.size()));
      return {};
    }
    return written;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromLocal8Bit(e.what());
    AppLogWarning("SetMakerNote", QString::fromLocal8Bit(e.what()));
    return {};
  }
}

// An empty result alone does not tell why: a file that cannot be opened or is of another type
// leaves `damaged` false, and only an exception from the metadata work sets it.
QByteArray ReadMakerNote(const QString& path, bool* damaged) {
  RouteExiv2Log();
  if (damaged) *damaged = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  try {
    const auto* data = reinterpret_cast<const Exiv2::byte*>(bytes.constData());
    // The type is judged from the content, not from the ending of the file name.
    const int type = Exiv2::ImageFactory::getType(data, long(bytes.size()));
    // Only these file types carry the note; BMP and the rest have none.
    if (type != Exiv2::ImageType::jpeg && type != Exiv2::ImageType::png && type != Exiv2::ImageType::tiff) return {};
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, long(bytes.size()));
    image->readMetadata();
    return NoteOf(*image);
  } catch (const std::exception& e) {
    if (damaged) *damaged = true;
    AppLogWarning("ReadMakerNote", QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(e.what())));
    return {};
  }
}
