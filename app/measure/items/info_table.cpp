/*
 * Sorts mouse presses into single and double clicks and decides between selecting a row and
 * editing in it. A press records its cell and position and starts a one-shot timer; the timeout or
 * a double click then acts on that record.
 */
#include "measure/items/info_table.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>

#include "measure/items/measure_item.h"

namespace {
constexpr int kDialogRowHeight = 26;
}

InfoTable::InfoTable(const QStringList& labels, const bool& columnLabels, QWidget* parent) : QTableWidget(parent) {
  clickTimer_ = new QTimer(this);
  clickTimer_->setSingleShot(true);
  if (columnLabels) {
    setColumnCount(int(labels.size()));
    setHorizontalHeaderLabels(labels);
    horizontalHeader()->setFrameShape(QFrame::NoFrame);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    setShowGrid(false);
  } else {
    setRowCount(int(labels.size()));
    setColumnCount(1);
    setVerticalHeaderLabels(labels);
    verticalHeader()->setFrameShape(QFrame::NoFrame);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(kDialogRowHeight);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->hide();
    setShowGrid(true);
  }
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(clickTimer_, &QTimer::timeout, this, &InfoTable::onSingleClicked);
}

void InfoTable::mousePressEvent(QMouseEvent* event) {
  pressPos_ = event->pos();
  pressedIndex_ = indexAt(pressPos_);
  // A press outside the cells, or exactly at (0, 0), clears the current cell and starts no timer.
  if (!pressedIndex_.isValid() || pressPos_.isNull()) {
    setCurrentCell(-1, -1);
  } else if (event->button() == Qt::LeftButton) {
    clickTimer_->start(kSingleClickMs);
  }
  event->accept();
}

void InfoTable::onSingleClicked() {
  clickTimer_->stop();
  // The first click on a row makes it current; only a later click on that row opens the editor.
  // The stored position is relative to the viewport, the cell widgets' parent, and is mapped into
  // the widget so it can tell which part was hit.
  if (pressedIndex_.isValid() && pressedIndex_.row() == currentRow()) {
    if (auto* item = qobject_cast<KjMeasureItem*>(cellWidget(pressedIndex_.row(), pressedIndex_.column())))
      item->beginEdit(item->mapFrom(viewport(), pressPos_));
  } else {
    setCurrentIndex(pressedIndex_);
  }
  emit tableCellSingleClicked(pressedIndex_);
}

void InfoTable::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first press of the pair started the timer; stopping it drops the pending single click.
  clickTimer_->stop();
  setCurrentIndex(pressedIndex_);
  emit tableCellDoubleClicked(pressedIndex_);
  event->accept();
}
