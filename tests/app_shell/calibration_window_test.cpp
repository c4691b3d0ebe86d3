// The main window's calibrations, scale bar, settings dialog and saved
// measurements: a calibration made on the live view and kept in the
// settings, the scale bar's length, a snapshot saved with its shapes (layer
// and burn mode) and opened again, the settings pages' lists, and bad
// calibrations in the settings.
#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app_test_support.h"
#include "base/map_loader.h"
#include "base/marks.h"
#include "base/message_box.h"
#include "measure/bar/measure_bar.h"
#include "measure/calibration/scale_bar_dialog.h"
#include "measure/measure_manager.h"
#include "measure/shape_factory.h"
#include "measure/shapes/scale_shapes.h"
#include "shell/main_window.h"
#include "shell/settings/settings_dialog.h"
#include "shell/startup.h"
#include "support/outside_readers.h"
#include "views/image_view.h"
#include "views/video_view.h"

namespace {

// Runs `work` on the next modal dialog of type T once it shows.
template <typename T>
void OnModal(const std::function<void(T*)>& work) {
  // The timer has to be queued before the call that opens the dialog, since that call returns only
  // after the dialog is closed; the dialog's own event loop then fires it. The lambda copies
  // `work`, because OnModal has returned by then and the caller's temporary is gone.
  QTimer::singleShot(0, [work] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // topLevelWidgets also lists hidden widgets, so a dialog of the same type that is not
      // showing is passed over.
      if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) {
        work(dialog);
        return;
      }
    }
    ADD_FAILURE() << "no dialog";
  });
}

