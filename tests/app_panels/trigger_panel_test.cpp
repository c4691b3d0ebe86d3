// The trigger panel, the trigger options dialog, the timed-capture dialog
// and the countdown on their own: the source lists a model gets, the
// trigger buttons driven by real presses, the time boxes, the enabling of
// the options dialog per line, direction and output mode with what OK
// stores, the timed-capture choices and a countdown run by its timer.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "base/map_loader.h"
#include "camera/camera_param.h"
#include "camera/trigger_setup.h"
#include "files/save_panel.h"
#include "panels/capture/auto_capture_dialog.h"
#include "panels/capture/timer_dialog.h"
#include "panels/capture/trigger_option_dialog.h"
#include "panels/capture/trigger_panel.h"

namespace {

// Drives the trigger widgets through their setters and simulated presses, then compares their
// state, recorded signals and stored values with tables of expected results. Two fixtures hold a
// fresh widget for each test: the trigger panel in an active window, and the options dialog, which
// is never shown explicitly. In the fixture tests, the rows of a table run on one widget, so state
// left by one row is the start of the next and their order matters. The source list and line
// settings are also checked as plain function results, without a widget.
constexpr unsigned kSw = 0x80000;
constexpr unsigned kExt = 0x100000;

QStringList Texts(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// Looks the ids up in MapLoader, so the expected tables hold ids and follow the same text table as
// the widgets, not fixed wording.
QStringList TextsOf(std::initializer_list<const char*> ids) {
  QStringList texts;
  for (const char* id : ids) texts << MapLoader::value(id);
  return texts;
}

// Shows an expanded panel in an active window. The panel and layout are children of host_, which
// deletes them with the fixture, so panel_ must not be deleted separately.
class TriggerPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The string-based QSignalSpy can only record an eTriggerType argument once the type is
    // registered under this name, so this must come before the spies.
    qRegisterMetaType<eTriggerType>("eTriggerType");
    host_.resize(400, 700);
    auto* layout = new QVBoxLayout(&host_);
    panel_ = new KjTriggerPanel(&host_);
    layout->addWidget(panel_);
    host_.show();
    QApplication::setActiveWindow(&host_);
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a window
    // that never became active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
    if (panel_->isCollapse()) panel_->changePanelStatus();
  }
  // A camera's set-up as the dock makes it: the sources, then the chosen
  // one, then trigger mode.
  void SetUpSources(unsigned flags, unsigned io, int chosen) {
    // The list must be filled before a source is chosen, because the next line passes an index
    // into it and reads its count.
    panel_->initTriggerSource(flags, io);
    panel_->setTriggerSourceValue(chosen, panel_->sourceCombo()->count() > 1);
    // Times are in microseconds: the current time is 10 ms and the maximum 5 s, so the minute box
    // stays disabled.
    panel_->setTriggerTimeValue(10000, 5000000);
    panel_->setVideoModeOn(false);
  }
  QWidget host_;
  KjTriggerPanel* panel_ = nullptr;
};

