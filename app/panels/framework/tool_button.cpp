/*
 * Sets up the disabled title button and switches its icon.
 */
#include "panels/framework/tool_button.h"

namespace {
constexpr int kTitleButtonWidth = 300;  // not scaled
}  // namespace

KjToolButton::KjToolButton(const QIcon& i, const QString& text, QWidget* parent) : QToolButton(parent), m_icon(i) {
  setFixedWidth(kTitleButtonWidth);
  setIcon(m_icon);
  setText(text);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setAutoRaise(true);
  setEnabled(false);
}

// m_icon keeps the original, since setting an empty icon replaces the one shown.
void KjToolButton::hideIcon(bool hide) { setIcon(hide ? QIcon() : m_icon); }
