// The shape base and the straight lines: construction, clamped moves,
// mirroring, hit regions and boxes, handles at every zoom, label texts in
// the calibrated unit, the record, the arrow head and painting.
#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QPainter>

#include "base/map_loader.h"
#include "fake_host.h"
#include "measure/lines.h"
#include "measure/shape_factory.h"

namespace {

// A two-point shape whose measured values are set by the test.
class ValueShape : public KjShape {
 public:
  // Both label masks get the length bit, so the length counts as supported and as shown whatever
  // type a test passes in.
  explicit ValueShape(eShapeType type) : KjShape(type) { m_shownLabels = m_supportedLabels = LABELBIT_LENGTH; }
  // With fewer than two points there is no segment, so the region is empty and m_pts is not read
  // past its end.
  QRegion getUpdateRegion(int t) const override {
    return m_pts.size() >= 2 ? lineRegion(m_pts[0], m_pts[1], t) : QRegion();
  }
  void paintShapePrivate(QPainter&) const override {}
  double getLength() const override { return length; }
  double getLength2() const override { return length2; }
  double getArea() const override { return area; }
  double getAngle() const override { return angle; }
  QPointF getPosition() const override { return position; }
  // -1 marks a value the shape does not have. A test sets just the values it is about and the rest
  // count as absent.
  double length = -1, length2 = -1, area = -1, angle = -1;
  QPointF position;
};

// Point 0 has to be set before point 1, because setPt appends only at the index right after the
// last point. The caller owns the returned line; the tests put it in a unique_ptr.
KjArbLine* NewLine(const QPointF& a, const QPointF& b) {
  auto* line = new KjArbLine;
  line->setPt(0, a);
  line->setPt(1, b);
  return line;
}

// The label's name is read from the string table, so the expected texts hold in whatever language
// is loaded.
QString Length() { return MapLoader::value("ids_sheet5"); }

TEST(KjShape, StartsVisibleSelectedAndEmptyWithItsTypesDefaultLook) {
  FakeMeasureHost host;
  // The list is indexed by shape type. Entry 5 belongs to the arbitrary line; the arrow's entry
  // stays default-constructed, which is the case the second half of the test needs. The list is
  // filled before the line is constructed, so its look is there to be taken.
  host.defaults = QVector<MeasureDefault>(25);
  host.defaults[5] = {3, 2, QColor(10, 20, 30)};
  KjArbLine line;
  EXPECT_TRUE(line.visible());
  EXPECT_FALSE(line.locked());
  EXPECT_TRUE(line.focused());
  EXPECT_TRUE(line.regionDirty());
  EXPECT_EQ(line.ptCount(), 0);
  // An empty shape, and an index outside the points on either side, give a null point instead of
  // failing.
  EXPECT_EQ(line.getCenterPt(), QPointF());
  EXPECT_EQ(line.getPt(-1), QPointF());
  EXPECT_EQ(line.getPt(3), QPointF());
  EXPECT_EQ(line.getExternPt(0), QPointF());
  EXPECT_EQ(line.penWidth(), 3);
  EXPECT_EQ(line.penStyle(), PEN_DOT);
  EXPECT_EQ(line.color(), QColor(10, 20, 30));
  EXPECT_EQ(line.getPen().style(), Qt::DotLine);
  // A type the list holds nothing for takes its own colour, width 0, solid.
  KjArrow arrow;
  EXPECT_EQ(arrow.color(), getDefColor(SHAPE_ARROW));
  EXPECT_EQ(arrow.penWidth(), 0);
  EXPECT_EQ(arrow.getPen().style(), Qt::SolidLine);
  // The pen's width is in image coordinates, so a width of 0 becomes 1 / zoom: at zoom 4 that is
  // 0.25, read when getPen is called and not when the arrow was made.
  host.zoom = 4;
  EXPECT_DOUBLE_EQ(arrow.getPen().widthF(), 0.25);  // one screen pixel at any zoom
}

TEST(KjShape, PointsAreSetAppendedOrIgnoredByIndex) {
  FakeMeasureHost host;
  KjArbLine line;
  // Index 1 on an empty line is neither an existing point nor the next free one, so the call
  // leaves no gap and adds nothing.
  line.setPt(1, QPointF(5, 5));  // past the end
  line.setPt(-1, QPointF(5, 5));
  EXPECT_EQ(line.ptCount(), 0);
  line.setPt(0, QPointF(0, 0));  // the image's first pixel is a point like any
  line.setPt(1, QPointF(7, 8));
  // Index 0 exists by now, so this replaces the point: (0, 0) becomes (1, 2) and the count stays
  // 2.
  line.setPt(0, QPointF(1, 2));
  EXPECT_EQ(line.points(), QList<QPointF>({{1, 2}, {7, 8}}));
  line.popBackPt();
  line.popBackPt();
  // The third call finds the list already empty and must do nothing.
  line.popBackPt();
  EXPECT_EQ(line.ptCount(), 0);
}

TEST(KjShape, MovesStayInsideTheFrame) {
  // The points a and b are moved by d in a frame of the given size; movedA is where a must end up.
  // The limits come from the box around both points, not from a alone.
  struct Case {
    QPointF a, b, d;
    double frameW, frameH;
    QPointF movedA;
  };
  // The offset is cut, not the points. In the second case the right end at 40 can go only 960
  // further to reach 1000, so a lands on 4 + 960 = 964. In the fifth the shape is 1200 wide and
  // cannot fit: the right limit wins over the left one, and a move of +5 turns into one of -200.
  const Case cases[] = {
      {{4, 50}, {40, 60}, {-10, 0}, 1000, 800, {0, 50}},     // only 4 to the left
      {{4, 50}, {40, 60}, {2000, 0}, 1000, 800, {964, 50}},  // rightmost at the frame width
      {{4, 50}, {40, 60}, {3, -70}, 1000, 800, {7, 0}},      // each axis on its own
      {{4, 50}, {40, 60}, {0, 900}, 1000, 800, {4, 790}},    // bottom
      {{0, 0}, {1200, 10}, {5, 0}, 1000, 800, {-200, 0}},    // larger than the frame: aligned right
      {{4, 50}, {40, 60}, {10, 10}, 0, 0, {-36, -10}},       // a frame of size 0
  };
  for (const Case& c : cases) {
    FakeMeasureHost host(c.frameW, c.frameH);
    std::unique_ptr<KjArbLine> line(NewLine(c.a, c.b));
    line->moveDiff(c.d);
    EXPECT_EQ(line->getPt(0), c.movedA) << c.d.x() << "," << c.d.y() << " in " << c.frameW;
    // The vector between the points is unchanged, which shows that the shape was shifted as a
    // whole and not squeezed against the edge.
    EXPECT_EQ(line->getPt(1) - line->getPt(0), c.b - c.a);
  }
}

TEST(KjShape, FlipsMirrorAsTheCameraMapsItsPixels) {
  // h is where p lands after a horizontal flip, v after a vertical one, each starting from p.
  struct Case {
    double frameW, frameH;
    QPointF p;
    QPointF h, v;
  };
  // Pixels are counted from 0, so a flip maps x to width - 1 - x: 1000 - 1 - 10 = 989, and for y
  // 1080 - 1 - 20 = 1059. Using width - x would push pixel 0 to 1000, outside the frame.
  const Case cases[] = {
      {1000, 1080, {10, 20}, {989, 20}, {10, 1059}},
      {1001, 1080, {0, 0}, {1000, 0}, {0, 1079}},
      {1000, 1000, {999, 999}, {0, 999}, {999, 0}},
      {0, 0, {10, 20}, {10, 20}, {10, 20}},  // no frame: nothing to mirror at
  };
  for (const Case& c : cases) {
    FakeMeasureHost host(c.frameW, c.frameH);
    std::unique_ptr<KjArbLine> line(NewLine(c.p, c.p + QPointF(1, 1)));
    line->hFlip();
    EXPECT_EQ(line->getPt(0), c.h) << c.frameW;
    // A second horizontal flip undoes the first, so the vertical one starts from the case's own
    // point again.
    line->hFlip();
    line->vFlip();
    EXPECT_EQ(line->getPt(0), c.v) << c.frameH;
  }
  // A flip of a selected, editable shape renews its hit region.
  FakeMeasureHost host(100, 100);
  std::unique_ptr<KjArbLine> line(NewLine({10, 10}, {30, 30}));
  // Asking before the flip gives the shape a hit region at its old place. If the flip left that
  // region standing, (20, 20) would still hit afterwards. The middle of the line goes to x = 100 -
  // 1 - 20 = 79.
  EXPECT_TRUE(line->isMoved({20, 20}));
  line->hFlip();
  EXPECT_TRUE(line->isMoved({79, 20}));
  EXPECT_FALSE(line->isMoved({20, 20}));
}

TEST(KjShape, SegmentRegionsAreTheBandOfTheTolerance) {
  FakeMeasureHost host;
  KjArbLine line;
  // The band reaches 5 to each side and 5 past both ends, so it covers about x 5 to 15 and y 5 to
  // 55. Its ends are square: the corner (5, 5) belongs to it although it is some 7 pixels from the
  // end point.
  const QRegion vertical = line.lineRegion({10, 10}, {10, 50}, 5);
  EXPECT_TRUE(vertical.contains(QPoint(5, 5)));
  EXPECT_TRUE(vertical.contains(QPoint(14, 54)));
  EXPECT_FALSE(vertical.contains(QPoint(16, 30)));
  EXPECT_FALSE(vertical.contains(QPoint(10, 57)));
  const QRegion diagonal = line.lineRegion({10, 10}, {20, 20}, 5);
  EXPECT_TRUE(diagonal.contains(QPoint(15, 15)));
  EXPECT_TRUE(diagonal.contains(QPoint(18, 14)));  // 2.8 pixels off the segment
  EXPECT_TRUE(diagonal.contains(QPoint(7, 7)));    // beyond the end, within the tolerance
  // This point is 15 / sqrt(2), about 10.6 pixels, from the line through the segment; the next one
  // is about 14.1 from the nearer end.
  EXPECT_FALSE(diagonal.contains(QPoint(25, 10)));
  EXPECT_FALSE(diagonal.contains(QPoint(0, 0)));
}

TEST(KjShape, HandlesKeepAboutEightScreenPixelsAtEveryZoom) {
  struct Case {
    bool view;
    double zoom;
    double halfSide;
  };
  // Half a handle's side is 4 / zoom in image coordinates: 4 / 5 = 0.8, 4 / 0.5 = 8. Without a
  // view the zoom of 3 is not used and the side stays 4. Zooms near or at 0 count as 0.01, giving
  // 400, so there is no division by zero.
  const Case cases[] = {{false, 3, 4},  {true, 1, 4},     {true, 2, 2},      {true, 0.5, 8},
                        {true, 5, 0.8}, {true, 16, 0.25}, {true, 1e-9, 400}, {true, 0, 400}};
  for (const Case& c : cases) {
    FakeMeasureHost host;
    host.hasView = c.view;
    host.zoom = c.zoom;
    std::unique_ptr<KjArbLine> line(NewLine({100, 100}, {200, 100}));
    const QRectF r = line->handleRect({100, 100});
    EXPECT_NEAR(r.width(), 2 * c.halfSide, 1e-9) << c.zoom;
    EXPECT_EQ(r.center(), QPointF(100, 100));
    // Zoomed in, the end of a line is still taken by its handle.
    line->getResizeRects();
    // At zoom 16 this probe lies only 0.225 pixels off the end point, so rectangles rounded to
    // whole pixels could not be relied on here.
    EXPECT_TRUE(line->isResized(QPointF(200, 100 + c.halfSide * 0.9))) << c.zoom;
    // The ends are 100 apart. With a half side of 400 both handles cover this point and the index
    // would depend on their order, so those cases are left out.
    if (c.halfSide < 50) EXPECT_EQ(line->getResizeHandleIndex(QPointF(200, 100)), 1);
    // Locking takes the handles away, even directly on the end point.
    line->setLocked(true);
    EXPECT_FALSE(line->isResized(QPointF(200, 100)));
  }
}

TEST(KjShape, LabelTextsAreInTheCalibratedUnit) {
  FakeMeasureHost host;
  std::unique_ptr<KjArbLine> line(NewLine({0, 0}, {60, 80}));
  EXPECT_EQ(line->getLabelText(LABEL_LENGTH, 0), Length() + QStringLiteral(":100.00px "));
  // 2e6 pixels per metre make a pixel 0.5 micrometres, so the 100 pixels of the 60-80-100 triangle
  // read 50.00.
  host.resolution = 2e6;  // pixels per metre
  host.unit = UNIT_UM;
  EXPECT_EQ(line->getLabelText(LABEL_LENGTH, 0),
            Length() + QStringLiteral(":50.00") + MapLoader::value("ids_abbrum") + QStringLiteral(" "));
  host.unit = UNIT_MM;
  // The second argument 2 picks the second length and puts a 2 after the name; 0 adds no number.
  // The absent -1 is converted like any value, -1 * 0.0005, which prints as -0.00.
  EXPECT_EQ(line->getLabelText(LABEL_LENGTH, 2), Length() + QStringLiteral("2:-0.00mm "));  // no second length

  // Without a resolution the labels fall back to pixels, although the host's unit is still
  // millimetres.
  host.resolution = 0;
  ValueShape values(SHAPE_POLYGON);
  values.area = 4;
  values.angle = 30;
  values.position = QPointF(1.5, 2);
  EXPECT_EQ(values.getLabelText(LABEL_AREA, 0), MapLoader::value("ids_sheet4") + QString::fromUtf8(":4.00px\xc2\xb2 "));
  EXPECT_EQ(values.getLabelText(LABEL_ANGLE, 0), MapLoader::value("ids_angle") + QString::fromUtf8(":30.00\xc2\xb0 "));
  EXPECT_EQ(values.getLabelText(LABEL_POSITION, 0), QStringLiteral("(1.50,2.00)px "));
  // 10 is not a label: it has no name and its value is null, not 0.
  EXPECT_EQ(values.getLabelName(eLabel(10)), QString());
  EXPECT_TRUE(values.getLabelValue(eLabel(10), 0).isNull());

  // The scale bar has no name and shows a whole length without decimals.
  struct Bar {
    double length;
    const char* text;
  };
  // Only a length other than 0 loses its decimals when it is whole: 100 prints as 100px, while 0
  // still prints as 0.00px.
  for (const Bar& bar : {Bar{100, "100px "}, Bar{0.5, "0.50px "}, Bar{2.5, "2.50px "}, Bar{0, "0.00px "}}) {
    ValueShape scale(SHAPE_SCALEBAR);
    scale.length = bar.length;
    EXPECT_EQ(scale.getLabelText(LABEL_LENGTH, 0), QString::fromLatin1(bar.text));
  }
}

TEST(KjShape, RecordsCarryValuesInTheUnitAndLengthsAsOneField) {
  FakeMeasureHost host;
  // Number formatting that followed the default locale would write 3,000000 here, and the comma
  // could not be told from the one between the two lengths.
  QLocale::setDefault(QLocale(QLocale::German));  // a comma decimal separator
  ValueShape two(SHAPE_VERTICAL4PT);
  two.length = 3.0;
  two.length2 = 4.5;
  tagShapeItem item;
  two.getInfo(2, &item);
  // Two lengths share one field, so the field carries its own quotes already in the record.
  EXPECT_EQ(item.length, QStringLiteral("\"3.000000,4.500000\""));
  EXPECT_EQ(item.index, 2);
  // Absent values stay negative, which is how a reader of the record recognises them.
  EXPECT_LT(item.area, 0);
  EXPECT_LT(item.angle, 0);
  // The default locale belongs to the whole process; left at German it would reach the tests that
  // run later.
  QLocale::setDefault(QLocale::c());

  // Both lengths are -1 here. getInfo then leaves the field as it found it instead of clearing it,
  // so a caller that reuses a record sees the old text.
  ValueShape none(SHAPE_POINT);
  tagShapeItem kept;
  kept.length = QStringLiteral("as it was");
  none.getInfo(0, &kept);
  EXPECT_EQ(kept.length, QStringLiteral("as it was"));

  // One pixel is 0.001 mm. The line spans 300 by 400 pixels, so its length is 500 pixels or 0.5
  // mm, written without quotes or padding because there is just one.
  host.resolution = 1e6;
  host.unit = UNIT_MM;
  std::unique_ptr<KjArbLine> line(NewLine({100, 200}, {400, 600}));
  line->setName(QStringLiteral("L1"));
  tagShapeItem record;
  line->getInfo(0, &record);
  EXPECT_EQ(record.type, SHAPE_ARBLINE);
  EXPECT_EQ(record.name, QStringLiteral("L1"));
  EXPECT_EQ(record.length, QStringLiteral("0.5"));
  EXPECT_EQ(record.start, QPointF(0.1, 0.2));
  EXPECT_EQ(record.end, QPointF(0.4, 0.6));
  EXPECT_EQ(record.center, QPointF(0.25, 0.4));
  EXPECT_EQ(record.supportedLabels, LABELBIT_LENGTH);
  EXPECT_TRUE(record.text.isNull());
}

TEST(KjShape, ALabelIsTakenInsideItsBoxButNotOnItsBorder) {
  FakeMeasureHost host;
  std::unique_ptr<KjArbLine> line(NewLine({100, 300}, {300, 300}));
  const QRectF r = line->getLabelUpdateRect();
  // The probes below step in from the edges and need a box with some width, so the test stops here
  // if the label came out empty.
  ASSERT_GT(r.width(), 10);
  EXPECT_LE(r.bottom(), 301);  // directly above the middle of the line
  EXPECT_NEAR(r.center().x(), 200, 1.5);
  EXPECT_TRUE(line->isLabelMoved(r.center()));
  // 0.4 of a pixel inside the left edge still counts as border.
  EXPECT_FALSE(line->isLabelMoved(QPointF(r.x() + 0.4, r.center().y())));
  EXPECT_FALSE(line->isLabelMoved(QPointF(r.x() + r.width(), r.center().y())));
  EXPECT_FALSE(line->isLabelMoved(QPointF(r.center().x(), r.y())));
  // A hidden line's label cannot be taken, even at the spot that hit a moment ago.
  line->setVisible(false);
  EXPECT_FALSE(line->isLabelMoved(r.center()));
  line->setVisible(true);
  line->setShownLabels(0);
  EXPECT_EQ(line->getLabelUpdateRect(), QRectF());
  // A label near the top is kept inside the frame when the line moves there.
  line->setShownLabels(LABELBIT_LENGTH);
  // The line ends up at y = 1, where a label above it would start at a negative y.
  line->moveDiff({0, -299});
  EXPECT_GE(line->getLabelUpdateRect().top(), 0);
}

TEST(KjLines, HorizontalAndVerticalLinesAreHitInsideTheirBox) {
  FakeMeasureHost host;
  KjHLine h;
  h.setPt(0, {100, 50});
  h.setPt(1, {20, 70});  // drawn right to left; keeps the first point's y
  EXPECT_EQ(h.getPt(1), QPointF(20, 50));
  struct Case {
    QPointF p;
    bool hit;
  };
  // The box runs from x 20 to 100 with no tolerance at the ends, so 19 and 101 miss, and 4 pixels
  // up and down from y 50, limits included: 46 and 54 hit, 45.5 does not.
  for (const Case& c : {Case{{60, 50}, true}, Case{{60, 46}, true}, Case{{60, 54}, true}, Case{{60, 45.5}, false},
                        Case{{101, 50}, false}, Case{{19, 50}, false}, Case{{20, 50}, true}})
    EXPECT_EQ(h.isMoved(c.p), c.hit) << c.p.x() << "," << c.p.y();
  h.setPt(0, {10, 99});  // a handle moves only the x
  EXPECT_EQ(h.getPt(0), QPointF(10, 50));
  // The flag is passed as true for setLocked and false for setVisible, so one round tests a hidden
  // line and the other a locked one. Either state alone prevents the hit.
  for (auto flag : {&KjShape::setVisible, &KjShape::setLocked}) {
    KjHLine other;
    other.setPt(0, {10, 10});
    other.setPt(1, {50, 10});
    (other.*flag)(flag == &KjShape::setLocked);
    EXPECT_FALSE(other.isMoved({30, 10}));
  }
  // The second point takes over y = 50, so both points coincide and the box has no width to hit.
  KjHLine zero;
  zero.setPt(0, {50, 50});
  zero.setPt(1, {50, 80});
  EXPECT_FALSE(zero.isMoved({50, 50}));

  // The same rules with the axes exchanged: x comes from the first point, 34 is within 4 of it and
  // 35 is not, and y 61 is past the end.
  KjVLine v;
  v.setPt(0, {30, 10});
  v.setPt(1, {90, 60});
  EXPECT_EQ(v.getPt(1), QPointF(30, 60));
  EXPECT_TRUE(v.isMoved({34, 40}));
  EXPECT_FALSE(v.isMoved({35, 40}));
  EXPECT_FALSE(v.isMoved({30, 61}));
  v.setPt(1, {77, 20});
  EXPECT_EQ(v.getPt(1), QPointF(30, 20));
}

TEST(KjLines, AnIncompleteLineMeasuresNothing) {
  FakeMeasureHost host;
  for (eShapeType type : {SHAPE_HLINE, SHAPE_VLINE, SHAPE_ARBLINE, SHAPE_ARROW}) {
    std::unique_ptr<KjShape> line(KjShapeFactory::createShape(type));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->type(), type);
    // One point is a valid state while a line is being drawn. The length is then -1 and the label
    // has no root or box.
    line->setPt(0, {40, 40});
    EXPECT_EQ(line->getLength(), -1);
    EXPECT_EQ(line->getStartPt(), QPointF(40, 40));
    EXPECT_EQ(line->getEndPt(), QPointF());
    EXPECT_EQ(line->getLabelRoot(), QPointF());
    EXPECT_EQ(line->getLabelUpdateRect(), QRectF());
    EXPECT_FALSE(line->isMoved({40, 40}));
    // The step of 30 by 40 gives 50 for the two free lines. The other two keep one coordinate of
    // the first point, so their length would differ.
    line->setPt(1, {40 + 30, 40 + 40});
    if (type == SHAPE_ARBLINE || type == SHAPE_ARROW) EXPECT_DOUBLE_EQ(line->getLength(), 50);
  }
  EXPECT_EQ(KjShapeFactory::createShape(eShapeType(-1)), nullptr);
  EXPECT_EQ(KjShapeFactory::createShape(eShapeType(27)), nullptr);
  EXPECT_EQ(KjShapeFactory::createShape(eShapeType(99)), nullptr);
}

