// The measurement shapes on screen: painted into an image at a known
// offset and probed at their pixels (rings, dashed diameters, the angle's
// arc, the scale bar's ticks, red labels inside their boxes and none when
// switched off); hit or missed by real clicks on the canvas of a view; and
// the text tool's dialog, whose answer keeps or undoes the new box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <cmath>
#include <functional>
#include <memory>

#include "base/map_loader.h"
#include "fake_host.h"
#include "measure/dialogs/text_edit_dialog.h"
#include "measure/measure_manager.h"
#include "measure/shape_factory.h"
#include "measure/shapes/scale_shapes.h"
#include "views/image_view.h"
#include "views/view_canvas.h"

namespace {

// The painted position of an image point is the point plus this offset. Its x and y differ, so an
// offset that is left out or swapped moves the shape away from the probed pixels.
const QPointF kPaintOffset(10, 20);
const QColor kShapeGreen(0, 255, 0);

// The two tests tell outlines from labels and cannot both hold for one pixel. A green edge pixel
// blended half with black, about (0, 127, 0), still counts as green, while a mixed colour such as
// yellow counts as neither.
bool Greenish(const QColor& c) { return c.green() > 90 && c.red() < 90 && c.blue() < 90; }
bool Reddish(const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }

// The factory returns a raw pointer, which the unique_ptr takes over. Points are set in list
// order, and their meaning depends on the kind: two ends of a diameter for SHAPE_CIRCLE2PT, the
// vertex in the middle for SHAPE_ANGLE.
std::unique_ptr<KjShape> Drawn(eShapeType type, const QList<QPointF>& points) {
  std::unique_ptr<KjShape> shape(KjShapeFactory::createShape(type));
  for (int i = 0; i < points.size(); ++i) shape->setPt(i, points[i]);
  shape->setColor(kShapeGreen);
  shape->setPenWidth(2);
  shape->setFocused(false);  // no handles in the picture
  return shape;
}

QImage PaintedAt(KjShape& shape) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::black);
  // m_offset is static and shared by all shapes, so it is set just for this paint and put back to
  // zero afterwards. A value left behind would shift whatever is painted next.
  KjShape::m_offset = kPaintOffset;
  QPainter painter(&image);
  shape.paintShape(painter);
  // Painting has to be finished before the image is returned and read.
  painter.end();
  KjShape::m_offset = QPointF();
  return image;
}

// Whether a pixel within one pixel of `p` passes `test`.
bool Near(const QImage& image, const QPointF& p, const std::function<bool(const QColor&)>& test) {
  // Tries the 3 x 3 block around the rounded point: (10.4, 10.6) rounds to (10, 11), so x runs
  // from 9 to 11 and y from 10 to 12. This absorbs rounding and pen width. Pixels outside the
  // image are skipped, so a probe beyond the edge gives false.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint at = p.toPoint() + QPoint(dx, dy);
      if (image.rect().contains(at) && test(image.pixelColor(at))) return true;
    }
  return false;
}

int Count(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test) {
  int n = 0;
  // bottom() and right() of a QRect are the last pixels inside it, hence <=. A rectangle 91 wide
  // and 1 high is counted as 91 pixels.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.rect().contains(x, y) && test(image.pixelColor(x, y))) ++n;
  return n;
}

// Red inside the label box (image coordinates plus the offset), none
// elsewhere.
void ExpectRedOnlyIn(const QImage& image, const QRectF& box) {
  // toAlignedRect rounds outwards and one more pixel is added on each side, so soft glyph edges
  // still count as inside. The first check fails for a missing label, the second for red anywhere
  // else, as the two counts then differ.
  const QRect inside = box.translated(kPaintOffset).toAlignedRect().adjusted(-1, -1, 1, 1);
  EXPECT_GT(Count(image, inside, Reddish), 20);
  EXPECT_EQ(Count(image, image.rect(), Reddish), Count(image, inside, Reddish));
}

