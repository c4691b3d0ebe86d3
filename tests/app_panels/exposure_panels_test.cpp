// The exposure panels, the exposure-time dialog, the conversion-gain panel
// and the power panel on their own, with real mouse presses, drags and
// clicks: the label texts, the range and "more than one apart" rules, what
// each control reports and when, the enabling that auto exposure drives,
// the dialog's fields by its maximum and its refusal of a time outside the
// range, the gain modes by kind, and the light codes with their steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "app_test_support.h"
#include "base/message_box.h"
#include "panels/exposure/exp_time_dialog.h"
#include "panels/exposure/llexp_panel.h"
#include "panels/exposure/nexp_panel.h"
#include "panels/gain/gain_panel.h"
#include "panels/power/power_panel.h"
#include "exposure_test_support.h"

namespace {

// A shown host holding the panel under test (sliders need their pixels).
template <class Panel>
class Hosted {
 public:
  // The window is shown and waited for because handle positions and isVisible() depend on it.
  // EXPECT is used because a fatal gtest assertion contains a return and cannot stand in a
  // constructor.
  Hosted() {
    host.resize(420, 420);
    auto* layout = new QVBoxLayout(&host);
    panel = new Panel(&host);
    layout->addWidget(panel);
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  QWidget host;
  // Not to be deleted through this pointer: addWidget makes the panel a child of `host`, which
  // deletes it when the Hosted object goes.
  Panel* panel = nullptr;
};

TEST(ExposurePanels, TheTimeButtonAndTheGainLabelShowTheirValuesInEachPanelsForm) {
  Hosted<KjNExpPanel> normal;
  Hosted<KjLLExpPanel> lowLight;
  EXPECT_EQ(normal.panel->timeButton()->text(), QStringLiteral("10ms"));
  EXPECT_EQ(normal.panel->gainLabel()->text(), QStringLiteral("1.00"));
  const struct {
    // Microseconds, unless the row sets msUnit: then the normal panel reads milliseconds while the
    // low-light panel still reads microseconds. So 61000 is 61 s to the first ("01m01s0.00ms") and
    // 61 ms to the second ("61.00ms").
    unsigned t;
    bool msUnit;
    const char* normal;
    const char* lowLight;  // never in milliseconds
  } times[] = {
      {0, false, "0.00ms", "0.00ms"},
      {61000000, false, "01m01s0.00ms", "01m01s0.00ms"},
      {65250000, false, "01m05s250.00ms", "01m05s250.00ms"},
      {10000, false, "10.00ms", "10.00ms"},
      {1500250, false, "1500.25ms", "1500.25ms"},
      {1500, true, "1500.00ms", "1.50ms"},
      {61000, true, "01m01s0.00ms", "61.00ms"},
  };
  for (const auto& c : times) {
    SCOPED_TRACE(c.t);
    normal.panel->msUnit = lowLight.panel->msUnit = c.msUnit;
    normal.panel->setExpTimeLabel(c.t);
    lowLight.panel->setExpTimeLabel(c.t);
    EXPECT_EQ(normal.panel->timeButton()->text(), QLatin1String(c.normal));
    EXPECT_EQ(lowLight.panel->timeButton()->text(), QLatin1String(c.lowLight));
  }
  const struct {
    // Hundredths for the normal panel (250 / 100 gives "2.50"); the low-light panel prints the
    // same integer undivided, with one decimal ("250.0").
    int gain;
    const char* normal;
    const char* lowLight;
  } gains[] = {{100, "1.00", "100.0"}, {250, "2.50", "250.0"}, {0, "0.00", "0.0"}};
  for (const auto& c : gains) {
    normal.panel->setGainLabel(c.gain);
    lowLight.panel->setGainLabel(c.gain);
    EXPECT_EQ(normal.panel->gainLabel()->text(), QLatin1String(c.normal));
    EXPECT_EQ(lowLight.panel->gainLabel()->text(), QLatin1String(c.lowLight));
  }
}

// A minimum and maximum of 0 together mean "keep the range", so a caller can move the value alone.
// The time setter has a further rule: it ignores a position one step from the present one.
TEST(ExposurePanels, SettersKeepTheRangeForZeroZeroAndTheTimeSliderMovesOnlyMoreThanOneApart) {
  Hosted<KjNExpPanel> h;
  KjNExpPanel* p = h.panel;
  EXPECT_EQ(p->targetSlider()->minimum(), 16);
  EXPECT_EQ(p->targetSlider()->maximum(), 220);
  EXPECT_EQ(p->targetSlider()->value(), 120);
  EXPECT_EQ(p->targetLabel()->text(), QStringLiteral("120"));
  p->setTargetValue(50, 0, 0);
  EXPECT_EQ(p->targetSlider()->minimum(), 16);
  EXPECT_EQ(p->targetSlider()->value(), 50);
  EXPECT_EQ(p->targetLabel()->text(), QStringLiteral("50"));
  p->setTargetValue(30, 20, 40);
  EXPECT_EQ(p->targetSlider()->maximum(), 40);

  p->setExpTimeValue(100, 10, 1000);
  ASSERT_EQ(p->getExpSliderPos(), 100);
  // The rows run in order, and each starts where the one before stopped: 101 and 99 are one away
  // from 100 and are ignored, 102 is two away and moves, 100 is two from 102, and 97 is three from
  // 100.
  const struct {
    int position;
    int expected;
  } moves[] = {{101, 100}, {99, 100}, {102, 102}, {100, 100}, {97, 97}};
  for (const auto& m : moves) {
    p->setExpTimeValue(m.position, 0, 0);
    EXPECT_EQ(p->getExpSliderPos(), m.expected) << m.position;
  }
  EXPECT_EQ(p->timeSlider()->minimum(), 10);

  p->setGainValue(200, 100, 500);
  p->setGainValue(300, 0, 0);
  EXPECT_EQ(p->gainSlider()->minimum(), 100);
  EXPECT_EQ(p->getGainSliderPos(), 300);
  EXPECT_EQ(p->gainLabel()->text(), QStringLiteral("3.00"));
}

TEST(ExposurePanels, TheTimeSliderReportsOnlyTheUsersDragWithAutoExposureOff) {
  Hosted<KjNExpPanel> h;
  KjNExpPanel* p = h.panel;
  // The ranges are set before the spies exist, so these calls are not counted, and before the
  // drags, which work out their pixels from the slider's range.
  p->setExpTimeValue(10, 1, 200);
  p->setGainValue(150, 100, 500);
  QSignalSpy time(p, &KjExpPanel::valueExpTimeChanged);
  QSignalSpy pressed(p, &KjExpPanel::sliderPressed);
  QSignalSpy released(p, &KjExpPanel::sliderReleased);
  QSignalSpy timeReleased(p, &KjExpPanel::expTimeSliderReleased);
  QSignalSpy gain(p, &KjExpPanel::valueExpGainChanged);

  DragSlider(p->timeSlider(), 150);
  EXPECT_EQ(pressed.count(), 1);
  EXPECT_EQ(released.count(), 1);
  EXPECT_EQ(timeReleased.count(), 1);
  // The drag sends four moves between press and release, so several reports must come. The exact
  // number is left open, since neighbouring moves can fall on the same position.
  ASSERT_GE(time.count(), 2);
  EXPECT_EQ(time.last().at(0).toInt(), p->getExpSliderPos());
  EXPECT_GT(p->getExpSliderPos(), 100);
  // Positions set from outside or by the keyboard report nothing.
  const int dragged = time.count();
  // 20 is far more than one away from the dragged position, so the slider does move and the
  // silence is not owed to the one-apart rule.
  p->setExpTimeValue(20, 0, 0);
  p->timeSlider()->setFocus();
  QTest::keyClick(p->timeSlider(), Qt::Key_Right);
  EXPECT_EQ(time.count(), dragged);

  // The gain slider: press and release, never the time slider's release.
  DragSlider(p->gainSlider(), 400);
  EXPECT_EQ(pressed.count(), 2);
  EXPECT_EQ(released.count(), 2);
  EXPECT_EQ(timeReleased.count(), 1);
  ASSERT_GE(gain.count(), 1);
  EXPECT_EQ(gain.last().at(0).toInt(), p->getGainSliderPos());
  // The setter reports too while auto exposure is off.
  p->setGainValue(120, 0, 0);
  EXPECT_EQ(gain.last().at(0).toInt(), 120);

  p->setAutoExp(true);
  const int gains = gain.count();
  const int times = time.count();
  p->setGainValue(300, 0, 0);
  EXPECT_EQ(gain.count(), gains);
  EXPECT_EQ(p->gainLabel()->text(), QStringLiteral("3.00"));  // the label follows all the same
  // Auto exposure has disabled the slider, and Qt drops mouse events for a disabled widget.
  // Without this line the drag would never arrive, and the unchanged count would prove nothing
  // about the reporting rule.
  p->timeSlider()->setEnabled(true);  // as if enabled: a drag with auto exposure on reports nothing
  DragSlider(p->timeSlider(), 50);
  EXPECT_EQ(time.count(), times);
}

TEST(ExposurePanels, TheTargetReportsOnlyWithAutoExposureOnAndAutoExposureDrivesTheEnabling) {
  Hosted<KjNExpPanel> h;
  KjNExpPanel* p = h.panel;
  QSignalSpy target(p, &KjExpPanel::valueAETgtChanged);
  QSignalSpy ae(p, &KjExpPanel::stateAEChanged);
  p->setTargetValue(60, 0, 0);
  EXPECT_EQ(target.count(), 0);
  EXPECT_EQ(p->targetLabel()->text(), QStringLiteral("60"));

  const struct {
    bool on;
    bool editable;
    bool time, button, gain, targetOn;
  } cases[] = {
      {true, true, false, false, false, true},
      {false, true, true, true, true, false},
      {false, false, true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.on);
    p->expTimeEditable = c.editable;
    // The target is enabled by hand first, so the disabled state expected in the two "off" rows
    // must come from setAutoExp. The third row repeats `false` and still updates the enabling,
    // which therefore does not wait for the check box to change.
    p->enableTarget(true);
    p->setAutoExp(c.on);
    EXPECT_EQ(p->isAutoExp(), c.on);
    EXPECT_EQ(p->timeSlider()->isEnabled(), c.time);
    EXPECT_EQ(p->timeButton()->isEnabled(), c.button);
    EXPECT_EQ(p->gainSlider()->isEnabled(), c.gain);
    EXPECT_EQ(p->targetSlider()->isEnabled(), c.targetOn);
  }
  // Three calls but two reports: on, then off, while the third row's `false` changes nothing. The
  // values are Qt's check states, 2 for Qt::Checked and 0 for Qt::Unchecked.
  ASSERT_EQ(ae.count(), 2);
  EXPECT_EQ(ae[0].at(0).toInt(), 2);
  EXPECT_EQ(ae[1].at(0).toInt(), 0);

  p->setAutoExp(true);
  p->setTargetValue(90, 0, 0);
  ASSERT_EQ(target.count(), 1);
  EXPECT_EQ(target[0].at(0).toInt(), 90);
  // A click on the check box only reports: the dock answers with the enabling.
  p->setAutoExp(false);
  QTest::mouseClick(p->aeCheckBox(), Qt::LeftButton, {}, QPoint(5, p->aeCheckBox()->height() / 2));
  EXPECT_TRUE(p->isAutoExp());
  // The box is now checked, yet the slider is still enabled as setAutoExp(false) left it: the
  // click runs none of that enabling.
  EXPECT_TRUE(p->timeSlider()->isEnabled());
}

TEST(ExposurePanels, BothPanelsReportCollapseWithCodeOneAndTheLowLightSwitchWaitsForTheDock) {
  Hosted<KjNExpPanel> normal;
  Hosted<KjLLExpPanel> lowLight;
  for (KjExpPanel* p : {static_cast<KjExpPanel*>(normal.panel), static_cast<KjExpPanel*>(lowLight.panel)}) {
    QSignalSpy hide(p, &KjExpPanel::expPanelHideStatusChanged);
    p->changePanelStatus();
    p->changePanelStatus();
    ASSERT_EQ(hide.count(), 2);
    EXPECT_EQ(hide[0].at(0).toInt(), 1);
  }
  QCheckBox* llc = lowLight.panel->llcCheckBox();
  EXPECT_FALSE(llc->isEnabled());
  QSignalSpy state(lowLight.panel, &KjExpPanel::stateLLCChanged);
  // The check box is still disabled here, which stops the user but not the code: it takes the
  // check and reports 2, Qt::Checked.
  lowLight.panel->setLLC(true);
  ASSERT_EQ(state.count(), 1);
  EXPECT_EQ(state[0].at(0).toInt(), 2);
  lowLight.panel->enableLLC(true);
  EXPECT_TRUE(llc->isEnabled());
  // The normal panel has no switch: the calls do nothing.
  normal.panel->setLLC(true);
  normal.panel->enableLLC(true);
}

TEST(ExposureTimeDialog, ExactTimesAndTheFieldsTheMaximumNeeds) {
  // These texts differ from the normal panel's labels: seconds get a part of their own (1500250 is
  // "01s500.25ms" here, "1500.25ms" there), and a fraction is written where there is one, so 1000
  // is "01ms".
  const struct {
    unsigned t;
    bool msUnit;
    const char* text;
  } texts[] = {
      {5000000, false, "05s00ms"},     {250, false, "0.25ms"}, {1000, false, "01ms"}, {1500250, false, "01s500.25ms"},
      {61000000, false, "01m01s00ms"}, {0, false, "00ms"},     {5, true, "05ms"},     {2500, true, "02s500ms"},
  };
  for (const auto& c : texts) {
    KjExpTimeEditDialog d(0, 0, 1000, c.msUnit, nullptr);
    EXPECT_EQ(d.getExactTime(c.t), QLatin1String(c.text)) << c.t;
  }

  // A maximum below one second shows the milliseconds alone, 30 s adds the seconds and 600 s the
  // minutes. The current time is split over the fields: 61500000 is 1 minute, 1 second and 500 ms.
  const struct {
    long cur, max;
    bool minutes, seconds;
    int m, s;
    double ms;
  } fields[] = {
      {250, 900000, false, false, 0, 0, 0.25},
      {1500000, 30000000, false, true, 0, 1, 500},
      {61500000, 600000000, true, true, 1, 1, 500},
  };
  for (const auto& c : fields) {
    SCOPED_TRACE(c.max);
    KjExpTimeEditDialog d(c.cur, 100, c.max, false, nullptr);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.minutesBox->isVisible(), c.minutes);
    EXPECT_EQ(d.secondsBox->isVisible(), c.seconds);
    EXPECT_TRUE(d.msBox->isVisible());
    EXPECT_EQ(d.minutesBox->value(), c.m);
    EXPECT_EQ(d.secondsBox->value(), c.s);
    EXPECT_DOUBLE_EQ(d.msBox->value(), c.ms);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("rangeValue"))->text(),
              QLatin1Char('[') + d.minText + QLatin1Char(',') + d.maxText + QLatin1Char(']'));
  }
}