class CalibrationWindow : public ::testing::Test {
 protected:
  // Separate from SetUp so that a test can close the window, change the settings and build again.
  // Reset window_ first: the assignment destroys an old window only after the new one is built, so
  // the new one would read the settings before the old one had written its own on closing.
  void Build() {
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void SetUp() override { Build(); }
  void TearDown() override {
    window_.reset();
    // These are static and shared by all shapes, so values left by one test would reach the next.
    KjShape::m_fW = KjShape::m_fH = 0;
  }
  // A live view tab of 1000 x 800 at 100 %.
  KjView* LiveView() {
    KjVideoView* view = window_->createVideoView();
    EXPECT_TRUE(window_->addViewTab(view, QStringLiteral("Live"), 1000, 800, true, 0, QImage::Format_RGB888));
    QImage frame(1000, 800, QImage::Format_RGB888);
    frame.fill(QColor(30, 30, 30));
    view->present(frame);
    // At 100 % the calibration opens without the question about the zoom that a scaled view brings
    // up.
    view->setScale(1.0);
    return view;
  }
  KjView* ImageView(int w, int h) {
    KjImageView* view = window_->createImageView(true);
    EXPECT_TRUE(window_->addViewTab(view, QString(), w, h, true, 0, QImage::Format_RGB888));
    QImage frame(w, h, QImage::Format_RGB888);
    // The burn-mode test expects this grey at a pixel that no shape covers.
    frame.fill(QColor(20, 20, 20));
    view->present(frame);
    view->setScale(1.0);
    return view;
  }
  QString Ini() const { return AppSettingsFile(); }
  // The file a save wrote, from its status text.
  static QString SavedPath(const QString& text) {
    // With an empty value the text shrinks to its fixed head. What follows is cut at the first
    // blank, which drops a note after the path: "Saved to /t/a.bmp note" gives "/t/a.bmp". A path
    // with a blank in it would be cut short, and a text with another head gives an empty string.
    const QString head = TextWithValues("ids_savedto", {QString()});
    return text.startsWith(head) ? text.mid(head.size()).section(QLatin1Char(' '), 0, 0) : QString();
  }

  // Declared before window_ and so destroyed after it: the window still writes its settings while
  // it closes.
  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  QTemporaryDir files_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(CalibrationWindow, ACalibrationOnTheLiveViewIsKeptAndSwitchesTheUnit) {
  KjView* view = LiveView();
  KjMeasureManager* manager = view->getMManager();
  // Watches from before the click: starting a calibration sends false once, and after OK the last
  // value sent is true.
  QSignalSpy tools(window_.get(), &MainWindow::measureToolsEnabled);
  window_->onCalibrationClicked();
  KjCalibrationDlg* dialog = window_->calibrationDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->applyButton(), nullptr);  // live video: no Apply
  ASSERT_EQ(tools.size(), 1);
  EXPECT_FALSE(tools[0][0].toBool());
  // The line through the visible centre, 30 % of the visible width to each side.
  KjShape* line = manager->calibShape();
  ASSERT_NE(line, nullptr);
  // Measured in image pixels: with 1000 of them visible, half is 300 and the line runs from 300
  // left of the centre to 300 right of it.
  const double half = 0.3 * view->getWidth2Image();
  EXPECT_NEAR(line->getPt(0).x(), view->getCenter2Image().x() - half, 1e-6);
  EXPECT_NEAR(line->getPt(1).x(), view->getCenter2Image().x() + half, 1e-6);
  EXPECT_NEAR(line->getPt(0).y(), view->getCenter2Image().y(), 1e-6);
  // Dragging an end: the pixel field follows.
  line->setPt(1, QPointF(line->getPt(0).x() + 523.456, line->getPt(0).y()));
  // setPt moves the point without telling the dialog; this call passes the new length on, as a
  // drag would.
  manager->reportCalibration();
  EXPECT_EQ(dialog->pixelEdit()->text(), QStringLiteral("523.46"));
  dialog->magnifyBox()->setEditText(QStringLiteral("10X"));
  // Entry 1 of this box is unit 2 of the window, as the check of unitIndex below shows: the two
  // lists are one apart.
  dialog->unitBox()->setCurrentIndex(1);
  dialog->actualEdit()->setText(QStringLiteral("100"));
  // Pixels per metre, worked out from the rounded field: 523.46 / 100 µm = 5.2346 pixels per µm,
  // times 1e6 = 5234600. The unrounded 523.456 would give 5234560.
  EXPECT_EQ(dialog->resolutionEdit()->text(), QStringLiteral("5234600.00"));
  dialog->okButton()->click();
  ASSERT_EQ(window_->calibrations().size(), 1);
  EXPECT_EQ(window_->calibrations()[0].name, QStringLiteral("10X"));
  // Index 0 stands for no calibration, so the first entry of the list has index 1.
  EXPECT_EQ(window_->magnifyIndex(), 1);
  EXPECT_EQ(window_->unitIndex(), 2);
  EXPECT_EQ(manager->calibShape(), nullptr);
  EXPECT_TRUE(tools.last()[0].toBool());
  EXPECT_DOUBLE_EQ(window_->getResolution(), 5234600.0);
  // A line of 261.73 pixels reads 50 µm.
  KjShape* measured = KjShapeFactory::createShape(SHAPE_ARBLINE);
  measured->setPt(0, QPointF(100, 100));
  // 361.73 - 100 = 261.73 pixels, and 261.73 / 5234600 = 0.00005 m, which is 50 µm.
  measured->setPt(1, QPointF(361.73, 100));
  manager->addExifShapes({measured});
  EXPECT_EQ(measured->getLabelValue(LABEL_LENGTH, 0), QStringLiteral("50.00"));
  EXPECT_TRUE(measured->getLabelText(LABEL_LENGTH, 0).trimmed().endsWith(MapLoader::value("ids_abbrum")));
  // A second calibration of the same name is refused through the message box.
  window_->onCalibrationClicked();
  // The earlier pointer belongs to the dialog that OK ended, so it is fetched again.
  dialog = window_->calibrationDialog();
  ASSERT_NE(dialog, nullptr);
  manager->calibShape()->setPt(1, manager->calibShape()->getPt(0) + QPointF(400, 0));
  manager->reportCalibration();
  dialog->magnifyBox()->setEditText(QStringLiteral("10X"));
  dialog->actualEdit()->setText(QStringLiteral("100"));
  {
    // Has to exist before the click, so that the box is answered by it and does not wait for a
    // user. The refusal leaves the dialog open, and Cancel can still be clicked.
    MessageBoxAnswers answers;
    dialog->okButton()->click();
    EXPECT_EQ(answers.asked().size(), 1);
  }
  dialog->cancelButton()->click();  // Cancel stores nothing
  EXPECT_EQ(window_->calibrations().size(), 1);
  // The list reaches the settings when the window closes.
  window_.reset();
  // Read by Python instead of QSettings, so that the file itself is checked and not what its
  // writer makes of it. Array entries count from 1.
  EXPECT_EQ(test::ReadIniByPython(Ini(), QStringLiteral("Calibration\\size")), QStringLiteral("1"));
  EXPECT_EQ(test::ReadIniByPython(Ini(), QStringLiteral("Calibration\\1\\Magnification")), QStringLiteral("10X"));
  EXPECT_EQ(test::ReadIniByPython(Ini(), QStringLiteral("Calibration\\1\\Resolution")).toDouble(), 5234600.0);
  EXPECT_EQ(test::ReadIniByPython(Ini(), QStringLiteral("Calibration\\1\\Unit")), QStringLiteral("2"));
  EXPECT_EQ(test::ReadIniByPython(Ini(), QStringLiteral("CalibrationIndex")), QStringLiteral("1"));
  Build();
  EXPECT_EQ(window_->calibrations().size(), 1);
  EXPECT_EQ(window_->getCurCalibration().name, QStringLiteral("10X"));
}

TEST_F(CalibrationWindow, AZoomedViewAsksFirstAndAnImageViewOffersApply) {
  KjView* view = ImageView(400, 300);
  view->setScale(0.5);
  {
    // Cancel on the zoom question ends the matter: neither the dialog nor the line is made. The
    // second round answers OK and gets both.
    MessageBoxAnswers answers({KjMessageBox::kCancel});
    window_->onCalibrationClicked();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_videozoomfloat"));
  }
  EXPECT_EQ(window_->calibrationDialog(), nullptr);
  EXPECT_EQ(view->getMManager()->calibShape(), nullptr);
  {
    MessageBoxAnswers answers({KjMessageBox::kOk});
    window_->onCalibrationClicked();
  }
  KjCalibrationDlg* dialog = window_->calibrationDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->applyButton(), nullptr);
  // The dialog's top edge at the view's vertical centre, centred across.
  const QPoint centre = view->mapToGlobal(QPoint(view->width() / 2, view->height() / 2));
  EXPECT_EQ(dialog->pos(), QPoint(centre.x() - dialog->width() / 2, centre.y()));
  // Another pair of values for the same resolution: 261.73 pixels for 50 µm is again 5.2346 pixels
  // per µm.
  view->getMManager()->calibShape()->setPt(1, view->getMManager()->calibShape()->getPt(0) + QPointF(261.73, 0));
  view->getMManager()->reportCalibration();
  dialog->unitBox()->setCurrentIndex(1);
  dialog->actualEdit()->setText(QStringLiteral("50"));
  dialog->applyButton()->click();
  // Apply changes the view's resolution and adds nothing to the list, which is still empty after
  // Cancel; no magnification name is entered here.
  EXPECT_DOUBLE_EQ(view->resolution(), 5234600.0);
  EXPECT_EQ(window_->resolutionItem()->text(),
            MapLoader::value("ids_res") + QStringLiteral(": 5234600.00 ") + MapLoader::value("IDD_CALIBRATE.pm"));
  dialog->cancelButton()->click();
  EXPECT_TRUE(window_->calibrations().isEmpty());
  EXPECT_EQ(view->getMManager()->calibShape(), nullptr);
}