// Point 0 is the tail and point 1 the tip; the two extern points are the ends of the head's
// strokes.
TEST(KjLines, ArrowHeadsPointBackAlongTheShaft) {
  FakeMeasureHost host;
  struct Case {
    QPointF tail, tip, a, b;
  };
  // Each stroke ends 24 back along the shaft and 15.84 to the side. With the tip at (100, 100) and
  // the tail at y 200 that gives y 124 and x 84.16 or 115.84. Turning the arrow turns the pair
  // with it, so a and b change sides when it points down. Coincident points have no direction and
  // get the same offsets as the downward arrow.
  const Case cases[] = {
      {{100, 200}, {100, 100}, {84.16, 124}, {115.84, 124}},  // tip straight above the tail
      {{100, 0}, {100, 100}, {115.84, 76}, {84.16, 76}},      // straight below
      {{50, 50}, {50, 50}, {65.84, 26}, {34.16, 26}},         // coincident: the head points up
      {{0, 0}, {100, 0}, {76, -15.84}, {76, 15.84}},          // to the right
  };
  for (const Case& c : cases) {
    KjArrow arrow;
    arrow.setPt(0, c.tail);
    arrow.setPt(1, c.tip);
    for (const auto& [got, want] : {std::pair{arrow.getExternPt(0), c.a}, std::pair{arrow.getExternPt(1), c.b}}) {
      EXPECT_NEAR(got.x(), want.x(), 1e-9) << c.tip.x() << "," << c.tip.y();
      EXPECT_NEAR(got.y(), want.y(), 1e-9);
    }
  }
  // The head follows a move, and its strokes are part of the hit region.
  KjArrow arrow;
  arrow.setPt(0, {100, 200});
  arrow.setPt(1, {100, 100});
  arrow.moveDiff({10, 0});
  EXPECT_NEAR(arrow.getExternPt(0).x(), 94.16, 1e-9);
  // The shaft is now at x 110, 10 pixels away, so only the stroke from (110, 100) to (94.16, 124)
  // can make this a hit; at y 116 it passes x 99.44.
  EXPECT_TRUE(arrow.isMoved({100, 116}));
  KjArrow copy(&arrow);
  EXPECT_EQ(copy.getExternPt(1), arrow.getExternPt(1));
}