// Compares three views of the same flags: the panel's box, SoftwareSourceIndex and TriggerSources.
// They have to agree on order, since the camera receives only an index. With both flags and lines,
// five line entries come first and the software source stands at 5; without the external flag the
// lines add nothing and it stands at 0.
TEST_F(TriggerPanel, TheSourceListFollowsTheModelsFlagsAndTheSoftwareSourceIsKnownWhereverItStands) {
  const struct {
    const char* name;
    unsigned flags, io;
    QStringList texts;
    int software;  // index of the software source, -1: none
  } cases[] = {
      {"software only", kSw, 0, TextsOf({"ids_sw"}), 0},
      {"software and external", kSw | kExt, 0, TextsOf({"ids_sw", "ids_extrigger"}), 0},
      {"external only", kExt, 0, TextsOf({"ids_extrigger"}), -1},
      {"lines, both", kSw | kExt, 2,
       TextsOf({"ids_ioctrlii", "ids_ioctrlg0", "ids_ioctrlg1", "ids_ioctrlco", "ids_ioctrlpw", "ids_sw"}), 5},
      {"lines, software only", kSw, 2, TextsOf({"ids_sw"}), 0},
      {"lines, external only", kExt, 2,
       TextsOf({"ids_ioctrlii", "ids_ioctrlg0", "ids_ioctrlg1", "ids_ioctrlco", "ids_ioctrlpw"}), -1},
      {"no trigger flag", 0, 0, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel_->initTriggerSource(c.flags, c.io);
    EXPECT_EQ(Texts(panel_->sourceCombo()), c.texts);
    // A box with one entry or none offers no choice and is disabled.
    EXPECT_EQ(panel_->sourceCombo()->isEnabled(), c.texts.size() > 1);
    EXPECT_EQ(SoftwareSourceIndex(c.flags, c.io != 0), c.software);
    // With software at -1 no index matches, so every entry has to be reported as not software.
    for (int i = 0; i < panel_->sourceCombo()->count(); ++i) EXPECT_EQ(panel_->isSoftwareSource(i), i == c.software);
    // The camera maps an index to the same entry the box shows.
    const std::vector<TriggerSourceEntry> entries = TriggerSources(c.flags, c.io != 0);
    // Fatal, so the entries below are only examined once the list has the length the box was
    // checked for.
    ASSERT_EQ(int(entries.size()), c.texts.size());
    for (size_t i = 0; i < entries.size(); ++i)
      EXPECT_EQ(entries[i].sdkMode, entries[i].software ? 1 : 2) << i;  // BRISOMATCAM_TRIGGER_SOFTWARE / _EXTERNAL
  }
}

// A non-zero io value alone must not push the software source away from index 0; if the panel
// assumed it came after the line entries, the buttons would be disabled here.
TEST_F(TriggerPanel, LinesWithOnlyTheSoftwareFlagStillFireSingleAndContinuousShots) {
  SetUpSources(kSw, 2, 0);
  EXPECT_TRUE(panel_->singleBtn()->isEnabled());
  EXPECT_TRUE(panel_->loopBtn()->isEnabled());
  QSignalSpy trigger(panel_, SIGNAL(trigger(eTriggerType)));
  QTest::mousePress(panel_->singleBtn(), Qt::LeftButton);
  QTest::mouseRelease(panel_->singleBtn(), Qt::LeftButton);
  ASSERT_EQ(trigger.size(), 1);
  EXPECT_EQ(trigger[0][0].value<eTriggerType>(), TRIGGER_SINGLE);
}

// The rows form one sequence: each press starts a run when none is active and otherwise stops the
// active one, whichever button began it. Reordering rows changes the expected signals.
TEST_F(TriggerPanel, TheTriggerButtonsToggleOneRunOnTheirPress) {
  SetUpSources(kSw | kExt, 0, 0);
  QSignalSpy trigger(panel_, SIGNAL(trigger(eTriggerType)));
  const QString stop = MapLoader::value("ids_stop");
  const struct {
    QPushButton* button;
    eTriggerType sent;  // TRIGGER_STOP with -1 in `none`: nothing sent
    bool none;
    QString text;
    bool triggering;
  } steps[] = {
      {panel_->singleBtn(), TRIGGER_SINGLE, false, stop, true},
      {panel_->singleBtn(), TRIGGER_STOP, false, MapLoader::value("ids_si"), false},
      {panel_->loopBtn(), TRIGGER_CONTINUOUS, false, stop, true},
      {panel_->loopBtn(), TRIGGER_STOP, false, MapLoader::value("ids_lp"), false},
      {panel_->sequenceBtn(), TRIGGER_MULTI, false, stop, true},
      {panel_->sequenceBtn(), TRIGGER_STOP, false, MapLoader::value("ids_sq"), false},
      // A continuous press during a single run stops it and leaves the
      // single button's text.
      {panel_->singleBtn(), TRIGGER_SINGLE, false, stop, true},
      {panel_->loopBtn(), TRIGGER_STOP, false, MapLoader::value("ids_lp"), false},
  };
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(step++);
    trigger.clear();
    // The press alone acts: nothing waits for the release.
    QTest::mousePress(s.button, Qt::LeftButton);
    // Fatal, because the next line reads the first recorded signal.
    ASSERT_EQ(trigger.size(), 1);
    EXPECT_EQ(trigger[0][0].value<eTriggerType>(), s.sent);
    EXPECT_EQ(s.button->text(), s.text);
    EXPECT_EQ(panel_->isTriggering(), s.triggering);
    QTest::mouseRelease(s.button, Qt::LeftButton);
    // Still one signal after the release, so a click cannot start a run and stop it again.
    EXPECT_EQ(trigger.size(), 1);
  }
  // Left over from the last two rows: the single run was stopped by the continuous button, so the
  // single button still reads as stop until triggerDone() resets it.
  EXPECT_EQ(panel_->singleBtn()->text(), stop);
  // The end of a run puts every text back and sends a stop.
  trigger.clear();
  panel_->triggerDone();
  EXPECT_EQ(panel_->singleBtn()->text(), MapLoader::value("ids_si"));
  EXPECT_FALSE(panel_->isTriggering());
  ASSERT_EQ(trigger.size(), 1);
  EXPECT_EQ(trigger[0][0].value<eTriggerType>(), TRIGGER_STOP);

  // The sequence button with the external source chosen does nothing.
  panel_->sourceCombo()->setCurrentIndex(1);
  CameraParam p;
  p[ParamId::TriggerSource] = {1, 0, 1, 1};
  p[ParamId::TriggerSwitch] = {10000, 1, 5000000, 1};
  panel_->enableTriggerPanel(true, p);
  // The button has to be enabled for the empty spy below to mean anything: a disabled button would
  // ignore the press anyway.
  EXPECT_TRUE(panel_->sequenceBtn()->isEnabled());
  EXPECT_FALSE(panel_->singleBtn()->isEnabled());
  trigger.clear();
  QTest::mousePress(panel_->sequenceBtn(), Qt::LeftButton);
  QTest::mouseRelease(panel_->sequenceBtn(), Qt::LeftButton);
  EXPECT_TRUE(trigger.isEmpty());
  EXPECT_EQ(panel_->sequenceBtn()->text(), MapLoader::value("ids_sq"));
}

