// Opening an image file (PNG, JPEG, BMP, TIFF through Qt's readers) with
// the measurement shapes its MakerNote keeps (measure_note.h). GUI thread
// only (the shapes are).
#pragma once

#include <QImage>
#include <QList>
#include <QString>

class KjShape;

struct OpenedImage {
  QImage image;            // null when the file cannot be read
  QList<KjShape*> shapes;  // the restored shapes, owned by the caller
  double resolution = 0;   // pixels per metre stored with them, 0 when none
  QString notice;          // a status-bar text about the shapes, or empty
  QString error;           // why the image was not read
};

OpenedImage OpenImageFile(const QString& path);
