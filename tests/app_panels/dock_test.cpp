// The control dock's cameras over the fakes: the list (SDK, UVC, network
// cameras in that order, one entry per name and kind, the placeholder no
// link), opening with a real click into a live tab that shows the frames,
// the removal rule by the open camera's id, failed opens, the hot-plug and
// network events from foreign threads, the collapse states and camera
// settings kept across opens, and error events closing the camera first.
#include <QAction>
#include <QGroupBox>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QThread>
#include <QTimer>

#include "camera/net_camera.h"
#include "camera/sdk_camera.h"
#include "camera/uvc_camera.h"
#include "dock_test_support.h"
#include "panels/capture/capture_panel.h"
#include "panels/exposure/exp_panel.h"
#include "fake_camera.h"
#include "shell/dock_bar.h"
#include "views/video_view.h"

namespace {

TEST_F(DockTest, ListsSdkThenUvcThenNetworkCamerasOncePerNameAndKind) {
  LoadNamSim();
  FakeSdk::instance().setCameras({{"Cam A", "sdk-a"}, {"Cam B", "sdk-b"}, {"Cam A", "sdk-a2"}});
  uvc_->devices = {{QStringLiteral("uvc-1"), QStringLiteral("Cam A")},
                   {QStringLiteral("uvc-2"), QStringLiteral("Web")}};
  nam_.Add("nam-1", "Net <b>1</b>", 0x20);
  nam_.Add("nam-2", "Web", 0);
  OpenWindow();
  // At construction the network cameras are not listed yet.
  EXPECT_EQ(Names(), QStringList({"Cam A", "Cam B", "Cam A", "Web"}));
  EXPECT_EQ(Kinds(), QList<int>({1, 1, 3, 3}));
  Relist();
  EXPECT_EQ(Names(), QStringList({"Cam A", "Cam B", "Cam A", "Web", "Net <b>1</b>", "Web"}));
  EXPECT_EQ(Kinds(), QList<int>({1, 1, 3, 3, 2, 2}));
  const QList<KJCamList> list = dock_->camListPanel()->getCamList();
  EXPECT_EQ(list[1].index, 1);
  EXPECT_EQ(list[3].index, 1);
  EXPECT_EQ(list[5].index, 1);
  ASSERT_NE(LabelOf(QStringLiteral("Net <b>1</b>")), nullptr);
  EXPECT_EQ(LabelOf(QStringLiteral("Net <b>1</b>"))->textFormat(), Qt::PlainText);
}

TEST_F(DockTest, WithoutCamerasThePlaceholderIsNoLink) {
  OpenWindow();
  EXPECT_EQ(Names(), QStringList({"No camera found"}));
  EXPECT_EQ(Kinds(), QList<int>({0}));
  EXPECT_FALSE(LabelOf(QStringLiteral("No camera found"))->isClickable());
  Click(QStringLiteral("No camera found"));
  EXPECT_EQ(dock_->camera(), nullptr);
  EXPECT_EQ(window_->viewTabs()->count(), 0);
  EXPECT_EQ(FakeSdk::instance().opens(), 0);
}

TEST_F(DockTest, AClickOpensTheCameraIntoALiveTabShowingItsFrames) {
  FakeSdk& sdk = FakeSdk::instance();
  sdk.setCameras({{"Bench & <i>Cam</i>", "kj-1"}});
  sdk.setSize(40, 30);
  OpenWindow();
  Click(QStringLiteral("Bench & <i>Cam</i>"));
  auto* camera = qobject_cast<KjUCamera*>(dock_->camera());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(sdk.openedId(), "kj-1");
  // Top-down R,G,B rows, asked for before the start.
  const auto options = sdk.optionsBeforeStart();
  EXPECT_NE(std::find(options.begin(), options.end(), std::make_pair(unsigned(BRISOMATCAM_OPTION_UPSIDE_DOWN), 0)),
            options.end());
  EXPECT_NE(std::find(options.begin(), options.end(), std::make_pair(unsigned(BRISOMATCAM_OPTION_BYTEORDER), 0)),
            options.end());
  EXPECT_TRUE(sdk.streaming());
  ASSERT_EQ(window_->viewTabs()->count(), 1);
  EXPECT_EQ(window_->viewTabs()->tabBar()->tabData(0).toString(), QStringLiteral("Bench & <i>Cam</i>"));
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->image().size(), QSize(40, 30));
  EXPECT_EQ(window_->currentView(), view);