// Boxes 0 to 3 hold minutes, seconds, milliseconds and microseconds, and a box is usable when the
// maximum reaches one of its units. A maximum of 999 leaves only microseconds, 1000 adds
// milliseconds, 5000000 adds seconds and 61500250 adds minutes. The last row drops back to 1000
// after the largest maximum, so boxes must also be disabled again.
TEST_F(TriggerPanel, TheTimeBoxesTheMaximumReachesAreUsableAndTheCameraGetsOneTime) {
  const struct {
    long long max;
    std::array<bool, 4> enabled;
  } limits[] = {
      {0, {false, false, false, false}},    {999, {false, false, false, true}}, {5000000, {false, true, true, true}},
      {61500250, {true, true, true, true}}, {1000, {false, false, true, true}},
  };
  for (const auto& l : limits) {
    SCOPED_TRACE(l.max);
    panel_->enableTriggerTimeSpinbox(l.max);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel_->timeBox(i)->isEnabled(), l.enabled[size_t(i)]) << i;
  }

  QSignalSpy sent(panel_, SIGNAL(triggerTimeChange(unsigned long long)));
  // 1500250 splits into 0 min, 1 s, 500 ms and 250 us. Four boxes are filled but a single signal
  // is expected, carrying the whole time.
  panel_->setTriggerTimeValue(1500250, 5000000);
  EXPECT_FALSE(panel_->timeBox(0)->isEnabled());
  const std::array<int, 4> shown = {0, 1, 500, 250};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel_->timeBox(i)->value(), shown[size_t(i)]);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0][0].toULongLong(), 1500250ull);

  // 0:59.999 to 1:00.000: no mixed time (1:59.999) on the way.
  panel_->setTriggerTimeValue(59999000, 99000000);
  sent.clear();
  // Every box but the microseconds changes here: 0, 59, 999, 0 becomes 1, 0, 0, 0. Sending on each
  // box change would give several signals and fail the count.
  panel_->setTriggerTimeValue(60000000, 99000000);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0][0].toULongLong(), 60000000ull);
  // The same time again sends nothing; a box the user changes sends its time.
  sent.clear();
  panel_->setTriggerTimeValue(60000000, 99000000);
  EXPECT_TRUE(sent.isEmpty());
  // Box 2 counts milliseconds, so 7 adds 7000 to the 60000000 already shown.
  panel_->timeBox(2)->setValue(7);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0][0].toULongLong(), 60007000ull);

  // Switched off, the panel leaves no time box usable.
  CameraParam p;
  // The 99 s maximum would allow all four boxes, so only the panel being switched off can disable
  // them.
  p[ParamId::TriggerSwitch] = {10000, 1, 99000000, 1};
  panel_->enableTriggerPanel(false, p);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(panel_->timeBox(i)->isEnabled()) << i;
}

