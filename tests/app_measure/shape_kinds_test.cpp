// The measurement shapes beyond the straight lines, built point by point
// as the manager builds them: their values, boxes, label roots, handles,
// derived points and hit tests, their copies, and bad input (coincident
// and collinear points, huge circles, long curves, damaged scale bars).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "fake_host.h"
#include "measure/shape_factory.h"
#include "measure/shapes/angles.h"
#include "measure/shapes/arc.h"
#include "measure/shapes/circle_pairs.h"
#include "measure/shapes/circles.h"
#include "measure/shapes/curve.h"
#include "measure/shapes/marks.h"
#include "measure/shapes/parallels.h"
#include "measure/shapes/scale_shapes.h"

namespace {

using ShapePtr = std::unique_ptr<KjShape>;

// A shape of `type` with `points` set in index order.
ShapePtr Built(eShapeType type, const QList<QPointF>& points) {
  // The factory hands back a raw pointer, and the unique_ptr owns it from here on.
  ShapePtr shape(KjShapeFactory::createShape(type));
  // Ascending order matters: a parallel or a perpendicular moves its later points onto a direction
  // fixed by the earlier ones, so setting point 3 before points 0 to 2 would give another shape.
  for (int i = 0; i < points.size(); ++i) shape->setPt(i, points[i]);
  return shape;
}

// The cast is unchecked, so T has to be the class the factory makes for the shape's type; any
// other T is undefined behaviour. The shape stays owned by the pointer passed in.
template <typename T>
T* As(const ShapePtr& shape) {
  return static_cast<T*>(shape.get());
}

// The values of a shape in one row, -1 where not measured.
struct Values {
  // The eleven values are matched by position. Read, AllOf and the rows of the case table must
  // keep this same order, because swapping two doubles still compiles. The number in a failure
  // message counts from 0 in this order, so "value 3" is the angle and "value 9" the area.
  double length, length2, width, angle, longAxis, shortAxis, diameter, diameter2, perimeter, area, distance;
};
Values Read(const KjShape& s) {
  return {s.getLength(),   s.getLength2(),   s.getWidth(),     s.getAngle(), s.getLongAxis(), s.getShortAxis(),
          s.getDiameter(), s.getDiameter2(), s.getPerimeter(), s.getArea(),  s.getDistance()};
}
QList<double> AllOf(const Values& v) {
  return {v.length,   v.length2,   v.width,     v.angle, v.longAxis, v.shortAxis,
          v.diameter, v.diameter2, v.perimeter, v.area,  v.distance};
}
// Differs from 0, which is a real measurement: a circle through collinear points has diameter 0,
// while a circle with one point so far has diameter -1.
constexpr double kNo = -1;

// One shape and what it must report. The expected values allow an error of 1e-4, the box 1e-9, and
// the label root is compared with QPointF's own ==.
struct MetricCase {
  const char* what;
  eShapeType type;
  QList<QPointF> points;
  Values expected;
  QRectF drawRect;
  QPointF labelRoot;
};

TEST(KjShapeKinds, MeasureWhatTheirPointsGive) {
  // No shape is handed the host, yet its resolution and unit change what shapes report, so it is
  // set up before the first one is built. Being declared first, it is also destroyed last.
  FakeMeasureHost host;
  // The circle through (0,0), (4,0) and (0,4) has its centre at (2,2) and radius sqrt(8), so this
  // diameter is about 5.657.
  const double d3 = 2 * std::sqrt(8.0);
  // Expected lengths and areas use pi as 3.1415926, like the shapes. With the full pi the round
  // ellipse of 100 would have area 7853.98163 instead of 7853.9815, which is already more than the
  // allowed 1e-4 away. The annulus area is the difference of two discs, 3.1415926 x (50² - 30²) =
  // 5026.54816, and its distance is the rim width 50 - 30 = 20, whichever rim is set first.
  const MetricCase cases[] = {
      {"two-point circle",
       SHAPE_CIRCLE2PT,
       {{0, 0}, {10, 0}},
       {kNo, kNo, kNo, kNo, kNo, kNo, 10, kNo, 31.415926, 78.539815, kNo},
       {0, -5, 10, 10},
       {5, 0}},
      {"centre circle",
       SHAPE_CIRCLE,
       {{0, 0}, {3, 4}},
       {kNo, kNo, kNo, kNo, kNo, kNo, 10, kNo, 31.415926, 78.539815, kNo},
       {-5, -5, 10, 10},
       {0, 0}},
      {"three-point circle",
       SHAPE_CIRCLE3PT,
       {{0, 0}, {4, 0}, {0, 4}},
       {kNo, kNo, kNo, kNo, kNo, kNo, d3, kNo, d3 * 3.1415926, d3 * d3 / 4 * 3.1415926, kNo},
       {2 - d3 / 2, 2 - d3 / 2, d3, d3},
       {0, 0}},
      {"collinear three-point circle",
       SHAPE_CIRCLE3PT,
       {{1, 1}, {2, 2}, {3, 3}},
       {kNo, kNo, kNo, kNo, kNo, kNo, 0, kNo, 0, 0, kNo},
       {},
       {1, 1}},
      {"one point of a circle",
       SHAPE_CIRCLE,
       {{5, 5}},
       {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {},
       {}},
      {"right angle",
       SHAPE_ANGLE,
       {{100, 50}, {100, 100}, {150, 100}},
       {kNo, kNo, kNo, 90, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {100, 50, 50, 50},
       {100, 100}},
      {"straight angle",
       SHAPE_ANGLE,
       {{0, 0}, {10, 0}, {20, 0}},
       {kNo, kNo, kNo, 180, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {0, 0, 20, 0},
       {10, 0}},
      {"angle with a leg of no length",
       SHAPE_ANGLE,
       {{10, 0}, {10, 0}, {20, 0}},
       {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {10, 0, 10, 0},
       {10, 0}},
      {"four-point angle of 60",
       SHAPE_ANGLE4PT,
       {{0, 0}, {10, 0}, {0, 10}, {5, 10 + 5 * std::sqrt(3.0)}},
       {kNo, kNo, kNo, 60, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {0, 0, 10, 10 + 5 * std::sqrt(3.0)},
       {0, 0}},
      {"four-point angle, second line reversed",
       SHAPE_ANGLE4PT,
       {{0, 0}, {10, 0}, {5, 10 + 5 * std::sqrt(3.0)}, {0, 10}},
       {kNo, kNo, kNo, 120, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {0, 0, 10, 10 + 5 * std::sqrt(3.0)},
       {0, 0}},
      {"half-circle arc",
       SHAPE_ARC,
       {{0, 100}, {100, 0}, {200, 100}},
       {314.15926, kNo, kNo, 180, kNo, kNo, 200, kNo, kNo, kNo, kNo},
       {0, 0, 200, 100},
       {0, 100}},
      {"collinear arc",
       SHAPE_ARC,
       {{0, 0}, {50, 0}, {100, 0}},
       {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {0, 0, 100, 0},
       {0, 0}},
      {"rectangle drawn backwards",
       SHAPE_RECT,
       {{200, 150}, {100, 100}},
       {100, kNo, 50, kNo, kNo, kNo, kNo, kNo, 300, 5000, kNo},
       {100, 100, 100, 50},
       {150, 100}},
      {"round ellipse",
       SHAPE_ELLIPSE,
       {{0, 0}, {100, 100}},
       {kNo, kNo, kNo, kNo, 100, 100, kNo, kNo, 314.15926, 7853.9815, kNo},
       {0, 0, 100, 100},
       {50, 0}},
      {"ellipse 200 by 100",
       SHAPE_ELLIPSE,
       {{0, 0}, {200, 100}},
       {kNo, kNo, kNo, kNo, 200, 100, kNo, kNo, 484.4224, 15707.963, kNo},
       {0, 0, 200, 100},
       {100, 0}},
      // Ramanujan's form gives about 4 x the half axis for a flat ellipse.
      {"flat ellipse",
       SHAPE_ELLIPSE,
       {{0, 0}, {200, 0}},
       {kNo, kNo, kNo, kNo, 200, 0, kNo, kNo, 399.839058, 0, kNo},
       {0, 0, 200, 0},
       {100, 0}},
      {"ellipse of one place",
       SHAPE_ELLIPSE,
       {{7, 7}, {7, 7}},
       {kNo, kNo, kNo, kNo, 0, 0, kNo, kNo, 0, 0, kNo},
       {7, 7, 0, 0},
       {7, 7}},
      {"square polygon",
       SHAPE_POLYGON,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, 40, 100, kNo},
       {0, 0, 10, 10},
       {0, 0}},
      {"polygon of two vertices",
       SHAPE_POLYGON,
       {{0, 0}, {3, 4}},
       {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, 10, 0, kNo},
       {0, 0, 3, 4},
       {0, 0}},
      {"two circles",
       SHAPE_TWOCIRCLES,
       {{100, 100}, {130, 100}, {300, 100}, {320, 100}},
       {kNo, kNo, kNo, kNo, kNo, kNo, 60, 40, kNo, kNo, 200},
       {70, 70, 250, 60},
       {200, 100}},
      {"annulus",
       SHAPE_ANNULUS,
       {{100, 100}, {150, 100}, {130, 100}},
       {kNo, kNo, kNo, kNo, kNo, kNo, 100, 60, kNo, 5026.54816, 20},
       {50, 50, 100, 100},
       {100, 100}},
      {"annulus, rims swapped",
       SHAPE_ANNULUS,
       {{100, 100}, {130, 100}, {150, 100}},
       {kNo, kNo, kNo, kNo, kNo, kNo, 60, 100, kNo, 5026.54816, 20},
       {50, 50, 100, 100},
       {100, 100}},
      {"three-point circle pair",
       SHAPE_TWOCIRCLES3PT,
       {{0, 0}, {4, 0}, {0, 4}, {100, 0}, {104, 0}, {100, 4}},
       {kNo, kNo, kNo, kNo, kNo, kNo, d3, d3, kNo, kNo, 100},
       {2, 2, 100, 0},
       {52, 2}},
      {"curve",
       SHAPE_CURVE,
       {{0, 0}, {3, 4}, {6, 8}},
       {10, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {0, 0, 6, 8},
       {0, 0}},
      {"curve of one point",
       SHAPE_CURVE,
       {{4, 4}},
       {0, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {4, 4, 0, 0},
       {}},
      {"perpendicular to its own line",
       SHAPE_VERTICAL,
       {{0, 0}, {100, 100}, {50, 50}},
       {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, 0},
       {0, 0, 100, 100},
       {50, 50}},
      {"calibration line",
       SHAPE_CALIBRATION,
       {{100, 200}, {300, 200}},
       {200, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
       {100, 200, 200, 0},
       {200, 200}},
  };
  for (const MetricCase& c : cases) {
    SCOPED_TRACE(c.what);
    ShapePtr s = Built(c.type, c.points);
    const QList<double> got = AllOf(Read(*s)), want = AllOf(c.expected);
    // The tolerance is far smaller than the gap between -1 and 0, so an unmeasured value can't
    // pass for a measured zero.
    for (int i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "value " << i;
    const QRectF r = s->getDrawRect();
    EXPECT_NEAR(r.x(), c.drawRect.x(), 1e-9);
    EXPECT_NEAR(r.y(), c.drawRect.y(), 1e-9);
    EXPECT_NEAR(r.width(), c.drawRect.width(), 1e-9);
    EXPECT_NEAR(r.height(), c.drawRect.height(), 1e-9);
    // QPointF's == is a fuzzy compare, so rounding in the last bits doesn't fail it.
    EXPECT_EQ(s->getLabelRoot(), c.labelRoot);
  }
}

TEST(KjShapeKinds, UnmeasuredValuesGetNoLabel) {
  FakeMeasureHost host;
  ShapePtr arc = Built(SHAPE_ARC, {{0, 0}, {50, 0}, {100, 0}});
  // The arc has labels switched on here, but its three points are collinear and all its values are
  // -1, so nothing is left to take up space.
  arc->setShownLabels(0xa8);
  EXPECT_EQ(arc->getLabelUpdateRect(), QRectF());
  // Points 0 and 1 coincide, so the first leg has no direction and there is no angle to label,
  // even with the labels a new angle starts with.
  ShapePtr angle = Built(SHAPE_ANGLE, {{10, 0}, {10, 0}, {20, 0}});
  EXPECT_EQ(angle->getLabelUpdateRect(), QRectF());
  ShapePtr right = Built(SHAPE_ANGLE, {{100, 50}, {100, 100}, {150, 100}});
  // Just the end of the text is compared, which leaves the caption before the colon free to
  // change. The value has two decimals, then the degree sign and one trailing space.
  EXPECT_TRUE(
      right->getLabelText(LABEL_ANGLE, 0).endsWith(QStringLiteral(":90.00") + QChar(0x00B0) + QLatin1Char(' ')));
  const QRectF box = right->getLabelUpdateRect();
  EXPECT_GT(box.width(), 0);
  // The vertex and label root are at y = 100 and y grows downwards, so the label has to sit above
  // the vertex, with one pixel of slack.
  EXPECT_LE(box.bottom(), 101);
}

TEST(KjShapeKinds, CirclesMoveByTheirCentreHandleAndResizeByTheOthers) {
  FakeMeasureHost host;
  ShapePtr c = Built(SHAPE_CIRCLE2PT, {{100, 100}, {200, 100}});
  // Two handles for the rim points, then a derived one for the centre, which isn't a stored point
  // of this shape.
  const QList<QRectF> handles = c->getResizeRects();
  ASSERT_EQ(handles.size(), 3);
  EXPECT_EQ(handles[2].center(), QPointF(150, 100));
  EXPECT_TRUE(c->isMoved({150, 100}));  // the centre handle, far from the ring
  EXPECT_FALSE(c->isResized({150, 100}));
  // One pixel below the rim point (200,100), so still within its handle.
  EXPECT_TRUE(c->isResized({200, 101}));
  // The radius is 50 and this point is 49 from the centre; the two below are 20 and 60 away. The
  // inside of a circle is no grip, apart from the centre handle.
  EXPECT_TRUE(c->isMoved({150, 51}));   // on the ring
  EXPECT_FALSE(c->isMoved({150, 80}));  // inside it
  EXPECT_FALSE(c->isMoved({150, 40}));  // outside it
  c->setVisible(false);
  EXPECT_FALSE(c->isMoved({150, 100}));
  EXPECT_FALSE(c->isResized({200, 101}));
  c->setVisible(true);
  // Locking has to block the centre handle too, not just the ring.
  c->setLocked(true);
  EXPECT_FALSE(c->isMoved({150, 100}));
  ShapePtr three = Built(SHAPE_CIRCLE3PT, {{0, 0}, {4, 0}, {0, 4}});
  ASSERT_EQ(three->getResizeRects().size(), 4);
  EXPECT_EQ(three->getResizeRects()[3].center(), QPointF(2, 2));
  // Here the centre is already point 0, so no derived handle is added.
  EXPECT_EQ(Built(SHAPE_CIRCLE, {{10, 10}, {20, 10}})->getResizeRects().size(), 2);
  // The centre shown in the table of a collinear three-point circle.
  EXPECT_EQ(Built(SHAPE_CIRCLE3PT, {{1, 1}, {2, 2}, {3, 3}})->getCenterPt(), QPointF());
  // A new circle shows its diameter; area and perimeter stack below it.
  ShapePtr labelled = Built(SHAPE_CIRCLE2PT, {{100, 300}, {200, 300}});
  // Measured rather than written as a number, because the text height depends on the font of the
  // machine.
  const double oneLine = labelled->getLabelUpdateRect().height();
  labelled->setShownLabels(0x83);
  // Three labels are on now, so the box is three lines high; the 4 pixels allow for spacing
  // between lines.
  EXPECT_NEAR(labelled->getLabelUpdateRect().height(), 3 * oneLine, 4);
}

// Circles far larger than the frame are hit on their part in the frame.
TEST(KjShapeKinds, HugeCirclesAreHitNearTheirLineInTheFrame) {
  FakeMeasureHost host;  // 1000 x 800
  // The centre is 4600 pixels below the frame and the radius is 5000, so just the top of the
  // circle, at y = 400, shows in the frame.
  ShapePtr big = Built(SHAPE_CIRCLE, {{500, 5400}, {500, 400}});
  EXPECT_TRUE(big->isMoved({500, 402}));
  EXPECT_TRUE(big->isMoved({100, 416}));  // 16 below the top at 400 pixels aside
  EXPECT_FALSE(big->isMoved({500, 420}));
  // The middle point is 0.2 off a chord whose half is 400, so the radius is (400² + 0.2²) / (2 x
  // 0.2) = 400000.1 and the diameter about 800000. The arc looks straight, and near x = 120 it
  // still runs at about y = 300.02, so the hit tests below are 3 and 10 pixels from it.
  ShapePtr flat = Built(SHAPE_CIRCLE3PT, {{100, 300}, {500, 300.2}, {900, 300}});
  EXPECT_NEAR(flat->getDiameter(), 800000, 1);
  EXPECT_TRUE(flat->isMoved({500, 303}));
  EXPECT_TRUE(flat->isMoved({120, 297}));
  EXPECT_FALSE(flat->isMoved({500, 310}));
}

TEST(KjShapeKinds, AnglesFindTheirArcsAndIntersections) {
  FakeMeasureHost host;
  // The first line runs along y = 0 and the second along x = 30. They meet at (30,0), outside both
  // drawn segments, so the intersection is that of the lines extended.
  ShapePtr four = Built(SHAPE_ANGLE4PT, {{0, 0}, {10, 0}, {30, -10}, {30, -20}});
  QPointF x;
  ASSERT_TRUE(As<Kj4PtAngle>(four)->intersection(&x));
  EXPECT_NEAR(x.x(), 30, 1e-9);
  EXPECT_NEAR(x.y(), 0, 1e-9);
  EXPECT_NEAR(four->getAngle(), 90, 1e-5);  // pi as 3.1415926
  // The hit region reaches from the intersection back to both starts.
  EXPECT_TRUE(four->isMoved({20, 0}));
  EXPECT_TRUE(four->isMoved({30, -5}));
  ShapePtr parallel = Built(SHAPE_ANGLE4PT, {{0, 0}, {10, 0}, {0, 10}, {10, 10}});
  EXPECT_FALSE(As<Kj4PtAngle>(parallel)->intersection(&x));
  EXPECT_NEAR(parallel->getAngle(), 0, 1e-9);
  // Without an intersection there is nothing for the hit region to reach to; this point lies
  // halfway between the lines, beyond their ends.
  EXPECT_FALSE(parallel->isMoved({20, 5}));
  // Meeting 10^10 pixels away counts as parallel.
  EXPECT_FALSE(As<Kj4PtAngle>(Built(SHAPE_ANGLE4PT, {{0, 0}, {100, 0}, {0, 10}, {100, 10.0000001}}))->intersection(&x));
  QPointF b1, b2;
  // The first point is the tail and the second the tip. Each barb ends 8 back from the tip and
  // 5.28 to the side.
  As<Kj4PtAngle>(four)->calArrowPt({0, 10}, {0, 0}, b1, b2);  // pointing up
  EXPECT_EQ(b1, QPointF(-5.28, 8));
  EXPECT_EQ(b2, QPointF(5.28, 8));
  // Tail and tip coincide, so there is no direction to normalise. The barbs must still be finite,
  // and come out as for an arrow pointing down.
  As<Kj4PtAngle>(four)->calArrowPt({0, 0}, {0, 0}, b1, b2);
  EXPECT_EQ(b1, QPointF(5.28, -8));
  // The arc of an arc shape and its hit region.
  ShapePtr arc = Built(SHAPE_ARC, {{0, 100}, {100, 0}, {200, 100}});
  double start = 0, end = 0;
  // Angles are in degrees, counted anticlockwise from three o'clock as Qt does. The arc was drawn
  // from the left end over the top to the right, yet the range comes back in rising order, 0 to
  // 180.
  ASSERT_TRUE(As<KjArc>(arc)->getAng(start, end));
  EXPECT_DOUBLE_EQ(start, 0);
  EXPECT_DOUBLE_EQ(end, 180);
  // The box of the whole circle, centre (100,100) and radius 100, as Qt's arc drawing wants it;
  // getDrawRect of the same arc gives just the upper half, 200 by 100.
  EXPECT_EQ(As<KjArc>(arc)->getPaintRect(), QRectF(0, 0, 200, 200));
  EXPECT_TRUE(arc->isMoved({100, 1}));
  // 71 right of and 71 above the centre, so about 100.4 from it and next to the arc.
  EXPECT_TRUE(arc->isMoved({171, 29}));
  EXPECT_FALSE(arc->isMoved({100, 100}));
  EXPECT_FALSE(arc->isMoved({100, 180}));  // the lower half is no arc
  // Collinear: the chords; the third point on the second: the first chord.
  ShapePtr flat = Built(SHAPE_ARC, {{0, 0}, {50, 0}, {100, 0}});
  EXPECT_TRUE(flat->isMoved({25, 3}));
  EXPECT_TRUE(flat->isMoved({75, -3}));
  EXPECT_FALSE(flat->isMoved({50, 20}));
  ShapePtr doubled = Built(SHAPE_ARC, {{0, 0}, {50, 50}, {50, 50}});
  EXPECT_TRUE(doubled->isMoved({25, 25}));
}

TEST(KjShapeKinds, ParallelsKeepTheirDirectionsWhenAHandleSlides) {
  FakeMeasureHost host;
  // A vertical first line: point 3 keeps x2 and takes the mouse's y.
  ShapePtr p = Built(SHAPE_PARALLEL, {{10, 0}, {10, 100}, {50, 20}, {70, 80}});
  EXPECT_EQ(p->getPt(3), QPointF(50, 80));
  // The distance is taken across the lines, from x = 10 to x = 50. It is drawn from the middle of
  // the first line to its foot on the second, which the next two checks pin down.
  EXPECT_DOUBLE_EQ(p->getDistance(), 40);
  EXPECT_EQ(p->getDistPt(0), QPointF(10, 50));
  EXPECT_EQ(p->getDistPt(1), QPointF(50, 50));
  p->setPt(2, {80, 30});  // sideways: only its y follows
  EXPECT_EQ(p->getPt(2), QPointF(50, 30));
  EXPECT_DOUBLE_EQ(p->getDistance(), 40);
  // A sloped one: point 3 lands on the parallel, a slid point 2 too.
  ShapePtr s = Built(SHAPE_PARALLEL, {{0, 0}, {100, 100}, {0, 50}, {100, 100}});
  // The first line is y = x and point 2 puts its parallel at y = x + 50, so y - x = 50 holds for
  // any point on it.
  EXPECT_NEAR(s->getPt(3).y() - s->getPt(3).x(), 50, 1e-9);
  const double d = s->getDistance();
  EXPECT_NEAR(d, 50 / std::sqrt(2.0), 1e-9);
  // This position is off the parallel, with y - x = -20. Sliding must bring it back onto the line,
  // so that the distance 50 / sqrt(2), about 35.36, doesn't change.
  s->setPt(2, {40, 20});
  EXPECT_NEAR(s->getPt(2).y() - s->getPt(2).x(), 50, 1e-9);
  EXPECT_NEAR(s->getDistance(), d, 1e-9);

  // Two pairs, the first drawn in opposite directions.
  ShapePtr two = Built(SHAPE_TWOPARALLELS, {{0, 0}, {100, 0}, {100, 20}, {0, 25}, {0, 50}, {100, 50}, {0, 70}});
  // Seven of the eight points are set, so there is no distance, no hit and no label until the last
  // one arrives.
  EXPECT_EQ(two->getDistance(), -1);
  EXPECT_FALSE(two->isMoved({50, 0}));
  EXPECT_EQ(two->getLabelUpdateRect(), QRectF());
  // Completes the second pair; the y of 77 gives way to the direction of its first line, as point
  // 3's 25 gave way to 20.
  two->setPt(7, {100, 77});
  EXPECT_EQ(two->getPt(3), QPointF(0, 20));
  // The middle line joins ends that lie side by side: point 0 at (0,0) goes with point 3 at
  // (0,20), not with point 2 at (100,20). Pairing by index would make the two middle lines cross
  // over. They run at y = 10 and y = 60, hence the distance 50.
  EXPECT_EQ(two->getExternPt(0), QPointF(0, 10));
  EXPECT_EQ(two->getExternPt(1), QPointF(100, 10));
  EXPECT_EQ(two->getExternPt(2), QPointF(0, 60));
  EXPECT_EQ(two->getExternPt(3), QPointF(100, 60));
  EXPECT_DOUBLE_EQ(two->getDistance(), 50);
  EXPECT_EQ(two->getLabelRoot(), QPointF(50, 35));
  EXPECT_TRUE(two->isMoved({50, 1}));

  // A perpendicular to a horizontal line keeps x2; both lengths.
  ShapePtr v = Built(SHAPE_VERTICAL4PT, {{0, 0}, {100, 0}});
  EXPECT_DOUBLE_EQ(v->getLength(), 100);
  // The second length waits for point 3, while the first is measured as soon as its line exists.
  EXPECT_EQ(v->getLength2(), -1);
  v->setPt(2, {50, 10});
  v->setPt(3, {80, 60});
  EXPECT_EQ(v->getPt(3), QPointF(50, 60));
  EXPECT_DOUBLE_EQ(v->getLength2(), 50);
  // The foot lies on the first line, straight above point 2, so it keeps its place when point 2
  // slides along the perpendicular.
  EXPECT_EQ(v->getDistPt(0), QPointF(50, 0));
  v->setPt(2, {90, 30});  // slides along the perpendicular
  EXPECT_EQ(v->getPt(2), QPointF(50, 30));
  tagShapeItem item;
  v->getInfo(0, &item);
  // Both lengths share one text field, joined by a comma within double quotes. The second is 60 -
  // 30 = 30 now that point 2 has slid.
  EXPECT_EQ(item.length, QStringLiteral("\"100.000000,30.000000\""));
  // The free point's foot.
  ShapePtr foot = Built(SHAPE_VERTICAL, {{0, 0}, {100, 0}, {40, 30}});
  EXPECT_EQ(foot->getDistPt(0), QPointF(40, 0));
  EXPECT_DOUBLE_EQ(foot->getDistance(), 30);
}

TEST(KjShapeKinds, ThreePointPairsMoveAWholeCircleByItsCentreHandle) {
  FakeMeasureHost host;  // a frame of 1000 x 800
  // Circle 1 is complete, with centre (100,140) and radius 40. Circle 2 has two of its three
  // points, so the pair has no distance and can't be hit, even on a point of circle 1.
  ShapePtr pair = Built(SHAPE_TWOCIRCLES3PT, {{100, 100}, {140, 140}, {100, 180}, {920, 100}, {960, 140}});
  EXPECT_EQ(pair->getDistance(), -1);
  EXPECT_FALSE(pair->isMoved({100, 100}));
  EXPECT_EQ(pair->getDistPt(1), QPointF());  // one centre so far
  EXPECT_EQ(pair->getDistPt(0), QPointF(100, 140));
  pair->setPt(5, {920, 180});
  // Six rim points, then the two centres at indices 6 and 7. Setting one of those indices moves
  // the three points of its circle together.
  ASSERT_EQ(pair->getResizeRects().size(), 8);
  EXPECT_EQ(pair->getDistPt(1), QPointF(920, 140));
  // The centre would go to x = 970 and the rim to 1010, outside the frame of 1000. The whole step
  // is cut from 50 to 40, so the three points keep their distances and the circle its size.
  pair->setPt(7, QPointF(920, 140) + QPointF(50, 0));  // stops at the right edge
  EXPECT_EQ(pair->getPt(4), QPointF(1000, 140));
  EXPECT_EQ(pair->getPt(3), QPointF(960, 100));
  EXPECT_EQ(pair->getDistPt(1), QPointF(960, 140));
  pair->setPt(6, QPointF(100, 140) + QPointF(-10, 5));
  EXPECT_EQ(pair->getPt(0), QPointF(90, 105));
  // The centre of circle 1 is now (90,145), so this point is exactly one radius of 40 to its left.
  EXPECT_TRUE(pair->isMoved({50, 145}));  // on circle 1, moved
}

TEST(KjShapeKinds, PointsAndTextsAreHitInTheirBoxes) {
  FakeMeasureHost host;
  // The defaults are indexed by shape type, so the vector has to be sized before an entry is
  // written, and filled before the shape is built.
  host.defaults = QVector<MeasureDefault>(25);
  host.defaults[SHAPE_POINT] = {2, 0, QColor(Qt::green)};
  ShapePtr point = Built(SHAPE_POINT, {{10, 20}});
  // The box reaches 7 to each side of the point, here up to x = 17, which is why a hit at 16
  // counts and one at 18 doesn't.
  EXPECT_EQ(point->getDrawRect(), QRectF(3, 13, 14, 14));
  EXPECT_EQ(point->getPosition(), QPointF(10, 20));
  EXPECT_EQ(point->getLabelText(LABEL_POSITION, 0), QStringLiteral("(10.00,20.00)px "));
  EXPECT_TRUE(point->isMoved({16, 26}));
  EXPECT_FALSE(point->isMoved({18, 20}));
  EXPECT_FALSE(point->isResized({10, 20}));
  point->setLocked(true);
  EXPECT_FALSE(point->isMoved({10, 20}));

  ShapePtr text = Built(SHAPE_TEXT, {{300, 200}, {100, 100}});
  text->setText(QStringLiteral("note"));
  // The box was drawn from the bottom right corner to the top left, and comes back normalised. The
  // handles don't: handle 0 stays at the point set first.
  EXPECT_EQ(text->getDrawRect(), QRectF(100, 100, 200, 100));
  const QList<QRectF> handles = text->getResizeRects();
  ASSERT_EQ(handles.size(), 8);
  EXPECT_EQ(handles[0].center(), QPointF(300, 200));
  EXPECT_EQ(handles[2].center(), QPointF(300, 100));
  EXPECT_EQ(handles[7].center(), QPointF(100, 100));
  EXPECT_TRUE(text->isMoved({200, 150}));  // the whole box
  // Four pixels outside the left edge still count, ten don't.
  EXPECT_TRUE(text->isMoved({96, 150}));
  EXPECT_FALSE(text->isMoved({90, 150}));
  // The text isn't part of the points, so the copy has to carry it over separately.
  ShapePtr copy(KjShapeFactory::copyShape(text.get()));
  EXPECT_EQ(copy->getText(), QStringLiteral("note"));
}

TEST(KjShapeKinds, TheCurveIsHitAlongItsDrawnSegmentsOnly) {
  FakeMeasureHost host;
  ShapePtr curve = Built(SHAPE_CURVE, {{0, 0}, {100, 0}, {100, 100}});
  EXPECT_TRUE(curve->isMoved({50, 4}));
  EXPECT_TRUE(curve->isMoved({104, 50}));
  EXPECT_FALSE(curve->isMoved({50, 50}));  // on the chord back to the start
  EXPECT_FALSE(curve->isMoved({50, 8}));
  EXPECT_FALSE(curve->isResized({0, 0}));
  // Handles mark the two ends and not the points between them, and they are for show: a curve
  // can't be resized.
  EXPECT_EQ(curve->getResizeRects().size(), 2);
  curve->setVisible(false);
  EXPECT_FALSE(curve->isMoved({50, 0}));
  ShapePtr dot = Built(SHAPE_CURVE, {{5, 5}});
  // A single point makes no segment, so there is nothing to hit, although its one handle is still
  // drawn.
  EXPECT_FALSE(dot->isMoved({5, 5}));
  EXPECT_EQ(dot->getResizeRects().size(), 1);
  EXPECT_EQ(dot->getLabelUpdateRect(), QRectF());
}

TEST(KjShapeKinds, CalibrationLineScaleBarAndCrossLines) {
  FakeMeasureHost host;
  ShapePtr calib = Built(SHAPE_CALIBRATION, {{100, 200}, {300, 200}});
  EXPECT_EQ(As<KjCalibrationShape>(calib)->getCalibrationText(), QStringLiteral("200.00 px"));
  const QLineF tick0(calib->getExternPt(0), calib->getExternPt(1));
  // The tick stands across the line, 30 to each side of the end at (100,200). Its rectangle is
  // normalised so that the order of its two ends doesn't matter.
  EXPECT_EQ(QRectF(tick0.p1(), tick0.p2()).normalized(), QRectF(100, 170, 0, 60));
  EXPECT_EQ(calib->getLabelUpdateRect(), QRectF());
  host.resolution = 1000;
  host.unit = UNIT_MM;
  EXPECT_EQ(As<KjCalibrationShape>(calib)->getCalibrationText(), QStringLiteral("200.00 px"));  // never converted
  // Back to an uncalibrated host, because the scale bar below is first read in pixels.
  host.resolution = 0;
  ShapePtr upright = Built(SHAPE_CALIBRATION, {{100, 100}, {100, 300}});
  // On an upright line the ticks lie flat, from x = 70 to 130; points 0 and 1 belong to the first
  // end and point 3 to the second.
  EXPECT_EQ(upright->getExternPt(0), QPointF(70, 100));
  EXPECT_EQ(upright->getExternPt(1), QPointF(130, 100));
  EXPECT_EQ(upright->getExternPt(3), QPointF(130, 300));

  auto bar = std::make_unique<KjScaleBar>();
  bar->setBarLength(100);
  bar->setPt(0, {500, 400});
  // A scale bar has one point, its centre, and its length comes from setBarLength: 100 wide and 24
  // high around (500,400). The whole box is the grip, down to y = 412.
  EXPECT_EQ(bar->getDrawRect(), QRectF(450, 388, 100, 24));
  EXPECT_EQ(bar->getCenterPt(), QPointF(500, 400));
  EXPECT_EQ(bar->getLabelText(LABEL_LENGTH, 0), QStringLiteral("100px "));
  EXPECT_TRUE(bar->getResizeRects().isEmpty());
  EXPECT_FALSE(bar->isResized({450, 400}));
  EXPECT_TRUE(bar->isMoved({450, 410}));
  EXPECT_FALSE(bar->isMoved({500, 420}));
  // Placed as 100 units of a unit, read in one 1000 times larger: 0.10.
  host.resolution = 1e6;  // pixels per metre: 1 px = 1 um
  host.unit = UNIT_UM;
  // Resolution and unit have to be in place before this call, since the length is given in the
  // unit current at that time.
  bar->setBarLength(100);
  host.unit = UNIT_MM;
  EXPECT_TRUE(bar->getLabelText(LABEL_LENGTH, 0).startsWith(QStringLiteral("0.10")));
  host.resolution = 0;
  ShapePtr copy(KjShapeFactory::copyShape(bar.get()));
  EXPECT_EQ(copy->getLength(), 100);
  // NaN must not get into the box or the label. It becomes length 0, which leaves a box of no
  // width at the centre.
  bar->setBarLength(std::nan(""));
  EXPECT_EQ(bar->getLength(), 0);
  EXPECT_EQ(bar->getDrawRect(), QRectF(500, 388, 0, 24));

  ShapePtr cross = Built(SHAPE_CROSSHLINE, {{0, 300}, {1000, 300}});
  EXPECT_EQ(cross->color(), QColor(Qt::red));
  EXPECT_EQ(cross->penWidth(), 0);
  EXPECT_EQ(cross->penStyle(), PEN_SOLID);
  // Four pixels away is a hit and five is not, which pins the limit from both sides.
  EXPECT_TRUE(cross->isMoved({500, 304}));
  EXPECT_FALSE(cross->isMoved({500, 305}));
  // A horizontal cross line spans the frame, so the sideways 30 is dropped and just its y changes.
  cross->moveDiff({30, 40});
  EXPECT_EQ(cross->points(), QList<QPointF>({{0, 340}, {1000, 340}}));
  // Unlike a circle of a three-point pair, the line isn't stopped at the frame: 340 + 600 = 940,
  // below the frame height of 800.
  cross->moveDiff({0, 600});  // past the frame edge
  EXPECT_EQ(cross->getPt(0), QPointF(0, 940));
  EXPECT_EQ(cross->getResizeRects().size(), 3);
  EXPECT_FALSE(cross->isResized({500, 940}));
  cross->setVisible(false);
  EXPECT_FALSE(cross->isMoved({500, 940}));
  ShapePtr vcross = Built(SHAPE_CROSSVLINE, {{200, 0}, {200, 800}});
  vcross->moveDiff({30, 40});
  EXPECT_EQ(vcross->points(), QList<QPointF>({{230, 0}, {230, 800}}));
  EXPECT_TRUE(vcross->isMoved({226, 400}));
}

// Every type: made by the factory, copied as its own class with its
// points, derived points and look.
TEST(KjShapeKinds, TheFactoryMakesAndCopiesEveryType) {
  FakeMeasureHost host;
  // The loop runs over the enum's values up to this one, so a type added behind it is not covered
  // until the bound is raised.
  for (int t = 0; t <= SHAPE_CROSSVLINE; ++t) {
    SCOPED_TRACE(t);
    // The same four points go to types that need fewer, so setPt has to cope with an index beyond
    // a shape's own points.
    ShapePtr s = Built(eShapeType(t), {{100, 100}, {200, 150}, {150, 250}, {300, 300}});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type(), eShapeType(t));
    ShapePtr copy(KjShapeFactory::copyShape(s.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), s->type());
    EXPECT_EQ(copy->points(), s->points());
    // Derived points are compared as well, since equal stored points don't show that the copy has
    // worked these out.
    EXPECT_EQ(copy->getExternPt(0), s->getExternPt(0));
    EXPECT_EQ(copy->getDistPt(0), s->getDistPt(0));
    EXPECT_EQ(copy->shownLabels(), s->shownLabels());
    EXPECT_EQ(copy->getDrawRect(), s->getDrawRect());
  }
}

// Coincident points, collinear points, a huge circle, long curves: every
// value is a finite number or "not measured", every hit test and paint
// returns.
TEST(KjShapeKinds, BadPointsGiveFiniteValuesOrNone) {
  FakeMeasureHost host;
  QImage image(400, 300, QImage::Format_RGB32);
  // Declared after the image and so destroyed before it, as QPainter has to finish before its
  // paint device goes away.
  QPainter painter(&image);
  const QList<QList<QPointF>> sets = {
      {{50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}},
      {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}, {60, 60}, {70, 70}},
      {{0, 0}, {500, 0.001}, {1000, 0}, {0, 10}, {500, 10.001}, {1000, 10}, {0, 20}, {1000, 20}},
      // Almost straight: centres and meeting points about 10^10 away.
      {{0, 0}, {500, 1e-5}, {1000, 0}, {0, 10}, {500, 10.00001}, {1000, 10}, {0, 20}, {1000, 20.0000001}},
  };
  for (int t = 0; t <= SHAPE_CROSSVLINE; ++t)
    for (int n = 1; n <= 8; ++n)
      for (int k = 0; k < sets.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "type " << t << ", " << n << " points, set " << k);
        // Taking the first n points also covers half-built shapes, as they exist while the user is
        // still placing points.
        ShapePtr s = Built(eShapeType(t), sets[k].mid(0, n));
        // Negative values other than -1 fail as well, so a wrong sign can't hide behind "not
        // measured".
        for (double v : AllOf(Read(*s))) EXPECT_TRUE(std::isfinite(v) && (v >= 0 || v == -1)) << v;
        const QRectF r = s->getDrawRect();
        EXPECT_TRUE(std::isfinite(r.x()) && std::isfinite(r.width()) && std::isfinite(r.height()));
        // The results are ignored on purpose: for these points it is enough that the calls return.
        s->isMoved({500, 5});
        s->isMoved({50, 50});
        s->getResizeRects();
        s->getLabelUpdateRect();
        s->paintShape(painter);
      }
  // 100 000 points.
  QList<QPointF> many;
  // A hundred rows of a thousand points, 3 pixels apart and jagged by 0 to 6 pixels. Point 5000
  // starts row 5 at x = 0 and y = 5 x 3 + 5000 % 7 = 17.
  for (int i = 0; i < 100000; ++i) many.append(QPointF(i % 1000, (i / 1000) * 3 + (i % 7)));
  ShapePtr curve = Built(SHAPE_CURVE, many);
  EXPECT_GT(curve->getLength(), 0);
  // A vertex deep inside the list, so the hit test has to find segments well past the start of the
  // curve.
  EXPECT_TRUE(curve->isMoved(many[5000]));
  curve->paintShape(painter);
}

}  // namespace