  sdk.sendFrame(7);  // from the fake's own thread
  Settle();
  ASSERT_EQ(view->image().size(), QSize(40, 30));
  for (const QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(21, 13), QPoint(39, 29)})
    EXPECT_EQ(view->image().pixelColor(p), FakeSdk::PixelOf(7, p.x(), p.y(), 40, 30)) << p.x() << "," << p.y();
  // What the user sees at 100 %: the frame's pixels on the screen.
  view->setScale(1.0);
  Settle();
  const QImage seen = view->viewport()->grab().toImage();
  const QPoint origin = view->widget()->mapTo(view->viewport(), QPoint(0, 0));
  EXPECT_EQ(seen.pixelColor(origin + QPoint(39, 29)), FakeSdk::PixelOf(7, 39, 29, 40, 30));
  EXPECT_EQ(seen.pixelColor(origin + QPoint(5, 20)), FakeSdk::PixelOf(7, 5, 20, 40, 30));

  // The status texts once a second.
  ASSERT_NE(dock_->infoTimer(), nullptr);
  EXPECT_TRUE(dock_->infoTimer()->isActive());
  EXPECT_EQ(dock_->infoTimer()->interval(), 1000);
  QMetaObject::invokeMethod(dock_->infoTimer(), "timeout");
  EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("statusFrameRate"))->text(), QStringLiteral("25.0 fps"));
  EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("statusTemperature"))->text(),
            QStringLiteral("Sensor Temperature: 21.5\u00b0C"));

  // A camera without a temperature shows none.
  sdk.setTemperature(-999);
  QMetaObject::invokeMethod(dock_->infoTimer(), "timeout");
  EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("statusTemperature"))->text(), QString());

  // Another click while one is open opens nothing.
  Click(QStringLiteral("Bench & <i>Cam</i>"));
  EXPECT_EQ(sdk.opens(), 1);
}

// A camera's frames go to its own tab: a tab left by a camera pulled out
// keeps its last frame while another camera shows in its tab, and takes
// the frames again when its camera comes back.
TEST_F(DockTest, EachCameraShowsInItsOwnTab) {
  FakeSdk& sdk = FakeSdk::instance();
  sdk.setCameras({{"A", "a"}, {"B", "b"}});
  OpenWindow();
  Click(QStringLiteral("A"));
  sdk.sendFrame(1);
  Settle();
  KjView* tabA = window_->viewTab(QStringLiteral("A"));
  ASSERT_NE(tabA, nullptr);
  MessageBoxAnswers answers;
  sdk.setCameras({{"B", "b"}});
  Relist();
  ASSERT_EQ(dock_->camera(), nullptr);
  Click(QStringLiteral("B"));
  sdk.sendFrame(2);
  Settle();
  KjView* tabB = window_->viewTab(QStringLiteral("B"));
  ASSERT_NE(tabB, nullptr);
  EXPECT_EQ(tabB->image().pixelColor(1, 1).blue(), 2);
  EXPECT_EQ(tabA->image().pixelColor(1, 1).blue(), 1);
  window_->viewTabs()->tabCloseRequested(window_->viewTabs()->indexOf(tabB));
  sdk.setCameras({{"A", "a"}});
  Relist();
  Click(QStringLiteral("A"));
  sdk.sendFrame(3);
  Settle();
  EXPECT_EQ(window_->viewTabs()->count(), 1);
  EXPECT_EQ(window_->viewTab(QStringLiteral("A")), tabA);
  EXPECT_EQ(tabA->image().pixelColor(1, 1).blue(), 3);
}