// Starts on the software source at index 5, after the five line entries. Index 3 (counter) loses
// the count box, 4 (pulse) loses both time and count, and only 5 leaves the trigger buttons
// usable.
TEST_F(TriggerPanel, TheCounterAndPulseSourcesOfTheLinesTakeTheirBoxesAway) {
  SetUpSources(kSw | kExt, 2, 5);
  const struct {
    int index;
    bool time, count, buttons;
  } cases[] = {{3, true, false, false}, {4, false, false, false}, {0, true, true, false}, {5, true, true, true}};
  QSignalSpy chosen(panel_, SIGNAL(triggerSourceChange(int)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // Each row's index differs from the one before, starting from 5, so the box reports a change
    // every time and the last recorded signal belongs to this row.
    panel_->sourceCombo()->setCurrentIndex(c.index);
    EXPECT_EQ(panel_->timeBox(3)->isEnabled(), c.time);
    EXPECT_EQ(panel_->countSpin()->isEnabled(), c.count);
    EXPECT_EQ(panel_->singleBtn()->isEnabled(), c.buttons);
    EXPECT_EQ(chosen.last().at(0).toInt(), c.index);
  }
  // The count box keeps to 1 .. 65534.
  panel_->setTriggerNumberValue(0, true);
  EXPECT_EQ(panel_->countSpin()->value(), 1);
  panel_->setTriggerNumberValue(65535, true);
  EXPECT_EQ(panel_->countSpin()->value(), 65534);
}

class TriggerOptions : public ::testing::Test {
 protected:
  KjTriggerOptionDlg dlg_;
  // The boxes in the order of the enabling table below.
  std::vector<QWidget*> Boxes() const {
    // The order is a contract with the ten-entry arrays in the enabling table: a box moved here
    // needs its column moved there too.
    return {dlg_.gpioModeBox,       dlg_.debouncerBox,  dlg_.inputActivationBox, dlg_.triggerDelayBox,
            dlg_.outputInverterBox, dlg_.outputModeBox, dlg_.strobeDelayModeBox, dlg_.strobeDelayBox,
            dlg_.strobeDurationBox, dlg_.userValueBox};
  }
};

TEST_F(TriggerOptions, EachLineDirectionAndOutputModeEnablesItsBoxes) {
  // gpio, debouncer, activation, delay, inverter, output mode, strobe mode,
  // strobe delay, strobe duration, user value.
  const struct {
    const char* name;
    int line, gpio, output;
    std::array<bool, 10> enabled;
  } cases[] = {
      {"isolated input", 0, -1, 0, {false, true, true, true, false, false, false, false, false, false}},
      {"isolated output, strobe", 1, -1, 2, {false, false, false, false, true, true, true, true, true, false}},
      {"isolated output, timer", 1, -1, 5, {false, false, false, false, true, true, true, true, true, false}},
      {"isolated output, user", 1, -1, 3, {false, false, false, false, true, true, false, false, false, true}},
      {"isolated output, trigger wait", 1, -1, 0, {false, false, false, false, true, true, false, false, false, false}},
      {"GPIO0 input", 2, 0, 0, {true, true, true, true, false, false, false, false, false, false}},
      {"GPIO0 output, user", 2, 1, 3, {true, false, false, false, true, true, false, false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dlg_.lineSelectBox->setCurrentIndex(c.line);
    // A gpio of -1 marks an isolated line, which has no direction to choose, so the box keeps its
    // index.
    if (c.gpio >= 0) dlg_.gpioModeBox->setCurrentIndex(c.gpio);
    // The two rows with mode 0 follow each other, and a combo box reports no change for an equal
    // index. The GPIO0 input row thus depends on the line and direction changes alone to update
    // the boxes.
    dlg_.outputModeBox->setCurrentIndex(c.output);
    const std::vector<QWidget*> boxes = Boxes();
    for (size_t i = 0; i < boxes.size(); ++i)
      EXPECT_EQ(boxes[i]->isEnabled(), c.enabled[i]) << boxes[i]->objectName().toStdString();
    for (QWidget* always : {static_cast<QWidget*>(dlg_.counterSourceBox), static_cast<QWidget*>(dlg_.pulseSourceBox),
                            static_cast<QWidget*>(dlg_.counterValueBox), static_cast<QWidget*>(dlg_.resetButton)})
      EXPECT_TRUE(always->isEnabled());
  }
  // The counter output mode leaves the strobe and user boxes as they were.
  dlg_.lineSelectBox->setCurrentIndex(1);
  // Mode 3 first enables the user value and disables the strobe boxes, giving mode 4 a known state
  // to leave untouched.
  dlg_.outputModeBox->setCurrentIndex(3);
  dlg_.outputModeBox->setCurrentIndex(4);
  EXPECT_TRUE(dlg_.userValueBox->isEnabled());
  EXPECT_FALSE(dlg_.strobeDelayBox->isEnabled());
}

TEST_F(TriggerOptions, OkStoresTheBoxesAndTheDebouncerOnlyIntoTheSelectedLinesField) {
  IOParam stored;
  stored.debouncerTimeIso = 1200;
  stored.debouncerTimeG0 = 3400;
  stored.triggerDelay = 15000000;
  stored.strobeDelayTime = 20;
  stored.strobeDuration = 30;
  stored.userValue = 7;
  stored.counterValue = 0;  // below the box's minimum
  // No box is checked for this field; OK has to carry it through unchanged, not build a new
  // IOParam from the boxes.
  stored.reserved = 99;
  const struct {
    const char* name;
    int line;
    int typed;  // -1: the box is left alone
    int iso, g0;
  } cases[] = {
      {"isolated input, typed", 0, 500, 500, 3400},
      {"isolated output (no debouncer)", 1, -1, 1200, 3400},
      {"GPIO0 as loaded", 2, -1, 1200, 3400},
      {"GPIO0, typed", 2, 800, 1200, 800},
      {"GPIO1 (no debouncer of its own)", 3, 900, 1200, 3400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dlg_.lineSelectBox->setCurrentIndex(0);
    // Reloads the full set for each row, since OK in the row before may have replaced a debouncer
    // value.
    dlg_.setIOParam(stored);
    dlg_.lineSelectBox->setCurrentIndex(c.line);
    if (c.line == 1) EXPECT_EQ(dlg_.debouncerBox->value(), 0);
    if (c.line == 2) EXPECT_EQ(dlg_.debouncerBox->value(), 3400);
    if (c.typed >= 0) dlg_.debouncerBox->setValue(c.typed);
    dlg_.outputModeBox->setCurrentIndex(2);
    dlg_.counterSourceBox->setCurrentIndex(1);
    dlg_.pulseSourceBox->setCurrentIndex(2);
    // The stored 0 was raised to the box's minimum on loading, and OK then stores that 1, not the
    // original 0.
    EXPECT_EQ(dlg_.counterValueBox->value(), 1);
    QTest::mouseClick(dlg_.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_EQ(dlg_.result(), QDialog::Accepted);
    const IOParam& got = dlg_.ioParam;
    EXPECT_EQ(got.lineSelect, c.line);
    EXPECT_EQ(got.debouncerTimeIso, c.iso);
    EXPECT_EQ(got.debouncerTimeG0, c.g0);
    EXPECT_EQ(got.triggerDelay, 15000000);
    EXPECT_EQ(got.strobeDelayTime, 20);
    EXPECT_EQ(got.strobeDuration, 30);
    EXPECT_EQ(got.userValue, 7);
    EXPECT_EQ(got.counterValue, 1);
    EXPECT_EQ(got.outputMode, 2);
    EXPECT_EQ(got.counterSource, 1);
    EXPECT_EQ(got.pulseSource, 2);
    EXPECT_EQ(got.reserved, 99);
  }
}

TEST_F(TriggerOptions, ShowModesAndTheIoPageComeAndGo) {
  // Modes 3 and -1 match no button, so nothing may stay checked. Mode 3 comes straight after 2,
  // which means button 2 and the save panel really have to be switched off.
  for (int mode : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(mode);
    dlg_.setTriggerShowMode(eTriggerShowMode(mode));
    for (int id = 0; id < 3; ++id) EXPECT_EQ(dlg_.showModeGroup->button(id)->isChecked(), id == mode);
    EXPECT_EQ(dlg_.savePanel->isEnabled(), mode == 2);
  }
  ASSERT_EQ(dlg_.tabWidget->count(), 2);
  dlg_.setIOSupp(false);
  // The repeated call must leave the other page alone: removing a tab without checking whether the
  // I/O page is still there would bring the count to 0.
  dlg_.setIOSupp(false);
  EXPECT_EQ(dlg_.tabWidget->count(), 1);
  dlg_.setIOSupp(true);
  ASSERT_EQ(dlg_.tabWidget->count(), 2);
  EXPECT_EQ(dlg_.tabWidget->widget(1), dlg_.ioPage);
  EXPECT_EQ(dlg_.tabWidget->tabText(1), MapLoader::value("ids_ioctrl"));
  // The counter's reset button asks for the reset.
  QSignalSpy reset(&dlg_, &KjTriggerOptionDlg::counterReset);
  dlg_.resetButton->click();
  EXPECT_EQ(reset.size(), 1);
}

TEST(IoLineCalls, TheCameraGetsThirteenSettingsInItsOrder) {
  IOParam p;
  p.lineSelect = 2;
  p.gpioMode = 1;
  p.outputInverter = 1;
  p.inputActivation = 3;
  p.debouncerTimeIso = 11;
  p.debouncerTimeG0 = 22;
  p.triggerDelay = 33;
  p.outputMode = 4;
  p.strobeDelayMode = 1;
  p.strobeDelayTime = 44;
  p.strobeDuration = 55;
  p.userValue = 66;
  p.counterSource = 2;
  p.counterValue = 77;
  p.pulseSource = 1;
  const std::vector<std::array<int, 3>> expected = {{2, 4, 1},   {2, 8, 1},   {2, 10, 3}, {0, 38, 55}, {2, 12, 22},
                                                    {2, 20, 2},  {0, 22, 77}, {2, 32, 4}, {0, 40, 66}, {0, 34, 1},
                                                    {0, 36, 44}, {0, 16, 33}, {2, 30, 1}};
  std::vector<std::array<int, 3>> got;
  for (const IoControlCall& c : IoControlCalls(p)) got.push_back({int(c.line), int(c.type), c.value});
  EXPECT_EQ(got, expected);
  // Another line takes the isolated lines' debouncer.
  p.lineSelect = 0;
  // Index 4 is the debouncer call: it carried 22 for GPIO0 above and takes 11 once an isolated
  // line is selected.
  EXPECT_EQ(IoControlCalls(p)[4].value, 11);
}

// Zero stands for a choice that is off. It cannot be confused with a typed shot count, because
// that box never goes below 1.
TEST(AutoCaptureDialog, TheChoicesReadAsZeroWhenTheirBoxesAreOff) {
  KjAutoCaptureDlg dlg(nullptr);
  EXPECT_TRUE(dlg.intervalRadio->isChecked());
  EXPECT_EQ(dlg.interval(), 5);
  EXPECT_EQ(dlg.shots(), 10);
  dlg.everyFrameRadio->setChecked(true);
  EXPECT_FALSE(dlg.intervalBox->isEnabled());
  EXPECT_EQ(dlg.interval(), 0);
  dlg.shotLimitCheck->setChecked(false);
  EXPECT_FALSE(dlg.shotCountBox->isEnabled());
  EXPECT_EQ(dlg.shots(), 0);
  dlg.intervalRadio->setChecked(true);
  // Above the box's range, so it is held at 3600.
  dlg.intervalBox->setValue(4000);
  EXPECT_EQ(dlg.interval(), 3600);
  dlg.shotLimitCheck->setChecked(true);
  dlg.shotCountBox->setValue(0);
  EXPECT_EQ(dlg.shots(), 1);
}

// A tick lowers the number before testing it, so 3 closes after three ticks, while 0 still needs
// one tick and shows -1 before closing.
TEST(TimerDialog, TheCountdownShowsEachSecondAndClosesAtZero) {
  for (const auto& [start, shown] : std::vector<std::pair<int, QStringList>>{
           {3, {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}},
           {0, {QStringLiteral("0"), QStringLiteral("-1")}}}) {
    SCOPED_TRACE(start);
    KjTimerDialog dlg(nullptr);
    QStringList seen;
    // Called before exec(), so the first text is read before any tick.
    dlg.startTimer(start);
    EXPECT_EQ(dlg.ticks()->interval(), 1000);
    seen << dlg.label()->text();
    // The test fires the one-second timer itself; each tick is read after it.
    std::function<void()> tick = [&] {
      // Emits the timer's signal by name, as timeout is private to QTimer. The direct connection
      // runs the dialog's handler before this returns, so the label read next already holds the
      // new number.
      QMetaObject::invokeMethod(dlg.ticks(), "timeout", Qt::DirectConnection);
      seen << dlg.label()->text();
      // Queues another tick only while the dialog is open; otherwise one could run after exec()
      // returned and touch a destroyed dialog.
      if (dlg.isVisible()) QTimer::singleShot(0, tick);
    };
    // Queued beforehand because exec() blocks; its event loop then runs the first tick.
    QTimer::singleShot(0, tick);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(seen, shown);
    // Closing must also stop the one-second timer, or it would keep counting below zero.
    EXPECT_FALSE(dlg.ticks()->isActive());
  }
}

}  // namespace
