// The correction, cooling, heat, light and autofocus panels on their own:
// frame counts and the signals of the correction panels, the cooler's
// double switch and its coupling with the fan, the target's truncation,
// the heat levels, the light's labels, and the autofocus panel's modes,
// distances, zoom and repeating step buttons (their timers fired by hand).
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "base/map_loader.h"
#include "panels/af/af_panel.h"
#include "panels/correction/correction_panel.h"
#include "panels/light/light_panel.h"
#include "panels/thermal/heat_panel.h"
#include "panels/thermal/tec_panel.h"

namespace {

// The (bool, int) pairs of a spy on tecStatusChanged.
QList<QPair<bool, int>> Switches(const QSignalSpy& spy) {
  QList<QPair<bool, int>> out;
  // QSignalSpy keeps one argument list per emission in order, so comparing this list checks the
  // values, the number of signals and their order at once.
  for (const QList<QVariant>& args : spy) out.append({args[0].toBool(), args[1].toInt()});
  return out;
}

TEST(CorrectionPanels, TheFrameCountIsOneToNinetyNineAndTheCaptureCarriesTheShownValue) {
  KjDfcPanel dfc;
  KjFfcPanel ffc;
  KjFpncPanel fpnc;
  EXPECT_EQ(dfc.title(), MapLoader::value("ids_dfc"));
  EXPECT_EQ(ffc.title(), MapLoader::value("ids_ffc"));
  EXPECT_EQ(fpnc.title(), MapLoader::value("ids_fpnc"));
  QSignalSpy ffcSpy(&ffc, &KjFfcPanel::clickedFfcCapture);
  QSignalSpy fpncSpy(&fpnc, &KjFpncPanel::clickedFpncCapture);
  QSignalSpy dfcSpy(&dfc, &KjDfcPanel::clickedDfcCapture);
  // The base pointers let one loop run the same checks on the three panels. The spies are
  // connected before it, so each panel's single click is recorded.
  for (KjCorrectionPanel* p : std::initializer_list<KjCorrectionPanel*>{&dfc, &ffc, &fpnc}) {
    EXPECT_EQ(p->framesBox()->minimum(), 1);
    EXPECT_EQ(p->framesBox()->maximum(), 99);
    EXPECT_EQ(p->framesBox()->value(), 10);
    EXPECT_FALSE(p->enableBox()->isEnabled());  // until a reference exists
    EXPECT_EQ(p->captureButton()->text(), MapLoader::value("ids_capture"));
    // A spin box clamps what it is given: 0 becomes 1 and 250 becomes 99. The final 37 lies inside
    // the range and differs from the initial 10, so a capture that carried the default would be
    // noticed.
    p->framesBox()->setValue(0);
    EXPECT_EQ(p->framesBox()->value(), 1);
    p->framesBox()->setValue(250);
    EXPECT_EQ(p->framesBox()->value(), 99);
    p->framesBox()->setValue(37);
    QTest::mouseClick(p->captureButton(), Qt::LeftButton);
  }
  // The dark-field count is read back through getCurrentNums, while the other two panels are
  // checked by the number their signals carry.
  EXPECT_EQ(dfc.getCurrentNums(), 37);
  ASSERT_EQ(ffcSpy.size(), 1);
  EXPECT_EQ(ffcSpy[0][0].toInt(), 37);
  ASSERT_EQ(fpncSpy.size(), 1);
  EXPECT_EQ(fpncSpy[0][0].toInt(), 37);
  // The dark-field panel asks; the dock decides to start or to stop.
  dfc.setBtnText(MapLoader::value("ids_stop"));
  // One click in the loop and this one make two signals: the changed button text does not alter
  // what a click sends.
  QTest::mouseClick(dfc.captureButton(), Qt::LeftButton);
  EXPECT_EQ(dfcSpy.size(), 2);
}

TEST(CorrectionPanels, TheCheckBoxSignalsOnlyAChange) {
  KjFfcPanel ffc;
  QSignalSpy spy(&ffc, &KjFfcPanel::ffcStatusChanged);
  ffc.setCheckBoxEnabled(true);
  ffc.setCheckBoxChecked(true);
  ffc.setCheckBoxChecked(true);
  ffc.setCheckBoxChecked(false);
  // Three calls give two signals, because the second setCheckBoxChecked(true) finds the box
  // already checked.
  ASSERT_EQ(spy.size(), 2);
  EXPECT_TRUE(spy[0][0].toBool());
  EXPECT_FALSE(spy[1][0].toBool());
  ffc.setProgressInfo(QStringLiteral("3 / 10"));
  EXPECT_EQ(ffc.progressLabel()->text(), QStringLiteral("3 / 10"));
}

TEST(TecPanel, TheTargetIsTruncatedToWholeDegrees) {
  struct Case {
    int value, min, max;
    int shown, lo, hi;
  };
  // Values and limits come in tenths of a degree and are cut towards zero: -55 gives -5, not -6,
  // and 129 gives 12. The rows share one panel and their order matters: the limits 0, 0 of the
  // later rows keep the -40 to 30 set by the first.
  const Case cases[] = {{-50, -400, 300, -5, -40, 30}, {-55, 0, 0, -5, -40, 30}, {129, 0, 0, 12, -40, 30}};
  KjTecPanel tec;
  for (const Case& c : cases) {
    tec.setTemp(c.value, c.min, c.max);
    EXPECT_EQ(tec.tempBox()->value(), c.shown) << c.value;
    EXPECT_EQ(tec.tempBox()->minimum(), c.lo);
    EXPECT_EQ(tec.tempBox()->maximum(), c.hi);
  }
}

TEST(TecPanel, SwitchingTheCoolerOnSendsTwiceAndDrivesTheFanToFullSpeed) {
  KjTecPanel tec;
  tec.setTemp(-100, -400, 300);
  // The fan starts at 1 of 3 so that the later jump to full speed is a real change of the slider;
  // a slider already at 3 would emit nothing.
  tec.setFanSpeedValue(1, 0, 3);
  // With Off checked before the spies exist, the click on On changes both radios, which is why the
  // status goes out twice below.
  tec.setTecOn(false);  // neither was checked: one toggle
  QSignalSpy status(&tec, &KjTecPanel::tecStatusChanged);
  QSignalSpy fan(&tec, &KjTecPanel::fanSpeedLevelChanged);
  tec.onButton()->click();
  // Both signals carry the new state and the shown target: -100 tenths is -10 degrees.
  EXPECT_EQ(Switches(status), (QList<QPair<bool, int>>{{true, -10}, {true, -10}}));
  EXPECT_TRUE(tec.tempBox()->isEnabled());
  EXPECT_TRUE(tec.applyButton()->isEnabled());
  EXPECT_EQ(tec.fanSlider()->value(), 3);
  ASSERT_EQ(fan.size(), 1);
  EXPECT_EQ(fan[0][0].toInt(), 3);

  // A fan speed of 0 switches the cooler off first.
  status.clear();
  fan.clear();
  // Setting the slider from code emits the same valueChanged as a drag. The cooler's two signals
  // now carry 0 instead of the target of -10, and the fan's own signal still follows once.
  tec.fanSlider()->setValue(0);
  EXPECT_EQ(Switches(status), (QList<QPair<bool, int>>{{false, 0}, {false, 0}}));
  ASSERT_EQ(fan.size(), 1);
  EXPECT_EQ(fan[0][0].toInt(), 0);
  EXPECT_FALSE(tec.tempBox()->isEnabled());
  // With the cooler off already only the fan's speed is sent.
  tec.fanSlider()->setValue(2);
  // The step to 2 is needed because setValue(0) on a slider already at 0 emits nothing. What that
  // step sent is dropped here, so that only the move back to 0 is counted.
  status.clear();
  fan.clear();
  tec.fanSlider()->setValue(0);
  EXPECT_TRUE(status.isEmpty());
  EXPECT_EQ(fan.size(), 1);
}

TEST(TecPanel, ApplySendsTheTargetAndDisablingTheRadiosDisablesIt) {
  KjTecPanel tec;
  tec.setTemp(50, -400, 300);
  QSignalSpy temp(&tec, &KjTecPanel::tecTempChanged);
  tec.tempBox()->setValue(7);  // the box alone sends nothing
  EXPECT_TRUE(temp.isEmpty());
  tec.tempBox()->setValue(5);
  // With the cooler on Apply is enabled, so the mouse click reaches it; a disabled button would
  // swallow the click.
  tec.setTecOn(true);
  QTest::mouseClick(tec.applyButton(), Qt::LeftButton);
  ASSERT_EQ(temp.size(), 1);
  EXPECT_EQ(temp[0][0].toInt(), 5);
  tec.enableTecOn(false);
  EXPECT_FALSE(tec.onButton()->isEnabled());
  EXPECT_FALSE(tec.applyButton()->isEnabled());
  // The two directions are not symmetrical: disabling greys the radios and Apply, enabling gives
  // back the radios alone.
  tec.enableTecOn(true);
  EXPECT_TRUE(tec.offButton()->isEnabled());
  EXPECT_FALSE(tec.applyButton()->isEnabled());  // left as it was
}

TEST(HeatPanel, OffersLevelsZeroToFiveAndSendsAMove) {
  KjHeatPanel heat;
  EXPECT_EQ(heat.slider()->minimum(), 0);
  EXPECT_EQ(heat.slider()->maximum(), 5);
  QSignalSpy spy(&heat, &KjHeatPanel::heatvalchanged);
  // Limits of 0, 0 leave the range at 0 to 5. Six calls give five signals, and the second of them,
  // spy[1], is level 2.
  for (unsigned level = 0; level <= 5; ++level) heat.setHeatValue(level, 0, 0);
  ASSERT_EQ(spy.size(), 5);  // 0 was there already
  EXPECT_EQ(spy[1][0].toInt(), 2);
  // A real maximum narrows the range first, so the 9 ends at the new maximum of 3.
  heat.setHeatValue(9, 0, 3);
  EXPECT_EQ(heat.slider()->value(), 3);
}

TEST(LightPanel, ShowsTheEndsAndTheLevel) {
  KjLightPanel light;
  QSignalSpy spy(&light, &KjLightPanel::valueLightChanged);
  light.setLightPosition(30, 0, 100);
  EXPECT_EQ(light.minLabel()->text(), QStringLiteral("0"));
  EXPECT_EQ(light.maxLabel()->text(), QStringLiteral("100"));
  EXPECT_EQ(light.valueLabel()->text(), QStringLiteral("30"));
  // With 0, 0 as limits only the level moves, and the maximum label keeps 100. Unlike the
  // autofocus mode setter, this one does emit valueLightChanged.
  light.setLightPosition(40, 0, 0);
  EXPECT_EQ(light.valueLabel()->text(), QStringLiteral("40"));
  EXPECT_EQ(light.maxLabel()->text(), QStringLiteral("100"));
  ASSERT_EQ(spy.size(), 2);
  EXPECT_EQ(spy[1][0].toInt(), 40);
}

// Shows the panel before each test, because isVisible() is false for the children of a window that
// is not shown. GoogleTest builds a new fixture per test, so no mode, range or zoom carries over.
class AfPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    af_.show();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no check runs on an
    // unexposed window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&af_));
  }
  // True needs the four controls enabled together; false only says that at least one is not. That
  // is why the first test also looks at single controls after the click on auto.
  bool FocusEnabled() const {
    return af_.onceButton()->isEnabled() && af_.focusSlider()->isEnabled() && af_.focusUpButton()->isEnabled() &&
           af_.focusDownButton()->isEnabled();
  }
  KjAfPanel af_;
};

