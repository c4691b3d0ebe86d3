// The custom-capture panel of the "Pimlaw" build: its start checks through
// the message-box seam, the run state, the focus steps and the light level
// it restores, its stored choices, the watermark text; and, in a window of
// that build, the panel as the SDK camera's capture panel whose timed
// capture by total time takes its shots at the fired timer.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "base/identity.h"
#include "base/map_loader.h"
#include "camera/sdk_camera.h"
#include "dock_test_support.h"
#include "panels/capture/oem_capture_panel.h"

namespace {

// The first tests drive a lone panel through its widgets, and signal spies, the collected message
// boxes and the stored settings show what it did. Later tests open the whole window with a fake
// camera, start a run from the panel's button and fire the camera's timers by hand, so a run of a
// minute takes no real time. In both, the choices must be set before the start button is clicked,
// as the click checks them. The settings folder is a fixture member, so it is made anew for each
// test.
class OemCapture : public ::testing::Test {
 protected:
  ScopedSettingsFolder settings_;
};

TEST_F(OemCapture, TheStartChecksItsChoicesAndARunStartsAndStopsByItsState) {
  KjOemCapturePanel_PIMLAW panel;
  QSignalSpy started(&panel, &KjCapturePanel::startCapture);
  // Mode 0 runs until stopped, 1 by number of shots, 2 by total time. The lead must be below half
  // the interval except by total time: with 6 s, a lead of 3 s is refused in mode 1 (twice 3 is
  // not below 6) and accepted in mode 2, and 2 s is accepted in mode 0.
  const struct {
    const char* name;
    int minutes, seconds, mode, hours, totalMinutes;
    bool lead;
    int leadSeconds;
    const char* error;  // null: the run starts
  } cases[] = {
      {"no interval", 0, 0, 0, 0, 0, false, 3, "ids_capspanerr"},
      {"no total time", 0, 30, 2, 0, 0, false, 3, "ids_captterr"},
      {"total time, a long lead", 0, 6, 2, 0, 1, true, 3, nullptr},
      {"shots, lead half the interval", 0, 6, 1, 0, 0, true, 3, "ids_capstless"},
      {"until stopped, lead below half", 0, 6, 0, 0, 0, true, 2, nullptr},
      {"60 seconds accepted", 1, 60, 0, 0, 0, false, 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxAnswers answers;
    // The spy outlives the rows, so signals of the row before must go, or the counts below would
    // be wrong. Each row also sets every choice again, since the same panel serves them all.
    started.clear();
    panel.intervalMinutesBox->setValue(c.minutes);
    panel.intervalSecondsBox->setValue(c.seconds);
    panel.setCapMode(c.mode);
    panel.totalHoursBox->setValue(c.hours);
    panel.totalMinutesBox->setValue(c.totalMinutes);
    panel.lightCompCheck->setChecked(c.lead);
    panel.lightCompBox->setValue(c.leadSeconds);
    panel.startButton->click();
    if (c.error) {
      // A fatal check, because the next lines read the first message and there may be none.
      ASSERT_EQ(answers.asked().size(), 1);
      EXPECT_EQ(answers.asked()[0].text, MapLoader::value(c.error));
      EXPECT_EQ(answers.asked()[0].buttons, 128u);
      EXPECT_TRUE(started.isEmpty());
      EXPECT_FALSE(panel.isRunning());
      // A refused start leaves the panel idle, so there is no run to stop before the next row.
      continue;
    }
    EXPECT_TRUE(answers.asked().isEmpty());
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0][0].toBool());
    EXPECT_TRUE(panel.isRunning());
    EXPECT_EQ(panel.startButton->text(), MapLoader::value("ids_stopdspz"));
    // Only the button stays usable while the run goes.
    EXPECT_FALSE(panel.intervalMinutesBox->isEnabled());
    EXPECT_FALSE(panel.lightSlider->isEnabled());
    EXPECT_TRUE(panel.startButton->isEnabled());
    // The state, not the button's text, says it runs: a text changed (as a
    // missing translation would leave it) still stops.
    panel.startButton->setText(QString());
    // This stop is also needed by the next row: with the run still going, its first click would
    // stop instead of start.
    panel.startButton->click();
    // The spy was not cleared after the start, so the stop is the second signal, at index 1.
    ASSERT_EQ(started.size(), 2);
    EXPECT_FALSE(started[1][0].toBool());
    EXPECT_FALSE(panel.isRunning());
    EXPECT_EQ(panel.startButton->text(), MapLoader::value("ids_strtdspz"));
    EXPECT_TRUE(panel.intervalMinutesBox->isEnabled());
  }
  // The last row left 1 min 60 s in the boxes: 60 + 60 = 120. A seconds box that stopped at 59
  // would give 119.
  EXPECT_EQ(panel.getCapTime(), 120);
  // The getters by mode.
  panel.countBox->setValue(7);
  panel.totalHoursBox->setValue(2);
  panel.totalMinutesBox->setValue(30);
  panel.lightCompCheck->setChecked(false);
  // Each getter answers only in its own mode and gives 0 otherwise, though the boxes keep their
  // values. In mode 2 the total is 2 h 30 min, 7200 + 1800 = 9000 s, and the count is 0 although
  // its box holds 7.
  const struct { int mode, num, total; } modes[] = {{0, 0, 0}, {1, 7, 0}, {2, 0, 9000}};
  for (const auto& m : modes) {
    panel.setCapMode(m.mode);
    EXPECT_EQ(panel.getCapNum(), m.num) << m.mode;
    EXPECT_EQ(panel.getCapTotalTime(), m.total) << m.mode;
  }
  // The lead box still holds 3 from the last row; with the check off it counts as 0.
  EXPECT_EQ(panel.getLightCompTime(), 0);
  // Twice the same state changes nothing.
  panel.setAutoCapStatus(true);
  // A marker text: a second call that did its work again would write the stop text over it.
  panel.startButton->setText(QStringLiteral("x"));
  panel.setAutoCapStatus(true);
  EXPECT_EQ(panel.startButton->text(), QStringLiteral("x"));
}