TEST_F(DockTest, FramesAreCoalescedAndTheNewestIsShown) {
  FakeSdk& sdk = FakeSdk::instance();
  sdk.setCameras({{"Cam", "kj-1"}});
  OpenWindow();
  Click(QStringLiteral("Cam"));
  auto* camera = qobject_cast<KjUCamera*>(dock_->camera());
  ASSERT_NE(camera, nullptr);
  // The GUI is busy while 50 frames arrive: one pull is queued for them.
  for (uint32_t c = 1; c <= 50; ++c) sdk.sendFrame(c);
  EXPECT_EQ(sdk.imageEvents(), 50);
  EXPECT_EQ(sdk.pulls(), 0);
  Settle();
  EXPECT_EQ(camera->framesShown(), 1u);
  EXPECT_LE(sdk.pulls(), 4);  // the SDK's queue, not the events
  EXPECT_EQ(window_->videoView()->image().pixelColor(3, 3).blue(), 50);
  sdk.sendFrame(51);
  Settle();
  EXPECT_EQ(camera->framesShown(), 2u);
  EXPECT_EQ(window_->videoView()->image().pixelColor(3, 3).blue(), 51);
}

// The removal rule: a re-listing closes the open camera exactly when its id
// is missing from the new list of its kind.
TEST_F(DockTest, ARelistingClosesTheOpenCameraWhenItsIdIsGone) {
  struct Case {
    const char* name;
    std::vector<FakeSdkCamera> before;
    std::vector<FakeSdkCamera> after;
    bool closed;
  };
  const Case cases[] = {
      {"the open camera gone", {{"A", "a"}, {"B", "b"}}, {{"B", "b"}}, true},
      {"another camera gone", {{"A", "a"}, {"B", "b"}}, {{"A", "a"}}, false},
      {"replaced by another", {{"A", "a"}}, {{"A", "c"}}, true},
      {"one before, the placeholder after", {{"A", "a"}}, {}, true},
      {"the same list", {{"A", "a"}}, {{"A", "a"}}, false},
  };
  OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSdk::instance().setCameras(c.before);
    Relist();
    Click(QStringLiteral("A"));
    ASSERT_NE(dock_->camera(), nullptr);
    MessageBoxAnswers answers;
    FakeSdk::instance().setCameras(c.after);
    Relist();
    EXPECT_EQ(dock_->camera() == nullptr, c.closed);
    ASSERT_EQ(answers.asked().size(), c.closed ? 1 : 0);
    if (c.closed) EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The camera was disconnected."));
    if (c.after.empty()) EXPECT_EQ(Names(), QStringList({"No camera found"}));
    if (dock_->camera()) window_->viewTabs()->tabCloseRequested(0);
    Settle();
    ASSERT_EQ(dock_->camera(), nullptr);
    while (window_->viewTabs()->count()) window_->viewTabs()->tabCloseRequested(0);
  }
}

TEST_F(DockTest, AnUnpluggedCameraIsToldOnceWhicheverNoticeComesFirst) {
  FakeSdk& sdk = FakeSdk::instance();
  OpenWindow();
  for (const bool eventFirst : {true, false}) {
    SCOPED_TRACE(eventFirst ? "the disconnect event first" : "the re-listing first");
    sdk.setCameras({{"A", "a"}});
    Relist();
    Click(QStringLiteral("A"));
    ASSERT_NE(dock_->camera(), nullptr);
    MessageBoxAnswers answers;
    sdk.setCameras({});
    if (eventFirst) sdk.raise(0x81);  // the SDK's disconnect event
    FakeSdk::instance().raiseHotPlug();
    if (!eventFirst) sdk.raise(0x81);
    Settle();
    EXPECT_EQ(dock_->camera(), nullptr);
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The camera was disconnected."));
    EXPECT_FALSE(sdk.streaming());
    EXPECT_EQ(Names(), QStringList({"No camera found"}));
    while (window_->viewTabs()->count()) window_->viewTabs()->tabCloseRequested(0);
  }
  // A stream error closes the camera with its own text.
  sdk.setCameras({{"A", "a"}});
  Relist();
  Click(QStringLiteral("A"));
  MessageBoxAnswers answers;
  sdk.raise(0x80);
  Settle();
  EXPECT_EQ(dock_->camera(), nullptr);
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The camera's preview could not be started."));
}