TEST(KjShapeKindsPaint, ACircleShowsItsRingDashedDiameterAndLabel) {
  FakeMeasureHost host;
  auto circle = Drawn(SHAPE_CIRCLE2PT, {{60, 100}, {160, 100}});  // centre (110, 100), radius 50
  const QImage image = PaintedAt(*circle);
  const QPointF c = QPointF(110, 100) + kPaintOffset;
  for (int deg = 0; deg < 360; deg += 15) {
    const double rad = deg * M_PI / 180;
    EXPECT_TRUE(Near(image, c + 50 * QPointF(std::cos(rad), std::sin(rad)), Greenish)) << deg;
    // At radius 35 nothing green may show, except at 0 and 180 degrees where the dashed diameter
    // runs; those two angles are left out.
    if (deg % 180 != 0) EXPECT_FALSE(Near(image, c + 35 * QPointF(std::cos(rad), std::sin(rad)), Greenish)) << deg;
  }
  // The diameter is dashed: partly drawn along its row.
  const int dashes = Count(image, QRect(int(c.x()) - 45, int(c.y()), 91, 1), Greenish);
  EXPECT_GT(dashes, 91 / 5);
  EXPECT_LT(dashes, 91 * 9 / 10);
  ExpectRedOnlyIn(image, circle->getLabelUpdateRect());

  circle->setShownLabels(0);
  const QImage bare = PaintedAt(*circle);
  EXPECT_EQ(Count(bare, bare.rect(), Reddish), 0);
  EXPECT_EQ(Count(bare, QRect(int(c.x()) - 45, int(c.y()), 91, 1), Greenish), 0);  // no diameter either
}

TEST(KjShapeKindsPaint, TheRightAngleDrawsItsArcInTheUpperRightQuadrant) {
  FakeMeasureHost host;
  auto angle = Drawn(SHAPE_ANGLE, {{100, 50}, {100, 100}, {150, 100}});
  const QImage image = PaintedAt(*angle);
  const QPointF v = QPointF(100, 100) + kPaintOffset;
  int upperRight = 0, lowerLeft = 0;
  for (int deg = 5; deg <= 85; deg += 5) {
    const double rad = deg * M_PI / 180;
    // Image y grows downwards, so the sine is negated to go up. Each hit adds 1, and 5 to 85
    // degrees in steps of 5 makes 17 samples. The mirrored quadrant is sampled the same way and
    // must stay empty.
    upperRight += Near(image, v + 20 * QPointF(std::cos(rad), -std::sin(rad)), Greenish);
    lowerLeft += Near(image, v - 20 * QPointF(std::cos(rad), -std::sin(rad)), Greenish);
  }
  EXPECT_GE(upperRight, 10);  // dashed: most of the samples
  EXPECT_EQ(lowerLeft, 0);
  EXPECT_TRUE(Near(image, v + QPointF(0, -40), Greenish));  // the legs
  EXPECT_TRUE(Near(image, v + QPointF(40, 0), Greenish));
  ExpectRedOnlyIn(image, angle->getLabelUpdateRect());
}

// Beyond both arrow heads: dashed extensions from the heads to the
// intersection and the arc between the rays towards the heads, for sloped
// and for upright lines alike.
TEST(KjShapeKindsPaint, TheFourPointAngleExtendsBothLinesToTheirIntersection) {
  FakeMeasureHost host;
  // The first line runs along y = 150 and ends at x = 100, the second along x = 150 and ends at y
  // = 100. Extended, they meet at (150, 150), which neither line reaches by itself.
  auto angle = Drawn(SHAPE_ANGLE4PT, {{50, 150}, {100, 150}, {150, 50}, {150, 100}});
  angle->setShownLabels(0);
  const QImage image = PaintedAt(*angle);
  const QPointF x = QPointF(150, 150) + kPaintOffset;
  // This strip covers image x from 105 to 134, between the end of the drawn line at 100 and the
  // intersection at 150, so the line itself adds nothing to the count.
  EXPECT_GT(Count(image, QRect(int(x.x()) - 45, int(x.y()), 30, 1), Greenish), 5);  // towards p1
  EXPECT_GT(Count(image, QRect(int(x.x()), int(x.y()) - 45, 1, 30), Greenish), 5);  // towards p3
  int upperLeft = 0, elsewhere = 0;
  for (int deg = 10; deg <= 80; deg += 5) {
    const double rad = deg * M_PI / 180;
    upperLeft += Near(image, x + 20 * QPointF(-std::cos(rad), -std::sin(rad)), Greenish);
    // The two right-hand quadrants are probed at the same radius. An arc drawn on the wrong side
    // of the upright line would show up here.
    elsewhere += Near(image, x + 20 * QPointF(std::cos(rad), -std::sin(rad)), Greenish);
    elsewhere += Near(image, x + 20 * QPointF(std::cos(rad), std::sin(rad)), Greenish);
  }
  EXPECT_GE(upperLeft, 8);
  EXPECT_EQ(elsewhere, 0);
}

