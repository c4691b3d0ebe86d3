// Measuring on a real view with real mouse and key events: the canvas
// forwards clicks in image coordinates at a zoom and a scroll offset, paints
// the shapes over the frame, undoes and redoes with Ctrl+Z and
// Ctrl+Shift+Z, relays the manager's messages; and the main window's tool
// codes, keys and default looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "app_test_support.h"
#include "base/map_loader.h"
#include "base/message_box.h"
#include "fake_host.h"
#include "measure/lines.h"
#include "measure/measure_manager.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "views/image_view.h"
#include "views/view_canvas.h"

namespace {

const QColor kGrey(40, 40, 40);
const QColor kLineColour(0, 255, 0);

// Whether a canvas pixel is (mostly) the line's colour.
bool LineLike(const QColor& c) { return c.green() > 120 && c.red() < 100 && c.blue() < 100; }
bool Red(const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }

// A mouse move as the window system delivers it (the offscreen platform
// moves no pointer of its own).
void MoveMouse(QWidget* widget, const QPoint& pos, Qt::MouseButtons held = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.zoom = 2;
    host_.defaults = QVector<MeasureDefault>(25);
    host_.defaults[SHAPE_ARBLINE] = {0, 0, kLineColour};
    view_.resize(420, 320);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    QImage frame(400, 300, QImage::Format_RGB888);
    frame.fill(kGrey);
    view_.setInitSize(400, 300, QImage::Format_RGB888);
    view_.present(frame);
    view_.setScale(2.0);
    view_.horizontalScrollBar()->setValue(100);
    view_.verticalScrollBar()->setValue(60);
    canvas_ = static_cast<KjWidget*>(view_.widget());
    manager_ = view_.getMManager();
  }

  // Canvas pixels of the image point `p`.
  static QPoint OnCanvas(const QPointF& p) { return (p * 2).toPoint(); }

  FakeMeasureHost host_{0, 0};
  KjImageView view_{false};
  KjWidget* canvas_ = nullptr;
  KjMeasureManager* manager_ = nullptr;
};

TEST_F(CanvasTest, ALineDrawnWithTwoClicksLiesUnderTheClicksWithItsLabelAbove) {
  QSignalSpy relayed(&view_, &KjView::customMeasureMsg);
  QSignalSpy undoable(&view_, &KjView::canUndoChanged);
  manager_->setMeasureMode(MM_LINE);
  // Canvas positions include the scroll: the view shows canvas x 100.., y 60...
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(300, 200));
  MoveMouse(canvas_, QPoint(350, 230));
  EXPECT_EQ(manager_->curShape()->getPt(1), QPointF(175, 115));  // the rubber band
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(500, 200));
  ASSERT_EQ(manager_->getShapeListRef().size(), 1);
  KjShape* line = manager_->getShapeListRef().first();
  EXPECT_EQ(line->points(), QList<QPointF>({{150, 100}, {250, 100}}));
  EXPECT_EQ(line->getLabelText(LABEL_LENGTH, 0), MapLoader::value("ids_sheet5") + QStringLiteral(":100.00px "));
  QList<int> codes;
  for (const QList<QVariant>& args : relayed) codes << int(args[0].value<eMMsg>());
  EXPECT_TRUE(codes.contains(MMSG_ADDED));
  EXPECT_FALSE(codes.contains(MMSG_CURSOR));
  ASSERT_EQ(undoable.count(), 1);
  EXPECT_TRUE(undoable[0][0].toBool());

  manager_->setCurShape(nullptr);  // no handles in the picture
  const QImage shot = canvas_->grab().toImage();
  const QRectF labelBox = line->getLabelUpdateRect();
  const QRect label((labelBox.topLeft() * 2).toPoint(), (labelBox.bottomRight() * 2).toPoint());
  EXPECT_LE(label.bottom(), 202);
  EXPECT_NEAR(label.center().x(), 400, 3);
  // The line's pixels lie on the segment, the red label above its middle.
  int onLine = 0, offLine = 0, redAbove = 0, redElsewhere = 0;
  double redX = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (LineLike(c)) (x >= 299 && x <= 501 && y >= 199 && y <= 201 ? onLine : offLine)++;
      if (Red(c)) {
        if (label.contains(x, y)) {
          ++redAbove;
          redX += x;
        } else {
          ++redElsewhere;
        }
      }
    }
  EXPECT_GT(onLine, 190);
  EXPECT_EQ(offLine, 0);
  EXPECT_GT(redAbove, 50);
  EXPECT_EQ(redElsewhere, 0);
  EXPECT_NEAR(redX / std::max(redAbove, 1), 400, 25);  // about the middle
  EXPECT_EQ(shot.pixelColor(400, 260), kGrey);

  // Undo and redo by their keys.
  canvas_->setFocus();
  QTest::keyClick(canvas_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(manager_->getShapeListRef().isEmpty());
  QTest::keyClick(canvas_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(manager_->getShapeListRef(), QList<KjShape*>({line}));
}

TEST_F(CanvasTest, ADragStopsAtTheFrameEdgeAndTheCursorFollowsTheShape) {
  manager_->setMeasureMode(MM_LINE);
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, OnCanvas({150, 100}));
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, OnCanvas({250, 100}));
  manager_->setMeasureMode(MM_SELECT);
  KjShape* line = manager_->curShape();
  MoveMouse(canvas_, OnCanvas({200, 101}));
  EXPECT_EQ(canvas_->cursor().shape(), Qt::BitmapCursor);  // the drag cursor
  EXPECT_EQ(canvas_->cursor().hotSpot(), QPoint(12, 10));
  MoveMouse(canvas_, OnCanvas({200, 150}));
  EXPECT_EQ(canvas_->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(canvas_, Qt::LeftButton, {}, OnCanvas({200, 101}));
  MoveMouse(canvas_, OnCanvas({320, 140}), Qt::LeftButton);
  MoveMouse(canvas_, OnCanvas({390, 160}), Qt::LeftButton);
  QTest::mouseRelease(canvas_, Qt::LeftButton, {}, OnCanvas({390, 160}));
  EXPECT_EQ(line->getPt(1), QPointF(400, 159));  // the right end at the frame's width
  EXPECT_EQ(line->getPt(0), QPointF(300, 159));
  manager_->undoStack()->undo();
  EXPECT_EQ(line->getPt(0), QPointF(150, 100));
  // A press on the canvas outside the image part hits nothing.
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(799, 599));
  EXPECT_EQ(manager_->curShape(), nullptr);
  // A line drawn with the mouse beyond the canvas ends at the frame's edge.
  manager_->setMeasureMode(MM_ARROW);
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, OnCanvas({20, 30}));
  MoveMouse(canvas_, QPoint(-50, 900));
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(-50, 900));
  EXPECT_EQ(manager_->curShape()->points(), QList<QPointF>({{20, 30}, {0, 300}}));
}