TEST_F(DockTest, AUvcCameraOpensByItsIdAndClosesWhenUnplugged) {
  uvc_->devices = {{QStringLiteral("uvc-7"), QStringLiteral("Scope")},
                   {QStringLiteral("uvc-8"), QStringLiteral("Web")}};
  uvc_->modelCodes[QStringLiteral("uvc-7")] = 5;
  OpenWindow();
  Click(QStringLiteral("Scope"));
  auto* camera = qobject_cast<KjSCamera*>(dock_->camera());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->camType(), 5);
  EXPECT_EQ(camera->deviceId(), QStringLiteral("uvc-7"));
  MessageBoxAnswers answers;
  uvc_->unplug(QStringLiteral("uvc-8"));
  Settle();
  EXPECT_EQ(dock_->camera(), camera);
  uvc_->unplug(QStringLiteral("uvc-7"));
  Settle();
  EXPECT_EQ(dock_->camera(), nullptr);
  EXPECT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(Names(), QStringList({"No camera found"}));
}

TEST_F(DockTest, AFailedOpenLeavesNoCameraTimerOrStatusTexts) {
  FakeSdk& sdk = FakeSdk::instance();
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"the SDK does not open it", [&] { sdk.refuseOpen(true); }},
      {"the preview does not start", [&] { sdk.refuseStart(true); }},
      {"it left before the click", [&] { sdk.setCameras({}); }},
  };
  OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk.refuseOpen(false);
    sdk.refuseStart(false);
    sdk.setCameras({{"A", "a"}});
    Relist();
    c.arrange();
    MessageBoxAnswers answers;
    Click(QStringLiteral("A"));
    EXPECT_EQ(dock_->camera(), nullptr);
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The camera's preview could not be started."));
    EXPECT_EQ(dock_->infoTimer(), nullptr);
    EXPECT_EQ(window_->viewTabs()->count(), 0);
    EXPECT_EQ(sdk.opens(), sdk.closes());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dock_->findChildren<QTimer*>(QStringLiteral("infoTimer")).isEmpty());
    EXPECT_TRUE(window_->findChild<QLabel*>(QStringLiteral("statusFrameRate"))->text().isEmpty());
  }
}

TEST_F(DockTest, BadRecordsLeaveTheListUsable) {
  FakeSdk& sdk = FakeSdk::instance();
  LoadNamSim();
  sdk.setCameras({{"Z", "z", false}, {"Good", "g"}});
  sdk.answerCount(500);  // more than the 128 records of its table
  const std::string longName(700, 'n');
  nam_.Add(std::string(200, 'i').c_str(), longName.c_str(), 0);
  OpenWindow();
  Relist();
  const QStringList names = Names();
  ASSERT_GE(names.size(), 3);
  EXPECT_EQ(names[0], QString(64, QLatin1Char('Z')));  // read no further than its 64 characters
  EXPECT_EQ(names[1], QStringLiteral("Good"));
  EXPECT_EQ(names.last(), QString(644 - 128, QLatin1Char('n')));
  nam_.AnswerCount(1, -1);
  nam_.Fire(1, 0);
  Settle();
  EXPECT_FALSE(Kinds().contains(2));
  nam_.AnswerCount(1, 1000);
  nam_.Fire(1, 0);
  Settle();
  EXPECT_TRUE(Kinds().contains(2));
  sdk.answerCount(-1);
  Click(QStringLiteral("Good"));
  EXPECT_NE(dock_->camera(), nullptr);
}

TEST_F(DockTest, TheHotPlugCallbackOfAForeignThreadIsHandledOnTheGuiThread) {
  OpenWindow();
  QThread* emitter = nullptr;
  QObject::connect(
      dock_, &KjCtrlPanel::eventHotPlug, dock_, [&] { emitter = QThread::currentThread(); }, Qt::DirectConnection);
  EXPECT_TRUE(FakeSdk::instance().hotPlugRegistered());
  FakeSdk::instance().setCameras({{"Late", "l"}});
  FakeSdk::instance().raiseHotPlug();
  ASSERT_NE(emitter, nullptr);
  EXPECT_NE(emitter, QThread::currentThread());
  EXPECT_EQ(Names(), QStringList({"No camera found"}));  // queued, not yet handled
  Settle();
  EXPECT_EQ(Names(), QStringList({"Late"}));
  window_.reset();
  EXPECT_FALSE(FakeSdk::instance().hotPlugRegistered());
}