// Types `text` into a spin box's field as a user does.
void TypeInto(QAbstractSpinBox* box, const QString& text) {
  QLineEdit* edit = box->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  // The old text must go first, or the new characters would join it; if the field takes none of
  // them, it stays empty.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  // Key presses carrying each character (full-width ones have no key code).
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &release);
  }
}

TEST(ExposureTimeDialog, OkAcceptsATimeInTheRangeAndRefusesAnotherWithTheRangeKeepingTheDialog) {
  // `typed` is in milliseconds, `cur` in the dialog's unit: 250 typed gives 250000 microseconds,
  // while with msUnit 12.5 gives 12, the half dropped. So 0.5 becomes 0 and falls below the
  // minimum of 1. A letter leaves no number, which counts as 0, below 100.
  const struct {
    const char* name;
    bool msUnit;
    long min, max;
    QString typed;
    long cur;
    bool accepted;
  } cases[] = {
      {"in range", false, 100, 900000, QStringLiteral("250"), 250000, true},
      {"zero under a minimum", false, 100, 900000, QStringLiteral("0"), 0, false},
      {"full-width digits", false, 100, 900000, QStringLiteral("\uFF12\uFF15\uFF10"), 250000, true},
      {"letters are not taken", false, 100, 900000, QStringLiteral("x"), 0, false},
      {"half a millisecond in milliseconds", true, 1, 900, QStringLiteral("0.5"), 0, false},
      {"whole milliseconds", true, 1, 900, QStringLiteral("12.5"), 12, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands before the click because a refusal asks its message box during the click; asked() is
    // read afterwards.
    MessageBoxAnswers answers;
    KjExpTimeEditDialog d(c.msUnit ? 0 : 0, c.min, c.max, c.msUnit, nullptr);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    TypeInto(d.msBox, c.typed);
    QTest::mouseClick(d.okButton, Qt::LeftButton);
    EXPECT_EQ(d.cur, c.cur);
    EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
    EXPECT_EQ(d.isVisible(), !c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(answers.asked().isEmpty());
    } else {
      ASSERT_EQ(answers.asked().size(), 1);
      EXPECT_EQ(answers.asked()[0].text,
                QStringLiteral("The exposure time must lie between %1 and %2.").arg(d.minText, d.maxText));
      EXPECT_EQ(answers.asked()[0].buttons, unsigned(KjMessageBox::kOk));
    }
  }
}

TEST(GainPanel, TheKindChoosesTheButtonsAndABadValueDisablesTheBody) {
  Hosted<KjGainPanel> h;
  KjGainPanel* p = h.panel;
  QSignalSpy clicked(p, &KjGainPanel::clickedGain);
  // The same value can mean another button in another kind: 2 is mcgButton in kind 1 and hdrButton
  // in kind 2.
  const struct {
    int kind, value;
    bool hdrShown, mcgShown;
    QRadioButton* KjGainPanel::*checkedButton;
  } cases[] = {
      {0, 0, false, false, nullptr}, {0, 1, false, false, nullptr}, {1, 2, false, true, nullptr},
      {2, 2, true, false, nullptr},  {2, 0, true, false, nullptr},
  };
  // Matched to `cases` by the index `i`, so a row added to one list needs its partner at the same
  // place in the other.
  QRadioButton* const expected[] = {p->lcgButton(), p->hcgButton(), p->mcgButton(), p->hdrButton(), p->lcgButton()};
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(i);
    p->setGainMode(c.kind, c.value, true);
    EXPECT_EQ(p->hdrButton()->isVisible(), c.hdrShown);
    EXPECT_EQ(p->mcgButton()->isVisible(), c.mcgShown);
    EXPECT_TRUE(expected[i]->isChecked());
    EXPECT_TRUE(p->body()->isEnabled());
    ++i;
  }
  EXPECT_EQ(clicked.count(), 0);  // setting sends nothing

  // A value the kind lacks: the body is disabled, the buttons stay.
  p->setGainMode(0, 1, true);
  p->setGainMode(0, 2, true);
  EXPECT_FALSE(p->body()->isEnabled());
  EXPECT_TRUE(p->hcgButton()->isChecked());
  // Enabled again by hand, so the last check shows that an unknown kind leaves the body alone,
  // unlike an unknown value of a known kind.
  p->setEnable(true);
  p->setGainMode(7, 0, true);  // no such kind: nothing
  EXPECT_TRUE(p->hcgButton()->isChecked());
  EXPECT_TRUE(p->body()->isEnabled());
}