TEST_F(OemCapture, FocusStepsSendTheValueTheSliderStandsAtAndTheLightLevelIsRestored) {
  KjOemCapturePanel_PIMLAW panel;
  QSignalSpy focus(&panel, &KjCapturePanel::focusValueChanged);
  panel.setFocusValue(4, 0, 100);  // the slider 4 below its maximum
  EXPECT_EQ(panel.focusSlider->value(), 96);
  EXPECT_EQ(panel.focusMaxLabel->text(), QStringLiteral("100"));
  EXPECT_EQ(panel.focusMinLabel->text(), QStringLiteral("0"));
  // The rows build on each other, starting at 96. Coarse steps are 10 and fine ones 2: 96 + 10 is
  // held at 100, then 98, 88 and 90. The value sent is 100 minus the slider, so 88 sends 12.
  const struct {
    QPushButton* button;
    int slider, sent;
  } steps[] = {{panel.coarseAddButton, 100, 0},
               {panel.fineReduceButton, 98, 2},
               {panel.coarseReduceButton, 88, 12},
               {panel.fineAddButton, 90, 10}};
  for (const auto& s : steps) {
    focus.clear();
    s.button->click();
    EXPECT_EQ(panel.focusSlider->value(), s.slider);
    ASSERT_EQ(focus.size(), 1);
    EXPECT_EQ(focus[0][0].toInt(), s.sent);
  }
  panel.setFocusValue(3, 0, 100);
  // From 97 the first step already reaches the end, so the other eleven push against the limit.
  for (int i = 0; i < 12; ++i) panel.coarseAddButton->click();
  EXPECT_EQ(focus.last()[0].toInt(), 0);  // never below the range

  QSignalSpy light(&panel, &KjCapturePanel::lightValueChanged);
  // A stored 120 is held to the maximum, so 100 is shown and sent to the camera. With -1 the
  // camera's own 50 is shown and nothing is sent.
  const struct {
    const char* name;
    int stored, value, min, max;
    QString shown;
    int slider;
    QList<int> sent;
  } lights[] = {
      {"stored above the range", 120, 50, 0, 100, QStringLiteral("100"), 100, {100}},
      {"none stored", -1, 50, 0, 100, QStringLiteral("50"), 50, {}},
  };
  for (const auto& l : lights) {
    SCOPED_TRACE(l.name);
    // Written again for each row and before its panel is built, as the panel of the row before may
    // have left its own level there.
    cfgWrite(nullptr, "OemCaptureLightVal", l.stored);
    KjOemCapturePanel_PIMLAW fresh;
    // Connected before the range is set, since that call is what sends the restored level.
    QSignalSpy sent(&fresh, &KjCapturePanel::lightValueChanged);
    fresh.setLightSourceValue(l.value, l.min, l.max);
    EXPECT_EQ(fresh.lightValueLabel->text(), l.shown);
    EXPECT_EQ(fresh.lightSlider->value(), l.slider);
    QList<int> got;
    for (const auto& args : sent) got << args[0].toInt();
    EXPECT_EQ(got, l.sent);
    // A range of no width changes nothing.
    fresh.setLightSourceValue(7, 5, 5);
    EXPECT_EQ(fresh.lightValueLabel->text(), l.shown);
  }
}