TEST(KjLines, PaintTheSegmentAndTheRedLengthAboveItsMiddle) {
  FakeMeasureHost host(200, 120);
  host.defaults = QVector<MeasureDefault>(25);
  host.defaults[5] = {1, 0, QColor(0, 0, 255)};
  // Half a pixel down: the one-pixel pen covers row 100 alone.
  std::unique_ptr<KjArbLine> line(NewLine({20, 100.5}, {180, 100.5}));
  line->setFocused(false);
  QImage image(200, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read.
    QPainter painter(&image);
    line->paintShape(painter);
  }
  for (int x = 30; x <= 170; x += 10) EXPECT_EQ(image.pixelColor(x, 100), QColor(0, 0, 255)) << x;
  // Rounding outwards to whole pixels keeps text at the rim of the box from being counted as
  // outside it.
  const QRect label = line->getLabelUpdateRect().toAlignedRect();
  int red = 0, elsewhere = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Only pure red counts. Blended pixels at the edges of the letters are skipped, which is why
      // a low bound of 20 is enough.
      if (image.pixelColor(x, y) != QColor(255, 0, 0)) continue;
      (label.contains(x, y) ? red : elsewhere)++;
    }
  EXPECT_GT(red, 20);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_LE(label.bottom(), 100);

  // Without the length label nothing red is drawn; hidden, nothing at all.
  line->setShownLabels(0);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    line->paintShape(painter);
  }
  // The box is the one saved earlier, since the line has none while its label is off.
  EXPECT_EQ(image.pixelColor(label.center()), QColor(Qt::white));
  line->setVisible(false);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    line->paintShape(painter);
  }
  EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::white));
}

}  // namespace
