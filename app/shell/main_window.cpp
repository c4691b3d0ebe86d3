/*
 * Builds the application window and carries the traffic between its parts: camera dock, view tabs,
 * tool bars and status bar. Library threads enter through two static callbacks, which do no more
 * than emit a signal for the GUI thread. The control dock's signals come back as status texts,
 * message boxes and panel lists, while tab changes and closings go out to it as currentViewChanged
 * and viewClosed. The flag sideDocksHidden_ decides whether panels show in the dock or pop up
 * beside the dock bar. Construction runs from widgets to hosts and connections to library
 * callbacks; destruction stops the callbacks first.
 */
#include "shell/main_window.h"

#include <array>

#include <QDateTime>
#include <QDir>
#include <QComboBox>
#include <QDockWidget>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

#include "base/app_log.h"
#include "base/map_loader.h"
#include "base/marks.h"
#include "base/message_box.h"
#include "base/style.h"
#include "measure/bar/measure_bar.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/framework/panel.h"
#include "sdk/lib_loader.h"
#include "shell/dock_bar.h"
#include "views/image_view.h"
#include "views/video_view.h"

// Outside the namespace: Q_INIT_RESOURCE names a global function.
static void InitShellResources() { Q_INIT_RESOURCE(app_images); }

namespace {
constexpr QSize kMainWindowSize(1280, 800);
constexpr int kCameraDockWidth = 320;
constexpr int kBottomDockHeight = 120;
constexpr int kSaveMessageMs = 5000;

struct ErrorText {
  eErrors error;
  const char* key;
};
// Several errors share one text. An error without a row gets a log line from handleError and no
// box.
constexpr std::array<ErrorText, 7> kErrorTexts = {{
    {ERR_OPEN, "ids_previewfail"},
    {ERR_PREVIEW, "ids_previewfail"},
    {ERR_REMOVED, "ids_surpriseremoval"},
    {ERR_STREAM, "ids_previewfail"},
    {ERR_CAPTURE, "ids_captureerror"},
    {ERR_RECORD_START, "ids_recordfail1"},
    {ERR_RECORD_WRITE, "ids_recordfail1"},
}};

// Tab titles are plain text: '&' would otherwise mark a shortcut letter.
QString TabTitleText(const QString& title) {
  // "A&B" becomes "A&&B", which the tab draws as "A&B". Searches by title must therefore not use
  // the tab's text; see tabOfTitle.
  QString shown = title;
  return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QLabel* NewStatusItem(const char* name, QWidget* parent) {
  auto* item = new QLabel(parent);
  item->setObjectName(QLatin1String(name));
  item->setTextFormat(Qt::PlainText);
  item->setContentsMargins(6, 0, 6, 0);
  return item;
}
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  // Runs before the first ":/images/" path is used: resources linked in from a static library are
  // not registered until this call.
  InitShellResources();
  saveRules_.folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (saveRules_.folder.isEmpty()) saveRules_.folder = QDir::homePath();
  // Lets a KjView* be stored as the argument of a queued signal such as currentViewChanged.
  qRegisterMetaType<KjView*>();
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QGuiApplication::applicationDisplayName());
  setWindowIcon(QIcon(QStringLiteral(":/images/app.svg")));
  resize(kMainWindowSize);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("viewTabs"));
  tabs_->setTabsClosable(true);
  tabs_->setMovable(true);
  // The area the views fill is dark, as a view's own background.
  tabs_->setDocumentMode(true);
  tabs_->setAutoFillBackground(true);
  QPalette area = tabs_->palette();
  area.setColor(QPalette::Window, QColor(64, 64, 64));
  tabs_->setPalette(area);
  setCentralWidget(tabs_);
  connect(tabs_, &QTabWidget::tabCloseRequested, this, &MainWindow::onTabCloseRequested);
  // Also fires when the last tab goes, with a null view then. The slot writes to status bar
  // labels, so no tab may be added before buildStatusBar has run.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    updateStatusBar();
    emit currentViewChanged(currentView());
  });

  loadDefaultProperties();
  loadCalibrationSettings();
  // Makes ctrlPanel_ and quickSaveAction_, which connectCtrlPanel uses without a null check, so it
  // has to come before that call.
  buildDocks();
  buildMeasureTools();
  buildToolActions();
  buildStatusBar();
  buildResolutionItem();
  showStoredCalibrations();
  SetShellHost(this);
  SetMeasureHost(this);
  connectCtrlPanel();
  buildCaptureDialogs();
  // Stays last: a library may call back from its own thread as soon as it is registered, and by
  // then ctrlPanel_ and its connections must exist.
  watchCameras();
}

