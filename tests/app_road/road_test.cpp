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
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"
#include "base/message_box.h"
#include "base/settings.h"
#include "camera/sdk_camera.h"
#include "models/ccmos16/ckorve06.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/framework/label.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support/scene_checks.h"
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

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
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

// The live view's canvas at 100 %, as its pixels are painted.
QImage GrabAtFullSize(KjVideoView* view) {
  view->setScale(1.0);
  QCoreApplication::processEvents();
  return view->widget()->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

std::string CheckShown(const RoadScene& road, const QImage& shown, uint32_t& counter) {
  const DeliveredFrame frame{shown.constBits(), uint32_t(shown.width()), uint32_t(shown.height()),
                             size_t(shown.bytesPerLine()), BRISOMATCAM_RGB_RGB24};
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

  const QImage screen = window_->grab().toImage();
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(APP_SCREENSHOT_DIR)));
  EXPECT_TRUE(screen.save(QStringLiteral(APP_SCREENSHOT_DIR "/main-window-live.png")));
  // The screen shows the frame: the middle of the visible part.
  const QPoint middle = view->viewport()->mapTo(window_.get(), view->viewport()->rect().center());
  const QPointF seen = view->getCenter2Image();
  const QColor onScreen = screen.pixelColor(middle);
  const QColor inFrame = view->image().pixelColor(int(seen.x()), int(seen.y()));
  EXPECT_LE(std::abs(onScreen.red() - inFrame.red()) + std::abs(onScreen.green() - inFrame.green()) +
                std::abs(onScreen.blue() - inFrame.blue()),
            3 * 40);  // a later frame may have come; the scene holds still there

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

}  // namespace
