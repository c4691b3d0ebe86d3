/*
 * Keeps a list of shape records and a table in step, one row per record, and turns clicks, keys
 * and cell edits into postTableMsg. shapeItems_ is the source: cell widgets are made from it when
 * a row shows or is asked for, and fillCells copies a record into them. Edits run the other way,
 * from a cell's contentChanged through onContentChanged to modifyShapeItemByIndex, which stores
 * the changed record and posts it. filling_ keeps the first path from setting off the second. The
 * chosen rows live in chosenRows_ and anchorRow_, and updateChoosenList copies chosenRows_ into
 * the table's selection.
 */
#include "measure/table/measure_info.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "measure/dialog/info_dialog.h"
#include "measure/items/info_table.h"
#include "measure/items/measure_item.h"
#include "measure/items/point_bound.h"
#include "measure/items/record_compare.h"
#include "measure/shape_csv.h"

namespace {

// A factor, not a bit count: clicked row 3 with anchor 1 is sent as 3 * 65536 + 1 = 196609.
constexpr int kRangeShift = 65536;
constexpr int kMultiControl = 1;
constexpr int kMultiShift = 2;

// The modifier keys and the g_iMulti bit each holds.
struct ModifierBit {
  int key;
  int bit;
};
constexpr ModifierBit kModifierBits[] = {{Qt::Key_Control, kMultiControl}, {Qt::Key_Shift, kMultiShift}};

}  // namespace

KjMeasureInfo::KjMeasureInfo(QWidget* parent) : QWidget(parent) {
  columnTitles_ = getInfoList(true);
  table_ = new InfoTable(columnTitles_, true, this);
  infoDialog_ = new InfoDialog(this);
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(5);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(table_);
  connect(table_, &InfoTable::tableCellSingleClicked, this, &KjMeasureInfo::onCellSingleClicked);
  connect(table_, &InfoTable::tableCellDoubleClicked, this, &KjMeasureInfo::onCellDoubleClicked);
  connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, &KjMeasureInfo::makeVisibleRows);
  // Resize, show and paint events of the row area go to the viewport, not to this widget, so they
  // are watched there.
  table_->viewport()->installEventFilter(this);
}

// Returns null for a row or column outside the table, so callers test the result.
KjMeasureItem* KjMeasureInfo::cell(int row, int column) const {
  // Asking for a cell makes its row: the cells look as if always there.
  const_cast<KjMeasureInfo*>(this)->ensureRow(row);
  return qobject_cast<KjMeasureItem*>(table_->cellWidget(row, column));
}

// Column 0 stands for the whole row, because makeRow creates the widgets of all columns in one go.
bool KjMeasureInfo::rowMade(int row) const { return table_->cellWidget(row, 0) != nullptr; }

void KjMeasureInfo::ensureRow(int row) {
  // Both counts are checked because a row needs its place in the table and its record before it
  // can be made.
  if (row < 0 || row >= table_->rowCount() || row >= shapeItems_.size() || rowMade(row)) return;
  makeRow(row, shapeItems_[row]);
  table_->resizeRowToContents(row);
  // The plainest row made so far: a long name may make one row taller.
  const int height = table_->rowHeight(row);
  // Keeps the smallest height seen: rows fitted at 30, 44 and 30 leave 30. A negative value means
  // that no row has been made yet.
  if (fittedRowHeight_ < 0 || height < fittedRowHeight_) fittedRowHeight_ = height;
}

void KjMeasureInfo::makeVisibleRows() {
  const int height = table_->viewport()->height();
  // A made row may take another height and bring more rows into view.
  for (bool made = true; made;) {
    // Repeats until a pass finds nothing to make. It ends because each further pass has made at
    // least one row, which relies on every table row having its record in shapeItems_.
    made = false;
    const int count = table_->rowCount();
    if (count == 0 || height <= 0) return;
    int first = table_->rowAt(0);
    int last = table_->rowAt(height - 1);
    // rowAt gives -1 where no row lies. At the lower edge this means the rows end above it, so the
    // last row is taken.
    if (first < 0) first = 0;
    if (last < 0) last = count - 1;
    for (int row = first; row <= last; ++row) {
      if (rowMade(row) || table_->isRowHidden(row)) continue;
      ensureRow(row);
      made = true;
    }
  }
}