MainWindow::~MainWindow() {
  // The callbacks stop before the dock goes (their stop waits for a call
  // that runs), then the open camera closes while the views still exist.
  const KJLibLoader& loader = KJLibLoader::instance();
  // The flag tells that watchCameras did register, so nothing is unregistered that was never set.
  if (hotPlugWatched_ && loader.sdk().HotPlug) loader.sdk().HotPlug(nullptr, nullptr);
  if (namWatched_ && loader.nam() && loader.nam()->EventCallback) loader.nam()->EventCallback(nullptr, nullptr);
  ctrlPanel_->shutdown();
  saveDefaultProperties();
  saveCalibrationSettings();
  saveTriggerSettings();
  // A host that has since replaced this window stays registered; otherwise the pointer is cleared
  // so that nobody calls a destroyed window.
  if (CurrentShellHost() == this) SetShellHost(nullptr);
  if (CurrentMeasureHost() == this) SetMeasureHost(nullptr);
}

void MainWindow::connectCtrlPanel() {
  KjCtrlPanel* dock = ctrlPanel_;
  connect(dock, &KjCtrlPanel::errorOccured, this, &MainWindow::handleError);
  connect(dock, &KjCtrlPanel::warnOccured, this, &MainWindow::handleWarning);
  connect(dock, &KjCtrlPanel::notifyFpsInfo, this, &MainWindow::setFrameRateInfo);
  connect(dock, &KjCtrlPanel::notifyTempInfo, this, &MainWindow::setTemperatureInfo);
  connect(dock, &KjCtrlPanel::notifyRecordInfo, this, &MainWindow::setRecordInfo);
  connect(dock, &KjCtrlPanel::notifyAutoCapInfo, this, &MainWindow::setAutoCaptureInfo);
  connect(dock, &KjCtrlPanel::saveDone, this, &MainWindow::onSaveDone);
  connect(dock, &KjCtrlPanel::shownPanelsChanged, this, &MainWindow::setDockPanels);
  // The signal carries the view type as a plain int, cast back here. The slot runs directly inside
  // onTabCloseRequested, while the closed view still exists.
  connect(this, &MainWindow::viewClosed, dock, [dock](int type) { dock->closeView(eViewType(type)); });
  connect(this, &MainWindow::sideDocksShown, dock, &KjCtrlPanel::reLayoutPanels);
  connect(this, &MainWindow::currentViewChanged, dock, [dock](KjView* view) {
    // Panels are enabled only if the current tab is a video view both by its type code and by its
    // class; with no tab left the null view disables them.
    dock->enablePanels(view && view->type() == VIEW_VIDEO && qobject_cast<KjVideoView*>(view));
  });
  connect(this, &MainWindow::vasknamEvent, dock, &KjCtrlPanel::notifyEvent);
  connect(quickSaveAction_, &QAction::triggered, dock, &KjCtrlPanel::onQuickSaveImage);
  // Fetches the present list once, since changes signalled before the connection above were not
  // seen.
  setDockPanels(dock->shownPanels());
}

