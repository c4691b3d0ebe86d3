// The corrections and the cooler against the simulated camera run by the
// runner through the sensor model (simcam -- app_road_tests): a dark-field
// reference of ten frames of the scene makes its flat patches read the
// scene minus its own mean (at most 2), off shows the scene again, and a
// preview-resolution change drops the reference; flat-field and
// fixed-pattern references end with their boxes enabled and the SDK's
// status words follow the boxes; on CNOXAL02 the cooler, its target and
// the fan reach the SDK and the status bar shows the sensor's temperature.
#include <gtest/gtest.h>

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "app_road/road_fixture.h"
#include "base/map_loader.h"
#include "panels/capture/capture_panel.h"
#include "panels/correction/correction_panel.h"
#include "panels/exposure/exp_panel.h"
#include "panels/thermal/tec_panel.h"

namespace {

using namespace bcam;

class CorrectionRoad : public SimRoad {
 protected:
  // The listed camera at 100 % with auto exposure off (a steady scene).
  KjUCamera* Open() {
    KjUCamera* camera = OpenSteady();
    if (!camera) return nullptr;
    WaitFrames(3);
    return camera;
  }
  KjCorrectionPanel* Panel(PanelRole role) const { return static_cast<KjCorrectionPanel*>(dock_->panel(role)); }
  int Status(unsigned option) const {
    int word = -1;
    EXPECT_GE(sdk().get_Option(handle(), option, &word), 0);
    return word;
  }
};

using AppRoadCorrection = CorrectionRoad;

TEST_F(AppRoadCorrection, ADarkFieldReferenceTakesTheSceneOutAndAResolutionChangeDropsIt) {
  KjUCamera* camera = Open();
  ASSERT_NE(camera, nullptr);
  auto* dfc = static_cast<KjDfcPanel*>(Panel(PanelRole::Dfc));
  ASSERT_FALSE(dfc->isHidden());
  const ScenePatches scene = ReadLive();
  // A bright patch, so that the correction shows.
  unsigned bright = 0;
  for (unsigned i = 0; i < scene.size(); ++i)
    if (scene[i].g > scene[bright].g) bright = i;
  ASSERT_GT(scene[bright].g, 40u);

  QStringList progress;
  QObject::connect(camera, &KjCamera::dfcCaptureCallback, dfc,
                   [&](int, int) { progress << dfc->progressLabel()->text(); });
  ASSERT_EQ(dfc->framesBox()->value(), 10);
  QTest::mouseClick(dfc->captureButton(), Qt::LeftButton);
  EXPECT_EQ(dfc->captureButton()->text(), MapLoader::value("ids_stop"));
  ASSERT_TRUE(WaitFor([&] { return dfc->enableBox()->isEnabled(); }, 60000));
  EXPECT_EQ(dfc->captureButton()->text(), MapLoader::value("ids_capture"));
  EXPECT_TRUE(progress.contains(QStringLiteral("1 / 10")));
  EXPECT_TRUE(progress.contains(QStringLiteral("10 / 10")));
  EXPECT_EQ(dfc->progressLabel()->text(), QStringLiteral(" "));

  dfc->enableBox()->setChecked(true);
  WaitFrames(3);
  const ScenePatches corrected = ReadLive();
  for (unsigned i = 0; i < corrected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(corrected[i].r, 2u);
    EXPECT_LE(corrected[i].g, 2u);
    EXPECT_LE(corrected[i].b, 2u);
  }
  dfc->enableBox()->setChecked(false);
  WaitFrames(3);
  const ScenePatches again = ReadLive();
  for (unsigned i = 0; i < again.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(int(again[i].r), int(scene[i].r), 3);
    EXPECT_NEAR(int(again[i].g), int(scene[i].g), 3);
    EXPECT_NEAR(int(again[i].b), int(scene[i].b), 3);
  }

  // Another preview resolution: the reference is gone and the box disabled.
  dfc->enableBox()->setChecked(true);
  QComboBox* previews = dock_->capturePanel()->previewBox();
  ASSERT_GT(previews->count(), 1);
  const QSize before = LiveImage().size();
  previews->setCurrentIndex(previews->currentIndex() == 0 ? 1 : 0);
  WaitFrames(2);
  ASSERT_NE(LiveImage().size(), before);
  EXPECT_FALSE(dfc->enableBox()->isChecked());
  EXPECT_FALSE(dfc->enableBox()->isEnabled());
  EXPECT_FALSE(camera->dfc()->isDfcReady());
  const QImage shown = LiveImage();
  EXPECT_EQ(usbsim::ReadScenePatch(SceneOf(shown), bright).g, scene[bright].g);
}

TEST_F(AppRoadCorrection, FlatFieldAndFixedPatternReferencesEndEnabledAndTheStatusFollowsTheBox) {
  KjUCamera* camera = Open();
  ASSERT_NE(camera, nullptr);
  struct Case {
    PanelRole role;
    unsigned option;
  };
  for (const Case& c : {Case{PanelRole::Ffc, BRISOMATCAM_OPTION_FFC}, Case{PanelRole::Fpnc, BRISOMATCAM_OPTION_FPNC}}) {
    SCOPED_TRACE(c.option);
    KjCorrectionPanel* p = Panel(c.role);
    ASSERT_FALSE(p->isHidden());
    EXPECT_EQ(Status(c.option) & BRISOMATCAM_CORRECTION_STATE_MASK, BRISOMATCAM_CORRECTION_NONE);
    QStringList progress;
    auto shown = QObject::connect(camera, c.role == PanelRole::Ffc ? &KjCamera::ffcCapture : &KjCamera::fpncCapture, p,
                                  [&](int, int) { progress << p->progressLabel()->text(); });
    p->framesBox()->setValue(4);
    QTest::mouseClick(p->captureButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return p->enableBox()->isEnabled(); }, 60000));
    QObject::disconnect(shown);
    EXPECT_TRUE(progress.contains(QStringLiteral("0 / 4")));
    EXPECT_EQ(p->progressLabel()->text(), QString());
    p->enableBox()->setChecked(true);
    EXPECT_EQ(Status(c.option) & BRISOMATCAM_CORRECTION_STATE_MASK, BRISOMATCAM_CORRECTION_ON);
    p->enableBox()->setChecked(false);
    EXPECT_EQ(Status(c.option) & BRISOMATCAM_CORRECTION_STATE_MASK, BRISOMATCAM_CORRECTION_OFF);
  }
}

