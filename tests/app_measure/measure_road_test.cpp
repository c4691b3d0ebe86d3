// Measuring on the live view of the runner's simulated camera (simcam --raw
// -- app_measure_tests --gtest_filter=MeasureRoad.*): at zoom 2, scrolled,
// a line drawn with two real clicks lies under the clicks with its length
// in red above its middle; Ctrl+Z and Ctrl+Shift+Z take it away and back;
// dragged past the frame it stops at the edge; the horizontal flip mirrors
// it with the picture; a still at the preview resolution opens with copies
// of the live view's shapes; a new preview resolution empties the shapes
// and their history. A calibration from the measurement bar, the scale bar
// and snapshots kept with their shapes (or burnt) close the road.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QStatusBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUndoStack>
#include <cmath>
#include <functional>

#include "app_road/road_fixture.h"
#include "base/map_loader.h"
#include "base/marks.h"
#include "base/message_box.h"
#include "base/settings.h"
#include "measure/calibration/calibration_dialog.h"
#include "measure/calibration/scale_bar_dialog.h"
#include "measure/dialogs/text_edit_dialog.h"
#include "measure/bar/measure_bar.h"
#include "measure/items/measure_item.h"
#include "measure/measure_manager.h"
#include "measure/table/measure_info.h"
#include "panels/capture/capture_panel.h"
#include "panels/sharp/flip_panel.h"
#include "support/outside_readers.h"
#include "views/image_view.h"

namespace {

const QColor kRoadLineColour(255, 0, 255);

class MeasureRoad : public SimRoad {
 protected:
  void SetUp() override {
    cfgWrite("Brisomat KV8000", "PreviewResolution", 2);  // 800 x 600
    {
      // Every kind two image pixels wide in a colour of its own.
      auto settings = OpenAppSettings();
      settings->beginWriteArray(QStringLiteral("Default_Property"), 25);
      for (int type = 0; type < 25; ++type) {
        settings->setArrayIndex(type);
        settings->setValue(QStringLiteral("DefaultColor"), kRoadLineColour.name());
        settings->setValue(QStringLiteral("DefaultWidth"), 2);
      }
      settings->endArray();
    }
    SimRoad::SetUp();
  }

  static void MoveMouse(QWidget* widget, const QPoint& pos, Qt::MouseButtons held) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }
};

