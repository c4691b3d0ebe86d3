// KjShapeOverlay: the measurement shapes of one canvas drawn once into an
// image of the canvas's visible part (premultiplied ARGB, at the canvas's
// zoom and device pixel ratio) and laid over the frame on every paint.
//
// The image is drawn again only when what the shapes look like may have
// changed: a shape's points, look, flags, label offset or text, the
// selection, the list, a message of the manager (MMSG_CURSOR aside), the
// zoom, the calibrated unit, the language, the frame size or the visible
// part of the canvas. Between those the paint only blends the runs of the
// image that hold a shape pixel. GUI thread only.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

class KjMeasureManager;
class QPainter;

class KjShapeOverlay {
 public:
  // Lays the shapes of `manager` over `painter` (in canvas coordinates, the
  // frame already drawn) within `exposed`; `visible` is the canvas's part
  // on screen (empty: `exposed` alone), `zoom` the canvas's scale.
  void paint(QPainter& painter, KjMeasureManager& manager, double zoom, const QRect& visible, const QRect& exposed);
  // Forgets the image: the next paint draws the shapes again.
  void invalidate() { valid_ = false; }
  // Whether the last paint drew the shapes anew (for the paint's tests).
  bool redrawn() const { return redrawn_; }

 private:
  void redraw(KjMeasureManager& manager, double zoom, double dpr);

  QImage image_;
  QRect area_;   // canvas coordinates of image_
  QRegion ink_;  // canvas coordinates of the pixels holding a shape
  quint64 key_ = 0;
  bool valid_ = false;
  bool redrawn_ = false;
};