TEST_F(AfPanelTest, AutoAndManualEnableTheFocusControls) {
  QSignalSpy mode(&af_, &KjAfPanel::clickedAfMode);
  QTest::mouseClick(af_.autoButton(), Qt::LeftButton);
  EXPECT_TRUE(af_.afAutoMode);
  EXPECT_FALSE(af_.onceButton()->isEnabled());
  EXPECT_FALSE(af_.focusSlider()->isEnabled());
  EXPECT_FALSE(af_.focusUpButton()->isEnabled());
  QTest::mouseClick(af_.manualButton(), Qt::LeftButton);
  EXPECT_FALSE(af_.afAutoMode);
  EXPECT_TRUE(FocusEnabled());
  ASSERT_EQ(mode.size(), 2);
  // The one signal carries a code per button: 1 auto, 0 manual, and further down 2 for once and 3
  // for reset.
  EXPECT_EQ(mode[0][0].toInt(), 1);
  EXPECT_EQ(mode[1][0].toInt(), 0);
  mode.clear();
  // The setter shows the mode without sending it; other modes touch no widget.
  af_.setAfMode(1);
  EXPECT_TRUE(af_.autoButton()->isChecked());
  EXPECT_FALSE(FocusEnabled());
  // Mode 2 is set while auto is shown, so the two checks after it would notice if it cleared the
  // flag or the button.
  af_.setAfMode(2);
  EXPECT_TRUE(af_.afAutoMode);
  EXPECT_TRUE(af_.autoButton()->isChecked());
  // Returning to manual also enables the once button, which has to accept the click below.
  af_.setAfMode(0);
  EXPECT_TRUE(FocusEnabled());
  EXPECT_TRUE(mode.isEmpty());
  QTest::mouseClick(af_.onceButton(), Qt::LeftButton);
  QTest::mouseClick(af_.resetButton(), Qt::LeftButton);
  ASSERT_EQ(mode.size(), 2);
  EXPECT_EQ(mode[0][0].toInt(), 2);
  EXPECT_EQ(mode[1][0].toInt(), 3);
}

