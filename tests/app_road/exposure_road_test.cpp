// The exposure controls against the simulated camera, run by the runner
// through the sensor model (simcam -- app_road_tests): real drags, clicks
// and a typed time leave in the SDK (read through the loader table) exactly
// the times, gains and settings the panels show; the grey patches of the
// live view are darker after the time is halved and brighter after the gain
// is raised; on CNOXAL02 filming a picture of a dark and a bright half
// (simcam -m CNOXAL02 --scene halves.png) the gain panel offers LCG and HCG,
// and auto exposure settles at a longer time over the dark half than over
// the bright one.
#include <gtest/gtest.h>

#include <cmath>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QTimer>

#include "app_panels/exposure_test_support.h"
#include "app_test_support.h"
#include "app_road/road_fixture.h"
#include "base/message_box.h"
#include "camera/sdk_camera.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/exposure/exp_time_dialog.h"
#include "panels/exposure/nexp_panel.h"
#include "panels/framework/label.h"
#include "panels/gain/gain_panel.h"
#include "panels/power/power_panel.h"
#include "sdk/lib_loader.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "peers/usb_sim/sim_scene.h"
#include "views/video_view.h"

namespace {

using namespace bcam;

// Frames to wait until a new time or gain shows: the frames already on
// their way come first.
constexpr unsigned kSettleFrames = 10;

class ExposureRoad : public SimRoad {
 protected:
  // The listed camera, with the exposure panel expanded.
  KjUCamera* Open() {
    KjUCamera* camera = OpenListed();
    if (!camera) return nullptr;
    if (exp()->isCollapse()) exp()->changePanelStatus();
    QCoreApplication::processEvents();
    // The user's own settings: auto exposure off to begin with.
    if (exp()->isAutoExp()) ClickButton(exp()->aeCheckBox());
    EXPECT_FALSE(exp()->isAutoExp());
    return camera;
  }
  KjNExpPanel* exp() const { return dynamic_cast<KjNExpPanel*>(dock_->exposurePanel()); }
  unsigned SdkTime() const {
    unsigned t = 0;
    sdk().get_ExpoTime(handle(), &t);
    return t;
  }
  unsigned short SdkGain() const {
    unsigned short g = 0;
    sdk().get_ExpoAGain(handle(), &g);
    return g;
  }
  // The mean level of the live view's grey patches.
  double GreyLevel() const {
    const QImage shown = LiveImage();
    const usbsim::SceneView seen = SceneOf(shown);
    const usbsim::SimScene scene(0, 8);
    double sum = 0;
    int n = 0;
    for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
      const usbsim::SceneColour c = scene.PatchColour(i);
      if (c.r != c.g || c.g != c.b) continue;
      const usbsim::SceneColour got = usbsim::ReadScenePatch(seen, i);
      sum += (got.r + got.g + got.b) / 3.0;
      ++n;
    }
    return n ? sum / n : -1;
  }
  // The time auto exposure settles at: the same over six looks two frames apart.
  unsigned SettledTime() {
    unsigned last = 0, same = 0;
    for (int i = 0; i < 200 && same < 6; ++i) {
      WaitFrames(2);
      const unsigned now = SdkTime();
      same = now == last ? same + 1 : 0;
      last = now;
    }
    return last;
  }
  static void ClickButton(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }
};

using AppRoadExposure = ExposureRoad;
using AppRoadConversionGain = ExposureRoad;