TEST_F(DockTest, NetworkEventOneRelistsAndOtherEventsReachOnlyANetworkCamera) {
  LoadNamSim();
  nam_.Add("nam-1", "Net 1", 0x800);
  FakeSdk::instance().setCameras({{"Usb", "u"}});
  OpenWindow();
  Relist();
  nam_.Add("nam-2", "Net 2", 0);
  EXPECT_FALSE(Names().contains(QStringLiteral("Net 2")));
  nam_.Fire(1, 0);  // the list changed: from the library's thread
  Settle();
  EXPECT_EQ(Names(), QStringList({"Usb", "Net 1", "Net 2"}));

  // With an SDK camera open another event goes nowhere.
  Click(QStringLiteral("Usb"));
  ASSERT_NE(qobject_cast<KjUCamera*>(dock_->camera()), nullptr);
  nam_.Fire(7, 3);
  Settle();
  EXPECT_NE(dock_->camera(), nullptr);
  window_->viewTabs()->tabCloseRequested(0);
  ASSERT_EQ(dock_->camera(), nullptr);

  Click(QStringLiteral("Net 1"));
  auto* network = qobject_cast<KjNCamera*>(dock_->camera());
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(nam_.OpenCount(), 1);
  nam_.Fire(7, 3);
  Settle();
  ASSERT_EQ(network->events().size(), 1);
  EXPECT_EQ(network->events()[0], qMakePair(7u, 3u));
  // Another network camera leaving keeps it; its own leaving closes it.
  MessageBoxAnswers answers;
  nam_.Remove("nam-2");
  nam_.Fire(1, 0);
  Settle();
  EXPECT_EQ(dock_->camera(), network);
  nam_.Remove("nam-1");
  nam_.Fire(1, 0);
  Settle();
  EXPECT_EQ(dock_->camera(), nullptr);
  EXPECT_EQ(nam_.OpenCount(), 0);
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The camera was disconnected."));
  EXPECT_EQ(Names(), QStringList({"Usb"}));

  // The library's own notice that the open camera is gone closes it too.
  nam_.Add("nam-3", "Net 3", 0);
  nam_.Fire(1, 0);
  Settle();
  Click(QStringLiteral("Net 3"));
  ASSERT_NE(qobject_cast<KjNCamera*>(dock_->camera()), nullptr);
  nam_.Fire(kNamEventCameraGone, 0);
  Settle();
  EXPECT_EQ(dock_->camera(), nullptr);
  EXPECT_EQ(answers.asked().size(), 2);
}

TEST_F(DockTest, CollapseStatesAndCameraSettingsAreKeptAcrossOpens) {
  FakeSdk::instance().setCameras({{"Cam/One", "kj-1"}});
  OpenWindow();
  KjPanel* list = dock_->camListPanel();
  EXPECT_FALSE(list->isCollapse());
  Click(QStringLiteral("Cam/One"));
  ASSERT_NE(dock_->camera(), nullptr);
  list->changePanelStatus();
  ASSERT_TRUE(list->isCollapse());
  window_->viewTabs()->tabCloseRequested(0);  // closing the live tab closes the camera
  EXPECT_EQ(dock_->camera(), nullptr);
  {
    QSettings ini(AppSettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("PanelStatus/PanelCamList")).toString(), QStringLiteral("1"));
    // The camera's current block, under its name made a plain group name.
    EXPECT_EQ(ini.value(QStringLiteral("Cam_One/PreviewResolution")).toString(), QStringLiteral("0"));
  }
  list->changePanelStatus();  // expanded by hand; the stored state comes back at the next open
  ASSERT_FALSE(list->isCollapse());
  Click(QStringLiteral("Cam/One"));
  ASSERT_NE(dock_->camera(), nullptr);
  EXPECT_TRUE(list->isCollapse());
  cfgWrite("Cam_One", "PreviewResolution", 9);  // out of the model's range: the default stays
  window_->viewTabs()->tabCloseRequested(0);
  Click(QStringLiteral("Cam/One"));
  ASSERT_NE(dock_->camera(), nullptr);
  EXPECT_EQ(dock_->camera()->currentParam()[ParamId::PreviewResolution].value, 0);
}

TEST_F(DockTest, ClosingTheLiveViewWithoutACameraKeepsTheDockUsable) {
  FakeSdk::instance().setCameras({{"Cam", "kj-1"}});
  OpenWindow();
  dock_->closeView(VIEW_VIDEO);
  dock_->closeView(VIEW_IMAGE);
  EXPECT_EQ(dock_->camera(), nullptr);
  Click(QStringLiteral("Cam"));
  EXPECT_NE(dock_->camera(), nullptr);
}

