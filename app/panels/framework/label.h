// KjLabel: an entry of the camera list. A clickable label (clickable not 0)
// behaves as a link: underlined in blue with the pointing hand while the
// mouse is over it, and a left press emits onCamClicked with its index.
// The text is always plain text (a camera's name comes from outside).
#pragma once

#include <QLabel>

class KjLabel : public QLabel {
  Q_OBJECT

 public:
  KjLabel(const QString& text, int clickable, int index, QWidget* parent);
  int index() const { return m_index; }
  bool isClickable() const { return clickable != 0; }

 signals:
  void onCamClicked(int index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int clickable;
  int m_index;
};
