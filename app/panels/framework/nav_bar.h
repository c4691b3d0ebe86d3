// KjNavBar: a panel's title bar: the title button (icon and title) and the
// collapse button. A mouse-button release on the bar, on its title button
// or on its collapse button asks to collapse or expand (switchHideStatus);
// in compact mode the bar asks nothing, hides the collapse button and the
// icon and centres the title. While the mouse is over the bar the
// application shows the pointing hand (an override cursor, restored when
// the mouse leaves).
#pragma once

#include <QToolBar>

class KjToolButton;
class QHBoxLayout;
class QPushButton;

class KjNavBar : public QToolBar {
  Q_OBJECT

 public:
  KjNavBar(const QIcon& icon, const QString& label, QWidget* parent);

  void reset(bool compact);
  void switchNavBar();
  // The collapse button shows ":/images/expansion.png" when `collapsed`,
  // ":/images/collapse.png" otherwise.
  void swithIcon(bool collapsed);
  // Rebuilds the title row for compact (true) or normal (false) mode.
  void setBarStyle(bool compact);

  KjToolButton* titleButton() const { return m_titleButton; }
  QPushButton* collapseButton() const { return m_collapseButton; }
  bool isCompact() const { return compact; }

 signals:
  void switchHideStatus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void initBar(const QIcon& icon, const QString& label);

 private:
  QWidget* container = nullptr;
  QHBoxLayout* barLayout = nullptr;
  KjToolButton* m_titleButton = nullptr;
  QPushButton* m_collapseButton = nullptr;
  bool compact = false;
};