TEST_F(MeasureRoad, ALineOnTheLiveViewMeasuresUndoesDragsFlipsAndGoesWithTheStill) {
  ASSERT_NE(OpenListed(), nullptr);
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->image().size(), QSize(800, 600));
  view->setScale(2.0);
  view->horizontalScrollBar()->setValue(300);
  view->verticalScrollBar()->setValue(250);
  QCoreApplication::processEvents();
  QWidget* canvas = view->widget();
  KjMeasureManager* manager = view->getMManager();

  // Two real clicks at places of the viewport; the image points under them.
  const QPoint first = canvas->mapFrom(view->viewport(), QPoint(100, 150));
  const QPoint second = first + QPoint(200, 0);
  window_->onShapeClicked(5);  // the line tool
  QTest::mouseClick(canvas, Qt::LeftButton, {}, first);
  MoveMouse(canvas, first + QPoint(120, 30), Qt::NoButton);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, second);
  ASSERT_EQ(manager->getShapeListRef().size(), 1);
  KjShape* line = manager->getShapeListRef().first();
  EXPECT_EQ(line->points(), QList<QPointF>({QPointF(first) / 2, QPointF(second) / 2}));
  EXPECT_EQ(line->getLabelText(LABEL_LENGTH, 0), MapLoader::value("ids_sheet5") + QStringLiteral(":100.00px "));
  EXPECT_EQ(line->color(), kRoadLineColour);

  manager->setCurShape(nullptr);  // no handles in the picture
  const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRectF labelBox = line->getLabelUpdateRect();
  const QRect label((labelBox.topLeft() * 2).toPoint(), (labelBox.bottomRight() * 2).toPoint());
  int red = 0;
  double redX = 0;
  for (int y = label.top(); y <= label.bottom(); ++y)
    for (int x = label.left(); x <= label.right(); ++x)
      if (shot.pixelColor(x, y) == QColor(255, 0, 0)) {
        ++red;
        redX += x;
      }
  EXPECT_GT(red, 50);
  EXPECT_NEAR(redX / std::max(red, 1), first.x() + 100, 25);
  EXPECT_LE(label.bottom(), first.y() + 2);
  // The line's own pixels: along the segment in its colour, nowhere else.
  int along = 0, elsewhere = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixelColor(x, y) != kRoadLineColour) continue;
      const bool onSegment = x >= first.x() - 3 && x <= second.x() + 3 && std::abs(y - first.y()) <= 3;
      (onSegment ? along : elsewhere)++;
    }
  EXPECT_GT(along, 2 * 190);
  EXPECT_EQ(elsewhere, 0);
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(APP_SCREENSHOT_DIR)));
  EXPECT_TRUE(window_->grab().save(QStringLiteral(APP_SCREENSHOT_DIR "/live-with-lines.png")));

  // Undo and redo by their keys on the view.
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(manager->getShapeListRef().isEmpty());
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(manager->getShapeListRef(), QList<KjShape*>({line}));

  // Dragged far past the right edge, it stops at the frame's width.
  window_->onShapeClicked(0);
  const QPoint middle = first + QPoint(100, 0);
  QTest::mousePress(canvas, Qt::LeftButton, {}, middle);
  MoveMouse(canvas, middle + QPoint(600, 0), Qt::LeftButton);
  MoveMouse(canvas, middle + QPoint(1400, 0), Qt::LeftButton);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, middle + QPoint(1400, 0));
  const double y = first.y() / 2.0;
  EXPECT_EQ(line->points(), QList<QPointF>({QPointF(700, y), QPointF(800, y)}));

  // The horizontal flip mirrors it with the picture.
  auto* flip = static_cast<KjFlipPanel*>(dock_->panel(PanelRole::Flip));
  ASSERT_TRUE(flip->hFlipBox()->isEnabled());
  flip->hFlipBox()->click();
  EXPECT_EQ(line->points(), QList<QPointF>({QPointF(99, y), QPointF(-1, y)}));
  flip->hFlipBox()->click();
  EXPECT_EQ(line->points(), QList<QPointF>({QPointF(700, y), QPointF(800, y)}));

  // A still at the preview resolution opens with copies of the shapes.
  KjCapturePanel* capture = dock_->capturePanel();
  capture->snapBox()->setCurrentIndex(capture->previewBox()->currentIndex());
  ASSERT_EQ(capture->snapBox()->currentText(), QStringLiteral("800 x 600"));
  QTest::keyClick(window_->windowHandle(), Qt::Key_F8);
  ASSERT_TRUE(WaitFor([&] { return window_->viewTabs()->count() == 2; }, 60000)) << "no still tab";
  auto* still = qobject_cast<KjImageView*>(window_->viewTabs()->widget(1));
  ASSERT_NE(still, nullptr);
  const QList<KjShape*> copies = still->getMManager()->getShapeListRef();
  ASSERT_EQ(copies.size(), 1);
  EXPECT_NE(copies[0], line);
  EXPECT_EQ(copies[0]->points(), line->points());
  EXPECT_EQ(copies[0]->name(), line->name());

  // Another preview resolution empties the live shapes and their history.
  window_->viewTabs()->setCurrentWidget(view);
  capture->previewBox()->setCurrentIndex(1);
  ASSERT_TRUE(WaitFor([&] { return view->image().size() != QSize(800, 600); }, 30000));
  EXPECT_TRUE(view->getMManager()->getShapeListRef().isEmpty());
  EXPECT_EQ(view->getMManager()->undoStack()->count(), 0);
  EXPECT_EQ(still->getMManager()->getShapeListRef().size(), 1);  // the still keeps its own
}

