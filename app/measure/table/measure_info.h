// KjMeasureInfo: the measurement table. One row per shape of the current
// view, in the manager's list order, one property item per column; it keeps
// its own copy of the records and never touches a shape. Every act of the
// user leaves it as postTableMsg:
//   1 row   the row's record was edited in a cell or in the property dialog
//   6 row   the row was chosen alone (plain click, double click)
//   7 row   the row was toggled in the chosen rows (Control-click)
//   8 v     a range: clicked row * 65536 + anchor row (Shift-click); all
//           rows: row count * 65536 (Control+A); none: -1 (Escape)
// The range form names rows up to 65535 only. g_iMulti keeps the held
// modifiers (1 Control, 2 Shift). GUI thread only.
//
// A row's cell widgets are made when the row first shows in the viewport
// (or when cell() or fillTableItems() asks for them); until then the row
// holds only its record, at the height of a fitted row, so opening many
// shapes builds the widgets of the visible rows only.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "measure/measure_codes.h"
#include "measure/shape_types.h"

// Table message 8: a range, all rows or none.
inline constexpr eMMsg kTableMsgRange = MMSG_RANGE;

class InfoDialog;
class InfoTable;
class KjMeasureItem;
class QKeyEvent;
class QModelIndex;

class KjMeasureInfo : public QWidget {
  Q_OBJECT

 public:
  // The table's columns.
  enum Column {
    kColVisible = 0,
    kColLock = 1,
    kColType = 2,
    kColName = 3,
    kColLabel = 4,
    kColText = 5,
    kColCenter = 6,
    kColStart = 7,
    kColEnd = 8,
    kColDiameter = 9,
    kColPerimeter = 10,
    kColArea = 11,
    kColLength = 12,
    kColAngle = 13,
    kColDistance = 14,
    kColWidth = 15,
    kColLineWidth = 16,
    kColLineColor = 17,
    kColLineStyle = 18,
    kColumnCount = 19,
  };

  explicit KjMeasureInfo(QWidget* parent = nullptr);

  void addShapeItem(const tagShapeItem& item);
  // Appends rows for `items` in one step (a view's shapes when it becomes
  // current).
  void addShapeItems(const QList<tagShapeItem>& items);
  void updateShapeItem(const tagShapeItem& item);
  // Removes one row, or every row for a negative index.
  void rmShapeItem(const int& index);
  // A shape chosen in the view: alone, or toggled in the chosen rows.
  void choseShapeItem(const int& index, bool single);
  // A copy of the row's record; an empty record outside the rows.
  tagShapeItem getShapeItem(int index) const;
  // One flag per column (false hides it); a list of another length is ignored.
  void setShapeItemStates(const QList<bool>& states);
  void choseAllShapes(bool focus);
  void cancelChose(bool focus);
  void handleKeyPressEvent(QKeyEvent* event, bool focus);
  void handleKeyReleaseEvent(QKeyEvent* event);
  void modifyShapeItem(tagShapeItem item);
  void modifyShapeItemByIndex(const int& row, const int& column);
  void fillTableItems(const int& row, const int& firstColumn, const tagShapeItem& item);
  void addItem2List(const int& row, bool clearFirst);
  void updateChoosenList(bool focus);

  const QList<tagShapeItem>& shapeItems() const { return shapeItems_; }
  InfoTable* table() const { return table_; }
  InfoDialog* infoDialog() const { return infoDialog_; }
  KjMeasureItem* cell(int row, int column) const;
  const QList<int>& chosenRows() const { return chosenRows_; }
  int anchorRow() const { return anchorRow_; }

 signals:
  void postTableMsg(eMMsg msg, int value);

 public slots:
  void onCellSingleClicked(const QModelIndex& index);
  void onCellDoubleClicked(const QModelIndex& index);
  void onContentChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The cell widgets of a new row, filled with `item`.
  void makeRow(int row, const tagShapeItem& item);
  // Makes the row's cell widgets from its record if it has none yet.
  void ensureRow(int row);
  bool rowMade(int row) const;
  // Makes the cell widgets of every row the viewport shows.
  void makeVisibleRows();
  void makeVisibleRowsLater();
  // Writes `item` into the row's existing cell widgets.
  void fillCells(int row, int firstColumn, const tagShapeItem& item);
  void scrollToBottomLater();

  QList<tagShapeItem> shapeItems_;
  InfoTable* table_;
  InfoDialog* infoDialog_;
  QStringList columnTitles_;
  int anchorRow_ = -1;
  QList<int> chosenRows_;
  bool filling_ = false;
  bool scrollPending_ = false;
  bool makePending_ = false;
  // The height of the lowest fitted row made so far, given to rows not made
  // yet; -1 until the first row is made.
  int fittedRowHeight_ = -1;
};