// Either library may be absent or lack the function; its flag then stays false and the destructor
// leaves it alone.
void MainWindow::watchCameras() {
  const KJLibLoader& loader = KJLibLoader::instance();
  if (loader.sdkLoaded() && loader.sdk().HotPlug) {
    loader.sdk().HotPlug(&MainWindow::VaskcamHotPlugCallback, this);
    hotPlugWatched_ = true;
  }
  if (loader.nam() && loader.nam()->EventCallback) {
    loader.nam()->EventCallback(&MainWindow::VasknamEventCallback, this);
    namWatched_ = true;
  }
}

void MainWindow::VaskcamHotPlugCallback(void* ctx) {
  // An SDK thread: the dock's signal is queued to the GUI thread.
  emit static_cast<MainWindow*>(ctx)->ctrlPanel_->eventHotPlug(QString());
}

void MainWindow::VasknamEventCallback(unsigned event, unsigned value, void* ctx) {
  // A thread of the network library: queued to the GUI thread.
  emit static_cast<MainWindow*>(ctx)->vasknamEvent(event, value);
}

void MainWindow::onSaveDone(const QString& text) { showMessage(text, kSaveMessageMs); }

void MainWindow::resetAdvStatus(bool) {
  // No processing (stitching, extended depth of field) exists in this
  // build: its actions stay disabled.
}

// Does nothing as long as the action has not been created.
void MainWindow::enableAutoCap(bool enable) {
  if (autoCapAction_) autoCapAction_->setEnabled(enable);
}

// Unlike getResolution, this ignores the current view and gives the chosen calibration's value
// even on an image tab.
double MainWindow::calibrationResolution() const { return getCurCalibration().resolution; }

QString MainWindow::getCaptureName() { return NextFileName(saveRules_, QDateTime::currentDateTime()); }

// An empty text from saveImage counts as a failure and brings up the capture error box. Without a
// view the result is empty too, but no box appears.
QString MainWindow::saveCurrentImage() {
  KjView* view = currentView();
  if (!view) return {};
  const QString text = view->saveImage(false, withLayer_);
  if (text.isEmpty()) {
    handleError(ERR_CAPTURE);
    return {};
  }
  showMessage(text, kSaveMessageMs);
  return text;
}

