/*
 * Keeps lines parallel or perpendicular while their points are set, and measures between them. The
 * setPt methods project the incoming point on the line it has to stay on, then recompute derived
 * points: m_distPts for the ends of the distance, m_externPts for the middle lines of two pairs.
 * Metrics, label roots, regions and painting read these stored points, so code that changes m_pts
 * must refresh them as well. In every shape points 0 and 1 set the direction the others follow.
 */
#include "measure/shapes/parallels.h"

#include "measure/shapes/geometry.h"

namespace {

// Point `i` slid along the direction of points 0 and 1 towards `p` (only
// its y follows when that direction is vertical).
QPointF SlideAlong(const QList<QPointF>& pts, int i, const QPointF& p) {
  // The line runs through the point's own old place, so the point moves but its line does not turn
  // or shift. With points (0, 0) and (10, 0), dragging point 1 to (14, 5) puts it at (14, 0).
  return ProjectAlong(p, pts[i], pts[0], pts[1], QPointF(pts[i].x(), p.y()));
}

// Needs i <= pts.size(); a larger index would append at the wrong place. The setPt methods refuse
// such an index first.
void SetOrAppend(QList<QPointF>& pts, int i, const QPointF& p) {
  if (i < pts.size())
    pts[i] = p;
  else
    pts.append(p);
}

}  // namespace

void KjParallel::setPt(int i, const QPointF& p) {
  // An index equal to the size adds the next point, and a larger one would leave a hole. It also
  // ensures that points 0 to 2 exist when point 3 is projected.
  if (i < 0 || i > m_pts.size()) return;
  if (i == 3) {
    // Forces the second line parallel to the first: after (0, 0), (10, 0) and (2, 5), a click at
    // (9, 8) is stored as (9, 5).
    SetOrAppend(m_pts, 3, ProjectAlong(p, m_pts[2], m_pts[0], m_pts[1], QPointF(m_pts[2].x(), p.y())));
    updateDistPts();
  } else if (i < 3 && m_pts.size() == 4) {
    // Once all four points are there, a handle only slides along its line; a free move would break
    // the parallel.
    m_pts[i] = SlideAlong(m_pts, i, p);
    updateDistPts();
  } else {
    KjShape::setPt(i, p);
  }
}

void KjParallel::updateDistPts() {
  if (m_pts.size() < 4) return;
  const QPointF d0 = Middle(m_pts[0], m_pts[1]);
  // From the middle of the first line straight across to the second. For a vertical direction the
  // foot takes its x from point 2 and its y from the middle.
  m_distPts = {d0, ProjectAlong(d0, m_pts[2], m_pts[0], m_pts[1], QPointF(m_pts[2].x(), d0.y()))};
}

// The -1 makes shownLines leave the label out.
double KjParallel::getDistance() const { return complete() ? Distance(getDistPt(0), getDistPt(1)) : -1; }

QPointF KjParallel::getLabelRoot() const { return complete() ? Middle(getDistPt(0), getDistPt(1)) : QPointF(); }

QRegion KjParallel::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  QRegion r = lineRegion(m_pts[0], m_pts[1], tolerance);
  if (complete())
    r += lineRegion(m_pts[2], m_pts[3], tolerance) + lineRegion(getDistPt(0), getDistPt(1), tolerance) +
         lineRegion(getDistPt(1), m_pts[2], tolerance);
  return r;
}

QList<LabelLine> KjParallel::labelLines() const { return shownLines({{LABELBIT_DISTANCE, LABEL_DISTANCE, 0}}); }

void KjParallel::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 2) line(painter, m_pts[0], m_pts[1]);
  if (m_pts.size() < 4) return;
  line(painter, m_pts[2], m_pts[3]);
  dashedLine(painter, getDistPt(0), getDistPt(1));
  // The foot can lie beyond the ends of the second line; this dashed piece ties it to point 2.
  dashedLine(painter, getDistPt(1), m_pts[2]);
  paintLabels(painter);
}

