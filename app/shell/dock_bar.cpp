/*
 * Pairs checkable tool bar entries with panels by position: entry i of the group belongs to
 * panels_[i], so both lists grow and empty together. Checking an entry moves its panel into one
 * shared frame, which is placed beside the bar and raised.
 */
#include "shell/dock_bar.h"

#include <QActionGroup>
#include <QFrame>
#include <QIcon>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/style.h"
#include "panels/framework/panel.h"

KjDockBar::KjDockBar(QWidget* parent)
    : QToolBar(MapLoader::value("ids_dockbar"), parent), entries_(new QActionGroup(this)), holder_(new QFrame(parent)) {
  setObjectName(QStringLiteral("dockBar"));
  setIconSize(QSize(TOOLBARSIZE, TOOLBARSIZE));
  setMovable(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The optional kind of exclusion lets a click on the checked entry uncheck it, which closes the
  // panel.
  entries_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  holder_->setObjectName(QStringLiteral("dockBarPanel"));
  holder_->setFrameShape(QFrame::StyledPanel);
  holder_->setAutoFillBackground(true);
  new QVBoxLayout(holder_);
  holder_->hide();
}

void KjDockBar::addPanel(KjPanel* panel) {
  if (!panel) return;
  QAction* entry = addAction(QIcon(panel->iconPath()), panel->title());
  entry->setCheckable(true);
  entry->setToolTip(panel->title());
  entries_->addAction(entry);
  panels_.append(panel);
  connect(entry, &QAction::toggled, this, [this, entry](bool checked) { onEntryToggled(entry, checked); });
}

void KjDockBar::clearPanels() {
  // actions() returns a copy of the list, so entries can leave the group inside the loop.
  for (QAction* entry : entries_->actions()) {
    entries_->removeAction(entry);
    removeAction(entry);
    delete entry;
  }
  panels_.clear();
  holder_->hide();
}

KjPanel* KjDockBar::shownPanel() const {
  const QList<QAction*> all = entries_->actions();
  for (int i = 0; i < all.size(); ++i) {
    if (all[i]->isChecked()) return panels_.value(i);
  }
  return nullptr;
}

void KjDockBar::onEntryToggled(QAction* entry, bool checked) {
  const int index = entries_->actions().indexOf(entry);
  KjPanel* panel = panels_.value(index);
  if (!panel) return;
  if (!checked) {
    panel->hide();
    // On a switch to another entry that one is already checked, so the frame stays open.
    if (!shownPanel()) holder_->hide();
    return;
  }
  holder_->layout()->addWidget(panel);
  panel->show();
  // Beside the bar, at the top of the window's central area.
  const QRect bar = geometry();
  // right() is the last column inside the bar: a bar at x 0, 40 wide, gives 39, so the frame
  // starts at 40.
  holder_->move(bar.right() + 1, bar.top());
  holder_->resize(holder_->sizeHint());
  holder_->show();
  holder_->raise();
}
