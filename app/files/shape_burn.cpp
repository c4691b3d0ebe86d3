// KjExiv2Manager::burn: the measurement shapes painted into a saved image.
#include <QPainter>

#include "files/watermark.h"
#include "measure/shape.h"

void KjExiv2Manager::burn(const QList<KjShape*>& shapes, QImage& image) {
  if (image.isNull() || shapes.isEmpty()) return;
  const QImage::Format format = image.format();
  // Images of more than 32 bits a pixel are painted on a canvas with 16 bits a channel, so that
  // their finer levels are not cut to 8 bits.
  const bool deep = image.depth() > 32;
  QImage canvas =
      image.convertToFormat(deep ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied);
  // m_offset is shared by all shapes, so it is saved here and put back after painting; otherwise
  // the (0, 0) would outlast this call.
  const QPointF offset = KjShape::m_offset;
  KjShape::m_offset = QPointF(0, 0);
  {
    QPainter painter(&canvas);
    painter.setClipRect(canvas.rect());
    for (KjShape* shape : shapes) {
      if (!shape || shape->type() == SHAPE_CALIBRATION) continue;
      shape->setFocused(false);
      shape->paintShape(painter);
    }
  }
  KjShape::m_offset = offset;
  image = canvas.convertToFormat(format);
}