void KjTwoParallels::setPt(int i, const QPointF& p) {
  if (i < 0 || i > m_pts.size()) return;
  if (i == 3 || i == 5 || i == 7) {
    SetOrAppend(m_pts, i, ProjectAlong(p, m_pts[i - 1], m_pts[0], m_pts[1], QPointF(m_pts[i - 1].x(), p.y())));
    updateExternShape();
    // Must follow updateExternShape, since the distance is taken between the middle lines. Point 7
    // completes the second of them.
    if (i == 7) updateDistPts();
  } else if (m_pts.size() == 8 && i < 8) {
    m_pts[i] = SlideAlong(m_pts, i, p);
    updateExternShape();
    updateDistPts();
  } else {
    KjShape::setPt(i, p);
  }
}

void KjTwoParallels::updateExternShape() {
  m_externPts.clear();
  // Each complete group of four points gives one middle line, so m_externPts holds 0, 2 or 4
  // points.
  for (int first = 0; first + 4 <= m_pts.size() && first <= 4; first += 4) {
    // For (0, 0)-(10, 0) and (10, 4)-(0, 4) the product of the x differences is negative, so a
    // meets d and b meets c, giving (0, 2)-(10, 2). Pairing a with c would give (5, 2) twice, a
    // line of no length.
    const QPointF a = m_pts[first], b = m_pts[first + 1], c = m_pts[first + 2], d = m_pts[first + 3];
    // Corresponding ends: the pair's lines may be drawn in opposite directions.
    if ((a.x() - b.x()) * (c.x() - d.x()) >= 0)
      m_externPts << Middle(a, c) << Middle(b, d);
    else
      m_externPts << Middle(a, d) << Middle(b, c);
  }
}

void KjTwoParallels::updateDistPts() {
  if (m_pts.size() < 8 || m_externPts.size() < 4) return;
  // With level lines at y 0 and 4 and at 20 and 26, the middle lines lie at 2 and 23 and the
  // distance is 21.
  const QPointF d0 = Middle(m_externPts[0], m_externPts[1]);
  m_distPts = {d0,
               ProjectAlong(d0, m_externPts[2], m_externPts[0], m_externPts[1], QPointF(m_externPts[2].x(), d0.y()))};
}

double KjTwoParallels::getDistance() const { return complete() ? Distance(getDistPt(0), getDistPt(1)) : -1; }

QPointF KjTwoParallels::getLabelRoot() const { return complete() ? Middle(getDistPt(0), getDistPt(1)) : QPointF(); }

QRegion KjTwoParallels::getUpdateRegion(int tolerance) const {
  const int n = int(m_pts.size());
  if (n < 2) return {};
  QRegion r = lineRegion(m_pts[0], m_pts[1], tolerance);
  if (n >= 4)
    r += lineRegion(m_pts[2], m_pts[3], tolerance) +
         lineRegion(Middle(m_pts[0], m_pts[2]), Middle(m_pts[1], m_pts[3]), tolerance);
  if (n >= 6) r += lineRegion(m_pts[4], m_pts[5], tolerance);
  if (n >= 8)
    r += lineRegion(m_pts[6], m_pts[7], tolerance) +
         lineRegion(Middle(m_pts[4], m_pts[6]), Middle(m_pts[5], m_pts[7]), tolerance) +
         lineRegion(getDistPt(0), getDistPt(1), tolerance) + lineRegion(getDistPt(1), m_pts[6], tolerance);
  return r;
}

QList<LabelLine> KjTwoParallels::labelLines() const { return shownLines({{LABELBIT_DISTANCE, LABEL_DISTANCE, 0}}); }

void KjTwoParallels::paintShapePrivate(QPainter& painter) const {
  // Steps by whole lines; a last point still without its partner draws nothing.
  for (int i = 0; i + 1 < m_pts.size(); i += 2) line(painter, m_pts[i], m_pts[i + 1]);
  if (m_externPts.size() >= 2) dashedLine(painter, m_externPts[0], m_externPts[1]);
  if (m_externPts.size() >= 4) {
    dashedLine(painter, m_externPts[2], m_externPts[3]);
    dashedLine(painter, getDistPt(0), getDistPt(1));
    dashedLine(painter, getDistPt(1), m_externPts[2]);
  }
  if (complete()) paintLabels(painter);
}

void KjVertical::setPt(int i, const QPointF& p) {
  // All three points are free here, because the foot is derived and not stored among them.
  KjShape::setPt(i, p);
  updateDistPts();
}