TEST_F(AppRoadExposure, TheSdkHoldsWhatThePanelShowsAndThePictureFollowsTimeAndGain) {
  KjUCamera* camera = Open();
  ASSERT_NE(camera, nullptr);
  KjNExpPanel* p = exp();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->isVisible());
  unsigned tMin = 0, tMax = 0, tDef = 0;
  ASSERT_GE(sdk().get_ExpTimeRange(handle(), &tMin, &tMax, &tDef), 0);
  unsigned short gMin = 0, gMax = 0, gDef = 0;
  ASSERT_GE(sdk().get_ExpoAGainRange(handle(), &gMin, &gMax, &gDef), 0);
  const long long step = dock_->exposureStep();
  const long long top = dock_->exposureTimeMax();

  // Dragged to about the position of half the default time: the SDK holds
  // the aligned time of the position let go at, the button shows it.
  WaitFrames(3);
  const double before = GreyLevel();
  ASSERT_GT(before, 20);
  QSignalSpy moved(p->timeSlider(), &QSlider::sliderMoved);
  DragSlider(p->timeSlider(), camera->real2Slider(long(tDef / 2)), 6);
  QCoreApplication::processEvents();
  ASSERT_FALSE(moved.isEmpty()) << p->timeSlider()->isEnabled() << " " << p->timeSlider()->isVisible() << " "
                                << p->timeSlider()->width() << " " << p->timeSlider()->minimum() << ".."
                                << p->timeSlider()->maximum() << " at " << p->timeSlider()->value();
  const long long halved = AlignedReference(CubicTimeReference(moved.last().at(0).toInt(), tMin, top), step, tMin, top);
  EXPECT_EQ(SdkTime(), unsigned(halved));
  EXPECT_EQ(p->timeButton()->text(), KjExpPanel::exposureTimeText(halved));
  EXPECT_NEAR(double(halved), tDef / 2.0, tDef / 6.0);
  WaitFrames(kSettleFrames);
  const double darker = GreyLevel();
  EXPECT_LT(darker, before * 0.8) << before << " -> " << darker;

  // The gain raised: brighter.
  DragSlider(p->gainSlider(), std::min<int>(gMax, gDef * 3), 6);
  QCoreApplication::processEvents();
  EXPECT_EQ(SdkGain(), unsigned(p->gainSlider()->value()));
  EXPECT_GT(p->gainSlider()->value(), gDef);
  WaitFrames(kSettleFrames);
  EXPECT_GT(GreyLevel(), darker * 1.3) << darker << " gain " << gDef << " -> " << SdkGain() << " of " << gMin << ".."
                                       << gMax;

  // A typed time reaches the SDK aligned; one under the minimum is refused.
  ASSERT_TRUE(p->timeButton()->isEnabled());
  bool stayedOpen = true;
  AnswerTimeDialog(QStringLiteral("45.5"), &stayedOpen);
  QTest::mouseClick(p->timeButton(), Qt::LeftButton);
  EXPECT_FALSE(stayedOpen);
  const long long typed = AlignedReference(45500, step, tMin, top);
  EXPECT_EQ(SdkTime(), unsigned(typed));
  EXPECT_EQ(p->timeButton()->text(), KjExpPanel::exposureTimeText(typed));
  if (tMin > 0) {
    MessageBoxAnswers answers;
    AnswerTimeDialog(QStringLiteral("0"), &stayedOpen);
    QTest::mouseClick(p->timeButton(), Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(SdkTime(), unsigned(typed));
  }

  // 50 Hz: the SDK's mains setting, then times on multiples of 10 000 µs.
  auto* power = static_cast<KjPowerPanel*>(dock_->panel(PanelRole::Power));
  ASSERT_TRUE(power->isVisible());
  if (power->isCollapse()) power->changePanelStatus();
  if (power->ac50Button()->isChecked()) ClickButton(power->ac60Button());
  ClickButton(power->ac50Button());
  int hz = -1;
  sdk().get_HZ(handle(), &hz);
  EXPECT_EQ(hz, 1);
  EXPECT_EQ(SdkTime() % 10000, 0u) << SdkTime();
  for (const int target : {p->timeSlider()->maximum() / 3, p->timeSlider()->maximum() / 2}) {
    DragSlider(p->timeSlider(), target, 6);
    QCoreApplication::processEvents();
    const unsigned t = SdkTime();
    EXPECT_EQ(t % 10000, 0u) << t;
    EXPECT_GE(t, tMin);
    EXPECT_LE(t, tMax);
  }

  // The defaults button: the default time (aligned) and gain in the SDK.
  ClickButton(p->defaultsButton());
  QCoreApplication::processEvents();
  EXPECT_EQ(SdkTime(), unsigned(AlignedReference(tDef, 10000, tMin, top)));
  EXPECT_EQ(SdkGain(), gDef);

  // Auto exposure on: the SDK says so, the time and gain sliders are off,
  // the target slider's value reaches the SDK.
  ClickButton(p->aeCheckBox());
  int ae = 0;
  sdk().get_AutoExpoEnable(handle(), &ae);
  EXPECT_EQ(ae, 1);
  EXPECT_FALSE(p->timeSlider()->isEnabled());
  EXPECT_FALSE(p->gainSlider()->isEnabled());
  DragSlider(p->targetSlider(), 160, 4);
  QCoreApplication::processEvents();
  unsigned short target = 0;
  sdk().get_AutoExpoTarget(handle(), &target);
  EXPECT_EQ(target, unsigned(p->targetSlider()->value()));
  EXPECT_NE(target, 120u);
}