TEST_F(CalibrationWindow, AScaleBarOfFiftyMicrometres) {
  KjView* view = LiveView();
  window_->addCalibration({QStringLiteral("10X"), 5234600.0, 2});
  // Queued first, because onScaleBarClicked comes back when the dialog has closed.
  OnModal<KjScaleBarDlg>([](KjScaleBarDlg* dialog) {
    EXPECT_EQ(dialog->getUnit(), 2);
    dialog->lengthEdit()->setText(QStringLiteral("50"));
    // A press without a release, so the button has to act on the press.
    QTest::mousePress(dialog->okButton(), Qt::LeftButton);
  });
  window_->onScaleBarClicked();
  const QList<KjShape*> shapes = view->getMManager()->getShapeListRef();
  ASSERT_EQ(shapes.size(), 1);
  ASSERT_EQ(shapes[0]->type(), SHAPE_SCALEBAR);
  // 50 µm at 5234600 pixels per metre is 261.73 pixels.
  EXPECT_NEAR(shapes[0]->getLength(), 50 * 5234600.0 / 1e6, 1e-3);
  // The bar shows the length as typed, "50", where a measured line shows two decimals, "50.00".
  EXPECT_EQ(shapes[0]->getLabelValue(LABEL_LENGTH, 0), QStringLiteral("50"));
  EXPECT_TRUE(shapes[0]->getLabelText(LABEL_LENGTH, 0).trimmed().endsWith(MapLoader::value("ids_abbrum")));
}