void KjVertical::updateDistPts() {
  if (m_pts.size() < 3) return;
  // The foot is on the endless line, not just between its ends: for (0, 0)-(10, 0) and point (15,
  // 6) it is (15, 0), and the distance is 6.
  m_distPts = {ProjectAlong(m_pts[2], m_pts[0], m_pts[0], m_pts[1], QPointF(m_pts[0].x(), m_pts[2].y())), m_pts[2]};
}

double KjVertical::getDistance() const { return complete() ? Distance(getDistPt(0), m_pts[2]) : -1; }

QPointF KjVertical::getLabelRoot() const { return complete() ? Middle(getDistPt(0), m_pts[2]) : QPointF(); }

QRegion KjVertical::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  QRegion r = lineRegion(m_pts[0], m_pts[1], tolerance);
  if (complete()) r += lineRegion(getDistPt(0), m_pts[2], tolerance);
  return r;
}

QList<LabelLine> KjVertical::labelLines() const { return shownLines({{LABELBIT_DISTANCE, LABEL_DISTANCE, 0}}); }

void KjVertical::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 2) line(painter, m_pts[0], m_pts[1]);
  if (!complete()) return;
  line(painter, m_pts[2], getDistPt(0));
  // Links the foot to the measured line when it falls outside the drawn part.
  dashedLine(painter, getDistPt(0), m_pts[0]);
  paintLabels(painter);
}

void Kj4PtVertical::setPt(int i, const QPointF& p) {
  if (i < 0 || i > m_pts.size()) return;
  if (i == 3) {
    // Point 3 stays on the perpendicular through point 2. For a level first line and point 2 at
    // (4, 3), a click at (6, 9) becomes (4, 9).
    SetOrAppend(m_pts, 3, ProjectAcross(p, m_pts[2], m_pts[0], m_pts[1], QPointF(m_pts[2].x(), p.y())));
    updateDistPts();
  } else if (i < 2 && complete()) {
    m_pts[i] = SlideAlong(m_pts, i, p);
    updateDistPts();
  } else if (i == 2 && complete()) {
    // Slides across the first line, not along it as points 0 and 1 do, so that the line to point 3
    // keeps its right angle.
    m_pts[2] = ProjectAcross(p, m_pts[2], m_pts[0], m_pts[1], QPointF(m_pts[2].x(), p.y()));
    updateDistPts();
  } else {
    KjShape::setPt(i, p);
  }
}

void Kj4PtVertical::updateDistPts() {
  if (m_pts.size() < 4) return;
  // Only one derived point: the foot of point 2, where the two lines, extended if need be, cross.
  m_distPts = {ProjectAlong(m_pts[2], m_pts[0], m_pts[0], m_pts[1], QPointF(m_pts[0].x(), m_pts[2].y()))};
}

double Kj4PtVertical::getLength() const { return m_pts.size() >= 2 ? Distance(m_pts[0], m_pts[1]) : -1; }

double Kj4PtVertical::getLength2() const { return m_pts.size() >= 4 ? Distance(m_pts[2], m_pts[3]) : -1; }

QRegion Kj4PtVertical::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  QRegion r = lineRegion(m_pts[0], m_pts[1], tolerance);
  if (complete()) r += lineRegion(m_pts[2], m_pts[3], tolerance) + lineRegion(getDistPt(0), m_pts[2], tolerance);
  return r;
}

QList<LabelLine> Kj4PtVertical::labelLines() const {
  // The second length comes first and so stands nearest the root. Both rows share one bit and are
  // switched together.
  return shownLines({{LABELBIT_LENGTH, LABEL_LENGTH, 2}, {LABELBIT_LENGTH, LABEL_LENGTH, 1}});
}

void Kj4PtVertical::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 2) line(painter, m_pts[0], m_pts[1]);
  if (!complete()) return;
  line(painter, m_pts[2], m_pts[3]);
  // The two dashed pieces extend the lines to their crossing, so the right angle shows even when
  // the drawn parts do not touch.
  dashedLine(painter, getDistPt(0), m_pts[0]);
  dashedLine(painter, getDistPt(0), m_pts[2]);
  paintLabels(painter);
}
