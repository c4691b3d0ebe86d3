// KjPanel: the base of every control panel of the dock: a title bar
// (KjNavBar) above a body (a QGroupBox holding the panel's controls).
// Clicking the title bar collapses or expands the body.
//
// A panel is shown in one of two modes: in the side dock, wide and
// collapsible (normal), or in the main window's dock bar, narrow, always
// expanded and without a collapse control (compact). A mode change never
// changes the collapse state: a panel comes back in the state it had.
//
// The contract of a concrete panel: its constructor builds the base without
// a parent and keeps the parent it was given (hostWidget), sets up its own
// members, then calls initPanel(), which calls its initNavBar() (icon path,
// translated title, the bar made with initIcon() of the icon, parented to
// hostWidget) and its initGroupBox() (the body, no title, no parent).
// A panel whose collapse changes what the camera draws overrides
// hideStatusChanged() to emit its hide-status signal with its panel code.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class KjNavBar;
class QGroupBox;
class QVBoxLayout;

class KjPanel : public QWidget {
  Q_OBJECT

 public:
  explicit KjPanel(QWidget* parent = nullptr);

  virtual bool isCollapse() const { return collapsed; }

  const QString& iconPath() const { return m_iconPath; }
  const QString& title() const { return m_title; }
  bool isCompact() const { return compact; }
  KjNavBar* navigationBar() const { return navBar; }
  QGroupBox* body() const { return groupBox; }

  // Builds the panel; the last step of every concrete constructor.
  void initPanel();
  // Enters compact mode (true) or normal mode (false).
  virtual void reset(bool compact);
  // Toggles between compact and normal mode.
  virtual void switchNavBar();
  // Toggles collapsed and expanded as a click on the title bar does
  // (nothing in compact mode).
  void changePanelStatus();
  // Enables or disables the body only: the title bar stays usable.
  void setEnable(bool enable);
  // An icon of the one image for the Normal and Disabled modes, so that it
  // keeps its colours on the title button, which is always disabled.
  static QIcon initIcon(const QString& path);

 protected:
  virtual void initNavBar() = 0;
  virtual void initGroupBox() = 0;
  // After every collapse or expand toggle.
  virtual void hideStatusChanged() {}

  KjNavBar* navBar = nullptr;
  QGroupBox* groupBox = nullptr;
  QVBoxLayout* mainLayout = nullptr;
  QString m_iconPath;
  QString m_title;

 private slots:
  void hideGroupBox();

 private:
  void applyMode();

  bool collapsed = false;
  bool compact = false;
};