TEST(KjShapeKindsPaint, TheScaleBarDrawsItsBarTicksAndLabel) {
  FakeMeasureHost host;
  KjScaleBar bar;
  bar.setBarLength(100);
  bar.setPt(0, {200, 150});
  bar.setColor(kShapeGreen);
  bar.setPenWidth(2);
  const QImage image = PaintedAt(bar);
  const QPointF c = QPointF(200, 150) + kPaintOffset;
  // More than 85 of 90 pixels must be green, which asks for a solid bar; the dashed diameter of
  // the circle stays below 90 percent of its strip.
  EXPECT_GT(Count(image, QRect(int(c.x()) - 45, int(c.y()), 90, 1), Greenish), 85);
  // With a length of 100 around the centre, the ticks stand 50 pixels to each side. Each must fill
  // most of the 22 rows around the bar and be gone 16 pixels above it.
  for (double x : {c.x() - 50, c.x() + 50}) {
    EXPECT_GT(Count(image, QRect(int(x) - 1, int(c.y()) - 11, 3, 22), Greenish), 20);
    EXPECT_FALSE(Near(image, QPointF(x, c.y() - 16), Greenish));
  }
  const QString text = bar.getLabelText(LABEL_LENGTH, 0);
  // The box is enlarged by 5 pixels at the top before the red pixels are checked against it.
  ExpectRedOnlyIn(image, bar.getLabelRect(text, 0).adjusted(0, -5, 0, 0));
  bar.setShownLabels(0);
  const QImage bare = PaintedAt(bar);
  EXPECT_EQ(Count(bare, bare.rect(), Reddish), 0);
}

