// Helpers of the exposure tests: real mouse presses, moves and releases on
// a slider's handle as a user drags it; the answer to the exposure-time
// dialog the dock runs; and the references of the times the user must get
// (the cubic scale's time of a position, the alignment to the step).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "panels/exposure/exp_time_dialog.h"

inline QStyleOptionSlider SliderOption(const QSlider* slider) {
  QStyleOptionSlider opt;
  opt.initFrom(slider);
  opt.orientation = slider->orientation();
  opt.minimum = slider->minimum();
  opt.maximum = slider->maximum();
  opt.sliderPosition = slider->sliderPosition();
  opt.sliderValue = slider->value();
  opt.singleStep = slider->singleStep();
  opt.pageStep = slider->pageStep();
  opt.upsideDown = slider->invertedAppearance();
  opt.subControls = QStyle::SC_All;
  return opt;
}

// The centre of the handle as it would stand at `value`.
inline QPoint HandleCentreAt(const QSlider* slider, int value) {
  QStyleOptionSlider opt = SliderOption(slider);
  const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, slider);
  const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
  const int span = groove.width() - handle.width();
  const int x = groove.x() + QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, span);
  return QPoint(x + handle.width() / 2, handle.center().y());
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Presses the handle, moves through `steps` points towards `value` with the
// button held and releases there.
inline void DragSlider(QSlider* slider, int value, int steps = 4) {
  const QPoint from = HandleCentreAt(slider, slider->value());
  const QPoint to = HandleCentreAt(slider, value);
  SendMouse(slider, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 1; i <= steps; ++i) SendMouse(slider, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
  SendMouse(slider, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Answers the exposure-time dialog the dock is about to run: `typed` into
// its milliseconds field (the other fields 0) and OK; a dialog still open
// after OK (the time refused) is cancelled. `stayedOpen` tells which.
inline void AnswerTimeDialog(const QString& typed, bool* stayedOpen) {
  QTimer::singleShot(0, [typed, stayedOpen] {
    auto* d = dynamic_cast<KjExpTimeEditDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    for (QSpinBox* box : {d->minutesBox, d->secondsBox}) box->setValue(0);
    QLineEdit* edit = d->msBox->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(d->okButton, Qt::LeftButton);
    *stayedOpen = d->isVisible();
    if (*stayedOpen) QTest::mouseClick(d->cancelButton, Qt::LeftButton);
  });
}

// The cubic scale's time of position p over [min, max].
inline long long CubicTimeReference(int p, long long min, long long max) {
  const long long hi = max / 1000;
  const long long lo = (long long)(std::cbrt(double(min) * double(max) * double(max)) / 1000) + 1;
  if (p <= lo) return min;
  if (p >= hi) return max;
  const double f = double(p) / double(hi);
  return std::clamp((long long)(f * f * f * double(hi) * 1000), min, max);
}

// The nearest multiple of the step, one step up below the minimum, one down
// above the maximum, the bound when none fits.
inline long long AlignedReference(long long t, long long step, long long min, long long max) {
  long long u = (t + step / 2) / step * step;
  if (u < min) u += step;
  if (u > max) u -= step;
  return std::clamp(u, min, max);
}
