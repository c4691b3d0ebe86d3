/*
 * Turns a plain label into a link by handling the mouse events itself; with clickable 0 each
 * handler does nothing.
 */
#include "panels/framework/label.h"

#include <QMouseEvent>

KjLabel::KjLabel(const QString& text, int c, int index, QWidget* parent)
    : QLabel(parent), clickable(c), m_index(index) {
  // Set before the text, since QLabel's default would detect and render markup in it.
  setTextFormat(Qt::PlainText);
  setText(text);
}

void KjLabel::mousePressEvent(QMouseEvent* event) {
  if (clickable != 0 && event->button() == Qt::LeftButton) emit onCamClicked(m_index);
}

void KjLabel::enterEvent(QEvent*) {
  if (clickable == 0) return;
  setStyleSheet(QStringLiteral("QLabel{color:rgb(0, 100, 255); text-decoration: underline}"));
  setCursor(Qt::PointingHandCursor);
}

void KjLabel::leaveEvent(QEvent*) {
  if (clickable == 0) return;
  setStyleSheet(QStringLiteral("color:rgb(38, 38, 38);"));
  setCursor(Qt::ArrowCursor);
}