// The tools of the tool bar (their codes) with the clicks that draw their
// shapes, in a cell of 130 x 120 image pixels.
struct RoadToolRow {
  int code;
  eShapeType type;
  QList<QPoint> clicks;
};
const RoadToolRow kRoadTools[] = {
    {1, SHAPE_POINT, {{65, 65}}},
    {2, SHAPE_ANGLE, {{30, 30}, {30, 100}, {110, 100}}},
    {3, SHAPE_ANGLE4PT, {{20, 100}, {70, 100}, {100, 30}, {100, 60}}},
    {4, SHAPE_ARROW, {{20, 100}, {110, 30}}},
    {5, SHAPE_ARBLINE, {{20, 30}, {110, 100}}},
    {6, SHAPE_HLINE, {{20, 60}, {110, 60}}},
    {7, SHAPE_VLINE, {{65, 20}, {65, 100}}},
    {8, SHAPE_PARALLEL, {{20, 40}, {110, 40}, {20, 90}, {110, 90}}},
    {9, SHAPE_TWOPARALLELS, {{20, 25}, {110, 25}, {20, 45}, {110, 45}, {20, 80}, {110, 80}, {20, 100}, {110, 100}}},
    {10, SHAPE_VERTICAL, {{20, 40}, {110, 40}, {65, 100}}},
    {11, SHAPE_VERTICAL4PT, {{20, 40}, {110, 40}, {65, 50}, {65, 100}}},
    {12, SHAPE_ARC, {{20, 90}, {65, 40}, {110, 90}}},
    {13, SHAPE_CURVE, {{20, 60}, {40, 40}, {60, 80}, {80, 40}, {100, 80}}},
    {14, SHAPE_RECT, {{20, 30}, {110, 100}}},
    {15, SHAPE_ELLIPSE, {{20, 30}, {110, 100}}},
    {16, SHAPE_CIRCLE, {{65, 65}, {105, 65}}},
    {17, SHAPE_CIRCLE2PT, {{25, 65}, {105, 65}}},
    {18, SHAPE_CIRCLE3PT, {{25, 65}, {65, 25}, {105, 65}}},
    {19, SHAPE_TWOCIRCLES, {{35, 65}, {55, 65}, {90, 65}, {110, 65}}},
    {20, SHAPE_TWOCIRCLES3PT, {{15, 65}, {35, 45}, {55, 65}, {75, 65}, {95, 45}, {115, 65}}},
    {21, SHAPE_ANNULUS, {{65, 65}, {105, 65}, {90, 65}}},
    {22, SHAPE_POLYGON, {{20, 100}, {65, 30}, {110, 100}}},
    {23, SHAPE_TEXT, {{20, 40}, {110, 90}}},
};

