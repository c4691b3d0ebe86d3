// The EXIF MakerNote of an encoded image file (JPEG, PNG, TIFF), in memory:
// set into a file's bytes before they are written, read from a file. Exiv2
// does the container work; its warnings and errors are logged, never thrown
// out. The application calls it on the GUI thread (saves and opens of
// images with shapes).
#pragma once

#include <QByteArray>
#include <QString>

// `file` with `note` as its Exif.Photo.MakerNote (undefined bytes), read
// back from the result to check that the note is whole; empty, with `error`,
// when the note cannot be stored or did not come back unchanged.
QByteArray SetMakerNote(const QByteArray& file, const QByteArray& note, QString* error);

// The MakerNote of the file `path`: empty when it has none (or no EXIF);
// `damaged` is set when the file's metadata cannot be read at all.
QByteArray ReadMakerNote(const QString& path, bool* damaged = nullptr);