TEST_F(AfPanelTest, TheDistancesFollowThePosition) {
  struct Case {
    int value, min, max, nearUm, farUm;
    QString shown;
  };
  // The distance is linear between the two ends: 500 of 0 to 1000 gives 20000 + 500 * 500000 /
  // 1000 = 270000, shown in thousandths as 270.00mm. With a minimum of 100, 150 is halfway:
  // 15.00mm. One third of 1000 is cut to two decimals, 0.33mm.
  const Case cases[] = {
      {500, 0, 1000, 20000, 520000, QStringLiteral("270.00mm")},
      {0, 0, 1000, 20000, 520000, QStringLiteral("20.00mm")},
      {1000, 0, 1000, 20000, 520000, QStringLiteral("520.00mm")},
      // A minimum above 0, and an end that does not divide evenly.
      {150, 100, 200, 10000, 20000, QStringLiteral("15.00mm")},
      {1, 0, 3, 0, 1000, QStringLiteral("0.33mm")},
  };
  for (const Case& c : cases) {
    // The first call sets range and distances with the slider at another position, so the second
    // one really moves it. The zeros of the second call keep range and distances, and the label
    // must follow from the position alone.
    af_.setAfPosition(c.value == c.min ? c.max : c.min, c.min, c.max, c.nearUm, c.farUm);
    af_.setAfPosition(c.value, 0, 0, 0, 0);
    EXPECT_EQ(af_.distanceLabel()->text(), c.shown) << c.value;
  }
  af_.setAfPosition(500, 0, 1000, 20000, 520000);
  EXPECT_EQ(af_.farLabel()->text(), QStringLiteral("520.00mm"));
  EXPECT_EQ(af_.nearLabel()->text(), QStringLiteral("20.00mm"));
  EXPECT_EQ(af_.maxPositionLabel()->text(), QStringLiteral("1000"));
  EXPECT_EQ(af_.minPositionLabel()->text(), QStringLiteral("0"));
  EXPECT_EQ(af_.positionLabel()->text(), QStringLiteral("500"));
  EXPECT_TRUE(af_.farLabel()->isVisible());
  // Zero distances that come with a real range hide the distance labels, whereas a call with zeros
  // for the range too, as in the loop, keeps the distances in use.
  af_.setAfPosition(100, 0, 300, 0, 0);
  EXPECT_FALSE(af_.farLabel()->isVisible());
  EXPECT_FALSE(af_.distanceLabel()->isVisible());
  // A range of no width shows the near distance and does not fail.
  af_.setAfPosition(0, 0, 0, 0, 0);
  EXPECT_EQ(KjAfPanel::DistanceOf(0, 0, 0, 20000, 520000), 20000.0);
  EXPECT_EQ(KjAfPanel::DistanceOf(7, 7, 7, 20000, 520000), 20000.0);
}

