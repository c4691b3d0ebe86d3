/*
 * Keeps one mode flag, which reset() sets and switchNavBar() inverts.
 */
#include "panels/panel.h"

KjPanel::KjPanel(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void KjPanel::reset(bool compact) { compact_ = compact; }

// Naming KjPanel::reset() outright bypasses a subclass's override of reset().
void KjPanel::switchNavBar() { KjPanel::reset(!compact_); }
