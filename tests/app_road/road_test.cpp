// The application against the simulated camera, run by the runner
// (simcam --raw -- app_road_tests): the camera list holds the camera; a
// real click on its entry opens it into a live tab titled with its name;
// the live view, grabbed at 100 %, shows the scene the camera films (every
// pixel as the references compute it from the raw frame the sensor sent,
// the patches in their colours) and its frame counter grows; the status bar
// shows a frame rate each second. With --unplug-after the user is told that
// the camera was disconnected, its tab's camera is closed and the list says
// that there is no camera.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app_files/outside_reader.h"
#include "app_test_support.h"
#include "base/message_box.h"
#include "base/settings.h"
#include "camera/sdk_camera.h"
#include "models/korve_window/ckorve06.h"
#include "panels/capture/capture_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/framework/label.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support/scene_checks.h"
#include "views/image_view.h"
#include "views/video_view.h"

namespace {

using namespace bcam;
using namespace bcam::test;

constexpr uint16_t kProduct = 0x6801;  // the runner's default model, CKORVE06
const QString kCameraName = QStringLiteral("Brisomat KV8000");
constexpr int kSmallestResolution = 2;  // 800 x 600

// The frames as the live view holds them: R, G, B rows, top-down.
RoadScene ViewScene() {
  const ModelRow& row = *RowOf(FindModelByPid(kProduct));
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(row.bayer, 8);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.bgr = false;
  road.topDown = true;
  road.look = DefaultLook(row);
  return road;
}

class RoadBase : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = LoadLibraries(QFileInfo(QStringLiteral(APP_SDK_FILE)).absolutePath());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The user's last preview resolution of this camera: its smallest.
    cfgWrite(kCameraName.toUtf8().constData(), "PreviewResolution", kSmallestResolution);
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->resize(1400, 1000);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    dock_ = window_->ctrlPanel();
  }
  void TearDown() override { window_.reset(); }

  QStringList Names() const {
    QStringList names;
    for (const KJCamList& e : dock_->camListPanel()->getCamList()) names << e.name;
    return names;
  }
  KjLabel* Entry(const QString& name) const {
    for (KjLabel* label : dock_->camListPanel()->findChildren<KjLabel*>()) {
      if (label->text() == name && !label->isHidden()) return label;
    }
    return nullptr;
  }
  // A real click on the camera's entry; its camera, once it shows frames.
  KjUCamera* OpenByClick() {
    KjLabel* entry = Entry(kCameraName);
    EXPECT_NE(entry, nullptr) << Names().join(QStringLiteral(", ")).toStdString();
    if (!entry) return nullptr;
    QTest::mouseClick(entry, Qt::LeftButton);
    return qobject_cast<KjUCamera*>(dock_->camera());
  }

  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  std::unique_ptr<MainWindow> window_;
  KjCtrlPanel* dock_ = nullptr;
};

using AppRoad = RoadBase;
using AppRoadUnplug = RoadBase;
using AppRoadStillGone = RoadBase;

