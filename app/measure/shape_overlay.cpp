/*
 * Draws the shapes into a cached image and lays only its inked parts over the canvas. paint
 * chooses the area to cover, hashes what the pixels depend on, and calls redraw when the key or
 * area differs from the cached one. redraw renders through the manager and lets InkedRuns derive
 * ink_ from the result, so image_, area_, ink_ and key_ describe the same drawing and must change
 * together.
 */
#include "measure/shape_overlay.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/map_loader.h"
#include "measure/host_access.h"
#include "measure/look_hash.h"
#include "measure/measure_manager.h"

namespace {

// The least run of empty columns that splits a run of shape pixels.
constexpr int kOverlayGapColumns = 16;

// Everything outside the shapes that their pixels depend on.
quint64 OverlayKey(KjMeasureManager& manager, double zoom, double dpr, const QRect& area) {
  double hostZoom = 1;
  const bool hasView = CurrentZoom(&hostZoom);
  LookHash hash(manager.lookKey());
  // hasView goes in beside hostZoom, so that having no view and a view at zoom 1 give different
  // input.
  hash.add(zoom).add(dpr).add(hostZoom).add(hasView ? 1.0 : 0.0);
  hash.add(CurrentUnitRatio()).add(double(CurrentUnit()));
  hash.add(KjShape::m_fW).add(KjShape::m_fH).add(KjShape::m_offset);
  hash.add(QRectF(area)).add(MapLoader::instance().language());
  return hash.value();
}

// The canvas pixels over which `image` (premultiplied ARGB, `dpr` device
// pixels a canvas pixel, `size` canvas pixels) holds a pixel other than
// transparent: the runs of each row, runs closer than kOverlayGapColumns
// joined, sorted by row then column.
QRegion InkedRuns(const QImage& image, double dpr, const QSize& size) {
  const int w = image.width(), h = image.height();
  // The device pixels [first, last] under canvas pixel `i`.
  const auto first = [dpr](int i) { return int(std::floor(i * dpr)); };
  // Rounds outwards, so neighbours may share a device pixel: at dpr 1.5, canvas pixel 0 covers 0
  // to 1 and pixel 1 covers 1 to 2. `end` keeps the range inside the image.
  const auto last = [dpr](int i, int end) { return std::min(end, int(std::ceil((i + 1) * dpr))) - 1; };
  std::vector<quint32> device(size_t(std::max(w, 0)));
  std::vector<char> inked(size_t(std::max(size.width(), 0)));
  QVector<QRect> runs;
  for (int y = 0; y < size.height(); ++y) {
    std::fill(device.begin(), device.end(), 0u);
    for (int dy = first(y); dy <= last(y, h); ++dy) {
      const quint32* line = reinterpret_cast<const quint32*>(image.constScanLine(dy));
      // Combines the device rows under one canvas row; a column stays 0 only if it is fully
      // transparent in each of them.
      for (int dx = 0; dx < w; ++dx) device[size_t(dx)] |= line[dx];
    }
    for (int x = 0; x < size.width(); ++x) {
      bool any = false;
      for (int dx = first(x); dx <= last(x, w) && !any; ++dx) any = device[size_t(dx)] != 0;
      inked[size_t(x)] = any;
    }
    int x = 0;
    while (x < size.width()) {
      while (x < size.width() && !inked[size_t(x)]) ++x;
      if (x == size.width()) break;
      const int left = x;
      int right = x, gap = 0;
      // Ink at columns 5 and 21 has 15 empty columns between and becomes one run; at 5 and 22
      // there are 16, which splits it.
      for (; x < size.width() && gap < kOverlayGapColumns; ++x) {
        if (inked[size_t(x)]) {
          right = x;
          gap = 0;
        } else {
          ++gap;
        }
      }
      runs.append(QRect(left, y, right - left + 1, 1));
      // Goes back to just after the last inked column, since the scan has run on into the gap.
      x = right + 1;
    }
  }
  QRegion region;
  // setRects takes the list as it stands, so the runs must be sorted and must not overlap, as the
  // loops above produce them.
  region.setRects(runs.constData(), int(runs.size()));
  return region;
}

}  // namespace

void KjShapeOverlay::paint(QPainter& painter, KjMeasureManager& manager, double zoom, const QRect& visible,
                           const QRect& exposed) {
  redrawn_ = false;
  if (!manager.hasShapes()) {
    // Nothing to lay over: no image kept either.
    image_ = QImage();
    valid_ = false;
    return;
  }
  const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  QRect area = visible.isEmpty() ? exposed : visible;
  // A valid image that covers the wanted area keeps its own, perhaps larger, area, so a shrinking
  // view does not force a redraw.
  if (!area_.contains(area) || !valid_)
    area = area.united(exposed);
  else
    area = area_;
  const quint64 key = OverlayKey(manager, zoom, dpr, area);
  if (!valid_ || key != key_ || area != area_) {
    area_ = area;
    redraw(manager, zoom, dpr);
    key_ = key;
    valid_ = true;
    redrawn_ = true;
  }
  manager.reportCalibration();
  // The intersection is skipped when the exposed part holds all the ink.
  const QRegion inked = exposed.contains(ink_.boundingRect()) ? ink_ : ink_ & exposed;
  if (inked.isEmpty()) return;
  painter.save();
  painter.setClipRegion(inked, Qt::IntersectClip);
  // The source rectangle is in image pixels. With area_ at (100,50), dpr 2 and a 20x5 part at
  // (110,60), it is 40x10 at (20,20).
  const QRect part = inked.boundingRect();
  painter.drawImage(QRectF(part), image_,
                    QRectF(QPointF(part.topLeft() - area_.topLeft()) * dpr, QSizeF(part.size()) * dpr));
  painter.restore();
}

void KjShapeOverlay::redraw(KjMeasureManager& manager, double zoom, double dpr) {
  const QSize size(int(std::ceil(area_.width() * dpr)), int(std::ceil(area_.height() * dpr)));
  if (image_.size() != size || image_.format() != QImage::Format_ARGB32_Premultiplied)
    image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(dpr);
  // Needed for a reused image, which holds the last drawing, and for a new one, whose pixels are
  // uninitialised.
  image_.fill(Qt::transparent);
  {
    QPainter painter(&image_);
    // Shifting before scaling maps a shape point p to p * zoom - topLeft: 100 at zoom 2 with the
    // area starting at 150 lands on 50.
    painter.translate(-area_.topLeft());
    painter.scale(zoom, zoom);
    manager.paintShapes(painter);
  }
  ink_ = InkedRuns(image_, dpr, area_.size());
  ink_.translate(area_.topLeft());
}