void KjMeasureInfo::makeVisibleRowsLater() {
  // Several paints before the timer fires share one call. The timer of 0 runs it from the event
  // loop, so no widgets are created in the middle of a paint.
  if (makePending_) return;
  makePending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared first, so that a paint arriving while the rows are made can ask for another round.
    makePending_ = false;
    makeVisibleRows();
  });
}

bool KjMeasureInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport()) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) makeVisibleRows();
    // Any other way a row came into view (a header resized, rows hidden):
    // its cells are made right after this paint.
    if (event->type() == QEvent::Paint) makeVisibleRowsLater();
  }
  // The events are only observed; the viewport still handles them itself.
  return QWidget::eventFilter(watched, event);
}

void KjMeasureInfo::addShapeItem(const tagShapeItem& item) {
  // An index inside the list inserts there; any other appends. With 3 records, index 1 gives row
  // 1, while -1 or 7 gives row 3.
  const int row = item.index >= 0 && item.index < shapeItems_.size() ? item.index : int(shapeItems_.size());
  // The record goes in before the table row, so that cells made during the insertion find their
  // record.
  shapeItems_.insert(row, item);
  table_->insertRow(row);
  // Only the new row needs fitting; the others keep their heights.
  if (fittedRowHeight_ < 0)
    ensureRow(row);
  else
    table_->setRowHeight(row, fittedRowHeight_);
  makeVisibleRows();
  scrollToBottomLater();
}

void KjMeasureInfo::scrollToBottomLater() {
  // Scrolling moves every cell widget: once for the adds of one turn.
  if (scrollPending_) return;
  scrollPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared when the scroll runs, so that adds in a later turn scroll again.
    scrollPending_ = false;
    table_->scrollToBottom();
  });
}

void KjMeasureInfo::addShapeItems(const QList<tagShapeItem>& items) {
  if (items.isEmpty()) return;
  // One insertion for all rows: every insertion lays out the cells of all rows.
  const int first = int(shapeItems_.size());
  shapeItems_.append(items);
  const int count = first + int(items.size());
  table_->setRowCount(count);
  // The last row shows after the scroll to the bottom: it gives the height
  // of the rows not made yet.
  ensureRow(count - 1);
  // fittedRowHeight_ is set by now, since the last row has been made. Rows already made keep the
  // height fitted to their own cells.
  for (int row = first; row < count; ++row)
    if (!rowMade(row)) table_->setRowHeight(row, fittedRowHeight_);
  makeVisibleRows();
  scrollToBottomLater();
}

void KjMeasureInfo::makeRow(int row, const tagShapeItem& item) {
  for (int column = 0; column < columnTitles_.size(); ++column) {
    auto* cellItem = new KjMeasureItem(itemType(columnTitles_[column]), table_->viewport());
    table_->setCellWidget(row, column, cellItem);
    // Columns only grow here, so a later row never narrows what an earlier one needed.
    if (table_->columnWidth(column) < cellItem->minimumWidth())
      table_->setColumnWidth(column, cellItem->minimumWidth());
    // Connected before the cells are filled, so the changes made by the first filling arrive in
    // onContentChanged, where filling_ stops them.
    connect(cellItem, &KjMeasureItem::contentChanged, this, &KjMeasureInfo::onContentChanged);
  }
  fillCells(row, 0, item);
}

void KjMeasureInfo::fillTableItems(const int& row, const int& firstColumn, const tagShapeItem& item) {
  if (row < 0 || row >= table_->rowCount()) return;
  // A row made here is first filled from its stored record; `item` is then written over it.
  ensureRow(row);
  fillCells(row, firstColumn, item);
}

