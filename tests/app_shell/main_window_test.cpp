// The main window's frame as the program builds it: docks, view tabs, status
// bar with its items and transient texts, the message boxes of errors and
// warnings, and the compact dock bar; and its screenshot.
#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include "app_test_support.h"
#include "base/map_loader.h"
#include "base/message_box.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/framework/nav_bar.h"
#include "panels/framework/panel.h"
#include "shell/dock_bar.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "views/image_view.h"
#include "views/video_view.h"

namespace {

// Builds the complete main window for each test and checks it through its accessors, its named
// child objects, simulated clicks and grabbed pixels. The fixture builds the window over a
// temporary program folder with English texts and shows it before the test body runs, since the
// visibility checks mean something only in a shown window. Most tests then add views or panels,
// drive the window as a user would and read the result back from the tabs, status bar, dock bar or
// recorded message boxes. The text table is shared by the whole process, so the fixture loads it
// anew after each test.
class MainWindowTest : public ::testing::Test {
 protected:
  // A fatal failure in here makes the framework skip the test body, so the tests may use window_
  // without checking it.
  void SetUp() override {
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // MapLoader is a single instance that outlives the window, and one test below loads a "tr" table
  // into it. Without this reload the tests that run later would compare their English texts
  // against that table.
  void TearDown() override { MapLoader::instance().load(QString(), QStringLiteral("en")); }

  // Looks the label up by its object name, so renaming an item in the window breaks these tests.
  // The result is null when no label has that name.
  QLabel* StatusItem(const char* name) const { return window_->findChild<QLabel*>(QLatin1String(name)); }

  // Members are destroyed in reverse order: the window goes first, while its program folder and
  // the settings folder still exist.
  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, HasItsDocksTabAreaAndStatusBar) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("BrisomatLite"));
  EXPECT_EQ(CurrentShellHost(), window_.get());
  EXPECT_EQ(CurrentMeasureHost(), window_.get());
  ASSERT_NE(window_->cameraDock(), nullptr);
  EXPECT_TRUE(window_->cameraDock()->isVisible());
  EXPECT_EQ(window_->dockWidgetArea(window_->cameraDock()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(window_->cameraDock()->windowTitle(), QStringLiteral("Camera"));
  // The control dock, its camera list saying that there is no camera.
  ASSERT_EQ(window_->cameraDock()->widget(), window_->ctrlPanel());
  const QList<KJCamList> cameras = window_->ctrlPanel()->camListPanel()->getCamList();
  // With no camera the list still has one entry, a placeholder of kind 0, so a size of 1 does not
  // mean that a camera is present.
  ASSERT_EQ(cameras.size(), 1);
  EXPECT_EQ(cameras[0].name, QStringLiteral("No camera found"));
  EXPECT_EQ(cameras[0].kind, 0);
  EXPECT_TRUE(window_->ctrlPanel()->camListPanel()->isVisible());
  EXPECT_TRUE(window_->bottomDock()->isVisible());
  EXPECT_EQ(window_->dockWidgetArea(window_->bottomDock()), Qt::BottomDockWidgetArea);
  EXPECT_EQ(window_->bottomDock()->widget(), window_->bottomTabs());
  EXPECT_EQ(window_->centralWidget(), window_->viewTabs());
  EXPECT_EQ(window_->viewTabs()->count(), 0);
  EXPECT_EQ(window_->currentView(), nullptr);
  EXPECT_EQ(window_->videoView(), nullptr);
  EXPECT_FALSE(window_->hasCurrentView());
  EXPECT_EQ(window_->currentZoom(), 1.0);
  EXPECT_TRUE(window_->statusBar()->isVisible());
  for (const char* item : {"statusView", "statusFrameRate", "statusTemperature", "statusRecord", "statusAutoCapture"}) {
    ASSERT_NE(StatusItem(item), nullptr) << item;
    // A label left to detect its format would render markup in a text; as plain text, "<i>"
    // appears as typed.
    EXPECT_EQ(StatusItem(item)->textFormat(), Qt::PlainText) << item;
  }
  EXPECT_FALSE(window_->dockBar()->isVisible());
  EXPECT_TRUE(window_->sideDocksVisible());
}

TEST_F(MainWindowTest, AddsViewTabsOncePerTitle) {
  QSignalSpy changed(window_.get(), &MainWindow::currentViewChanged);
  // A null view is refused with false, and the tab count checked below shows that it left no tab
  // behind.
  EXPECT_FALSE(window_->addViewTab(nullptr, QStringLiteral("None"), 10, 10, true, 0, QImage::Format_RGB888));
  KjVideoView* live = window_->createVideoView();
  EXPECT_FALSE(live->isVisible());
  ASSERT_TRUE(window_->addViewTab(live, QStringLiteral("R&D <b>cam</b>"), 640, 480, true, 0, QImage::Format_RGB888));
  EXPECT_EQ(window_->viewTabs()->count(), 1);
  // A tab bar takes a single ampersand as the mark of a shortcut key and would swallow it, so the
  // tab's text carries it twice.
  EXPECT_EQ(window_->viewTabs()->tabText(0), QStringLiteral("R&&D <b>cam</b>"));  // shown as typed
  // Tool tips, unlike tab texts, may be read as rich text, so here the same title has to be
  // escaped as HTML.
  EXPECT_TRUE(window_->viewTabs()->tabToolTip(0).contains(QStringLiteral("R&amp;D &lt;b&gt;cam&lt;/b&gt;")));
  EXPECT_EQ(window_->videoView(), live);
  EXPECT_EQ(window_->currentView(), live);
  EXPECT_TRUE(live->isVisible());
  // No frame has been presented yet: the size comes from the width and height given to
  // addViewTab().
  EXPECT_EQ(live->image().size(), QSize(640, 480));
  EXPECT_EQ(live->type(), VIEW_VIDEO);
  EXPECT_GE(changed.count(), 1);

  KjImageView* same = window_->createImageView(true);
  // The comparison goes by the title as given, although the tab itself holds it with a doubled
  // ampersand. A refused view stays with the caller, which is why it is deleted here.
  EXPECT_FALSE(window_->addViewTab(same, QStringLiteral("R&D <b>cam</b>"), 10, 10, true, 0, QImage::Format_RGB888));
  EXPECT_EQ(window_->viewTabs()->count(), 1);
  delete same;

  KjImageView* still = window_->createImageView(true);
  ASSERT_TRUE(window_->addViewTab(still, QStringLiteral("Snap 1"), 320, 200, false, 2.5e6, QImage::Format_RGB32));
  EXPECT_TRUE(still->isUnsaved());
  EXPECT_EQ(window_->currentView(), live);   // not made current
  EXPECT_EQ(window_->getResolution(), 0.0);  // live video: no calibration yet
  window_->viewTabs()->setCurrentWidget(still);
  // The resolution follows the current tab: 0 while the live view is in front, 2.5e6 once the
  // still image is.
  EXPECT_EQ(window_->getResolution(), 2.5e6);
  EXPECT_EQ(window_->getUnit(), std::make_pair(0, 2.5e6));
  // videoView() finds the live view even while another tab is current, unlike currentView().
  EXPECT_EQ(window_->videoView(), live);
  EXPECT_EQ(changed.last().at(0).value<KjView*>(), still);
}

TEST_F(MainWindowTest, StatusBarShowsTheCurrentViewAndTransientTexts) {
  KjVideoView* live = window_->createVideoView();
  ASSERT_TRUE(window_->addViewTab(live, QStringLiteral("Cam"), 1920, 1080, true, 0, QImage::Format_RGB888));
  EXPECT_EQ(StatusItem("statusView")->text(), QStringLiteral("1920 x 1080    100%"));
  live->setScale(2.0);
  EXPECT_EQ(StatusItem("statusView")->text(), QStringLiteral("1920 x 1080    200%"));
  EXPECT_EQ(window_->currentZoom(), 2.0);

  window_->setFrameRateInfo(QStringLiteral("<i>25.0 fps</i>"));
  window_->setTemperatureInfo(QStringLiteral("Temperature: 21.5 C"));
  window_->setRecordInfo(QStringLiteral("Recording"));
  window_->setAutoCaptureInfo(QStringLiteral("3 of 10"));
  // text() returns the string that was set, whatever the label's format, so this shows that the
  // window passes the text on without escaping or stripping it.
  EXPECT_EQ(StatusItem("statusFrameRate")->text(), QStringLiteral("<i>25.0 fps</i>"));
  EXPECT_EQ(StatusItem("statusAutoCapture")->text(), QStringLiteral("3 of 10"));

  auto* timer = window_->findChild<QTimer*>(QStringLiteral("messageTimer"));
  ASSERT_NE(timer, nullptr);
  window_->showMessage(QStringLiteral("Saved /tmp/a.png"), 3000);
  EXPECT_EQ(window_->statusBar()->currentMessage(), QStringLiteral("Saved /tmp/a.png"));
  EXPECT_TRUE(timer->isActive());
  EXPECT_TRUE(timer->isSingleShot());
  EXPECT_EQ(timer->interval(), 3000);
  // Emits the signal at once instead of waiting three seconds for it.
  QMetaObject::invokeMethod(timer, "timeout");
  EXPECT_EQ(window_->statusBar()->currentMessage(), QString());
  // A duration of 0 keeps the text until something replaces it. A timer still running from the
  // message before would wipe it, so none may be active afterwards.
  window_->showMessage(QStringLiteral("Kept"), 0);
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(window_->statusBar()->currentMessage(), QStringLiteral("Kept"));
  EXPECT_EQ(StatusItem("statusRecord")->text(), QStringLiteral("Recording"));  // the items stay
}

TEST_F(MainWindowTest, ViewsFitZoomByStepsAndTellTheirVisiblePart) {
  KjImageView* still = window_->createImageView(false);
  ASSERT_TRUE(window_->addViewTab(still, QStringLiteral("Big"), 4000, 3000, true, 0, QImage::Format_Grayscale8));
  // Lets the pending layout run, so that the viewport has its real size before it is measured.
  QCoreApplication::processEvents();
  // This is the viewport's size without scroll bars, the room a fitted image has. The smaller of
  // the two ratios must win: an area of 1000 x 600 would give 0.25 and 0.2, hence a scale of 0.2.
  const QSize area = still->maximumViewportSize();
  still->fitWindow();
  QCoreApplication::processEvents();
  EXPECT_FALSE(still->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(still->verticalScrollBar()->isVisible());
  EXPECT_DOUBLE_EQ(still->getScale(), std::min(area.width() / 4000.0, area.height() / 3000.0));
  // The visible width is capped at the image's own. At a scale of 0.2 the picture is 800 pixels
  // wide, and a viewport of 1000 still reports 4000 rather than 5000.
  EXPECT_DOUBLE_EQ(still->getWidth2Image(), 4000.0);  // all of it is seen
  // The tolerance is four screen pixels expressed in image pixels: at a scale of 0.2 that is 20.
  EXPECT_NEAR(still->getCenter2Image().x(), 2000.0, 4 / still->getScale());
  EXPECT_NEAR(still->getCenter2Image().y(), 1500.0, 4 / still->getScale());

  still->setScale(1.0);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(still->getWidth2Image(), double(still->viewport()->width()));
  EXPECT_EQ(StatusItem("statusView")->text(), QStringLiteral("4000 x 3000    100%"));
  // Ctrl and the wheel step through the zoom table.
  const QPoint at = still->viewport()->rect().center();
  // An angle delta of 120 is one notch of a common wheel. One notch upwards leads from 1.0 to the
  // next entry, 1.5.
  QWheelEvent up(at, still->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(still->viewport(), &up);
  EXPECT_DOUBLE_EQ(still->getScale(), 1.5);
  // Two entries down from 1.5, past 1.0, is 0.75, so the wheel and stepZoom() move through the
  // same steps.
  still->stepZoom(-2);
  EXPECT_DOUBLE_EQ(still->getScale(), 0.75);
  EXPECT_EQ(StatusItem("statusView")->text(), QStringLiteral("4000 x 3000    75%"));
}

TEST_F(MainWindowTest, ClosingAViewTabDeletesItsView) {
  KjVideoView* live = window_->createVideoView();
  ASSERT_TRUE(window_->addViewTab(live, QStringLiteral("Cam"), 64, 48, true, 0, QImage::Format_RGB888));
  // Turns null by itself when the view is destroyed, so the deletion can be checked without
  // touching the raw pointer.
  QPointer<KjView> watched(live);
  QSignalSpy closed(window_.get(), &MainWindow::viewClosed);
  QWidget* close = window_->viewTabs()->tabBar()->tabButton(0, QTabBar::RightSide);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  ASSERT_EQ(closed.count(), 1);
  // The signal carries the kind of the view, not a pointer to it.
  EXPECT_EQ(closed[0][0].toInt(), int(VIEW_VIDEO));
  EXPECT_EQ(window_->viewTabs()->count(), 0);
  EXPECT_EQ(window_->videoView(), nullptr);
  // Deferred deletions are carried out by an event loop, and none runs in the test body, so they
  // are delivered by hand. The window has already let go of the view by then, as the check before
  // shows.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(StatusItem("statusView")->text(), QString());
}

TEST_F(MainWindowTest, ErrorsAndWarningsShowTheirTexts) {
  const std::pair<eErrors, const char*> errors[] = {
      {ERR_OPEN, "The camera's preview could not be started."},
      {ERR_PREVIEW, "The camera's preview could not be started."},
      {ERR_REMOVED, "The camera was disconnected."},
      {ERR_STREAM, "The camera's preview could not be started."},
      {ERR_CAPTURE, "The image could not be captured."},
      {ERR_RECORD_START, "The video could not be recorded."},
      {ERR_RECORD_WRITE, "The video could not be recorded."},
  };
  for (const auto& [error, text] : errors) {
    // A new recorder for each error, so that asked() holds the box of this error alone.
    MessageBoxAnswers answers;
    window_->handleError(error);
    ASSERT_EQ(answers.asked().size(), 1) << error;
    EXPECT_EQ(answers.asked()[0].text, QString::fromUtf8(text)) << error;
    EXPECT_EQ(answers.asked()[0].buttons, 128u);
    EXPECT_EQ(answers.asked()[0].defaultButton, 128u);
  }
  {
    MessageBoxAnswers answers;
    CapturedLog log;
    // A value outside the table of errors opens no box and leaves one line in the log instead.
    window_->handleError(eErrors(99));
    EXPECT_TRUE(answers.asked().isEmpty());
    EXPECT_EQ(log.lines().size(), 1);
  }

  MessageBoxAnswers answers;
  // No source for the limits is set yet, so both places show "--". The same warning, repeated once
  // the source is set, shows its pair in order, lower limit first.
  window_->handleWarning(WARN_EXPTIME_RANGE);
  window_->setTriggerTimeSource([] { return std::make_pair(QStringLiteral("0.1 ms"), QStringLiteral("5 s")); });
  window_->handleWarning(WARN_EXPTIME_RANGE);
  window_->handleWarning(WARN_MAKE_PATH);
  ASSERT_EQ(answers.asked().size(), 3);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The exposure time must lie between -- and --."));
  EXPECT_EQ(answers.asked()[1].text, QStringLiteral("The exposure time must lie between 0.1 ms and 5 s."));
  EXPECT_EQ(answers.asked()[2].text, QStringLiteral("Failed to make path"));
}

TEST_F(MainWindowTest, TranslatedWarningWithOtherMarksShowsTheEnglishText) {
  // The translation has four marks, "%n%s%s%s", where the warning has two texts to put in. Such a
  // translation is passed over for the English text, and the limits still appear in it.
  QTemporaryDir tables;
  ASSERT_TRUE(WriteFileAs("<strings><text key=\"ids_exptimeoutofrange\">%n%s%s%s</text></strings>", tables.path(),
                          QStringLiteral("tr.xml")));
  // The returned language proves that the table was really loaded; otherwise the English text
  // below could simply come from a failed load.
  ASSERT_EQ(MapLoader::instance().load(tables.path(), QStringLiteral("tr")), QStringLiteral("tr"));
  window_->setTriggerTimeSource([] { return std::make_pair(QStringLiteral("1 ms"), QStringLiteral("2 s")); });
  MessageBoxAnswers answers;
  window_->handleWarning(WARN_EXPTIME_RANGE);
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The exposure time must lie between 1 ms and 2 s."));
}

// A panel that notes what the main window asks of it.
class NotingPanel : public KjPanel {
 public:
  // initPanel() runs here because virtual calls made in the base class's constructor would not
  // reach the overrides below. name_ is already set by then, which initNavBar() needs.
  NotingPanel(const QString& title, QStringList* notes, QWidget* parent)
      : KjPanel(parent), notes_(notes), name_(title) {
    initPanel();
    setMinimumSize(120, 80);
  }
  // The note is written before the base class acts, so the list keeps the order in which the
  // window made its calls.
  void reset(bool compact) override {
    *notes_ << title() + (compact ? QStringLiteral(" reset compact") : QStringLiteral(" reset normal"));
    KjPanel::reset(compact);
  }
  void switchNavBar() override {
    *notes_ << title() + QStringLiteral(" switch");
    KjPanel::switchNavBar();
  }

 protected:
  void initNavBar() override {
    m_iconPath = QStringLiteral(":/images/sidedocks.svg");
    m_title = name_;
    navBar = new KjNavBar(initIcon(m_iconPath), m_title, nullptr);
  }
  void initGroupBox() override {
    groupBox = new QGroupBox;
    groupBox->setLayout(new QVBoxLayout);
  }

 private:
  // Belongs to the test, which declares the list before the widget that owns the panels, so that
  // the list outlives them.
  QStringList* notes_;
  QString name_;
};

TEST_F(MainWindowTest, DockBarTakesThePanelsWhileTheSideDocksAreHidden) {
  QStringList notes;
  QWidget dock;  // stands for the control dock that owns the panels
  auto* exposure = new NotingPanel(QStringLiteral("Exposure"), &notes, &dock);
  auto* gain = new NotingPanel(QStringLiteral("Gain"), &notes, &dock);
  dock.show();
  window_->setDockPanels({exposure, gain});
  // Handing over the panels resets each one in list order, in normal form because the side docks
  // are visible.
  EXPECT_EQ(notes, QStringList({"Exposure reset normal", "Gain reset normal"}));
  EXPECT_TRUE(exposure->isVisible());
  const QList<QAction*> entries = window_->dockBar()->actions();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0]->text(), QStringLiteral("Exposure"));
  EXPECT_EQ(entries[1]->text(), QStringLiteral("Gain"));
  EXPECT_TRUE(entries[0]->isCheckable());
  EXPECT_FALSE(entries[0]->icon().isNull());

  // The tool bar's action hides the side docks.
  notes.clear();
  QAction* sideDocks = window_->findChild<QAction*>(QStringLiteral("sideDocksAction"));
  ASSERT_NE(sideDocks, nullptr);
  sideDocks->trigger();
  EXPECT_FALSE(window_->sideDocksVisible());
  EXPECT_FALSE(window_->cameraDock()->isVisible());
  EXPECT_TRUE(window_->dockBar()->isVisible());
  // Hiding the side docks switches each panel once and resets none.
  EXPECT_EQ(notes, QStringList({"Exposure switch", "Gain switch"}));
  EXPECT_TRUE(exposure->isCompact());

  // Rebuilt while shown: compact, hidden until chosen.
  notes.clear();
  window_->reLayoutActions();
  EXPECT_EQ(notes, QStringList({"Exposure reset compact", "Gain reset compact"}));
  EXPECT_FALSE(exposure->isVisible());
  // The entries are fetched again because the rebuild may have replaced the earlier actions.
  const QList<QAction*> rebuilt = window_->dockBar()->actions();
  ASSERT_EQ(rebuilt.size(), 2);
  QTest::mouseClick(window_->dockBar()->widgetForAction(rebuilt[1]), Qt::LeftButton);
  EXPECT_EQ(window_->dockBar()->shownPanel(), gain);
  EXPECT_TRUE(gain->isVisible());
  // The bar shows one panel at a time: choosing Exposure puts Gain away, and a second click on
  // Exposure closes it and leaves no panel shown.
  QTest::mouseClick(window_->dockBar()->widgetForAction(rebuilt[0]), Qt::LeftButton);
  EXPECT_EQ(window_->dockBar()->shownPanel(), exposure);
  EXPECT_TRUE(exposure->isVisible());
  EXPECT_FALSE(gain->isVisible());
  QTest::mouseClick(window_->dockBar()->widgetForAction(rebuilt[0]), Qt::LeftButton);
  EXPECT_EQ(window_->dockBar()->shownPanel(), nullptr);
  EXPECT_FALSE(exposure->isVisible());

  // Shown again: the dock re-lays its panels out first, then they switch back.
  notes.clear();
  QObject::connect(window_.get(), &MainWindow::sideDocksShown, [&] {
    notes << QStringLiteral("dock relayout");
    // Takes the panels back from the dock bar. Changing a widget's parent also hides it, so the
    // panel seen as visible at the end must have been shown again afterwards.
    for (KjPanel* panel : {static_cast<KjPanel*>(exposure), static_cast<KjPanel*>(gain)}) panel->setParent(&dock);
  });
  sideDocks->trigger();
  EXPECT_TRUE(window_->sideDocksVisible());
  EXPECT_TRUE(window_->cameraDock()->isVisible());
  EXPECT_FALSE(window_->dockBar()->isVisible());
  ASSERT_GE(notes.size(), 3);
  // Only the first three notes are fixed. The relayout has to come before the switches, so that
  // the panels are back in their dock when they leave the compact form.
  EXPECT_EQ(notes.mid(0, 3), QStringList({"dock relayout", "Exposure switch", "Gain switch"}));
  EXPECT_FALSE(exposure->isCompact());
  EXPECT_TRUE(exposure->isVisible());
  // The window outlives the local dock and the panels it owns, so its list is emptied before they
  // are destroyed.
  window_->setDockPanels({});
}

TEST_F(MainWindowTest, Screenshot) {
  window_->resize(1280, 800);
  QCoreApplication::processEvents();
  const QImage shot = window_->grab().toImage();
  // A grab is in device pixels: with a pixel ratio of 2 the image measures 2560 x 1600.
  ASSERT_EQ(shot.size(), QSize(1280, 800) * shot.devicePixelRatio());
  // Text was drawn: the camera dock's title and message are darker than the
  // light frame around them.
  const QRect dock = window_->cameraDock()->geometry();
  int dark = 0;
  for (int y = dock.top(); y < dock.top() + 60; ++y) {
    // Each comparison adds 0 or 1, so the sum is the number of pixels darker than grey 100 in the
    // dock's top 60 rows.
    for (int x = dock.left(); x < dock.right(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
  }
  EXPECT_GT(dark, 50);
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(APP_SCREENSHOT_DIR)));
  EXPECT_TRUE(shot.save(QStringLiteral(APP_SCREENSHOT_DIR "/main-window.png")));

  // With a live view, an image and the camera's status texts.
  KjVideoView* live = window_->createVideoView();
  ASSERT_TRUE(window_->addViewTab(live, QStringLiteral("Camera <1>"), 800, 600, false, 0, QImage::Format_RGB888));
  QImage frame(800, 600, QImage::Format_RGB888);
  for (int y = 0; y < frame.height(); ++y) {
    // Red grows with x and green with y, so the colour tells the place: (400, 300) gives 127 for
    // both. A picture drawn at a shifted position would therefore show a different colour in the
    // check below.
    for (int x = 0; x < frame.width(); ++x) frame.setPixelColor(x, y, QColor(x * 255 / 800, y * 255 / 600, 128));
  }
  live->present(frame);
  KjImageView* still = window_->createImageView(true);
  ASSERT_TRUE(window_->addViewTab(still, QStringLiteral("Snapshot 1"), 320, 240, false, 0, QImage::Format_RGB888));
  // Both views were added without asking to be made current, so the live one is chosen explicitly
  // before the grab.
  window_->viewTabs()->setCurrentWidget(live);
  window_->setFrameRateInfo(QStringLiteral("25.0 fps"));
  window_->setTemperatureInfo(QStringLiteral("Temperature: 21.5 \u00b0C"));
  window_->showMessage(QStringLiteral("Ready"), 5000);
  QCoreApplication::processEvents();
  const QImage views = window_->grab().toImage();
  // The middle of the visible part shows the frame's pixel there.
  const QPoint middle = live->viewport()->mapTo(window_.get(), live->viewport()->rect().center());
  const QPointF seen = live->getCenter2Image();
  // Ties two mappings together: the viewport's centre in window coordinates and the image point
  // that the view reports for it must name the same pixel.
  EXPECT_EQ(views.pixelColor(middle), frame.pixelColor(int(seen.x()), int(seen.y())));
  EXPECT_TRUE(views.save(QStringLiteral(APP_SCREENSHOT_DIR "/main-window-views.png")));
}

}  // namespace
