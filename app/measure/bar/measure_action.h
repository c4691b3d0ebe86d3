// The codes of the measurement tool bar's acts (eActType) and KjAction, a
// tool-bar action that carries one. A shared button's action also owns a
// drop-down menu of sub-tools (icon-only, one exclusive group) and holds the
// code of the sub-tool chosen last, so that a click on the button gives it
// again; the button keeps its own icon. GUI thread only.
#pragma once

#include <QAction>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QPointer>

class QActionGroup;
class QMenu;

// 0 to 23 choose a tool; 28 to 31 move the selected shapes left, right, up
// and down by one step; 32 deletes them (after a question).
enum eActType {
  ACT_SELECT = 0,
  ACT_POINT = 1,
  ACT_ANGLE = 2,
  ACT_ANGLE4PT = 3,
  ACT_ARROW = 4,
  ACT_LINE = 5,
  ACT_HLINE = 6,
  ACT_VLINE = 7,
  ACT_PARALLEL = 8,
  ACT_TWOPARALLELS = 9,
  ACT_VERTICAL = 10,
  ACT_VERTICAL4PT = 11,
  ACT_ARC = 12,
  ACT_CURVE = 13,
  ACT_RECT = 14,
  ACT_ELLIPSE = 15,
  ACT_CIRCLE = 16,
  ACT_CIRCLE2PT = 17,
  ACT_CIRCLE3PT = 18,
  ACT_TWOCIRCLES = 19,
  ACT_TWOCIRCLES3PT = 20,
  ACT_ANNULUS = 21,
  ACT_POLYGON = 22,
  ACT_TEXT = 23,
  ACT_MOVE_LEFT = 28,
  ACT_MOVE_RIGHT = 29,
  ACT_MOVE_UP = 30,
  ACT_MOVE_DOWN = 31,
  ACT_DELETE = 32,
};

class KjAction : public QAction {
  Q_OBJECT

 public:
  KjAction(eActType type, QWidget* parent);
  // The shared-button form: one sub-tool per entry of the parallel lists.
  KjAction(eActType initial, const QList<eActType>& types, const QList<QIcon>& icons, QWidget* parent);
  ~KjAction() override;

  eActType actType() const { return actType_; }
  QMenu* subMenu() const;
  QActionGroup* subGroup() const { return group_; }

 private slots:
  void onTriggered(QAction* action);

 private:
  eActType actType_;
  QPointer<QMenu> menu_;  // a child of the parent widget
  QActionGroup* group_ = nullptr;
};

Q_DECLARE_METATYPE(eActType)