// Expects the row's widgets to exist: cell() would otherwise make the row and come back in here,
// and the inner call would clear filling_ too early. firstColumn limits only the clearing of the
// editable state and the locking; the contents of all columns are written whatever its value.
void KjMeasureInfo::fillCells(int row, int firstColumn, const tagShapeItem& item) {
  // Writing the cells reports nothing.
  filling_ = true;
  struct CellFill {
    int column;
    bool editable;
  };
  // The point columns open only when the record has such a point; QPointF counts (0, 0) as null.
  const CellFill kEditable[] = {
      {kColVisible, true},
      {kColLock, true},
      {kColType, false},
      {kColName, true},
      {kColLabel, true},
      {kColText, !item.text.isNull()},
      {kColCenter, !item.center.isNull()},
      {kColStart, !item.start.isNull()},
      {kColEnd, !item.end.isNull()},
      {kColLength, false},  // an edited length would change nothing on the shape
      {kColLineWidth, true},
      {kColLineColor, true},
      {kColLineStyle, true},
  };
  // Every cell starts as read only and the list then opens some, so measured columns it leaves
  // out, such as area and angle, stay closed.
  for (int column = firstColumn; column < table_->columnCount(); ++column)
    if (KjMeasureItem* c = cell(row, column)) c->setEditable(false);
  for (const CellFill& fill : kEditable)
    if (KjMeasureItem* c = cell(row, fill.column)) c->setEditable(fill.editable);
  auto at = [this, row](int column) { return cell(row, column); };
  if (auto* c = at(kColVisible)) c->setContent(item.visible);
  if (auto* c = at(kColLock)) c->setContent(item.lock);
  if (auto* c = at(kColType)) c->setContent(typeToString(eShapeType(item.type)));
  if (auto* c = at(kColName)) c->setContent(item.name);
  if (auto* c = at(kColLabel)) {
    c->setLabelContent(item.supportedLabels);
    c->setShowLabelContent(item.shownLabels);
  }
  if (auto* c = at(kColText)) c->setContent(item.text);
  if (auto* c = at(kColCenter)) c->setContent(item.center);
  if (auto* c = at(kColStart)) c->setContent(item.start);
  if (auto* c = at(kColEnd)) c->setContent(item.end);
  if (auto* c = at(kColDiameter)) c->setContent(item.diameter);
  if (auto* c = at(kColPerimeter)) c->setContent(item.perimeter);
  if (auto* c = at(kColArea)) c->setContent(item.area);
  if (auto* c = at(kColLength)) c->setContent(item.length);
  if (auto* c = at(kColAngle)) c->setContent(item.angle);
  if (auto* c = at(kColDistance)) c->setContent(item.distance);
  if (auto* c = at(kColWidth)) c->setContent(item.width);
  if (auto* c = at(kColLineWidth)) c->setContent(item.lineWidth);
  if (auto* c = at(kColLineColor)) c->setContent(item.color);
  if (auto* c = at(kColLineStyle)) c->setContent(ePenStyle(item.penStyle));
  for (int column = firstColumn; column < table_->columnCount(); ++column)
    if (KjMeasureItem* c = cell(row, column)) c->setLock(item.lock);
  filling_ = false;
}

// Posts no message, so a change that comes from outside is not sent back as an edit.
void KjMeasureInfo::updateShapeItem(const tagShapeItem& item) {
  if (item.index < 0 || item.index >= table_->rowCount() || item.index >= shapeItems_.size()) return;
  shapeItems_[item.index] = item;
  // A row not made yet is made from its record when it shows.
  if (rowMade(item.index)) fillCells(item.index, 0, item);
}

void KjMeasureInfo::rmShapeItem(const int& index) {
  if (index >= 0) {
    if (index >= shapeItems_.size()) return;
    shapeItems_.removeAt(index);
    table_->removeRow(index);
    // Rows below the removed one move up, so the stored row numbers follow: chosen rows 1, 3, 5
    // become 1, 4 when row 3 goes. The anchor shifts the same way, or is dropped if it was that
    // row.
    chosenRows_.removeAll(index);
    for (int& row : chosenRows_)
      if (row > index) --row;
    if (anchorRow_ == index) anchorRow_ = -1;
    if (anchorRow_ > index) --anchorRow_;
    // Rows that moved up into view may have no widgets yet.
    makeVisibleRows();
    return;
  }
  // Goes from the last row to the first, so that no removal renumbers a row still to be removed.
  // fittedRowHeight_ is kept for the next shapes.
  for (int row = int(shapeItems_.size()) - 1; row >= 0; --row) {
    shapeItems_.removeAt(row);
    table_->removeRow(row);
  }
  table_->setRowCount(0);
  chosenRows_.clear();
  anchorRow_ = -1;
}

tagShapeItem KjMeasureInfo::getShapeItem(int index) const {
  if (index < 0 || index >= shapeItems_.size()) return tagShapeItem();
  return shapeItems_[index];
}

void KjMeasureInfo::setShapeItemStates(const QList<bool>& states) {
  if (states.size() != table_->columnCount()) return;
  for (int column = 0; column < states.size(); ++column) table_->setColumnHidden(column, !states[column]);
}

