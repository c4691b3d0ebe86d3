// Triggered capture against the simulated CNOXAL02 through the runner
// (simcam -m CNOXAL02 -- app_road_tests): the camera with a software
// trigger gets the trigger panel in place of the exposure panel; in trigger
// mode nothing flows until a shot, a single shot shows exactly one new
// frame of the scene, a sequence of three saved by the options dialog's
// rules writes three files holding three rising frames of the scene,
// continuous shots run until stopped, and a trigger time outside
// the camera's range is refused with nothing sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "app_road/road_fixture.h"
#include "base/map_loader.h"
#include "base/message_box.h"
#include "files/save_panel.h"
#include "panels/capture/trigger_option_dialog.h"
#include "panels/capture/trigger_panel.h"

namespace {

using namespace bcam;

class AppRoadTrigger : public SimRoad {
 protected:
  KjTriggerPanel* Open() {
    camera_ = OpenListed();
    if (!camera_) return nullptr;
    auto* panel = dynamic_cast<KjTriggerPanel*>(dock_->capturePanel());
    if (!panel) return nullptr;
    if (panel->isCollapse()) panel->changePanelStatus();
    dock_->scrollArea()->ensureWidgetVisible(panel);
    QCoreApplication::processEvents();
    return panel;
  }
  static void Press(QPushButton* b) {
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  static void Choose(QRadioButton* r) {
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(5, r->height() / 2));
    QCoreApplication::processEvents();
  }
  // Lets events run for `ms` milliseconds.
  static void Pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QTest::qWait(10);
    }
  }
  // Waits until no frame has been shown for `quietMs`; the frames shown.
  unsigned long long Quiet(int quietMs = 1500) {
    unsigned long long last = camera_->framesShown();
    QElapsedTimer all;
    all.start();
    while (all.elapsed() < 30000) {
      Pause(quietMs);
      const unsigned long long now = camera_->framesShown();
      if (now == last) return now;
      last = now;
    }
    ADD_FAILURE() << "frames kept coming";
    return last;
  }
  static std::optional<uint32_t> CounterOf(const QImage& rgb) { return usbsim::ReadSceneCounter(SceneOf(rgb)); }
  // The patches of a shot show the scene's colours within the road checks'
  // tolerance (the trigger time is the sensor model's reference exposure).
  static void ExpectScene(const ScenePatches& got, const std::string& what) {
    const usbsim::SimScene scene(0, 8);
    const int tolerance = std::max(2, 255 / 32);
    for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
      const usbsim::SceneColour want = scene.PatchColour(i);
      EXPECT_LE(std::abs(int(got[i].r) - int(want.r)), tolerance) << what << " patch " << i;
      EXPECT_LE(std::abs(int(got[i].g) - int(want.g)), tolerance) << what << " patch " << i;
      EXPECT_LE(std::abs(int(got[i].b) - int(want.b)), tolerance) << what << " patch " << i;
    }
  }
  int TriggerOption() const {
    int mode = -1;
    sdk().get_Option(handle(), BRISOMATCAM_OPTION_TRIGGER, &mode);
    return mode;
  }

  KjUCamera* camera_ = nullptr;
};