TEST_F(CalibrationWindow, ASnapshotKeepsItsShapesAndOpensWithThem) {
  KjView* view = ImageView(400, 300);
  window_->onCalibrationApply(5234600.0);
  EXPECT_EQ(view->resolution(), 5234600.0);
  KjShape* line = KjShapeFactory::createShape(SHAPE_ARBLINE);
  line->setPt(0, QPointF(20, 50));
  line->setPt(1, QPointF(380, 50));
  line->setColor(QColor(255, 0, 0));
  line->setPenWidth(5);
  KjShape* bar = KjShapeFactory::createShape(SHAPE_SCALEBAR);
  static_cast<KjScaleBar*>(bar)->setBarLength(261.73);
  bar->setPt(0, QPointF(200, 250));
  view->getMManager()->addExifShapes({line, bar});
  // Starts from the window's present rules, so just the folder and the type change.
  SSParam rules = window_->imageSaveRules();
  rules.folder = files_.path();
  rules.fileType = QStringLiteral("jpg");
  window_->setImageSaveRules(rules);
  const QString text = window_->saveCurrentImage();
  const QString path = SavedPath(text);
  ASSERT_TRUE(QFile::exists(path)) << text.toStdString();
  // Reads the record in the file without the application, so a fault shared by its writer and its
  // reader cannot hide.
  const QJsonObject record = test::ReadMeasureNote(path);
  ASSERT_TRUE(record[QStringLiteral("ours")].toBool());
  EXPECT_EQ(record[QStringLiteral("shapes")].toArray().size(), 2);
  EXPECT_EQ(record[QStringLiteral("resolution")].toDouble(), 5234600.0);
  KjView* opened = window_->openImage(path);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(window_->currentView(), opened);
  EXPECT_EQ(opened->resolution(), 5234600.0);
  const QList<KjShape*> back = opened->getMManager()->getShapeListRef();
  ASSERT_EQ(back.size(), 2);
  // The order of the shapes is kept, line first and bar second. `line` still lives in the first
  // view, whose tab stays open, so its points can be compared.
  EXPECT_EQ(back[0]->points(), line->points());
  // Compared exactly: the length must come through the file without rounding.
  EXPECT_EQ(back[1]->getLength(), 261.73);
  // A BMP keeps the pixels and says the measurements were not.
  window_->viewTabs()->setCurrentWidget(view);
  rules.fileType = QStringLiteral("bmp");
  window_->setImageSaveRules(rules);
  EXPECT_TRUE(window_->saveCurrentImage().endsWith(MapLoader::value("ids_measurenotkept")));
}

TEST_F(CalibrationWindow, BurnModePaintsTheShapesAndKeepsNoRecord) {
  window_.reset();
  // Written between the two windows: the old one has finished with the settings and the new one
  // reads the value as it is built. 0 paints the shapes into the saved pixels.
  cfgWrite(nullptr, "MeasureWithLayer", 0);
  Build();
  KjView* view = ImageView(400, 300);
  KjShape* line = KjShapeFactory::createShape(SHAPE_ARBLINE);
  line->setPt(0, QPointF(20, 50));
  line->setPt(1, QPointF(380, 50));
  line->setColor(QColor(255, 0, 0));
  line->setPenWidth(5);
  view->getMManager()->addExifShapes({line});
  SSParam rules = window_->imageSaveRules();
  rules.folder = files_.path();
  rules.fileType = QStringLiteral("png");
  window_->setImageSaveRules(rules);
  const QString path = SavedPath(window_->saveCurrentImage());
  QImage saved(path);
  ASSERT_FALSE(saved.isNull());
  // Exact colours can be asked for because PNG is lossless. The point (200, 50) lies on the line,
  // which runs from x 20 to 380 and is 5 wide; (200, 150) is 100 rows below it.
  EXPECT_EQ(saved.pixelColor(200, 50), QColor(255, 0, 0));
  EXPECT_EQ(saved.pixelColor(200, 150), QColor(20, 20, 20));
  EXPECT_FALSE(test::ReadMeasureNote(path)[QStringLiteral("note")].toBool());
}