void MainWindow::buildDocks() {
  cameraDock_ = new QDockWidget(MapLoader::value("ids_dockcamera"), this);
  cameraDock_->setObjectName(QStringLiteral("cameraDock"));
  // DockWidgetClosable is left out, so the user cannot close the dock on its own and
  // sideDocksHidden_ keeps matching what is shown.
  cameraDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  ctrlPanel_ = new KjCtrlPanel(cameraDock_);
  ctrlPanel_->setMinimumWidth(DpiScale(kCameraDockWidth));
  cameraDock_->setWidget(ctrlPanel_);
  addDockWidget(Qt::LeftDockWidgetArea, cameraDock_);

  bottomDock_ = new QDockWidget(MapLoader::value("ids_dockinfo"), this);
  bottomDock_->setObjectName(QStringLiteral("bottomDock"));
  bottomDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  bottomTabs_ = new QTabWidget(bottomDock_);
  bottomTabs_->setObjectName(QStringLiteral("bottomTabs"));
  bottomTabs_->setMinimumHeight(DpiScale(kBottomDockHeight));
  bottomDock_->setWidget(bottomTabs_);
  addDockWidget(Qt::BottomDockWidgetArea, bottomDock_);

  auto* tools = addToolBar(MapLoader::value("ids_toolbar"));
  tools->setObjectName(QStringLiteral("mainToolBar"));
  tools->setIconSize(QSize(TOOLBARSIZE, TOOLBARSIZE));
  tools->setMovable(false);
  sideDocksAction_ =
      tools->addAction(QIcon(QStringLiteral(":/images/sidedocks.svg")), MapLoader::value("ids_sidedocks"));
  sideDocksAction_->setObjectName(QStringLiteral("sideDocksAction"));
  sideDocksAction_->setCheckable(true);
  // Checked before the connection is made, so this initial state calls no slot while dockBar_ is
  // still null.
  sideDocksAction_->setChecked(true);
  sideDocksAction_->setShortcut(QKeySequence(Qt::Key_F11));
  connect(sideDocksAction_, &QAction::toggled, this, &MainWindow::setSideDocksVisible);
  saveImageAction_ = tools->addAction(QIcon(QStringLiteral(":/images/save.svg")), MapLoader::value("ids_saveimage"));
  saveImageAction_->setObjectName(QStringLiteral("saveImageAction"));
  saveImageAction_->setShortcut(QKeySequence::Save);
  connect(saveImageAction_, &QAction::triggered, this, [this] { saveCurrentImage(); });
  quickSaveAction_ =
      tools->addAction(QIcon(QStringLiteral(":/images/quicksave.svg")), MapLoader::value("ids_quicksave"));
  quickSaveAction_->setObjectName(QStringLiteral("quickSaveAction"));
  quickSaveAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

  dockBar_ = new KjDockBar(this);
  addToolBar(Qt::LeftToolBarArea, dockBar_);
  // Matches the initial sideDocksHidden_ of false; setSideDocksVisible shows the bar later.
  dockBar_->hide();
}

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  viewItem_ = NewStatusItem("statusView", bar);
  frameRateItem_ = NewStatusItem("statusFrameRate", bar);
  temperatureItem_ = NewStatusItem("statusTemperature", bar);
  recordItem_ = NewStatusItem("statusRecord", bar);
  autoCaptureItem_ = NewStatusItem("statusAutoCapture", bar);
  // The view's item gives way to transient texts; the four camera items stay.
  bar->addWidget(viewItem_, 1);
  for (QLabel* item : {frameRateItem_, temperatureItem_, recordItem_, autoCaptureItem_}) bar->addPermanentWidget(item);
  messageTimer_ = new QTimer(this);
  messageTimer_->setObjectName(QStringLiteral("messageTimer"));
  messageTimer_->setSingleShot(true);
  connect(messageTimer_, &QTimer::timeout, bar, &QStatusBar::clearMessage);
}

// Takes the first video view in tab order, which the user can change by dragging tabs; null when
// there is none.
KjView* MainWindow::videoView() const {
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* view = qobject_cast<KjView*>(tabs_->widget(i));
    if (view && view->type() == VIEW_VIDEO) return view;
  }
  return nullptr;
}

KjView* MainWindow::currentView() const { return qobject_cast<KjView*>(tabs_->currentWidget()); }

KjView* MainWindow::viewTab(const QString& title) const {
  const int index = tabOfTitle(title);
  return index < 0 ? nullptr : qobject_cast<KjView*>(tabs_->widget(index));
}

// The view is owned by the tab widget from the start, even if it never becomes a tab. It is hidden
// so that it does not lie over the tabs until addViewTab makes it a page.
KjVideoView* MainWindow::createVideoView() {
  auto* view = new KjVideoView(tabs_);
  view->hide();
  return view;
}

KjImageView* MainWindow::createImageView(bool unsaved) {
  auto* view = new KjImageView(unsaved, tabs_);
  view->hide();
  return view;
}

// Compares with the title kept as tab data, which has no doubled '&' and moves along when a tab is
// dragged. Gives -1 when no tab has the title.
int MainWindow::tabOfTitle(const QString& title) const {
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->tabBar()->tabData(i).toString() == title) return i;
  }
  return -1;
}

