/*
 * Assembles a panel from the bar and body a concrete class supplies, then keeps two independent
 * flags: collapsed, toggled by a bar click, and compact, set by a mode change. The body's
 * visibility is worked out from both. initPanel() has to run first, because mode changes use the
 * bar and the body.
 */
#include "panels/framework/panel.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "base/style.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kNormalPanelWidth = 640;
constexpr int kCompactPanelWidth = 320;
}  // namespace

// Outside the namespace: Q_INIT_RESOURCE names a global function.
static void InitPanelResources() { Q_INIT_RESOURCE(panels_images); }

KjPanel::KjPanel(QWidget* parent) : QWidget(parent) {
  InitPanelResources();
  setAutoFillBackground(true);
}

// Calls virtual functions, so it belongs in the concrete constructor: from the base constructor
// the overrides could not be reached yet.
void KjPanel::initPanel() {
  initNavBar();
  if (navBar) connect(navBar, &KjNavBar::switchHideStatus, this, &KjPanel::hideGroupBox);
  initGroupBox();
  mainLayout = new QVBoxLayout;
  if (navBar) {
    navBar->setStyleSheet(QStringLiteral(";"));
    mainLayout->addWidget(navBar);
  }
  if (groupBox) {
    groupBox->setAlignment(Qt::AlignTop);
    groupBox->setStyleSheet(QStringLiteral(";QGroupBox{ margin-top: 0px; margin-bottom: 0px; border: none; }"));
    mainLayout->addWidget(groupBox);
  }
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  // Both widgets become children of the panel here, whatever parent they were made with.
  setLayout(mainLayout);
  setStyleSheet(QStringLiteral("color:rgb(38, 38, 38);"));
}

void KjPanel::hideGroupBox() { changePanelStatus(); }

void KjPanel::changePanelStatus() {
  if (compact) return;
  collapsed = !collapsed;
  if (groupBox) groupBox->setVisible(!collapsed);
  if (navBar) navBar->swithIcon(collapsed);
  hideStatusChanged();
}

void KjPanel::applyMode() {
  // A collapsed panel shows its body while compact and hides it again in normal mode, as collapsed
  // stays untouched.
  groupBox->setVisible(compact || !collapsed);
  setMaximumWidth(DpiScale(compact ? kCompactPanelWidth : kNormalPanelWidth));
}

void KjPanel::reset(bool c) {
  compact = c;
  navBar->reset(c);
  applyMode();
}

void KjPanel::switchNavBar() {
  compact = !compact;
  navBar->switchNavBar();
  applyMode();
}

void KjPanel::setEnable(bool enable) {
  if (groupBox) groupBox->setEnabled(enable);
}

QIcon KjPanel::initIcon(const QString& path) {
  QIcon icon;
  icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
  icon.addFile(path, QSize(), QIcon::Disabled, QIcon::Off);
  return icon;
}