TEST_F(CalibrationWindow, TheSettingsPagesReplaceTheListsOnOkOnly) {
  window_->addCalibration({QStringLiteral("10X"), 5234600.0, 2});
  const QList<MeasureDefault> before = window_->defaultProperties();
  OnModal<KjSettingsDialog>([](KjSettingsDialog* dialog) {
    // Indexes run from 0 to 24: 0 is the rectangle and 24 the calibration line, as the checks of
    // the default colours show.
    EXPECT_EQ(dialog->shapePage()->props().size(), 25);
    EXPECT_EQ(dialog->calibrationPage()->table()->rowCount(), 1);
    dialog->shapePage()->branch(1)->colorItem()->setCurrentIndex(19);  // black
    dialog->reject();
  });
  window_->onSetting();
  // The dialog works on its own copy, so the colour chosen before reject() does not reach the
  // window.
  EXPECT_EQ(window_->defaultProperties()[1].color, before[1].color);
  // A timer fires once, so the second dialog needs a work of its own.
  OnModal<KjSettingsDialog>([](KjSettingsDialog* dialog) {
    dialog->shapePage()->branch(1)->colorItem()->setCurrentIndex(19);
    dialog->shapePage()->branch(24)->widthItem()->setValue(4);
    {
      // Clearing asks first. The answer OK empties the page's table, and the window's list follows
      // with accept().
      MessageBoxAnswers answers({KjMessageBox::kOk});
      dialog->calibrationPage()->clearButton()->click();
    }
    dialog->accept();
  });
  window_->onSetting();
  EXPECT_EQ(window_->defaultProperties()[1].color, QColor(Qt::black));
  EXPECT_EQ(window_->defaultProperties()[24].lineWidth, 4);
  EXPECT_EQ(window_->defaultProperties()[0].color, before[0].color);
  EXPECT_TRUE(window_->calibrations().isEmpty());
  // With the list empty the chosen index falls back to 0, no calibration.
  EXPECT_EQ(window_->magnifyIndex(), 0);
  // The defaults button gives the types' own colours back.
  KjShapeSetPanel page;
  // The page works without its dialog: setProps fills it, and the button changes what props()
  // returns, not the window's list.
  page.setProps(window_->defaultProperties());
  page.defaultButton()->click();
  EXPECT_EQ(page.props()[0].color, getDefColor(SHAPE_RECT));
  EXPECT_EQ(page.props()[24].color, getDefColor(SHAPE_CALIBRATION));
  // The width goes back too: the 4 set above becomes 0.
  EXPECT_EQ(page.props()[24].lineWidth, 0);
  // A radius of 80 is cut to 50, while the prediction flag passes unchanged.
  page.setAutoEdgeParam({false, true, 80});
  EXPECT_EQ(page.getAutoEdgeParam().radius, 50);
  EXPECT_TRUE(page.getAutoEdgeParam().prediction);
  window_.reset();
  // The file counts from 1, so index 1 is stored under 2 and index 24 under 25.
  EXPECT_EQ(test::ReadIniByPython(Ini(), QStringLiteral("Default_Property\\2\\DefaultColor")), QStringLiteral("#000000"));
  EXPECT_EQ(test::ReadIniByPython(Ini(), QStringLiteral("Default_Property\\25\\DefaultWidth")), QStringLiteral("4"));
  EXPECT_EQ(test::ReadIniByPython(Ini(), QStringLiteral("Calibration\\size")), QStringLiteral("0"));
}

TEST_F(CalibrationWindow, BadCalibrationsInTheSettingsAreSkipped) {
  // Closed before the rows are written, since a window saves its own list on closing and would
  // overwrite them.
  window_.reset();
  {
    // The block ends before Build, so that QSettings has written the file by the time the window
    // reads it.
    QSettings ini(Ini(), QSettings::IniFormat);
    ini.beginWriteArray(QStringLiteral("Calibration"), 4);
    // Three rows fail for one reason each: a resolution of 0, unit 9 beyond the units, and a
    // resolution that is no number. Just "good" is left.
    const struct {
      const char* name;
      const char* resolution;
      int unit;
    } kRows[] = {{"zero", "0", 2}, {"unit", "1000", 9}, {"good", "1000", 3}, {"nan", "nan", 2}};
    for (int i = 0; i < 4; ++i) {
      ini.setArrayIndex(i);
      ini.setValue(QStringLiteral("Magnification"), QString::fromLatin1(kRows[i].name));
      ini.setValue(QStringLiteral("Resolution"), QString::fromLatin1(kRows[i].resolution));
      ini.setValue(QStringLiteral("Unit"), kRows[i].unit);
    }
    ini.endArray();
    ini.setValue(QStringLiteral("CalibrationIndex"), 3);
  }
  // Made before Build, because the rows are read, and the skipped ones logged, while the window is
  // built.
  CapturedLog log;
  Build();
  ASSERT_EQ(window_->calibrations().size(), 1);
  EXPECT_EQ(window_->calibrations()[0].name, QStringLiteral("good"));
  EXPECT_EQ(window_->magnifyIndex(), 1);  // stored index 3 is beyond the list
  EXPECT_EQ(log.lines().filter(QStringLiteral("LoadCalibrations")).size(), 3);
}