// Error event 0 closes the camera before the error is shown, sent on the
// GUI thread (the camera's own code is on the stack: its deletion waits) or
// from a thread of its own (queued); event 1 shows the warning only.
TEST_F(DockTest, ErrorEventsCloseTheCameraBeforeTheMessage) {
  FakeSdk::instance().setCameras({{"Fake", "f-1"}});
  OpenWindow();
  FakeCamera* fake = nullptr;
  dock_->setCameraMaker([&](const KJCamList& entry, QObject* parent) {
    fake = new FakeCamera(entry.name, QStringLiteral("f-1"), 1, parent);
    return fake;
  });
  bool closedBeforeMessage = false;
  QObject::connect(dock_, &KjCtrlPanel::errorOccured, dock_, [&] {
    closedBeforeMessage = dock_->camera() == nullptr && fake->notes.contains(QStringLiteral("closeDevice"));
  });
  for (const bool fromThread : {false, true}) {
    SCOPED_TRACE(fromThread ? "from a thread" : "on the GUI thread");
    Click(QStringLiteral("Fake"));
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(dock_->camera(), fake);
    MessageBoxAnswers answers;
    const int destroyed = *FakeCamera::destroyed();
    if (fromThread) {
      fake->sendFromThread(EVENT_WARNING, WARN_MAKE_PATH);
      fake->sendFromThread(EVENT_RESERVED_10, 1);
      fake->sendFromThread(eEvent(99), 1);
      fake->sendFromThread(EVENT_ERROR, ERR_STREAM);
      fake->sendFromThread(EVENT_ERROR, ERR_STREAM);  // after the close: dropped
      EXPECT_EQ(answers.asked().size(), 0);           // queued
      Settle();
    } else {
      emit fake->sendEvent(EVENT_WARNING, WARN_MAKE_PATH);
      emit fake->sendEvent(EVENT_RESERVED_13, 1);
      emit fake->sendEvent(EVENT_ERROR, ERR_STREAM);
      EXPECT_EQ(*FakeCamera::destroyed(), destroyed);  // not inside its own signal
    }
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Failed to make path"));
    EXPECT_EQ(answers.asked()[1].text, QStringLiteral("The camera's preview could not be started."));
    EXPECT_TRUE(closedBeforeMessage);
    EXPECT_EQ(dock_->camera(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(*FakeCamera::destroyed(), destroyed + 1);
    fake = nullptr;
    closedBeforeMessage = false;
    while (window_->viewTabs()->count()) window_->viewTabs()->tabCloseRequested(0);
  }
}

}  // namespace

namespace {

TEST_F(DockTest, TheDockBarTakesTheShownPanelsAndGivesThemBackInTheirCollapseState) {
  OpenWindow();
  KjPanel* list = dock_->camListPanel();
  // The whole shown-panel list is the complete dock's test (dock_panels_test.cpp).
  ASSERT_EQ(dock_->shownPanels().size(), 26);
  ASSERT_EQ(dock_->shownPanels().first(), list);
  list->changePanelStatus();
  ASSERT_TRUE(list->isCollapse());
  QAction* sideDocks = window_->findChild<QAction*>(QStringLiteral("sideDocksAction"));
  ASSERT_NE(sideDocks, nullptr);
  sideDocks->trigger();
  Settle();
  const QList<QAction*> entries = window_->dockBar()->actions();
  ASSERT_EQ(entries.size(), dock_->shownPanels().size());
  EXPECT_EQ(entries[0]->text(), QStringLiteral("Camera List"));
  EXPECT_TRUE(entries[0]->isCheckable());
  EXPECT_TRUE(list->isCompact());
  QTest::mouseClick(window_->dockBar()->widgetForAction(entries[0]), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(list->body()->isVisible());  // compact: always expanded
  EXPECT_FALSE(dock_->isAncestorOf(list));

  sideDocks->trigger();
  Settle();
  EXPECT_TRUE(dock_->isAncestorOf(list));
  EXPECT_FALSE(list->isCompact());
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(list->isCollapse());
  EXPECT_FALSE(list->body()->isVisible());
  list->changePanelStatus();
  EXPECT_TRUE(list->body()->isVisible());
}

}  // namespace