using AppRoadCooling = CorrectionRoad;

TEST_F(AppRoadCooling, TheCoolerItsTargetAndTheFanReachTheSdkAndTheTemperatureIsShown) {
  KjUCamera* camera = Open();
  ASSERT_NE(camera, nullptr);
  auto* tec = static_cast<KjTecPanel*>(dock_->panel(PanelRole::Tec));
  ASSERT_FALSE(tec->isHidden());
  ASSERT_TRUE(tec->onButton()->isEnabled());
  ASSERT_LE(tec->tempBox()->minimum(), -10);
  if (tec->onButton()->isChecked()) tec->offButton()->click();
  tec->tempBox()->setValue(-10);
  tec->onButton()->click();
  EXPECT_EQ(Status(BRISOMATCAM_OPTION_TEC), 1);
  EXPECT_EQ(Status(BRISOMATCAM_OPTION_TECTARGET), -100);
  // Switching on drove the fan to full speed (the model's fan is on or off).
  QSlider* fan = tec->fanSlider();
  ASSERT_GE(fan->maximum(), 1);
  EXPECT_EQ(fan->value(), fan->maximum());
  EXPECT_EQ(Status(BRISOMATCAM_OPTION_FAN), fan->maximum());
  tec->tempBox()->setValue(-5);
  QTest::mouseClick(tec->applyButton(), Qt::LeftButton);
  EXPECT_EQ(Status(BRISOMATCAM_OPTION_TECTARGET), -50);
  // A fan speed of 0 switches the cooler off.
  fan->setValue(0);
  EXPECT_EQ(Status(BRISOMATCAM_OPTION_TEC), 0);
  EXPECT_EQ(Status(BRISOMATCAM_OPTION_FAN), 0);

  // The status bar: the label, ": ", the sensor's value with one decimal, the unit.
  short tenths = 0;
  ASSERT_GE(sdk().get_Temperature(handle(), &tenths), 0);
  const QString expected = MapLoader::value("ids_stemp") + QStringLiteral(": ") +
                           QString::number(tenths / 10.0, 'f', 1) + MapLoader::value("ids_ucelsius");
  EXPECT_EQ(camera->tempInfo(true).section(QLatin1Char(':'), 0, 0), MapLoader::value("ids_stemp"));
  auto* item = window_->findChild<QLabel*>(QStringLiteral("statusTemperature"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !item->text().isEmpty(); }, 5000));
  // The sensor may move between the two reads: the text is of the same form and near.
  const QString text = item->text();
  EXPECT_TRUE(text.startsWith(MapLoader::value("ids_stemp") + QStringLiteral(": "))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(MapLoader::value("ids_ucelsius"))) << text.toStdString();
  const QString number =
      text.mid(MapLoader::value("ids_stemp").size() + 2).chopped(MapLoader::value("ids_ucelsius").size());
  EXPECT_EQ(number.section(QLatin1Char('.'), 1).size(), 1) << number.toStdString();
  EXPECT_NEAR(number.toDouble(), tenths / 10.0, 2.0) << expected.toStdString();
}

}  // namespace