TEST_F(AfPanelTest, TheZoomShowsTenthsOrHidesWithTheResetRenamed) {
  // Zoom values are tenths: 20 reads 2.0x within 1.0x to 5.0x.
  af_.setZoom(20, 10, 50);
  EXPECT_EQ(af_.zoomMaxLabel()->text(), QStringLiteral("5.0x"));
  EXPECT_EQ(af_.zoomMinLabel()->text(), QStringLiteral("1.0x"));
  EXPECT_EQ(af_.zoomValueLabel()->text(), QStringLiteral("2.0x"));
  EXPECT_TRUE(af_.zoomSlider()->isVisible());
  EXPECT_EQ(af_.resetButton()->text(), MapLoader::value("ids_reset"));
  QSignalSpy zoom(&af_, &KjAfPanel::valueZoomChanged);
  // Zero limits with a value keep the range and move the slider; only when the value is 0 as well
  // are the zoom controls hidden.
  af_.setZoom(35, 0, 0);
  EXPECT_EQ(af_.zoomValueLabel()->text(), QStringLiteral("3.5x"));
  ASSERT_EQ(zoom.size(), 1);
  af_.setZoom(0, 0, 0);
  EXPECT_FALSE(af_.zoomSlider()->isVisible());
  EXPECT_FALSE(af_.zoomTitleLabel()->isVisible());
  EXPECT_FALSE(af_.zoomUpButton()->isVisible());
  EXPECT_EQ(af_.resetButton()->text(), MapLoader::value("IDD_CAMERAAF.c"));
}