TEST_F(OemCapture, TheChoicesComeBackFromTheSettingsAndTheWatermarkIsMadeOfTheCheckedParts) {
  // Both times are stored in seconds: 90000 is 25 h 0 min, so the hours box must go beyond a day,
  // and 125 is 2 min 5 s.
  cfgWrite(nullptr, "OemCaptureTotalTime", 90000);
  cfgWrite(nullptr, "OemCaptureTime", 125);
  cfgWrite(nullptr, "OemCaptureMode", 2);
  cfgWrite(nullptr, "OemCaptureLight", 1);
  cfgWrite(nullptr, "OemCaptureWatermarkDate", 1);
  cfgWrite(nullptr, "OemCaptureWatermarkTemp", 1);
  {
    // The inner block ends the panel's life before the settings file is read below.
    KjOemCapturePanel_PIMLAW panel;
    EXPECT_EQ(panel.totalHoursBox->value(), 25);
    EXPECT_EQ(panel.totalMinutesBox->value(), 0);
    EXPECT_EQ(panel.intervalMinutesBox->value(), 2);
    EXPECT_EQ(panel.intervalSecondsBox->value(), 5);
    EXPECT_TRUE(panel.totalTimeRadio->isChecked());
    EXPECT_TRUE(panel.lightCompCheck->isChecked());
    EXPECT_TRUE(panel.lightCompBox->isEnabled());
    EXPECT_EQ(panel.countBox->value(), 10);  // the default
    ASSERT_NE(panel.infoTimer, nullptr);
    EXPECT_TRUE(panel.infoTimer->isActive());
    // No camera: no temperature, and the watermark is the date alone.
    QSignalSpy mark(&panel, &KjCapturePanel::showWatermark);
    // Firing the signal directly runs the connected code before the call returns, with no wait for
    // the real timer.
    QMetaObject::invokeMethod(panel.infoTimer, "timeout", Qt::DirectConnection);
    ASSERT_EQ(mark.size(), 1);
    EXPECT_TRUE(panel.tempValueLabel->text().isEmpty());
    EXPECT_EQ(mark[0][0].toString(), panel.dateValueLabel->text());
    // An invalid date comes back when the text does not fit the format, so the format is checked
    // without knowing today's date.
    EXPECT_TRUE(QDate::fromString(panel.dateValueLabel->text(), QStringLiteral("yyyy.MM.dd")).isValid());
    // The click alone must send a new watermark, with no timer tick between. The parts are joined
    // by one space.
    panel.watermarkTimeCheck->click();
    EXPECT_EQ(mark.last()[0].toString(),
              panel.dateValueLabel->text() + QLatin1Char(' ') + panel.timeValueLabel->text());
    panel.setCapMode(1);
    panel.countBox->setValue(33);
    // No camera has given this panel a light range, so the test sets one.
    panel.lightSlider->setRange(0, 10);
    panel.lightSlider->setValue(6);
  }
  QSettings ini(AppSettingsFile(), QSettings::IniFormat);
  // The two times were not touched, so splitting them into boxes and joining them again must lose
  // nothing: 25 × 3600 = 90000 and 2 × 60 + 5 = 125.
  EXPECT_EQ(ini.value(QStringLiteral("OemCaptureTotalTime")).toInt(), 90000);
  EXPECT_EQ(ini.value(QStringLiteral("OemCaptureTime")).toInt(), 125);
  EXPECT_EQ(ini.value(QStringLiteral("OemCaptureMode")).toInt(), 1);
  EXPECT_EQ(ini.value(QStringLiteral("OemCaptureNumber")).toInt(), 33);
  EXPECT_EQ(ini.value(QStringLiteral("OemCaptureLightVal")).toInt(), 6);
  EXPECT_EQ(ini.value(QStringLiteral("OemCaptureWatermarkTime")).toInt(), 1);
}