// The live view's canvas at 100 %, as its pixels are painted.
QImage GrabAtFullSize(KjVideoView* view) {
  view->setScale(1.0);
  QCoreApplication::processEvents();
  return view->widget()->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

std::string CheckShown(const RoadScene& road, const QImage& shown, uint32_t& counter) {
  const QImage rgb = shown.convertToFormat(QImage::Format_RGB888);
  const DeliveredFrame frame{rgb.constBits(), uint32_t(rgb.width()), uint32_t(rgb.height()), size_t(rgb.bytesPerLine()),
                             BRISOMATCAM_RGB_RGB24};
  return CheckProcessedFrame(road, frame, counter);
}

TEST_F(AppRoad, TheListedCameraOpensWithAClickIntoALiveTabOfTheMovingScene) {
  ASSERT_TRUE(WaitFor([&] { return Names().contains(kCameraName); }, 5000))
      << Names().join(QStringLiteral(", ")).toStdString();
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->displayName(), kCameraName);
  ASSERT_EQ(window_->viewTabs()->count(), 1);
  EXPECT_EQ(window_->viewTabs()->tabBar()->tabData(0).toString(), camera->displayName());
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(window_->currentView(), view);
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= 2; }, 15000)) << camera->framesShown();
  EXPECT_EQ(view->image().size(), QSize(800, 600));

  const RoadScene road = ViewScene();
  uint32_t first = 0, second = 0;
  const QImage shown = GrabAtFullSize(view);
  ASSERT_EQ(shown.size(), QSize(800, 600));
  EXPECT_EQ(CheckShown(road, shown, first), "");
  const unsigned long long before = camera->framesShown();
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= before + 3; }, 15000));
  EXPECT_EQ(CheckShown(road, GrabAtFullSize(view), second), "");
  EXPECT_GT(second, first);

  // The frame rate in the status bar, once a second.
  QLabel* rate = window_->findChild<QLabel*>(QStringLiteral("statusFrameRate"));
  ASSERT_NE(rate, nullptr);
  const QRegularExpression fps(QStringLiteral("^[0-9]+\\.[0-9] fps$"));
  ASSERT_TRUE(WaitFor([&] { return fps.match(rate->text()).hasMatch(); }, 3000)) << rate->text().toStdString();
  EXPECT_NE(rate->text(), QStringLiteral("0.0 fps"));

  QImage screen = window_->grab().toImage();
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(APP_SCREENSHOT_DIR)));
  EXPECT_TRUE(screen.save(QStringLiteral(APP_SCREENSHOT_DIR "/main-window-live.png")));
  // The screen shows the frame: the middle of the visible part. The scene
  // moves: where an edge of it passes the middle, the painted pixel and the
  // frame's may lie on its two sides, so a few later frames are looked at.
  const QPoint middle = view->viewport()->mapTo(window_.get(), view->viewport()->rect().center());
  int difference = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) {
      QTest::qWait(150);
      screen = window_->grab().toImage();
    }
    const QPointF seen = view->getCenter2Image();
    const QColor onScreen = screen.pixelColor(middle);
    const QColor inFrame = view->image().pixelColor(int(seen.x()), int(seen.y()));
    difference = std::abs(onScreen.red() - inFrame.red()) + std::abs(onScreen.green() - inFrame.green()) +
                 std::abs(onScreen.blue() - inFrame.blue());
    if (difference <= 3 * 40) break;  // a later frame may have come; the scene holds still there
  }
  EXPECT_LE(difference, 3 * 40);

  // Closing the live tab closes the camera.
  QPointer<KjUCamera> watched(camera);
  QWidget* close = window_->viewTabs()->tabBar()->tabButton(0, QTabBar::RightSide);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(dock_->camera(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
}

TEST_F(AppRoadUnplug, PullingTheCameraOutTellsTheUserOnceAndListsNoCamera) {
  MessageBoxAnswers answers;
  ASSERT_TRUE(WaitFor([&] { return Names().contains(kCameraName); }, 5000));
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  QPointer<KjUCamera> watched(camera);
  ASSERT_TRUE(WaitFor([&] { return !answers.asked().isEmpty(); }, 30000)) << "no message";
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The camera was disconnected."));
  EXPECT_EQ(dock_->camera(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return watched.isNull(); }, 2000));
  EXPECT_EQ(window_->viewTabs()->count(), 1);  // the tab stays, its camera closed
  EXPECT_TRUE(WaitFor([&] { return Names() == QStringList({QStringLiteral("No camera found")}); }, 10000))
      << Names().join(QStringLiteral(", ")).toStdString();
  QTest::qWait(1500);  // the other notice of the removal comes too: it says nothing more
  EXPECT_EQ(answers.asked().size(), 1);
}

// F8 asks for a still at the still resolution: it opens in its own image
// tab as the scene at that size while the live view goes on; saved as PNG,
// BMP, TIFF, JPEG and FITS, each file read by an outside reader equals what
// the tab shows.
TEST_F(AppRoad, F8OpensTheStillInItsOwnTabAndEachFileReadsBackAsTheTabShowsIt) {
  ASSERT_TRUE(WaitFor([&] { return Names().contains(kCameraName); }, 5000));
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= 2; }, 15000));
  KjCapturePanel* panel = dock_->capturePanel();
  ASSERT_EQ(panel->previewBox()->currentText(), QStringLiteral("800 x 600"));
  panel->snapBox()->setCurrentIndex(0);
  ASSERT_EQ(panel->snapBox()->currentText(), QStringLiteral("3264 x 2448"));
  QSignalSpy clicked(panel, &KjCapturePanel::clickedBtnCapture);
  QTest::keyClick(window_->windowHandle(), Qt::Key_F8);
  ASSERT_TRUE(clicked.wait(2000));
  ASSERT_TRUE(WaitFor([&] { return window_->viewTabs()->count() == 2; }, 60000)) << "no still tab";
  auto* still = qobject_cast<KjImageView*>(window_->viewTabs()->widget(1));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(window_->viewTabs()->tabBar()->tabData(1).toString(), QStringLiteral("Image 1"));
  ASSERT_EQ(still->image().size(), QSize(3264, 2448));
  const RoadScene road = ViewScene();
  uint32_t stillCounter = 0;
  EXPECT_EQ(CheckShown(road, still->image(), stillCounter), "");
  const unsigned long long before = camera->framesShown();
  EXPECT_TRUE(WaitFor([&] { return camera->framesShown() >= before + 3; }, 15000));  // the live view goes on

  QTemporaryDir saves;
  window_->viewTabs()->setCurrentWidget(still);
  struct Kind {
    const char* type;
    const char* reader;
    int tolerance;
    double meanTolerance;
  };
  const Kind kinds[] = {{"png", "pil", 0, -1},
                        {"bmp", "pil", 0, -1},
                        {"tif", "tifffile", 0, -1},
                        {"jpg", "pil", 255, 2.0},
                        {"fits", "astropy", 0, -1}};
  const QImage shown = still->image().convertToFormat(QImage::Format_RGB888);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.type);
    SSParam rules;
    rules.folder = saves.path();
    rules.prefix = QStringLiteral("Still");
    rules.fileType = QLatin1String(kind.type);
    window_->setImageSaveRules(rules);
    const QString text = window_->saveCurrentImage();
    const QString path = saves.filePath(QStringLiteral("Still0001.") + QLatin1String(kind.type));
    ASSERT_EQ(text, QStringLiteral("Saved to ") + path);
    const ReadBack back = ReadWithOutsideReader(QLatin1String(kind.reader), path);
    if (kind.meanTolerance < 0) {
      EXPECT_EQ(DifferenceTo(back, shown, kind.tolerance), "");
    } else {
      // JPEG: the luma of every pixel within a small mean tolerance.
      const double luma = LumaDifference(back, shown);
      EXPECT_GE(luma, 0);
      EXPECT_LE(luma, kind.meanTolerance);
    }
    if (rules.fileType == QLatin1String("fits")) EXPECT_EQ(FitsVerifyProblems(path), "");
  }
  const QImage screen = window_->grab().toImage();
  EXPECT_TRUE(screen.save(QStringLiteral(APP_SCREENSHOT_DIR "/main-window-still.png")));
}