TEST(KjShapeKindsPaint, LabelsOfEveryKindStayInTheirBoxes) {
  FakeMeasureHost host;
  // The points are given in setPt order and reach at most x = 270 and y = 250. With the offset
  // added they stay inside the 400 x 300 image.
  const struct {
    eShapeType type;
    QList<QPointF> points;
  } cases[] = {
      {SHAPE_RECT, {{100, 150}, {250, 250}}},
      {SHAPE_ELLIPSE, {{100, 150}, {250, 250}}},
      {SHAPE_POLYGON, {{100, 150}, {250, 150}, {200, 250}}},
      {SHAPE_POINT, {{150, 150}}},
      {SHAPE_ANGLE4PT, {{100, 250}, {200, 250}, {100, 150}, {150, 200}}},
      {SHAPE_PARALLEL, {{100, 150}, {250, 150}, {100, 220}, {250, 220}}},
      {SHAPE_VERTICAL, {{100, 150}, {250, 150}, {180, 250}}},
      {SHAPE_VERTICAL4PT, {{100, 250}, {250, 250}, {180, 240}, {180, 150}}},
      {SHAPE_CIRCLE, {{150, 200}, {190, 200}}},
      {SHAPE_CIRCLE3PT, {{150, 150}, {190, 190}, {150, 230}}},
      {SHAPE_CURVE, {{100, 200}, {150, 220}, {200, 200}}},
      {SHAPE_ANNULUS, {{150, 200}, {190, 200}, {170, 200}}},
      {SHAPE_TWOCIRCLES, {{100, 200}, {130, 200}, {250, 200}, {270, 200}}},
      {SHAPE_TWOCIRCLES3PT, {{100, 170}, {130, 200}, {100, 230}, {250, 180}, {270, 200}, {250, 220}}},
      {SHAPE_ARC, {{100, 200}, {150, 150}, {200, 200}}},
      {SHAPE_TWOPARALLELS,
       {{100, 150}, {250, 150}, {100, 170}, {250, 170}, {100, 230}, {250, 230}, {100, 250}, {250, 250}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    auto shape = Drawn(c.type, c.points);
    // Every label the kind supports is switched on, so the update rectangle has to enclose all of
    // them together and not just the default ones.
    shape->setShownLabels(shape->supportedLabels());
    const QImage image = PaintedAt(*shape);
    EXPECT_GT(Count(image, image.rect(), Greenish), 20);
    ExpectRedOnlyIn(image, shape->getLabelUpdateRect());
    shape->setShownLabels(0);
    const QImage bare = PaintedAt(*shape);
    EXPECT_EQ(Count(bare, bare.rect(), Reddish), 0);
  }
}

TEST(KjShapeKindsPaint, TheCalibrationLineShowsItsPixelLengthAboveItsMiddle) {
  FakeMeasureHost host;
  auto line = Drawn(SHAPE_CALIBRATION, {{100, 150}, {300, 150}});
  const QImage image = PaintedAt(*line);
  // getCalibrationText is called through the subclass, so the cast relies on the factory building
  // a KjCalibrationShape for this type.
  const QString text = static_cast<KjCalibrationShape*>(line.get())->getCalibrationText();
  ExpectRedOnlyIn(image, line->getLabelRect(text, 0));
  EXPECT_GT(Count(image, QRect(110 - 1, 150 + 20 - 28, 3, 56), Greenish), 20);  // the dashed tick at the start
}

TEST(KjShapeKindsPaint, TextIsElidedOrCentredInItsBox) {
  FakeMeasureHost host;
  auto text = Drawn(SHAPE_TEXT, {{300, 200}, {100, 100}});  // corners reversed
  text->setText(QStringLiteral("Hi"));
  const QImage centred = PaintedAt(*text);
  const QRect box = QRectF(100, 100, 200, 100).translated(kPaintOffset).toAlignedRect();
  const int inBox = Count(centred, box, Greenish);
  EXPECT_GT(inBox, 10);
  // All green lies inside the box although the corners were given in reverse order, so the shape
  // has to normalise them itself. The text takes the shape's colour, which is why green is counted
  // here and not red.
  EXPECT_EQ(Count(centred, centred.rect(), Greenish), inBox);
  // Centred: as much ink left of the middle as right of it, roughly.
  const int left = Count(centred, QRect(box.left(), box.top(), box.width() / 2, box.height()), Greenish);
  // The left half may hold between 30 and 70 percent of the ink; the margin allows for letters of
  // different widths.
  EXPECT_NEAR(double(left) / inBox, 0.5, 0.2);
  text->setText(QString(200, QLatin1Char('W')));
  const QImage elided = PaintedAt(*text);
  EXPECT_EQ(Count(elided, elided.rect(), Greenish), Count(elided, box, Greenish));
  // Ink in the top right corner shows that the shortened text fills the width and begins in the
  // upper part of the box, while the check above shows that none of it spills out.
  EXPECT_GT(Count(elided, QRect(box.right() - 30, box.top(), 30, 30), Greenish), 0);
}

// Real clicks on the canvas of a view at zoom 2, scrolled.
class ShapeKindsCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.zoom = 2;
    view_.resize(420, 320);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    QImage frame(400, 300, QImage::Format_RGB888);
    frame.fill(Qt::darkGray);
    view_.setInitSize(400, 300, QImage::Format_RGB888);
    view_.present(frame);
    view_.setScale(2.0);
    // A scroll bar limits a value to its current range, so the view is scrolled after the image
    // size and the scale are set.
    view_.horizontalScrollBar()->setValue(100);
    view_.verticalScrollBar()->setValue(60);
    canvas_ = view_.widget();
    manager_ = view_.getMManager();
  }
  // Selects by a click at the image point `p`; the shape then focused.
  KjShape* ClickAt(const QPointF& p) {
    // The position is relative to the canvas and not to the visible part, so scrolling does not
    // enter into it: image point (150, 150) is canvas pixel (300, 300).
    const QPoint at = (p * 2).toPoint();
    QTest::mouseClick(canvas_, Qt::LeftButton, {}, at);
    return manager_->curShape();
  }

  // Declared before the view, so the host exists before the view is built and is destroyed after
  // it.
  FakeMeasureHost host_{400, 300};
  KjImageView view_{false};
  QWidget* canvas_ = nullptr;
  KjMeasureManager* manager_ = nullptr;
};