bool MainWindow::addViewTab(KjView* view, const QString& requested, int width, int height, bool makeCurrent,
                            double resolution, QImage::Format format) {
  if (!view) return false;
  // Image tabs come with an empty title: each gets the next number, so
  // every snapshot keeps its own tab.
  QString shown = requested;
  if (shown.isEmpty() && view->type() == VIEW_IMAGE) {
    // The counter only goes up, so a closed tab's number is not reused. With imageTabsMade_ at 2
    // and the title for 3 already taken by another tab, the view gets number 4.
    do {
      shown = TextWithValues("ids_imagetab", {QString::number(++imageTabsMade_)});
    } while (tabOfTitle(shown) >= 0);
  }
  // Titles are the key of viewTab, so a second tab of the same title is refused. The view is left
  // unchanged and stays a hidden child for the caller to deal with.
  if (tabOfTitle(shown) >= 0) return false;
  const QString& title = shown;
  // Size and resolution are set before the view becomes a tab, because the status bar may read
  // them during addTab.
  view->setInitSize(width, height, format);
  view->setResolution(resolution);
  // The first tab becomes current at once, whatever makeCurrent says, and currentChanged then runs
  // inside this call. Slots reached that way cannot find the view by title yet, as the tab data is
  // set on the next line.
  const int index = tabs_->addTab(view, TabTitleText(title));
  tabs_->tabBar()->setTabData(index, title);
  tabs_->setTabToolTip(index, Qt::convertFromPlainText(title, Qt::WhiteSpaceNormal));  // a tool tip takes markup
  // The view is the sender, so this connection ends with it and the captured pointer is not used
  // after its deletion. Changes in background tabs are ignored.
  connect(view, &KjView::viewChanged, this, [this, view] {
    if (view == currentView()) updateStatusBar();
  });
  connect(view, &KjView::canUndoChanged, this, &MainWindow::onCanUndoChanged);
  connectMeasureView(view);
  if (makeCurrent) tabs_->setCurrentIndex(index);
  updateStatusBar();
  return true;
}

// removeTab takes the page out without deleting it, so slots of viewClosed no longer find the view
// among the tabs but may still use it. deleteLater then frees it once control is back in the event
// loop. If the tab was the current one, currentViewChanged comes before viewClosed.
void MainWindow::onTabCloseRequested(int index) {
  auto* view = qobject_cast<KjView*>(tabs_->widget(index));
  if (!view) return;
  const int type = view->type();
  tabs_->removeTab(index);
  emit viewClosed(type);
  view->deleteLater();
}

void MainWindow::updateStatusBar() {
  refreshResolutionItem();
  const KjView* view = currentView();
  if (!view || view->image().isNull()) {
    viewItem_->clear();
    return;
  }
  // A 1920 by 1080 image at scale 0.333 reads "1920 x 1080    33%": the zoom is rounded to a whole
  // percent.
  viewItem_->setText(QStringLiteral("%1 x %2    %3%")
                         .arg(view->image().width())
                         .arg(view->image().height())
                         .arg(qRound(view->getScale() * 100)));
}

// The text is given to the status bar without a timeout and cleared by messageTimer_. Starting the
// timer again gives a new text its full time, and stopping it keeps an earlier countdown from
// clearing a text meant to stay (timeout 0 or less).
void MainWindow::showMessage(const QString& text, int timeoutMs) {
  statusBar()->showMessage(text);
  if (timeoutMs > 0) {
    messageTimer_->start(timeoutMs);
  } else {
    messageTimer_->stop();
  }
}

// Image and processing views carry their own resolution, set when their tab was added; a video
// view, or no view, takes the chosen calibration's.
double MainWindow::getResolution() const {
  const KjView* view = currentView();
  if (view && (view->type() == VIEW_IMAGE || view->type() == VIEW_PROCESS)) return view->resolution();
  return getCurCalibration().resolution;
}

// The chosen unit counts only with a positive resolution: with unitIndex_ 2 and resolution 0 the
// result is {0, 0}.
std::pair<int, double> MainWindow::getUnit() const {
  const double resolution = getResolution();
  return {resolution > 0 ? unitIndex_ : 0, resolution};
}

bool MainWindow::hasCurrentView() const { return currentView() != nullptr; }

double MainWindow::currentZoom() const {
  const KjView* view = currentView();
  return view ? view->getScale() : 1.0;
}

