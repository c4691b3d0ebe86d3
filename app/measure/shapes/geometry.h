// The geometry the measurement shapes share: the measuring constants, the
// foot of a point on a line given by a direction (with the vertical and
// horizontal fall-backs), the circle through three points, angles from a
// cosine, the ring band of a circle, the frame or ring of a box and the box
// handles of the rectangle-like kinds. Pure functions, image pixels.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>

// Pi and two pi as the measurements use them (seven decimals).
constexpr double kShapePi = 3.1415926;
constexpr double kShapeTwoPi = 6.2831852;
// Two x values (or y values) closer than this make a vertical (horizontal)
// direction; a cross product below it makes three points collinear.
constexpr double kShapeEpsilon = 1e-6;
// A circle of a larger radius gets its hit band from the frame's rows and
// columns (an elliptic region that large is slow to build, and empty from
// about 2^16 pixels on).
constexpr double kShapeBandScanRadius = 4096;
// Circles of a larger radius are not drawn and arcs are drawn and hit as
// their chords: nothing of theirs is built at their own size.
constexpr double kShapeHugeRadius = 1e5;

double Distance(const QPointF& a, const QPointF& b);
QPointF Middle(const QPointF& a, const QPointF& b);

// The foot of `q` on the line through `through` that runs in the direction
// of `a` to `b`; `fallback` when that direction is vertical.
QPointF ProjectAlong(const QPointF& q, const QPointF& through, const QPointF& a, const QPointF& b,
                     const QPointF& fallback);
// The same on the line through `through` perpendicular to `a`-`b`;
// `fallback` when `a`-`b` is horizontal.
QPointF ProjectAcross(const QPointF& q, const QPointF& through, const QPointF& a, const QPointF& b,
                      const QPointF& fallback);

// Whether p0, p1, p2 lie on one line (cross product below kShapeEpsilon).
bool Collinear(const QPointF& p0, const QPointF& p1, const QPointF& p2);
// The centre of the circle through three points; false (and `centre`
// untouched) when they are collinear.
bool Circumcentre(const QPointF& p0, const QPointF& p1, const QPointF& p2, QPointF* centre);

// acos of `cosine` clamped to [-1, 1], in degrees; -1 ("not measured")
// when the cosine is not a number (a leg of no length).
double AngleFromCosine(double cosine);

// The band within about `tolerance` pixels of the circle of `centre` and
// `radius`: the ellipse region of the circle's box grown by the tolerance
// (whole pixels) minus that of the box shrunk by twice the tolerance. A
// circle above kShapeBandScanRadius gives its band inside the frame (or a
// 4096-pixel square) only.
QRegion RingBand(const QPointF& centre, double radius, int tolerance);
// The frame (or, `elliptic`, the ring) reaching `tolerance` outside and
// inside the outline of `box`; the whole grown box when it is thin.
QRegion BoxBand(const QRectF& box, int tolerance, bool elliptic);
// Cuts the segment a-b to the frame grown by 64 pixels (a 4096-pixel square
// without a frame); false when nothing of it lies there. For segments to
// derived points that may lie very far away (the centre of an almost
// straight circle).
bool ClipToFrame(QPointF* a, QPointF* b);

// The eight handle points of a box spanned by p0 and p1: p0, the left
// middle, the lower-left, the top middle, the bottom middle, the upper
// right, the right middle, p1 (left, top, ... as drawn from p0 to p1).
QList<QPointF> BoxHandlePoints(const QPointF& p0, const QPointF& p1);