TEST_F(ShapeKindsCanvasTest, ClicksHitEachKindOnItsOutlineOnly) {
  const struct {
    eShapeType type;
    QList<QPointF> points;
    // `on` lies on the outline or up to a few pixels beside it, `off` clearly away from it. A
    // circle round (150, 150) through (200, 150) has its top at y = 100 and is clicked at (150,
    // 101); a point at (150, 150) is hit from 5 pixels away but missed from 10.
    QPointF on;
    QPointF off;
  } cases[] = {
      {SHAPE_RECT, {{50, 50}, {250, 250}}, {52, 150}, {150, 150}},  // the middle of 200 x 200: no hit
      {SHAPE_ELLIPSE, {{50, 50}, {250, 250}}, {150, 52}, {150, 150}},
      {SHAPE_POLYGON, {{50, 50}, {250, 50}, {150, 250}}, {150, 52}, {150, 120}},
      {SHAPE_POINT, {{150, 150}}, {154, 153}, {160, 150}},
      {SHAPE_ANGLE, {{100, 50}, {100, 100}, {150, 100}}, {100, 70}, {130, 70}},
      {SHAPE_ANGLE4PT, {{50, 100}, {150, 100}, {200, 50}, {200, 80}}, {100, 102}, {100, 150}},
      {SHAPE_PARALLEL, {{50, 100}, {250, 100}, {50, 150}, {250, 150}}, {200, 149}, {200, 125}},
      {SHAPE_TWOPARALLELS,
       {{50, 50}, {250, 50}, {50, 70}, {250, 70}, {50, 150}, {250, 150}, {50, 170}, {250, 170}},
       {200, 60},
       {200, 110}},
      {SHAPE_VERTICAL, {{50, 100}, {250, 100}, {150, 200}}, {150, 180}, {100, 180}},
      {SHAPE_VERTICAL4PT, {{50, 100}, {250, 100}, {150, 120}, {150, 200}}, {150, 180}, {100, 180}},
      // Off points below the centre: the labels stand above it.
      {SHAPE_CIRCLE, {{150, 150}, {200, 150}}, {150, 101}, {150, 170}},
      {SHAPE_CIRCLE2PT, {{100, 150}, {200, 150}}, {198, 150}, {170, 170}},
      {SHAPE_CIRCLE3PT, {{100, 150}, {150, 100}, {200, 150}}, {150, 198}, {150, 170}},
      {SHAPE_CURVE, {{50, 50}, {150, 50}, {150, 150}}, {150, 100}, {100, 100}},  // no hit on the closing chord
      {SHAPE_ANNULUS, {{150, 150}, {200, 150}, {180, 150}}, {150, 120}, {150, 160}},
      {SHAPE_TWOCIRCLES, {{80, 150}, {110, 150}, {220, 150}, {250, 150}}, {150, 150}, {150, 170}},
      {SHAPE_TWOCIRCLES3PT,
       {{50, 150}, {80, 120}, {110, 150}, {190, 150}, {220, 120}, {250, 150}},
       {80, 181},
       {80, 160}},
      {SHAPE_ARC, {{50, 150}, {150, 50}, {250, 150}}, {150, 52}, {150, 200}},
      {SHAPE_TEXT, {{100, 100}, {200, 150}}, {150, 125}, {150, 170}},
      {SHAPE_CALIBRATION, {{100, 150}, {300, 150}}, {200, 151}, {200, 170}},
      {SHAPE_CROSSHLINE, {{0, 150}, {400, 150}}, {200, 153}, {200, 160}},
      {SHAPE_CROSSVLINE, {{150, 0}, {150, 300}}, {147, 200}, {140, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    KjShape* shape = KjShapeFactory::createShape(c.type);
    for (int i = 0; i < c.points.size(); ++i) shape->setPt(i, c.points[i]);
    manager_->addExifShapes({shape});
    manager_->setMeasureMode(MM_SELECT);
    // The miss is tried first, while no shape is selected. After a hit, a null result could also
    // mean that the click had cleared the selection.
    EXPECT_EQ(ClickAt(c.off), nullptr);
    EXPECT_EQ(ClickAt(c.on), shape);
    // A click in an empty corner drops the selection, so the null expected for the hidden shape
    // does not depend on what was selected before.
    ClickAt({390, 290});
    shape->setVisible(false);
    shape->setRegionDirty();
    EXPECT_EQ(ClickAt(c.on), nullptr) << "hidden";
    // Empties the manager so that the next kind is alone on the canvas. The shape pointer is not
    // used after this.
    manager_->rmAllObjects();
  }
}

// Answers the next modal text dialog with `text` and OK, or Cancel.
void AnswerTextDialog(const QString& text, bool ok) {
  // Must be called before the click that opens the dialog: that click blocks until the dialog
  // closes, and the timer fires inside its event loop. Text and flag are captured by value because
  // this function has returned by then.
  QTimer::singleShot(0, [text, ok] {
    auto* dialog = qobject_cast<TextEditDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->textEdit->setPlainText(text);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == MapLoader::value(ok ? "ids_ok" : "ids_cancel")) QTest::mouseClick(button, Qt::LeftButton);
  });
}

// An accepted but empty text counts as no text: its box is taken back just like that of a
// cancelled dialog.
TEST_F(ShapeKindsCanvasTest, TheTextToolKeepsAnAcceptedTextAndUndoesACancelledBox) {
  const struct {
    QString text;
    bool ok;
    bool kept;
  } answers[] = {
      {QStringLiteral("Sample 7"), true, true}, {QString(), true, false}, {QStringLiteral("x"), false, false}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.text.toStdString());
    // Each round expects exactly one step on the stack, so clearing the objects here must leave no
    // history from the round before.
    manager_->rmAllObjects();
    manager_->setMeasureMode(MM_TEXT);
    QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(200, 200));
    // The first click sets one corner. The second at (400, 300) completes the box from (100, 100)
    // to (200, 150) in image pixels and opens the dialog, so the answer is queued between the two.
    AnswerTextDialog(a.text, a.ok);
    QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(400, 300));
    QUndoStack* stack = manager_->undoStack();
    // This holds for a rejected box too: undoing a step leaves it on the stack to be redone, so
    // the count stays 1 and the index tells the cases apart, 1 when kept and 0 when undone.
    EXPECT_EQ(stack->count(), 1);
    if (a.kept) {
      ASSERT_EQ(manager_->getShapeListRef().size(), 1);
      KjShape* box = manager_->getShapeListRef().first();
      EXPECT_EQ(box->getText(), a.text);
      EXPECT_EQ(box->points(), QList<QPointF>({{100, 100}, {200, 150}}));
      EXPECT_EQ(stack->index(), 1);
      stack->undo();
      stack->redo();
      // The shape is fetched from the list again after the redo instead of being read through
      // `box`.
      EXPECT_EQ(manager_->getShapeListRef().first()->getText(), a.text);  // the text goes with the add step
    } else {
      EXPECT_TRUE(manager_->getShapeListRef().isEmpty());
      EXPECT_EQ(stack->index(), 0);  // one undone step
    }
  }
}

}  // namespace