class DockOemCapture : public DockTest {
 protected:
  // The organisation name is shared by the whole process, so it must not reach the next test. This
  // runs even when a fatal check ends the test early, and the name goes only after the base class
  // has torn down.
  void TearDown() override {
    DockTest::TearDown();
    SetAppOrgName(nullptr);
  }
};

TEST_F(DockOemCapture, ThePimlawBuildUsesThePanelAndItsTotalTimeTakesEveryShotInsideIt) {
  // Set before the window opens, because the dock's choice of capture panel depends on it.
  SetAppOrgName("Pimlaw");
  FakeSdk::instance().setCameras({{"Oem Cam", "oem-1"}});
  QTemporaryDir saves;
  OpenWindow();
  auto* oem = dynamic_cast<KjOemCapturePanel_PIMLAW*>(dock_->panel(PanelRole::OemCapture));
  ASSERT_NE(oem, nullptr);
  EXPECT_EQ(dock_->capturePanel(), oem);
  EXPECT_TRUE(dock_->panel(PanelRole::NCapture)->isHidden());
  SSParam rules;
  rules.folder = saves.path();
  rules.prefix = QStringLiteral("Oem");
  window_->setImageSaveRules(rules);
  Click(QStringLiteral("Oem Cam"));
  auto* camera = qobject_cast<KjUCamera*>(dock_->camera());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(dock_->capturePanel(), oem);
  EXPECT_TRUE(oem->isVisible());

  // 30 s shots for one minute: the shots at 0 s and 30 s, none at 60 s.
  oem->intervalMinutesBox->setValue(0);
  oem->intervalSecondsBox->setValue(30);
  oem->setCapMode(2);
  oem->totalHoursBox->setValue(0);
  oem->totalMinutesBox->setValue(1);
  oem->lightCompCheck->setChecked(false);
  // A frame is in before the start, as the shot at 0 s has no timer tick to wait for.
  FakeSdk::instance().sendFrame(3);
  Settle();
  oem->startButton->click();
  Settle();
  EXPECT_TRUE(window_->isCapOem());
  EXPECT_FALSE(window_->autoCaptureAction()->isEnabled());
  EXPECT_EQ(window_->getCaptureTotalTime(), 60);
  QTimer* timer = camera->autoCaptureTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 30000);
  // The limit of three ticks, at 30, 60 and 90 s, keeps a run that does not end from looping
  // forever. A shot at 60 s would show as a third file below.
  for (int i = 0; i < 3 && camera->isAutoCapturing(); ++i) {
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    Settle();
  }
  EXPECT_EQ(QDir(saves.path()).entryList(QDir::Files),
            QStringList({QStringLiteral("Oem0001.png"), QStringLiteral("Oem0002.png")}));
  // The end must reach the camera, the panel and the window, each of which is asked for its own
  // state.
  EXPECT_FALSE(camera->isAutoCapturing());
  EXPECT_FALSE(oem->isRunning());
  EXPECT_FALSE(window_->isCapOem());
  EXPECT_TRUE(window_->autoCaptureAction()->isEnabled());
}