// A preview resolution picked in the box restarts the live view at its size.
TEST_F(AppRoad, APreviewResolutionPickedInTheBoxRestartsTheLiveViewAtItsSize) {
  ASSERT_TRUE(WaitFor([&] { return Names().contains(kCameraName); }, 5000));
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= 2; }, 15000));
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_EQ(view->image().size(), QSize(800, 600));
  const RoadScene road = ViewScene();
  uint32_t first = 0, second = 0;
  EXPECT_EQ(CheckShown(road, view->image(), first), "");
  dock_->capturePanel()->previewBox()->setCurrentIndex(1);
  EXPECT_EQ(camera->frameWidth(), 1600);
  const unsigned long long before = camera->framesShown();
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= before + 2; }, 20000)) << "no frame after the change";
  ASSERT_EQ(view->image().size(), QSize(1600, 1200));
  EXPECT_EQ(CheckShown(road, GrabAtFullSize(view), second), "");
  EXPECT_GT(second, first);
}

// Quick save twice: two files by the rules, each the scene with its own
// counter, and the status bar shows each path.
TEST_F(AppRoad, QuickSaveTwiceWritesTwoFilesOfTheSceneAndShowsEachPath) {
  ASSERT_TRUE(WaitFor([&] { return Names().contains(kCameraName); }, 5000));
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= 2; }, 15000));
  QTemporaryDir saves;
  SSParam rules;
  rules.folder = saves.path();
  rules.prefix = QStringLiteral("Quick");
  window_->setImageSaveRules(rules);
  const RoadScene road = ViewScene();
  std::vector<uint32_t> counters;
  for (int i = 0; i < 2; ++i) {
    const unsigned long long before = camera->framesShown();
    ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= before + 2; }, 15000));
    window_->quickSaveAction()->trigger();
    const QString path = saves.filePath(QStringLiteral("Quick000%1.png").arg(i + 1));
    EXPECT_EQ(window_->statusBar()->currentMessage(), path);
    const ReadBack back = ReadWithOutsideReader(QStringLiteral("pil"), path);
    ASSERT_EQ(back.error, QString());
    QImage file(back.width, back.height, QImage::Format_RGB888);
    for (int y = 0; y < back.height; ++y)
      memcpy(file.scanLine(y), back.samples.constData() + qsizetype(y) * back.width * 3, size_t(back.width) * 3);
    uint32_t counter = 0;
    EXPECT_EQ(CheckShown(road, file, counter), "");
    counters.push_back(counter);
  }
  EXPECT_NE(counters[0], counters[1]);
}

// The device stops answering while a still is asked for: the snapshot ends
// without a tab and with the capture error, and the dock stays usable.
TEST_F(AppRoadStillGone, AStillThatNeverComesEndsTheSnapshotWithTheError) {
  MessageBoxAnswers answers;
  ASSERT_TRUE(WaitFor([&] { return Names().contains(kCameraName); }, 5000));
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  // The device goes after its first frame, before a still can be made.
  camera->setStillTimeout(3000);
  dock_->capturePanel()->snapBox()->setCurrentIndex(0);
  QTest::mouseClick(dock_->capturePanel()->snapBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !answers.asked().isEmpty(); }, 60000)) << "no message";
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The image could not be captured."));
  EXPECT_EQ(window_->viewTabs()->count(), 1);
  // The dock goes on: the camera list answers, and a camera closed by the
  // fault can be closed with its tab.
  EXPECT_FALSE(Names().isEmpty());
  QWidget* close = window_->viewTabs()->tabBar()->tabButton(0, QTabBar::RightSide);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(dock_->camera(), nullptr);
  EXPECT_EQ(window_->viewTabs()->count(), 0);
}

}  // namespace