void KjMeasureInfo::onContentChanged() {
  if (filling_) return;
  auto* sending = qobject_cast<KjMeasureItem*>(sender());
  if (!sending) return;
  table_->setFocus();
  // The cells are children of the viewport, so their geometry is in the coordinates indexAt
  // expects. The hit is checked against the sender, and all cells are searched if it does not
  // match, as for a cell out of view. Without this an edit could land in another row.
  QModelIndex index = table_->indexAt(sending->geometry().center());
  if (!index.isValid() || table_->cellWidget(index.row(), index.column()) != sending) {
    index = QModelIndex();
    for (int row = 0; row < table_->rowCount() && !index.isValid(); ++row)
      for (int column = 0; column < table_->columnCount(); ++column)
        if (table_->cellWidget(row, column) == sending) {
          index = table_->model()->index(row, column);
          // Leaves the inner loop only; the valid index then ends the outer one.
          break;
        }
  }
  if (!index.isValid()) return;
  table_->setCurrentCell(index.row(), index.column());
  modifyShapeItemByIndex(index.row(), index.column());
}

// Takes the record, replaces the one field shown in `column` with the cell's content, and stores
// and posts the result only if it differs.
void KjMeasureInfo::modifyShapeItemByIndex(const int& row, const int& column) {
  if (row < 0 || row >= shapeItems_.size()) return;
  const KjMeasureItem* c = cell(row, column);
  if (!c) return;
  tagShapeItem item = shapeItems_[row];
  // Rows may have been inserted or removed since the record came in, so the index is set to the
  // present row.
  item.index = row;
  QPointF point;
  switch (column) {
    case kColVisible:
      c->getContent(&item.visible);
      break;
    case kColLock:
      c->getContent(&item.lock);
      break;
    case kColName:
      c->getContent(&item.name);
      break;
    case kColText:
      c->getContent(&item.text);
      break;
    case kColLabel:
      c->getLabelContent(&item.shownLabels);
      break;
    case kColLineWidth:
      c->getContent(&item.lineWidth);
      break;
    case kColLineColor:
      c->getContent(&item.color);
      break;
    case kColLineStyle: {
      ePenStyle style = ePenStyle(item.penStyle);
      c->getContent(&style);
      item.penStyle = style;
      break;
    }
    case kColCenter:
    case kColStart:
    case kColEnd: {
      c->getContent(&point);
      // A point of (0, 0) counts as null too, so it ends the edit here just as an unset point
      // does.
      if (point.isNull()) return;
      QPointF& target = column == kColCenter ? item.center : column == kColStart ? item.start : item.end;
      target = BoundEditedPoint(point);
      break;
    }
    default:
      return;
  }
  if (SameShapeItem(item, shapeItems_[row])) {
    // A point cut to the frame shows where it stays.
    if (column == kColCenter || column == kColStart || column == kColEnd) fillTableItems(row, 0, shapeItems_[row]);
    return;
  }
  // Stored before the message goes out, so that a receiver asking getShapeItem for this row gets
  // the edited record.
  shapeItems_[row] = item;
  // The lock state concerns every cell of the row, so all are written again. After a point edit
  // the cells show the point as bounded.
  if (column == kColLock)
    fillTableItems(row, 0, item);
  else if (column == kColCenter || column == kColStart || column == kColEnd)
    fillTableItems(row, 0, item);
  emit postTableMsg(MMSG_UPDATE, row);
}

// For edits made outside the cells, as in the dialog. It stores and posts the record but writes no
// cell; updateShapeItem and fillTableItems do that.
void KjMeasureInfo::modifyShapeItem(tagShapeItem item) {
  if (item.index < 0 || item.index >= shapeItems_.size()) return;
  if (SameShapeItem(item, shapeItems_[item.index])) return;
  shapeItems_[item.index] = item;
  emit postTableMsg(MMSG_UPDATE, item.index);
}

void KjMeasureInfo::onCellDoubleClicked(const QModelIndex& index) {
  const int row = index.row();
  if (row < 0 || row >= shapeItems_.size()) return;
  emit postTableMsg(MMSG_FOCUS, row);
  infoDialog_->setShapeItem(shapeItems_[row]);
  // exec() runs its own event loop, so the rows may change while the dialog is open;
  // modifyShapeItem checks the index again for this reason.
  if (infoDialog_->exec() == QDialog::Accepted) {
    tagShapeItem edited = infoDialog_->shapeItem();
    edited.index = row;
    modifyShapeItem(edited);
  }
}