// The measurement bar and the window's calibrations: the bar lists the
// stored ones with the chosen one current, a choice in its magnification box
// sets the resolution and the unit, "NA" takes them away, and its
// calibration action opens the dialog.
TEST_F(CalibrationWindow, TheMeasurementBarListsAndChoosesTheCalibrations) {
  window_.reset();
  {
    QSettings ini(Ini(), QSettings::IniFormat);
    ini.beginWriteArray(QStringLiteral("Calibration"), 2);
    // The two rows differ in resolution and in unit, so a change of the choice shows in both.
    const struct {
      const char* name;
      double resolution;
      int unit;
    } kRows[] = {{"4X", 250000.0, 2}, {"10X", 5234600.0, 3}};
    for (int i = 0; i < 2; ++i) {
      ini.setArrayIndex(i);
      ini.setValue(QStringLiteral("Magnification"), QString::fromLatin1(kRows[i].name));
      ini.setValue(QStringLiteral("Resolution"), kRows[i].resolution);
      ini.setValue(QStringLiteral("Unit"), kRows[i].unit);
    }
    ini.endArray();
    // Index 2 is the second row, "10X", because 0 is "NA"; hence also three entries in the box.
    ini.setValue(QStringLiteral("CalibrationIndex"), 2);
  }
  Build();
  LiveView();
  KjMeasureBar* bar = window_->measureBar();
  ASSERT_NE(bar, nullptr);
  QComboBox* magnify = bar->magnifyBox();
  ASSERT_EQ(magnify->count(), 3);
  EXPECT_EQ(magnify->itemText(1), QStringLiteral("4X"));
  EXPECT_EQ(magnify->itemText(2), QStringLiteral("10X"));
  EXPECT_EQ(magnify->currentIndex(), 2);
  EXPECT_EQ(bar->unitBox()->currentIndex(), 3);
  EXPECT_DOUBLE_EQ(window_->getResolution(), 5234600.0);

  // One choice in the box goes through the window and comes back to the bar: index, resolution and
  // unit change, and the unit box moves from 3 to 2.
  magnify->setCurrentIndex(1);
  EXPECT_EQ(window_->magnifyIndex(), 1);
  EXPECT_DOUBLE_EQ(window_->getResolution(), 250000.0);
  EXPECT_EQ(window_->unitIndex(), 2);
  EXPECT_EQ(bar->unitBox()->currentIndex(), 2);
  EXPECT_EQ(window_->getUnit().first, 2);
  // A unit picked by hand takes the place of the calibration's unit 2.
  bar->unitBox()->setCurrentIndex(4);
  EXPECT_EQ(window_->getUnit().first, 4);
  magnify->setCurrentIndex(0);
  EXPECT_EQ(window_->getResolution(), 0.0);
  // Without a calibration the unit in force is 0, although 4 was picked just before.
  EXPECT_EQ(window_->getUnit().first, 0);

  magnify->setCurrentIndex(2);
  QAction* calibrate = nullptr;
  for (QAction* action : bar->actions())
    if (action->text() == MapLoader::value("ids_calibrate")) calibrate = action;
  ASSERT_NE(calibrate, nullptr);
  // trigger() does nothing on a disabled action, so this is checked first; otherwise the missing
  // dialog would point to the wrong cause.
  ASSERT_TRUE(calibrate->isEnabled());
  calibrate->trigger();
  ASSERT_NE(window_->calibrationDialog(), nullptr) << "the bar's calibration action opens the dialog";
  window_->calibrationDialog()->cancelButton()->click();
  EXPECT_EQ(window_->calibrations().size(), 2);
}

}  // namespace
