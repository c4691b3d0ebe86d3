#include "measure/bar/measure_action.h"

#include <QActionGroup>
#include <QMenu>

#include "base/style.h"

KjAction::KjAction(eActType type, QWidget* parent) : QAction(parent), actType_(type) {}

KjAction::KjAction(eActType initial, const QList<eActType>& types, const QList<QIcon>& icons, QWidget* parent)
    : QAction(parent), actType_(initial) {
  menu_ = new QMenu(parent);
  // The style is the menu's to delete.
  auto* style = new IconProxyStyle;
  style->setParent(menu_.data());
  menu_->setStyle(style);
  group_ = new QActionGroup(this);
  group_->setExclusive(true);
  const int count = int(std::min(types.size(), icons.size()));
  for (int i = 0; i < count; ++i) {
    auto* sub = new KjAction(types[i], parent);
    sub->setParent(group_);
    sub->setIcon(icons[i]);
    sub->setCheckable(true);
    sub->setChecked(types[i] == initial);
    group_->addAction(sub);
  }
  menu_->addActions(group_->actions());
  setMenu(menu_.data());
  connect(group_, &QActionGroup::triggered, this, &KjAction::onTriggered);
}

KjAction::~KjAction() {
  // The menu is no child of the action (a QAction holds no widgets); the
  // parent may have deleted it first.
  delete menu_.data();
}

void KjAction::onTriggered(QAction* action) {
  auto* sub = qobject_cast<KjAction*>(action);
  if (!sub) return;
  actType_ = sub->actType();
  setChecked(true);
  emit triggered(false);
}

QMenu* KjAction::subMenu() const { return menu_.data(); }
