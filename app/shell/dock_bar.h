// The compact dock bar: while the side docks are hidden, a tool bar at the
// window's edge with one checkable entry per panel of the dock (its icon and
// title). Checking an entry shows that panel beside the bar; one at a time.
#pragma once

#include <QList>
#include <QPointer>
#include <QToolBar>

class KjPanel;
class QActionGroup;
class QFrame;

class KjDockBar : public QToolBar {
  Q_OBJECT

 public:
  explicit KjDockBar(QWidget* parent);

  // Adds the entry of `panel`, after the existing ones.
  void addPanel(KjPanel* panel);
  // Removes every entry and hides the shown panel.
  void clearPanels();
  // The panel whose entry is checked, or null.
  KjPanel* shownPanel() const;

 private:
  void onEntryToggled(QAction* entry, bool checked);

  QActionGroup* entries_;
  QFrame* holder_;  // the frame a checked entry's panel is shown in
  QList<QPointer<KjPanel>> panels_;
};