void MainWindow::setDockPanels(const QList<KjPanel*>& panels) {
  dockPanels_.clear();
  // Stored as QPointer, so a panel destroyed later turns null in the list; the loops over
  // dockPanels_ test for that.
  for (KjPanel* panel : panels) dockPanels_.append(panel);
  reLayoutActions();
}

void MainWindow::reLayoutActions() {
  // Old entries go first, or each call would add the panels a second time. The bar is filled in
  // both modes, so it is ready when the side docks get hidden. In compact mode a panel stays
  // hidden until its entry is checked.
  dockBar_->clearPanels();
  const bool compact = sideDocksHidden_;
  for (KjPanel* panel : dockPanels_) {
    if (!panel) continue;
    panel->reset(compact);
    panel->setVisible(!compact);
    dockBar_->addPanel(panel);
  }
}

void MainWindow::setSideDocksVisible(bool visible) {
  // The two flags are opposites, so "different" means nothing to do: visible true with hidden
  // false returns, visible false with hidden false goes on.
  if (visible != sideDocksHidden_) return;  // already so
  // Set before the widgets change, so that reLayoutActions and a repeated call from the action
  // already see the new state.
  sideDocksHidden_ = !visible;
  if (!visible) {
    cameraDock_->hide();
    for (KjPanel* panel : dockPanels_) {
      if (panel) panel->switchNavBar();
    }
    dockBar_->show();
  } else {
    // The bar lets go of its panels, and its pop-up frame closes, before the control dock lays
    // them out again.
    dockBar_->clearPanels();
    dockBar_->hide();
    cameraDock_->show();
    emit sideDocksShown();
    // Starts only after sideDocksShown has returned, since the dock may answer it with a new panel
    // list, and setDockPanels would then replace dockPanels_ under a running loop.
    for (KjPanel* panel : dockPanels_) {
      if (panel) panel->switchNavBar();
    }
    reLayoutActions();
  }
  // Brings the action in line when the call came from code. Its toggled signal enters this method
  // again and leaves at the first test.
  if (sideDocksAction_->isChecked() != visible) sideDocksAction_->setChecked(visible);
}

// An empty function is allowed and brings back the "--" texts in handleWarning.
void MainWindow::setTriggerTimeSource(std::function<std::pair<QString, QString>()> source) {
  triggerTimeSource_ = std::move(source);
}

void MainWindow::handleError(eErrors error) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.error != error) continue;
    KjMessageBox box(this, MapLoader::value(entry.key), KjMessageBox::kOk, KjMessageBox::kOk);
    box.display();
    return;
  }
  AppLogWarning("handleError", QStringLiteral("error %1 has no text").arg(int(error)));
}

// The range texts are fetched when the warning arrives, so the box shows the values of that
// moment. A warning without a text is logged and shows no box.
void MainWindow::handleWarning(eWarnings warning) {
  QString text;
  if (warning == WARN_EXPTIME_RANGE) {
    const auto range = triggerTimeSource_ ? triggerTimeSource_()
                                          : std::pair<QString, QString>(QStringLiteral("--"), QStringLiteral("--"));
    text = TextWithValues("ids_exptimeoutofrange", {range.first, range.second});
  } else if (warning == WARN_MAKE_PATH) {
    text = QStringLiteral("Failed to make path");
  } else {
    AppLogWarning("handleWarning", QStringLiteral("warning %1 has no text").arg(int(warning)));
    return;
  }
  KjMessageBox box(this, text, KjMessageBox::kOk, KjMessageBox::kOk);
  box.display();
}

// These four write to labels made by buildStatusBar, so that has to run before connectCtrlPanel.
// An empty text blanks its item.
void MainWindow::setFrameRateInfo(const QString& text) { frameRateItem_->setText(text); }
void MainWindow::setTemperatureInfo(const QString& text) { temperatureItem_->setText(text); }
void MainWindow::setRecordInfo(const QString& text) { recordItem_->setText(text); }
void MainWindow::setAutoCaptureInfo(const QString& text) { autoCaptureItem_->setText(text); }
