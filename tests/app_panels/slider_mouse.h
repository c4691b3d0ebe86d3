// Real mouse presses, moves and releases on a slider's handle, as a user
// drags it.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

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
