#include "measure/bar/measure_action.h"

#include <QActionGroup>
#include <QMenu>

#include "base/style.h"

KjAction::KjAction(eActType type, QWidget* parent) : QAction(parent), actType_(type) {}

KjAction::KjAction(eActType initial, const QList<eActType>& types, const QList<QIcon>& icons, QWidget* parent)
    : QAction(parent), actType_(initial) {
  menu_ = new QMenu(parent);
  menu_->setStyle(new IconProxyStyle(menu_->style()));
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
  setMenu(menu_);
  connect(group_, &QActionGroup::triggered, this, &KjAction::onTriggered);
}

KjAction::~KjAction() {
  // The menu is no child of the action (a QAction holds no widgets).
  delete menu_;
}

void KjAction::onTriggered(QAction* action) {
  auto* sub = qobject_cast<KjAction*>(action);
  if (!sub) return;
  actType_ = sub->actType();
  setChecked(true);
  emit triggered(false);
}