TEST_F(MeasureRoad, EveryToolDrawsItsShapeOnTheLiveView) {
  ASSERT_NE(OpenListed(), nullptr);
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->image().size(), QSize(800, 600));
  view->setScale(1.0);
  QCoreApplication::processEvents();
  QWidget* canvas = view->widget();
  KjMeasureManager* manager = view->getMManager();
  const QString note = QStringLiteral("Specimen A");

  for (int i = 0; i < int(std::size(kRoadTools)); ++i) {
    const RoadToolRow& tool = kRoadTools[i];
    SCOPED_TRACE(tool.code);
    const QPoint cell(10 + (i % 6) * 130, 10 + (i / 6) * 120);
    window_->onShapeClicked(tool.code);
    if (tool.type == SHAPE_CURVE) {
      QTest::mousePress(canvas, Qt::LeftButton, {}, cell + tool.clicks.first());
      for (const QPoint& p : tool.clicks.mid(1)) MoveMouse(canvas, cell + p, Qt::LeftButton);
      QTest::mouseRelease(canvas, Qt::LeftButton, {}, cell + tool.clicks.last());
    } else {
      for (int k = 0; k < tool.clicks.size(); ++k) {
        if (tool.type == SHAPE_TEXT && k == 1) {
          QTimer::singleShot(0, [note] {
            auto* dialog = qobject_cast<TextEditDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->textEdit->setPlainText(note);
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
              if (b->text() == MapLoader::value("ids_ok")) QTest::mouseClick(b, Qt::LeftButton);
          });
        }
        QTest::mouseClick(canvas, Qt::LeftButton, {}, cell + tool.clicks[k]);
      }
      if (tool.type == SHAPE_POLYGON) QTest::mouseClick(canvas, Qt::RightButton, {}, cell + tool.clicks.last());
    }
    ASSERT_EQ(manager->getShapeListRef().size(), i + 1);
    KjShape* shape = manager->getShapeListRef().last();
    EXPECT_EQ(shape->type(), tool.type);
    EXPECT_EQ(shape->ptCount(), tool.clicks.size());
    EXPECT_EQ(shape->getPt(0), QPointF(cell + tool.clicks.first()));
    EXPECT_EQ(shape->color(), kRoadLineColour);
    if (tool.type == SHAPE_TEXT) EXPECT_EQ(shape->getText(), note);
  }
  window_->onShapeClicked(0);
  manager->setCurShape(nullptr);

  // Each shape's own pixels lie in its cell.
  const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(800, 600));
  for (int i = 0; i < int(std::size(kRoadTools)); ++i) {
    SCOPED_TRACE(kRoadTools[i].code);
    const QRect cell(10 + (i % 6) * 130, 10 + (i / 6) * 120, 130, 120);
    int own = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) own += shot.pixelColor(x, y) == kRoadLineColour;
    EXPECT_GT(own, 20);
  }

  // The scale bar and the calibration line join them for the picture.
  manager->setScaleBar(100, UNIT_PX);
  EXPECT_EQ(manager->getShapeListRef().last()->getDrawRect(), QRectF(350, 288, 100, 24));
  manager->enableCalibration(true);
  manager->setCurShape(nullptr);
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(APP_SCREENSHOT_DIR)));
  EXPECT_TRUE(canvas->grab().save(QStringLiteral(APP_SCREENSHOT_DIR "/all-shapes.png")));
}