void KjMeasureInfo::onCellSingleClicked(const QModelIndex& index) {
  const int row = index.row();
  if (row < 0) return;
  // Control is tested first and so wins when both keys are held. It toggles the row and leaves the
  // anchor where it was.
  if (g_iMulti & kMultiControl) {
    addItem2List(row, false);
    updateChoosenList(true);
    emit postTableMsg(MMSG_MULTISELECT, row);
  } else if (g_iMulti & kMultiShift) {
    // With no anchor, a Shift-click only sets one and posts nothing.
    if (anchorRow_ == -1) {
      anchorRow_ = row;
      return;
    }
    chosenRows_.clear();
    // Works in both directions: anchor 2 and row 5, or anchor 5 and row 2, both choose rows 2 to
    // 5. The anchor stays, so the next Shift-click spans from the same row.
    const int last = std::min(std::max(anchorRow_, row), table_->rowCount() - 1);
    for (int r = std::min(anchorRow_, row); r <= last; ++r) chosenRows_.append(r);
    updateChoosenList(true);
    emit postTableMsg(kTableMsgRange, row * kRangeShift + anchorRow_);
  } else {
    anchorRow_ = row;
    chosenRows_ = {row};
    emit postTableMsg(MMSG_FOCUS, row);
  }
}

void KjMeasureInfo::choseShapeItem(const int& index, bool single) {
  if (index < 0) return;
  if (single) {
    // Keeps the current column, so that choosing a shape in the view changes only the row. This
    // method posts no message.
    const int column = table_->currentColumn() < 0 ? 0 : table_->currentColumn();
    table_->setCurrentCell(index, column);
    chosenRows_ = {index};
  } else {
    addItem2List(index, false);
    updateChoosenList(true);
  }
}

// Toggles the row: with rows 2 and 4 chosen, 4 leaves only 2, and 7 gives 2, 4, 7. With clearFirst
// the row always ends up as the only one.
void KjMeasureInfo::addItem2List(const int& row, bool clearFirst) {
  if (clearFirst) chosenRows_.clear();
  if (chosenRows_.contains(row)) {
    chosenRows_.removeAll(row);
  } else {
    chosenRows_.append(row);
  }
}

void KjMeasureInfo::updateChoosenList(bool focus) {
  if (focus) table_->setFocus();
  QItemSelectionModel* selection = table_->selectionModel();
  // The selection is rebuilt from chosenRows_ each time, so rows toggled off vanish from it. Rows
  // outside the table are skipped.
  selection->clearSelection();
  for (int row : chosenRows_) {
    if (row < 0 || row >= table_->rowCount()) continue;
    selection->select(table_->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void KjMeasureInfo::choseAllShapes(bool focus) {
  chosenRows_.clear();
  for (int row = 0; row < table_->rowCount(); ++row) chosenRows_.append(row);
  updateChoosenList(focus);
  // A Shift-click can name at most row count - 1 as its clicked row, so the full count in that
  // place marks the choice of all rows.
  emit postTableMsg(kTableMsgRange, table_->rowCount() * kRangeShift);
}

void KjMeasureInfo::cancelChose(bool focus) {
  chosenRows_.clear();
  updateChoosenList(focus);
  // Every other range value is 0 or more, so -1 can stand for no rows.
  emit postTableMsg(kTableMsgRange, -1);
}

void KjMeasureInfo::handleKeyPressEvent(QKeyEvent* event, bool focus) {
  if (!event) return;
  // The held keys are noted before the test for A. That test reads g_iMulti and not the event's
  // own modifiers, so the press of Control must have been noted earlier.
  for (const ModifierBit& modifier : kModifierBits)
    if (event->key() == modifier.key) g_iMulti |= modifier.bit;
  if (event->key() == Qt::Key_A && (g_iMulti & kMultiControl)) choseAllShapes(focus);
  if (event->key() == Qt::Key_Escape) cancelChose(focus);
}

void KjMeasureInfo::handleKeyReleaseEvent(QKeyEvent* event) {
  if (!event) return;
  // Clears only the bit of the released key: with both held (3), letting go of Control leaves 2.
  for (const ModifierBit& modifier : kModifierBits)
    if (event->key() == modifier.key) g_iMulti &= ~modifier.bit;
}

void KjMeasureInfo::keyPressEvent(QKeyEvent* event) {
  handleKeyPressEvent(event, true);
  QWidget::keyPressEvent(event);
}

void KjMeasureInfo::keyReleaseEvent(QKeyEvent* event) { handleKeyReleaseEvent(event); }
