/*
 * Draws normalised histogram arrays and lets the user drag the low and high level of the shown
 * channel. setHistogram() and setLevel() store data and ask for a repaint, while the mouse
 * handlers change the stored levels and report them through emitLevels(). PairOf() picks the pair
 * that is drawn, hit-tested and dragged, so these agree on the channel. A drag is held in two
 * flags from press to release, and they change places when the markers cross.
 */
#include "panels/hist/hist_widget.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace {
constexpr int kNearPixels = 3;
constexpr int kLevelMax = 255;
const QColor kHistColours[4] = {QColor(255, 0, 0, 100), QColor(0, 255, 0, 100), QColor(0, 0, 255, 100),
                                QColor(192, 192, 192, 100)};
const QColor kLowMarker(255, 0, 255, 255);
const QColor kHighMarker(0, 255, 255, 255);

// A bin as a count: NaN and negatives are empty, infinity the largest.
float CleanBin(float v) {
  // A negated test, because a comparison with NaN is false and NaN has to end up here too.
  if (!(v > 0.0f)) return 0.0f;
  return std::isinf(v) ? FLT_MAX : v;
}

// Divides arrays [first, last) by their common maximum (at least the
// smallest normal float, so that an empty histogram stays flat).
void Normalise(float (*h)[256], int first, int last) {
  float m = 0.0f;
  for (int a = first; a < last; ++a)
    for (int i = 0; i < 256; ++i) m = std::max(m, h[a][i]);
  if (m < FLT_MIN) m = FLT_MIN;
  for (int a = first; a < last; ++a)
    for (int i = 0; i < 256; ++i) h[a][i] = float(double(h[a][i]) / double(m));
}
}  // namespace

KjHistWidget::KjHistWidget(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  // Without tracking, moves arrive only while a button is down, and the cursor could not change
  // over a marker.
  setMouseTracking(true);
  for (auto& pair : levels_) {
    pair[0] = 0;
    pair[1] = kLevelMax;
  }
  std::fill(&histogram_[0][0], &histogram_[0][0] + 4 * 256, 0.0f);
}

void KjHistWidget::setHistogram(const float (*hist)[256]) {
  if (!hist) return;
  for (int a = 0; a < 4; ++a)
    for (int i = 0; i < 256; ++i) histogram_[a][i] = CleanBin(hist[a][i]);
  // With peaks of 200 in red, 50 in green and 10 in blue, the scaled peaks are 1, 0.25 and 0.05.
  Normalise(histogram_, 0, 3);
  Normalise(histogram_, 3, 4);
  update();
}

void KjHistWidget::setHistogramChannel(unsigned char channel) {
  if (channel > 4) return;  // a pair c - 1 past the four would be read
  channel_ = channel;
  if (channel == 3) {
    unsigned short lo = levels_[0][0], hi = levels_[0][1];
    for (int p = 1; p < 3; ++p) {
      lo = std::min(lo, levels_[p][0]);
      hi = std::max(hi, levels_[p][1]);
    }
    // Pairs 10..200, 20..180 and 5..220 all become 5..220. The separate pairs are lost: going back
    // to red shows the merged one.
    for (int p = 0; p < 3; ++p) {
      levels_[p][0] = lo & 0xFF;
      levels_[p][1] = hi & 0xFF;
    }
    emitLevels();
  }
  update();
}

void KjHistWidget::setLevel(const unsigned short* low, const unsigned short* high) {
  if (!low || !high) return;
  for (int p = 0; p < 4; ++p) {
    // Clamped before the exchange: low 300 and high 40 become 255 and 40, then 40 and 255.
    unsigned short lo = std::min<unsigned short>(low[p], kLevelMax);
    unsigned short hi = std::min<unsigned short>(high[p], kLevelMax);
    if (lo > hi) std::swap(lo, hi);
    levels_[p][0] = lo;
    levels_[p][1] = hi;
  }
  update();
}

void KjHistWidget::emitLevels() {
  // Copies on the stack: a receiver has to copy what it wants to keep, and writing through the
  // pointers leaves levels_ alone.
  ushort low[4], high[4];
  for (int p = 0; p < 4; ++p) {
    low[p] = levels_[p][0];
    high[p] = levels_[p][1];
  }
  emit levelChanged(low, high);
}

bool KjHistWidget::nearMarker(int x, unsigned short value) const {
  // At a width of 510, level 100 lies at 200, so x from 198 to 202 is near and 203 is not.
  const double at = double(value) * width() / kLevelMax;
  return std::abs(double(x) - at) < kNearPixels;
}

void KjHistWidget::spreadPair() {
  if (channel_ != 3) return;
  for (int p = 0; p < 3; ++p) {
    // Pair 2 is the source because PairOf(3) is 2: it is the pair the drag has just changed.
    levels_[p][0] = levels_[2][0];
    levels_[p][1] = levels_[2][1];
  }
}

void KjHistWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && width() > 0) {
    const int x = int(std::lround(event->localPos().x()));
    const unsigned short* pair = levels_[PairOf(channel_)];
    // The low marker wins when both are near. With both at 100, a drag right to 120 still works:
    // the move handler makes them 100 and 120 and goes on with the high one.
    if (nearMarker(x, pair[0])) {
      lowDrag_ = true;
      highDrag_ = false;
    } else if (nearMarker(x, pair[1])) {
      highDrag_ = true;
      lowDrag_ = false;
    }
  }
  QWidget::mousePressEvent(event);
}

void KjHistWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) lowDrag_ = highDrag_ = false;
  QWidget::mouseReleaseEvent(event);
}

void KjHistWidget::mouseMoveEvent(QMouseEvent* event) {
  const int w = width();
  const int x = int(std::lround(event->localPos().x()));
  // Outside the widget a drag rests at its last value. An x equal to w is let in, as it gives
  // level 255.
  if (w <= 0 || x < 0 || x > w) return;
  unsigned short* pair = levels_[PairOf(channel_)];
  setCursor(nearMarker(x, pair[0]) || nearMarker(x, pair[1]) ? Qt::SizeHorCursor : Qt::ArrowCursor);
  // Rounds down: at a width of 510, x = 101 gives 50.
  const auto value = static_cast<unsigned short>(x * kLevelMax / w);
  if (lowDrag_) {
    if (value > pair[1]) {
      // The dragged marker goes on as the high one.
      pair[0] = pair[1];
      pair[1] = value;
      std::swap(lowDrag_, highDrag_);
    } else {
      pair[0] = value;
    }
    spreadPair();
    update();
    emitLevels();
  }
  if (highDrag_) {
    if (value < pair[0]) {
      pair[1] = pair[0];
      pair[0] = value;
      std::swap(lowDrag_, highDrag_);
    } else {
      pair[1] = value;
    }
    spreadPair();
    update();
    emitLevels();
  }
  QWidget::mouseMoveEvent(event);
}

void KjHistWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int w = width(), h = height();
  painter.fillRect(rect(), Qt::white);
  QFontMetrics metrics = painter.fontMetrics();
  const int f = metrics.height();
  painter.drawLine(0, h - f, w, h - f);
  for (int v = 0; v <= 200; v += 50) {
    const int x = v * w / kLevelMax;
    painter.drawLine(x, h - f, x, h - (2 * f) / 3);
    // The labels of 0 and 255 are drawn after the loop and pushed inwards, since centred on the
    // edges they would be cut off.
    if (v == 0) continue;
    const QString label = QString::number(v);
    const int lw = metrics.horizontalAdvance(label);
    painter.drawText(QRect(x - lw / 2, h - f, lw, f), Qt::AlignHCenter, label);
  }
  const QString zero = QStringLiteral("0"), top = QStringLiteral("255");
  painter.drawText(QRect(0, h - f, metrics.horizontalAdvance(zero), f), Qt::AlignHCenter, zero);
  painter.drawLine(w, h - f, w, h - (2 * f) / 3);
  const int tw = metrics.horizontalAdvance(top);
  painter.drawText(QRect(w - tw, h - f, tw, f), Qt::AlignHCenter, top);
  if (w <= 0) return;
  // The histogram goes first, so that the markers lie on top of it.
  drawHistogram(painter, metrics, w, h);
  drawLevel(painter, metrics, w, h);
}

void KjHistWidget::drawHistogram(QPainter& painter, QFontMetrics& metrics, int w, int h) {
  auto draw = [&](unsigned char array) {
    QColor colour = kHistColours[array];
    drawHistogramChannel(painter, metrics, colour, array, w, h);
  };
  if (channel_ <= 2) {
    draw(channel_);
  } else if (channel_ == 3) {
    for (unsigned char a = 0; a < 3; ++a) draw(a);
  } else if (channel_ == 4) {
    draw(3);
  }
}

void KjHistWidget::drawHistogramChannel(QPainter& painter, QFontMetrics& metrics, QColor& colour, unsigned char array,
                                        int w, int h) {
  const int base = h - metrics.height();
  QPolygonF polygon;
  polygon.reserve(258);
  // A bin of 1 reaches the top and a bin of 0 the base line; bin 255 falls exactly on the right
  // edge.
  for (int i = 0; i < 256; ++i)
    polygon << QPointF(double(i) * w / kLevelMax, double((1.0f - histogram_[array][i]) * float(base)));
  polygon << QPointF(w, base) << QPointF(0, base);
  painter.setBrush(colour);
  painter.setPen(colour);
  painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void KjHistWidget::drawLevel(QPainter& painter, QFontMetrics& metrics, int w, int h) {
  const int f = metrics.height();
  const unsigned short* pair = levels_[PairOf(channel_)];
  for (int end = 0; end < 2; ++end) {
    painter.setPen(QPen(end == 0 ? kLowMarker : kHighMarker, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const double x = double(pair[end]) * w / kLevelMax;
    painter.drawLine(QPointF(x, 0), QPointF(x, h - f / 2.0));
    const QString text = QString::number(pair[end]);
    const int tw = metrics.horizontalAdvance(text);
    // The low number stands right of its marker and the high one left, which keeps them inside the
    // widget at 0 and 255.
    if (end == 0)
      painter.drawText(QRectF(x + 2, (h - f) / 2, tw, f), Qt::AlignLeft, text);
    else
      painter.drawText(QRectF(x - tw - 2, (h - f) / 2, tw, f), Qt::AlignRight, text);
  }
}
