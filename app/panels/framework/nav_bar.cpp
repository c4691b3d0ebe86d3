/*
 * Draws a panel's title bar and turns mouse releases on it into switchHideStatus, leaving the
 * hiding itself to whoever is connected. It has a normal form, with the title on the left and a
 * collapse button on the right, and a compact form with the title centred and no reaction to
 * clicks. reset() switches between them by laying out the same two buttons again.
 */
#include "panels/framework/nav_bar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "base/style.h"
#include "panels/framework/tool_button.h"

namespace {
constexpr int kNavBarHeight = 28;
}  // namespace

KjNavBar::KjNavBar(const QIcon& icon, const QString& label, QWidget* parent) : QToolBar(parent) {
  initBar(icon, label);
  setMouseTracking(true);
  // The bar filters its own events too, so that eventFilter() handles the bar and both buttons in
  // one place.
  installEventFilter(this);
}

void KjNavBar::initBar(const QIcon& icon, const QString& label) {
  compact = false;
  barLayout = new QHBoxLayout;
  barLayout->setContentsMargins(0, 0, 0, 0);
  m_titleButton = new KjToolButton(icon, label, this);
  m_titleButton->installEventFilter(this);
  m_collapseButton = new QPushButton(QIcon(QStringLiteral(":/images/collapse.png")), QString(), this);
  m_collapseButton->setObjectName(QStringLiteral("collapseButton"));
  m_collapseButton->setFlat(true);
  m_collapseButton->setStyleSheet(
      QStringLiteral("QPushButton{border:0px;background-color: qlineargradient(spread:reflect, x1:0, y1:0, x2:0, "
                     "y2:1, stop:0 rgba(90, 90, 90, 0), stop:1 rgba(50, 50, 50, 0));}"));
  m_collapseButton->installEventFilter(this);
  container = new QWidget;
  // Needs barLayout and both buttons to exist already.
  setBarStyle(false);
  container->setLayout(barLayout);
  addWidget(container);
  setFixedHeight(DpiScale(kNavBarHeight));
  setAutoFillBackground(true);
}

// Deleting a layout item does not delete the widget it holds, so both buttons survive and can be
// added again. The compact form leaves the collapse button out of the layout, which is why reset()
// also hides it.
void KjNavBar::setBarStyle(bool c) {
  while (QLayoutItem* item = barLayout->takeAt(0)) delete item;
  if (c) {
    barLayout->addStretch();
    barLayout->addWidget(m_titleButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    barLayout->addStretch();
  } else {
    barLayout->addWidget(m_titleButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    barLayout->addStretch();
    barLayout->addWidget(m_collapseButton, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
}

void KjNavBar::reset(bool c) {
  compact = c;
  m_titleButton->hideIcon(c);
  m_collapseButton->setVisible(!c);
  setBarStyle(c);
}

void KjNavBar::switchNavBar() { reset(!compact); }

// Changes only the picture; it neither emits a signal nor touches compact.
void KjNavBar::swithIcon(bool collapsed) {
  m_collapseButton->setIcon(
      QIcon(collapsed ? QStringLiteral(":/images/expansion.png") : QStringLiteral(":/images/collapse.png")));
}

bool KjNavBar::eventFilter(QObject* watched, QEvent* event) {
  if (compact) return false;
  const QEvent::Type type = event->type();
  if (watched == m_titleButton || watched == m_collapseButton) {
    if (type == QEvent::MouseButtonRelease) emit switchHideStatus();
  } else if (watched == this) {
    if (type == QEvent::MouseButtonRelease) {
      emit switchHideStatus();
    } else if (type == QEvent::Enter) {
      QApplication::setOverrideCursor(Qt::PointingHandCursor);
    } else if (type == QEvent::Leave) {
      QApplication::restoreOverrideCursor();
    }
  }
  // False lets the event go on to its target, so the buttons and the bar still do their normal
  // handling.
  return false;
}