// The canvas pixels in `box` for which `is` holds.
int CountIn(const QImage& shot, const QRect& box, bool (*is)(const QColor&)) {
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) n += is(shot.pixelColor(x, y)) ? 1 : 0;
  return n;
}

bool Blue(const QColor& c) { return c.blue() > 120 && c.red() < 100 && c.green() < 100; }

TEST_F(CanvasTest, AChangeOfAShapeAfterAPaintShowsOnTheNextPaint) {
  auto* line = new KjArbLine;
  line->setPt(0, {150, 100});
  line->setPt(1, {250, 100});
  manager_->addExifShapes({line});
  manager_->setCurShape(nullptr);
  const QRect along(300, 197, 201, 6), lowered(300, 257, 201, 6);
  // A paint of a part first, then of the whole canvas: the whole shows.
  canvas_->repaint(QRect(0, 0, 40, 40));
  QImage shot = canvas_->grab().toImage();
  EXPECT_GT(CountIn(shot, along, LineLike), 190);
  // Nothing changed: the shapes are not drawn again, the picture is the same.
  EXPECT_EQ(canvas_->grab().toImage(), shot);
  EXPECT_FALSE(canvas_->overlay().redrawn());

  // Through the manager (undoable), then on the shape itself (no message).
  manager_->setColor(line, QColor(0, 0, 255));
  shot = canvas_->grab().toImage();
  EXPECT_TRUE(canvas_->overlay().redrawn());
  EXPECT_EQ(CountIn(shot, along, LineLike), 0);
  EXPECT_GT(CountIn(shot, along, Blue), 190);
  line->setPt(0, {150, 130});
  line->setPt(1, {250, 130});
  shot = canvas_->grab().toImage();
  EXPECT_EQ(CountIn(shot, along, Blue), 0);
  EXPECT_GT(CountIn(shot, lowered, Blue), 190);
  // The label follows the line down; the selection brings the handles.
  const QRectF box = line->getLabelUpdateRect();
  EXPECT_GT(CountIn(shot, QRect((box.topLeft() * 2).toPoint(), (box.bottomRight() * 2).toPoint()), Red), 50);
  manager_->setCurShape(line);
  shot = canvas_->grab().toImage();
  EXPECT_GT(CountIn(shot, QRect(294, 253, 13, 5), Blue), 5);  // the top of a handle, above the line
  manager_->setCurShape(nullptr);
  manager_->undoStack()->undo();  // the colour back
  shot = canvas_->grab().toImage();
  EXPECT_GT(CountIn(shot, lowered, LineLike), 190);

  // On a device of twice the pixels the line lies at twice the place.
  QImage fine(canvas_->size() * 2, QImage::Format_RGB32);
  fine.setDevicePixelRatio(2);
  canvas_->render(&fine);
  EXPECT_GT(CountIn(fine, QRect(600, 516, 401, 8), LineLike), 390);
  EXPECT_EQ(CountIn(fine, QRect(600, 396, 401, 8), LineLike), 0);
  EXPECT_EQ(CountIn(fine, QRect(0, 0, 590, 1200), LineLike), 0);

  // At another zoom the line is drawn at its new place; removed, it is gone.
  view_.setScale(1.0);
  host_.zoom = 1;
  shot = canvas_->grab().toImage();
  EXPECT_GT(CountIn(shot, QRect(150, 128, 101, 5), LineLike), 95);
  EXPECT_EQ(CountIn(shot, lowered & shot.rect(), LineLike), 0);
  manager_->rmAllObjects();
  shot = canvas_->grab().toImage();
  EXPECT_EQ(CountIn(shot, shot.rect(), LineLike), 0);
}

class MainWindowMeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      auto settings = OpenAppSettings();
      settings->beginWriteArray(QStringLiteral("Default_Property"), 25);
      settings->setArrayIndex(5);
      settings->setValue(QStringLiteral("DefaultColor"), QStringLiteral("#00ff00"));
      settings->setValue(QStringLiteral("DefaultWidth"), 3);
      settings->setValue(QStringLiteral("DefaultStyle"), 9);  // out of range: solid
      settings->endArray();
    }
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    view_ = window_->createImageView(true);
    ASSERT_TRUE(window_->addViewTab(view_, QString(), 200, 100, true, 0, QImage::Format_RGB888));
  }
  void TearDown() override { MapLoader::instance().load(QString(), QStringLiteral("en")); }

  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  std::unique_ptr<MainWindow> window_;
  KjImageView* view_ = nullptr;
};

TEST_F(MainWindowMeasureTest, ToolCodesKeysAndDefaultLooksReachTheCurrentView) {
  MeasureDefault look = window_->defaultProperty(SHAPE_ARBLINE);
  EXPECT_EQ(look.color, QColor(0, 255, 0));
  EXPECT_EQ(look.lineWidth, 3);
  EXPECT_EQ(look.penStyle, 0);
  EXPECT_EQ(window_->defaultProperty(SHAPE_RECT).color, getDefColor(SHAPE_RECT));  // missing: its own
  EXPECT_FALSE(window_->defaultProperty(25).color.isValid());

  KjMeasureManager* manager = view_->getMManager();
  struct Code {
    int code;
    eMMode mode;
  };
  for (const Code& c : {Code{5, MM_LINE}, Code{6, MM_HLINE}, Code{7, MM_VLINE}, Code{4, MM_ARROW}, Code{14, MM_RECT},
                        Code{22, MM_POLYGON}, Code{23, MM_TEXT}, Code{0, MM_SELECT}}) {
    window_->onShapeClicked(c.code);
    EXPECT_EQ(manager->measureMode(), c.mode) << c.code;
  }
  window_->onShapeClicked(5);
  manager->mousePress(nullptr, {20, 20});
  manager->mousePress(nullptr, {60, 20});
  KjShape* line = manager->curShape();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->penWidth(), 3);
  EXPECT_EQ(line->color(), QColor(0, 255, 0));
  EXPECT_TRUE(window_->viewTabs()->tabText(window_->viewTabs()->currentIndex()).endsWith(QStringLiteral(" *")));

  EXPECT_TRUE(window_->handleKeyEvent(Qt::Key_Right));
  EXPECT_TRUE(window_->handleKeyEvent(Qt::Key_Down));
  EXPECT_EQ(line->getPt(0), QPointF(21, 21));
  EXPECT_FALSE(window_->handleKeyEvent(Qt::Key_A));
  {
    MessageBoxAnswers answers({KjMessageBox::kCancel});
    EXPECT_TRUE(window_->handleKeyEvent(Qt::Key_Backspace));
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_deleteitem"));
    EXPECT_EQ(manager->getShapeListRef().size(), 1);
  }
  {
    MessageBoxAnswers answers({KjMessageBox::kOk});
    window_->onShapeClicked(32);
    EXPECT_TRUE(manager->getShapeListRef().isEmpty());
  }
  // The arrow keys pressed on the view reach the main window.
  manager->undoStack()->undo();
  ASSERT_EQ(manager->getShapeListRef().size(), 1);
  view_->setFocus();
  QTest::keyClick(view_, Qt::Key_Left);
  EXPECT_EQ(line->getPt(0), QPointF(20, 21));
  while (manager->undoStack()->canUndo()) manager->undoStack()->undo();
  EXPECT_FALSE(window_->viewTabs()->tabText(window_->viewTabs()->currentIndex()).endsWith(QStringLiteral(" *")));

  // The list goes back to the settings when the window closes, whole.
  window_.reset();
  auto settings = OpenAppSettings();
  EXPECT_EQ(settings->beginReadArray(QStringLiteral("Default_Property")), 25);
  settings->setArrayIndex(SHAPE_ARBLINE);
  EXPECT_EQ(settings->value(QStringLiteral("DefaultColor")).toString(), QStringLiteral("#00ff00"));
  EXPECT_EQ(settings->value(QStringLiteral("DefaultWidth")).toInt(), 3);
  EXPECT_EQ(settings->value(QStringLiteral("DefaultStyle")).toInt(), 0);
  settings->setArrayIndex(SHAPE_RECT);
  EXPECT_EQ(QColor(settings->value(QStringLiteral("DefaultColor")).toString()), getDefColor(SHAPE_RECT));
  settings->endArray();
}

}  // namespace