TEST_F(AfPanelTest, AHeldStepButtonRepeatsOnItsTimerAndOnceMoreAtTheRelease) {
  // From 10 to the maximum of 14 there is room for exactly four steps: three by the timer and one
  // at the release.
  af_.setAfPosition(10, 0, 14, 0, 0);
  QSignalSpy moves(&af_, &KjAfPanel::valuePositionChanged);
  QPushButton* up = af_.focusUpButton();
  QTest::mousePress(up, Qt::LeftButton);
  EXPECT_TRUE(af_.focusUpTimer()->isActive());
  EXPECT_EQ(af_.focusUpTimer()->interval(), 100);
  // Emitting timeout directly runs the connected slots before the call returns, so nothing waits
  // 100 ms. Reaching 13 from 10 after three timeouts also shows that the press itself does not
  // step.
  for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(af_.focusUpTimer(), "timeout", Qt::DirectConnection);
  EXPECT_EQ(af_.focusSlider()->value(), 13);
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_FALSE(af_.focusUpTimer()->isActive());
  EXPECT_EQ(af_.focusSlider()->value(), 14);
  EXPECT_EQ(moves.size(), 4);
  // At the maximum it stays there.
  QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(af_.focusSlider()->value(), 14);
  // A click is a press and a release before any timeout, so it moves one step, the one made at the
  // release.
  QTest::mouseClick(af_.focusDownButton(), Qt::LeftButton);
  EXPECT_EQ(af_.focusSlider()->value(), 13);
  // The zoom's buttons move the zoom alone.
  af_.setZoom(20, 10, 50);
  QTest::mouseClick(af_.zoomUpButton(), Qt::LeftButton);
  EXPECT_EQ(af_.zoomSlider()->value(), 21);
  EXPECT_EQ(af_.focusSlider()->value(), 13);
}

TEST_F(AfPanelTest, CollapsingOrExpandingSendsItsCode) {
  QSignalSpy spy(&af_, &KjAfPanel::afPanelHideStatusChanged);
  af_.changePanelStatus();
  af_.changePanelStatus();
  ASSERT_EQ(spy.size(), 2);
  EXPECT_EQ(spy[0][0].toInt(), 13);
}

}  // namespace