// The tool bar and the table on the live view: each straight-line tool of the
// bar draws with two real clicks and adds a row in the current unit; a name
// typed into the row and a colour chosen there change the shape as one step
// each, and Ctrl+Z on the view brings the old values back to row and shape.
TEST_F(MeasureRoad, BarToolsAddRowsAndRowEditsUndoOnTheLiveView) {
  ASSERT_NE(OpenListed(), nullptr);
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  view->setScale(1.0);
  QCoreApplication::processEvents();
  QWidget* canvas = view->widget();
  KjMeasureManager* manager = view->getMManager();
  KjMeasureBar* bar = window_->measureBar();
  KjMeasureInfo* info = window_->measureInfo();
  ASSERT_TRUE(bar->isEnabled());
  // The line button with each of its sub-tools, then the arrow.
  KjAction* lineButton = nullptr;
  KjAction* arrowButton = nullptr;
  for (KjAction* tool : bar->toolActions()) {
    if (tool->actType() == ACT_LINE) lineButton = tool;
    if (tool->actType() == ACT_ARROW) arrowButton = tool;
  }
  ASSERT_NE(lineButton, nullptr);
  ASSERT_NE(arrowButton, nullptr);
  const QList<QAction*> subs = lineButton->subGroup()->actions();
  const QList<std::function<void()>> kChoose = {[&] { subs[0]->trigger(); }, [&] { subs[1]->trigger(); },
                                                [&] { subs[2]->trigger(); }, [&] { arrowButton->trigger(); }};
  const eShapeType kTypes[] = {SHAPE_ARBLINE, SHAPE_HLINE, SHAPE_VLINE, SHAPE_ARROW};
  for (int i = 0; i < kChoose.size(); ++i) {
    kChoose[i]();
    const QPoint from(canvas->mapFrom(view->viewport(), QPoint(60, 40 + 60 * i)));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, from);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, from + QPoint(120, 40));
    ASSERT_EQ(info->shapeItems().size(), i + 1);
    const tagShapeItem row = info->getShapeItem(i);
    EXPECT_EQ(row.type, kTypes[i]);
    EXPECT_EQ(row.start, manager->getShapeListRef()[i]->getPt(0));  // pixels: no calibration
  }
  EXPECT_TRUE(bar->exportAction()->isEnabled());

  KjShape* first = manager->getShapeListRef()[0];
  const QString oldName = first->name();
  const QColor oldColour = first->color();
  auto* nameCell = static_cast<InfoBaseItem*>(info->cell(0, KjMeasureInfo::kColName)->editor());
  nameCell->setEditState(true);
  nameCell->lineEdit()->selectAll();
  QTest::keyClicks(nameCell->lineEdit(), QStringLiteral("edge"));
  QTest::keyClick(nameCell->lineEdit(), Qt::Key_Return);
  static_cast<QComboBox*>(info->cell(0, KjMeasureInfo::kColLineColor)->editor())->setCurrentIndex(15);
  EXPECT_EQ(first->name(), QStringLiteral("edge"));
  EXPECT_EQ(first->color(), QColor(QStringLiteral("blue")));

  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(first->color(), oldColour);
  EXPECT_EQ(info->getShapeItem(0).color, oldColour);
  EXPECT_EQ(first->name(), QStringLiteral("edge"));
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(first->name(), oldName);
  EXPECT_EQ(info->getShapeItem(0).name, oldName);
  QString shown;
  info->cell(0, KjMeasureInfo::kColName)->getContent(&shown);
  EXPECT_EQ(shown, oldName);
}