TEST_F(DockOemCapture, AnyOtherOrganisationHasNoCustomPanel) {
  // The name must match in full; one that only begins with it gets the ordinary panel.
  SetAppOrgName("Pimlaw Ltd");
  OpenWindow();
  EXPECT_EQ(dock_->panel(PanelRole::OemCapture), nullptr);
  EXPECT_EQ(dock_->capturePanel(), dock_->panel(PanelRole::NCapture));
}

TEST_F(DockOemCapture, TheLightComesOnItsLeadAheadOfEachShotAndGoesOffAfterIt) {
  SetAppOrgName("Pimlaw");
  FakeSdk& sdk = FakeSdk::instance();
  sdk.setCameras({{"Lit Cam", "lit-1"}});
  // Given before the camera is opened, so that the panel can show level 4 of 10 once it is.
  sdk.setLookOptions({{BRISOMATCAM_OPTION_LIGHTSOURCE_MAX, 10}, {BRISOMATCAM_OPTION_LIGHTSOURCE, 4}});
  QTemporaryDir saves;
  OpenWindow();
  SSParam rules;
  rules.folder = saves.path();
  rules.prefix = QStringLiteral("Lit");
  window_->setImageSaveRules(rules);
  Click(QStringLiteral("Lit Cam"));
  auto* camera = qobject_cast<KjUCamera*>(dock_->camera());
  ASSERT_NE(camera, nullptr);
  auto* oem = dynamic_cast<KjOemCapturePanel_PIMLAW*>(dock_->capturePanel());
  ASSERT_NE(oem, nullptr);
  // The camera's level is shown (nothing stored to restore).
  EXPECT_EQ(oem->lightValueLabel->text(), QStringLiteral("4"));
  EXPECT_EQ(oem->lightSlider->maximum(), 10);

  oem->intervalMinutesBox->setValue(0);
  oem->intervalSecondsBox->setValue(10);
  oem->setCapMode(1);
  oem->countBox->setValue(2);
  oem->lightCompCheck->setChecked(true);
  // A lead of 3 s passes the start check for a run by shots, as twice 3 is below the interval of
  // 10.
  oem->lightCompBox->setValue(3);
  sdk.sendFrame(9);
  Settle();
  // Picks the light levels, in order, out of all options sent to the camera so far.
  auto lightPuts = [&] {
    std::vector<int> levels;
    for (const auto& [option, value] : sdk.optionsPut())
      if (option == BRISOMATCAM_OPTION_LIGHTSOURCE) levels.push_back(value);
    return levels;
  };
  // Levels sent while the camera opened are counted here and cut off later.
  const size_t before = lightPuts().size();
  oem->startButton->click();
  Settle();
  QTimer* shots = camera->autoCaptureTimer();
  QTimer* lead = camera->lightLeadTimer();
  ASSERT_NE(shots, nullptr);
  ASSERT_NE(lead, nullptr);
  // The light waits off until 3 s before the shot at 10 s.
  EXPECT_EQ(lead->interval(), 7000);
  // The timers fire in the order real time would give: lead at 7 s, shot at 10 s, lead at 17 s,
  // shot at 20 s.
  for (int shot = 0; shot < 2; ++shot) {
    QMetaObject::invokeMethod(lead, "timeout", Qt::DirectConnection);
    // Only the first wait is shortened. After it the lead timer runs at the full interval, which
    // keeps it 3 s ahead of each shot.
    EXPECT_EQ(lead->interval(), 10000);
    QMetaObject::invokeMethod(shots, "timeout", Qt::DirectConnection);
    Settle();
  }
  const std::vector<int> all = lightPuts();
  const std::vector<int> levels(all.begin() + long(before), all.end());
  // Off at the start, on and off around each shot, and back to its level
  // when the run ends.
  EXPECT_EQ(levels, (std::vector<int>{0, 4, 0, 4, 0, 4}));
  EXPECT_EQ(QDir(saves.path()).entryList(QDir::Files).size(), 2);
  EXPECT_FALSE(camera->isAutoCapturing());
}

}  // namespace