TEST(GainPanel, AClickSendsTheModeOfTheCheckedButtonAgainAndAgain) {
  Hosted<KjGainPanel> h;
  KjGainPanel* p = h.panel;
  QSignalSpy clicked(p, &KjGainPanel::clickedGain);
  const struct {
    int kind;
    QRadioButton* (KjGainPanel::*button)() const;
    int mode;
  } clicks[] = {
      {0, &KjGainPanel::lcgButton, 0}, {0, &KjGainPanel::hcgButton, 1}, {0, &KjGainPanel::hcgButton, 1},
      {1, &KjGainPanel::mcgButton, 2}, {2, &KjGainPanel::hdrButton, 2},
  };
  for (const auto& c : clicks) {
    // In the first row this has already checked lcgButton, so the click changes no button and must
    // still report. The call itself sends nothing, or the final count would pass 5.
    p->setGainMode(c.kind, 0, true);
    QRadioButton* b = (p->*c.button)();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    ASSERT_FALSE(clicked.isEmpty());
    EXPECT_EQ(clicked.last().at(0).toInt(), c.mode);
    EXPECT_TRUE(clicked.last().at(1).toBool());
  }
  EXPECT_EQ(clicked.count(), 5);
}

TEST(PowerPanel, EachLightSendsItsCodeThenItsStepAndTheButtonLosingItsCheckSendsNothing) {
  Hosted<KjPowerPanel> h;
  KjPowerPanel* p = h.panel;
  QSignalSpy code(p, &KjPowerPanel::clickedLightFrequency);
  QSignalSpy step(p, &KjPowerPanel::expTimeStepChanged);
  // One list for both signals, since two separate spies cannot tell which came first: 1 marks the
  // code, 2 the step.
  QList<int> order;
  QObject::connect(p, &KjPowerPanel::clickedLightFrequency, p, [&] { order << 1; });
  QObject::connect(p, &KjPowerPanel::expTimeStepChanged, p, [&] { order << 2; });
  // Neighbouring rows name different buttons, because a click on the checked one is silent. The
  // codes do not follow the buttons' order: ac50Button sends 1, ac60Button 0.
  const struct {
    QRadioButton* (KjPowerPanel::*button)() const;
    int code;
    float step;
  } clicks[] = {
      {&KjPowerPanel::ac50Button, 1, 10.0f},
      {&KjPowerPanel::ac60Button, 0, 8.333333f},
      {&KjPowerPanel::dcButton, 2, 0.001f},
      {&KjPowerPanel::ac50Button, 1, 10.0f},
  };
  int n = 0;
  for (const auto& c : clicks) {
    QRadioButton* b = (p->*c.button)();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    ++n;
    // Exactly one more per click: the button losing its check toggles too, and a report from it
    // would make two.
    ASSERT_EQ(code.count(), n);
    ASSERT_EQ(step.count(), n);
    EXPECT_EQ(code.last().at(0).toInt(), c.code);
    EXPECT_TRUE(code.last().at(1).toBool());
    EXPECT_FLOAT_EQ(step.last().at(0).toFloat(), c.step);
  }
  EXPECT_EQ(order, QList<int>({1, 2, 1, 2, 1, 2, 1, 2}));
  // A click on the checked button changes nothing and sends nothing.
  QTest::mouseClick(p->ac50Button(), Qt::LeftButton, {}, QPoint(5, p->ac50Button()->height() / 2));
  EXPECT_EQ(code.count(), n);

  // setChecked sends as a click does when the button changes.
  p->setChecked(0, true);
  ASSERT_EQ(code.count(), n + 1);
  EXPECT_EQ(code.last().at(0).toInt(), 0);
  EXPECT_FLOAT_EQ(step.last().at(0).toFloat(), 8.333333f);
  // The same button again, then two codes without a button: the count stays at n + 1, which is 5.
  p->setChecked(0, true);
  p->setChecked(7, true);
  p->setChecked(-1, true);
  EXPECT_EQ(code.count(), n + 1);
  EXPECT_TRUE(p->ac60Button()->isChecked());
}

}  // namespace