TEST_F(AppRoadConversionGain, TheGainPanelOffersLcgAndHcgAndAutoExposureFollowsTheRegion) {
  KjUCamera* camera = Open();
  ASSERT_NE(camera, nullptr);
  auto* gain = static_cast<KjGainPanel*>(dock_->panel(PanelRole::Gain));
  ASSERT_TRUE(gain->isVisible());
  if (gain->isCollapse()) gain->changePanelStatus();
  EXPECT_TRUE(gain->lcgButton()->isVisible());
  EXPECT_TRUE(gain->hcgButton()->isVisible());
  EXPECT_FALSE(gain->hdrButton()->isVisible());
  EXPECT_FALSE(gain->mcgButton()->isVisible());
  for (const auto& [button, mode] : {std::make_pair(gain->hcgButton(), 1), std::make_pair(gain->lcgButton(), 0)}) {
    ClickButton(button);
    int cg = -1;
    sdk().get_Option(handle(), BRISOMATCAM_OPTION_CG, &cg);
    EXPECT_EQ(cg, mode);
  }

  // Auto exposure over the dark half, then over the bright one (a band
  // across the picture's middle, clear of the counter).
  ClickButton(exp()->aeCheckBox());
  auto* view = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->isAuxRectHidden(AUXRECT_AE));
  // The region dragged with the mouse on the live view at 100 %: its
  // centre to the middle of the left (dark) half, then of the right one.
  const int w = camera->frameWidth(), h = camera->frameHeight();
  view->setScale(1.0);
  QCoreApplication::processEvents();
  const QRect start = view->auxRect(AUXRECT_AE);
  ASSERT_LT(start.width(), w / 2);
  ASSERT_FALSE(start.isEmpty());
  const auto dragTo = [&](QPoint centre) {
    QWidget* canvas = view->widget();
    const QPoint from = view->auxRect(AUXRECT_AE).center();
    SendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) SendMouse(canvas, QEvent::MouseMove, from + (centre - from) * i / 4, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    QCoreApplication::processEvents();
    const QRect now = view->auxRect(AUXRECT_AE);
    EXPECT_LE((now.center() - centre).manhattanLength(), 2);
    BrisomatcamRect held{};
    sdk().get_AEAuxRect(handle(), &held);
    EXPECT_EQ(QRect(QPoint(held.left, held.top), QSize(held.right - held.left, held.bottom - held.top)), now);
  };
  dragTo(QPoint(w / 4, h / 2));
  const unsigned overDark = SettledTime();
  dragTo(QPoint(w * 3 / 4, h / 2));
  const unsigned overBright = SettledTime();
  EXPECT_GT(overDark, overBright * 2) << overDark << " vs " << overBright;
  // The panel shows the time auto exposure reached.
  QCoreApplication::processEvents();
  unsigned tMin = 0, tMax = 0, tDef = 0;
  ASSERT_GE(sdk().get_ExpTimeRange(handle(), &tMin, &tMax, &tDef), 0);
  EXPECT_EQ(dock_->lastExposureTime(),
            AlignedReference(SdkTime(), dock_->exposureStep(), tMin, dock_->exposureTimeMax()));
  EXPECT_EQ(exp()->timeButton()->text(), KjExpPanel::exposureTimeText(dock_->lastExposureTime()));
}

}  // namespace