TEST_F(AppRoadTrigger, ShotsDeliverTheirFramesAndASequenceIsSavedInOrder) {
  KjTriggerPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(dock_->exposurePanel()->isVisible());

  // The live video's newest frame.
  WaitFrames(3);
  const QImage video = LiveImage();
  const std::optional<uint32_t> videoCounter = CounterOf(video);
  ASSERT_TRUE(videoCounter.has_value());

  // Trigger mode: the frames stop.
  Choose(panel->triggerRadio());
  ASSERT_TRUE(panel->isTriggerMode());
  EXPECT_EQ(TriggerOption(), BRISOMATCAM_TRIGGER_SOFTWARE);
  const unsigned long long before = Quiet();

  // A single shot: exactly one new frame, newer than the video's.
  Press(panel->singleBtn());
  ASSERT_TRUE(WaitFor([&] { return camera_->framesShown() > before; }, 30000));
  EXPECT_EQ(Quiet(), before + 1);
  const QImage shot = LiveImage();
  const std::optional<uint32_t> shotCounter = CounterOf(shot);
  ASSERT_TRUE(shotCounter.has_value());
  EXPECT_GT(*shotCounter, *videoCounter);
  ExpectScene(PatchesOf(shot), "single shot");
  if (panel->singleBtn()->text() != MapLoader::value("ids_si")) Press(panel->singleBtn());  // the stop

  // A sequence of three, each frame saved by the dialog's rules.
  QTemporaryDir saves;
  SSParam rules;
  rules.folder = saves.path();
  rules.prefix = QStringLiteral("Shot");
  window_->setImageSaveRules(rules);
  panel->countSpin()->setValue(3);
  QTimer::singleShot(0, [rules] {
    auto* dlg = qobject_cast<KjTriggerOptionDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->showModeGroup->button(2)->click();
    dlg->savePanel->setParams(rules);
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
  });
  QTest::mouseClick(panel->optionBtn(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(window_->triggerShowMode(), TRIGGER_SHOW_SAVE);
  // A file already there keeps its bytes: the sequence takes the next names.
  ASSERT_TRUE(WriteFileAs("old", saves.path(), QStringLiteral("Shot0001.png")));
  const unsigned long long beforeSequence = Quiet();
  Press(panel->sequenceBtn());
  const QStringList names = {QStringLiteral("Shot0001.png"), QStringLiteral("Shot0002.png"),
                             QStringLiteral("Shot0003.png"), QStringLiteral("Shot0004.png")};
  ASSERT_TRUE(WaitFor([&] { return QDir(saves.path()).entryList(QDir::Files, QDir::Name) == names; }, 30000))
      << QDir(saves.path()).entryList(QDir::Files, QDir::Name).join(QLatin1Char(' ')).toStdString();
  Quiet();  // and no fourth frame came
  EXPECT_EQ(QDir(saves.path()).entryList(QDir::Files, QDir::Name), names);
  EXPECT_GT(camera_->framesShown(), beforeSequence);
  EXPECT_TRUE(WaitFor([&] { return !panel->isTriggering(); }, 5000));
  EXPECT_EQ(panel->sequenceBtn()->text(), MapLoader::value("ids_sq"));
  uint32_t last = *shotCounter;
  for (int i = 1; i <= 3; ++i) {
    const QImage file = QImage(saves.filePath(names[i])).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(file.size(), video.size()) << names[i].toStdString();
    const std::optional<uint32_t> counter = CounterOf(file);
    ASSERT_TRUE(counter.has_value()) << names[i].toStdString();
    EXPECT_GT(*counter, last) << names[i].toStdString();
    last = *counter;
    ExpectScene(PatchesOf(file), names[i].toStdString());
  }
  QFile old(saves.filePath(names[0]));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old"));

  // Continuous shots run until stopped.
  const unsigned long long beforeLoop = Quiet();
  Press(panel->loopBtn());
  ASSERT_TRUE(WaitFor([&] { return camera_->framesShown() >= beforeLoop + 5; }, 30000));
  Press(panel->loopBtn());
  const unsigned long long stopped = Quiet();
  Pause(1000);
  EXPECT_EQ(camera_->framesShown(), stopped);
  EXPECT_TRUE(panel->singleBtn()->isEnabled());

  // Back to video: frames flow again.
  Choose(panel->videoRadio());
  EXPECT_EQ(TriggerOption(), BRISOMATCAM_TRIGGER_VIDEO);
  WaitFrames(3);
}

TEST_F(AppRoadTrigger, ATimeOutsideTheRangeIsRefusedAndNothingReachesTheCamera) {
  KjTriggerPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  Choose(panel->triggerRadio());
  unsigned tMin = 0, tMax = 0, tDef = 0;
  ASSERT_GE(sdk().get_ExpTimeRange(handle(), &tMin, &tMax, &tDef), 0);
  unsigned timeBefore = 0;
  ASSERT_GE(sdk().get_ExpoTime(handle(), &timeBefore), 0);
  const unsigned long long before = Quiet();
  MessageBoxAnswers answers;
  // Minutes beyond the camera's longest time.
  panel->timeBox(0)->setValue(int(tMax / 60000000u) + 1);
  QCoreApplication::processEvents();
  Press(panel->singleBtn());
  ASSERT_EQ(answers.asked().size(), 1);
  const QString text = MapLoader::value("ids_exptimeoutofrange");
  EXPECT_TRUE(answers.asked()[0].text.startsWith(text.left(text.indexOf(QStringLiteral("%s")))))
      << answers.asked()[0].text.toStdString();
  unsigned timeAfter = 0;
  ASSERT_GE(sdk().get_ExpoTime(handle(), &timeAfter), 0);
  EXPECT_EQ(timeAfter, timeBefore);
  EXPECT_EQ(Quiet(), before);  // no shot was sent
  EXPECT_FALSE(panel->isTriggering());
}

}  // namespace