// Calibration on the live view, from the measurement bar: the warnings of a
// frame below the largest and of a zoomed view, the line placed across the
// visible middle, an end dragged with the mouse, 100 µm typed, OK; lines
// then read in µm, a 50 µm scale bar, a snapshot kept with its shapes that
// opens again through the open action into a view and the table, a burnt
// snapshot, and the calibration in the INI file once the window closes.
TEST_F(MeasureRoad, ACalibrationFromTheBarMeasuresInMicrometresAndGoesWithTheSnapshot) {
  ASSERT_NE(OpenListed(), nullptr);
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->image().size(), QSize(800, 600));
  QWidget* canvas = view->widget();
  KjMeasureManager* manager = view->getMManager();
  KjMeasureBar* bar = window_->measureBar();
  ASSERT_TRUE(bar->calibrationAction()->isEnabled());

  // Zoomed and below the largest frame: both questions, Cancel on the second.
  view->setScale(2.0);
  QCoreApplication::processEvents();
  {
    MessageBoxAnswers answers({KjMessageBox::kOk, KjMessageBox::kCancel});
    bar->calibrationAction()->trigger();
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_videocalibratemax1"));
    EXPECT_EQ(answers.asked()[1].text, MapLoader::value("ids_videozoomfloat"));
  }
  EXPECT_EQ(window_->calibrationDialog(), nullptr);
  EXPECT_EQ(manager->calibShape(), nullptr);
  // At 100 %: only the frame's question.
  view->setScale(1.0);
  view->horizontalScrollBar()->setValue(37);
  QCoreApplication::processEvents();
  {
    MessageBoxAnswers answers({KjMessageBox::kOk});
    bar->calibrationAction()->trigger();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_videocalibratemax1"));
  }
  KjCalibrationDlg* dialog = window_->calibrationDialog();
  ASSERT_NE(dialog, nullptr);
  KjShape* calib = manager->calibShape();
  ASSERT_NE(calib, nullptr);
  // The visible part of the frame, from the canvas's place in the viewport.
  const QRectF visible =
      QRectF(QPointF(canvas->mapFrom(view->viewport(), QPoint(0, 0))), QSizeF(view->viewport()->size())) &
      QRectF(0, 0, 800, 600);
  const QPointF centre = visible.center();
  EXPECT_NEAR(calib->getPt(0).x(), centre.x() - 0.3 * visible.width(), 1e-6);
  EXPECT_NEAR(calib->getPt(1).x(), centre.x() + 0.3 * visible.width(), 1e-6);
  EXPECT_NEAR(calib->getPt(0).y(), centre.y(), 1e-6);
  EXPECT_NEAR(calib->getPt(1).y(), centre.y(), 1e-6);

  // The right end dragged with the mouse: the pixel field follows.
  const QPoint grab = calib->getPt(1).toPoint();
  const QPoint drop = grab + QPoint(-37, 20);
  QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
  MoveMouse(canvas, grab + QPoint(-10, 5), Qt::LeftButton);
  MoveMouse(canvas, drop, Qt::LeftButton);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, drop);
  ASSERT_EQ(manager->calibShape(), calib);
  const QPointF end = calib->getPt(1);
  EXPECT_NEAR(end.x(), drop.x(), 0.5);
  EXPECT_NEAR(end.y(), drop.y(), 0.5);
  const double pixels = std::hypot(end.x() - calib->getPt(0).x(), end.y() - calib->getPt(0).y());
  const QString shownPixels = QString::number(pixels, 'f', 2);
  EXPECT_EQ(dialog->pixelEdit()->text(), shownPixels);

  // 10X, 100 µm: the resolution of the shown length, with two decimals.
  dialog->magnifyBox()->setEditText(QStringLiteral("10X"));
  dialog->unitBox()->setCurrentIndex(1);
  QTest::keyClicks(dialog->actualEdit(), QStringLiteral("100"));
  const double resolution = shownPixels.toDouble() / 100e-6;
  EXPECT_EQ(dialog->resolutionEdit()->text(), QString::number(resolution, 'f', 2));
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  EXPECT_EQ(window_->calibrationDialog(), nullptr);
  EXPECT_EQ(manager->calibShape(), nullptr);
  ASSERT_EQ(window_->calibrations().size(), 1);
  EXPECT_NEAR(window_->getResolution(), resolution, 1e-3);
  EXPECT_EQ(bar->magnifyBox()->currentIndex(), 1);
  EXPECT_EQ(bar->magnifyBox()->currentText(), QStringLiteral("10X"));
  EXPECT_EQ(bar->unitBox()->currentIndex(), 2);

  // The same name again is refused through the message box; Cancel keeps the one list.
  {
    MessageBoxAnswers answers({KjMessageBox::kOk, KjMessageBox::kOk});
    bar->calibrationAction()->trigger();
    ASSERT_NE(window_->calibrationDialog(), nullptr);
    dialog = window_->calibrationDialog();
    dialog->magnifyBox()->setEditText(QStringLiteral("10X"));
    QTest::keyClicks(dialog->actualEdit(), QStringLiteral("50"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.asked()[1].text, TextWithValues("ids_calibratedlgmagnificationexists", {QStringLiteral("10X")}));
  }
  ASSERT_EQ(window_->calibrationDialog(), dialog);
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(window_->calibrationDialog(), nullptr);
  EXPECT_EQ(manager->calibShape(), nullptr);
  EXPECT_EQ(window_->calibrations().size(), 1);
  EXPECT_NEAR(window_->getResolution(), resolution, 1e-3);

  // A line of two real clicks reads in µm.
  window_->onShapeClicked(5);
  const QPoint from(100, 100), to(400, 100);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, from);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, to);
  window_->onShapeClicked(16);  // a circle, centre and rim
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(600, 400));
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(660, 400));
  window_->onShapeClicked(0);
  ASSERT_EQ(manager->getShapeListRef().size(), 2);
  KjShape* line = manager->getShapeListRef()[0];
  EXPECT_EQ(line->getLabelValue(LABEL_LENGTH, 0), QString::number(300 / resolution * 1e6, 'f', 2));
  EXPECT_TRUE(line->getLabelText(LABEL_LENGTH, 0).trimmed().endsWith(MapLoader::value("ids_abbrum")));

  // A 50 µm scale bar from the bar's action.
  QTimer::singleShot(0, [] {
    auto* scale = qobject_cast<KjScaleBarDlg*>(QApplication::activeModalWidget());
    if (!scale) return ADD_FAILURE() << "no scale-bar dialog";
    EXPECT_EQ(scale->getUnit(), 2);
    scale->lengthEdit()->setText(QStringLiteral("50"));
    QTest::mouseClick(scale->okButton(), Qt::LeftButton);
  });
  bar->scaleBarAction()->trigger();
  ASSERT_EQ(manager->getShapeListRef().size(), 3);
  KjShape* scaleBar = manager->getShapeListRef()[2];
  ASSERT_EQ(scaleBar->type(), SHAPE_SCALEBAR);
  EXPECT_NEAR(scaleBar->getLength(), 50 * resolution / 1e6, 1e-3);
  EXPECT_EQ(scaleBar->getLabelValue(LABEL_LENGTH, 0), QStringLiteral("50"));
  EXPECT_TRUE(scaleBar->getLabelText(LABEL_LENGTH, 0).trimmed().endsWith(MapLoader::value("ids_abbrum")));
  const QList<KjShape*> drawn = manager->getShapeListRef();

  // A snapshot by the save action in layer mode, as PNG, JPEG and TIFF: its
  // record read by PIL and by the exiv2 tool; opened again through the open
  // action, the shapes in an image view and as rows of the table.
  QTemporaryDir files;
  SSParam rules = window_->imageSaveRules();
  rules.folder = files.path();
  const auto savedPath = [&](const char* fileType) {
    rules.fileType = QString::fromLatin1(fileType);
    window_->setImageSaveRules(rules);
    EXPECT_TRUE(window_->saveImageAction()->isEnabled());
    window_->saveImageAction()->trigger();
    const QString text = window_->statusBar()->currentMessage();
    const QString head = TextWithValues("ids_savedto", {QString()});
    return text.startsWith(head) ? text.mid(head.size()).section(QLatin1Char(' '), 0, 0) : QString();
  };
  for (const char* fileType : {"png", "jpg", "tif"}) {
    SCOPED_TRACE(fileType);
    window_->viewTabs()->setCurrentWidget(view);
    const QString layered = savedPath(fileType);
    ASSERT_TRUE(QFile::exists(layered)) << window_->statusBar()->currentMessage().toStdString();
    const QJsonObject record = test::ReadMeasureNote(layered);
    EXPECT_EQ(test::ReadMeasureNote(layered, QStringLiteral("exiv2")), record);
    ASSERT_TRUE(record[QStringLiteral("ours")].toBool());
    EXPECT_NEAR(record[QStringLiteral("resolution")].toDouble(), resolution, 1e-3);
    const QJsonArray stored = record[QStringLiteral("shapes")].toArray();
    ASSERT_EQ(stored.size(), drawn.size());
    for (int i = 0; i < drawn.size(); ++i) {
      SCOPED_TRACE(i);
      const QJsonObject shape = stored[i].toObject();
      EXPECT_EQ(shape[QStringLiteral("type")].toInt(), int(drawn[i]->type()));
      const QJsonArray points = shape[QStringLiteral("points")].toArray();
      ASSERT_EQ(points.size(), drawn[i]->ptCount());
      for (int k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(points[k].toArray()[0].toDouble(), drawn[i]->getPt(k).x(), 1e-6);
        EXPECT_NEAR(points[k].toArray()[1].toDouble(), drawn[i]->getPt(k).y(), 1e-6);
      }
    }

    QTimer::singleShot(0, [layered] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!chooser) return ADD_FAILURE() << "no file dialog";
      chooser->selectFile(layered);
      static_cast<QDialog*>(chooser)->accept();
    });
    window_->openImageAction()->trigger();
    auto* opened = qobject_cast<KjImageView*>(window_->currentView());
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(static_cast<KjView*>(opened), static_cast<KjView*>(view));
    EXPECT_NEAR(opened->resolution(), resolution, 1e-3);
    const QList<KjShape*> back = opened->getMManager()->getShapeListRef();
    ASSERT_EQ(back.size(), drawn.size());
    KjMeasureInfo* info = window_->measureInfo();
    ASSERT_EQ(info->shapeItems().size(), drawn.size());
    for (int i = 0; i < drawn.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(back[i]->type(), drawn[i]->type());
      EXPECT_EQ(back[i]->points(), drawn[i]->points());
      EXPECT_EQ(info->getShapeItem(i).type, drawn[i]->type());
    }
    // The line's row and label in µm.
    EXPECT_NEAR(info->getShapeItem(0).start.x(), from.x() / resolution * 1e6, 1e-6);
    EXPECT_EQ(back[0]->getLabelValue(LABEL_LENGTH, 0), line->getLabelValue(LABEL_LENGTH, 0));
  }

  // Burn mode from the bar: the line's pixels in its colour, no record.
  window_->viewTabs()->setCurrentWidget(view);
  bar->layerAction()->trigger();
  const QString burnt = savedPath("png");
  ASSERT_TRUE(QFile::exists(burnt)) << window_->statusBar()->currentMessage().toStdString();
  QList<QPoint> under;
  for (int x = 120; x <= 380; x += 20) under.append(QPoint(x, 100));
  under.append(QPoint(660, 400));  // the circle's rim
  const QList<QColor> painted = test::ReadPixelsByPil(burnt, under);
  ASSERT_EQ(painted.size(), under.size());
  // Exact along the straight line, within the smoothing on the circle's rim.
  for (int i = 0; i < under.size(); ++i) {
    const int tolerance = i + 1 < under.size() ? 0 : 8;
    EXPECT_LE(std::abs(painted[i].red() - kRoadLineColour.red()), tolerance) << under[i].x() << "," << under[i].y();
    EXPECT_LE(std::abs(painted[i].green() - kRoadLineColour.green()), tolerance) << under[i].x();
    EXPECT_LE(std::abs(painted[i].blue() - kRoadLineColour.blue()), tolerance) << under[i].x();
  }
  EXPECT_FALSE(test::ReadMeasureNote(burnt)[QStringLiteral("note")].toBool());

  // The calibration in the INI file once the window has closed.
  window_.reset();
  const QString ini = AppSettingsFile();
  EXPECT_EQ(test::ReadIniByPython(ini, QStringLiteral("Calibration\\size")), QStringLiteral("1"));
  EXPECT_EQ(test::ReadIniByPython(ini, QStringLiteral("Calibration\\1\\Magnification")), QStringLiteral("10X"));
  EXPECT_NEAR(test::ReadIniByPython(ini, QStringLiteral("Calibration\\1\\Resolution")).toDouble(), resolution, 1e-3);
  EXPECT_EQ(test::ReadIniByPython(ini, QStringLiteral("Calibration\\1\\Unit")), QStringLiteral("2"));
  EXPECT_EQ(test::ReadIniByPython(ini, QStringLiteral("CalibrationIndex")), QStringLiteral("1"));
}

}  // namespace
