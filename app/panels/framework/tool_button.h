// KjToolButton: a panel's title: its icon and title text, always disabled
// (it only shows the title; its clicks reach the panel through the title
// bar's event filter). Its icon can be hidden and shown again.
#pragma once

#include <QIcon>
#include <QToolButton>

class KjToolButton : public QToolButton {
  Q_OBJECT

 public:
  KjToolButton(const QIcon& icon, const QString& text, QWidget* parent);
  // An empty icon when `hide`, the icon given at construction otherwise.
  void hideIcon(bool hide);

 private:
  QIcon m_icon;  // the icon given at construction
};
