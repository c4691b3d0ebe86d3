// The measurement table on its own: rows from records, the messages of
// clicks with and without modifiers, Control+A and Escape, edits typed into
// cells (one message each, nothing for an unchanged record), locked rows,
// the point bound in the current unit, column flags and the double click's
// property dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVector>
#include <QComboBox>
#include <algorithm>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "measure/dialog/info_dialog.h"
#include "measure/items/info_table.h"
#include "measure/items/measure_item.h"
#include "measure/table/measure_info.h"

namespace {

using TableMsg = std::pair<int, int>;

// The index decides which row the record goes to. The geometry agrees with itself: from (10, 10)
// to (30, 20) the middle is (20, 15) and the length sqrt(500) = 22.36.
tagShapeItem LineRecord(int index, const QString& name) {
  tagShapeItem item;
  item.index = index;
  item.type = SHAPE_ARBLINE;
  item.name = name;
  item.visible = true;
  item.color = QColor(QStringLiteral("red"));
  item.supportedLabels = LABELBIT_LENGTH | LABELBIT_POSITION;
  item.shownLabels = LABELBIT_LENGTH;
  item.center = QPointF(20, 15);
  item.start = QPointF(10, 10);
  item.end = QPointF(30, 20);
  item.length = QStringLiteral("22.36");
  // Measured values of -1 are absent, which the cells show as dashes.
  item.angle = item.diameter = item.perimeter = item.area = item.distance = item.width = -1;
  return item;
}

// Each test starts with a shown table of six rows, L1 to L6 in rows 0 to 5, and a spy that
// collects the messages it posts.
class MeasureTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // g_iMulti is global and holds the modifier of a click: 0 none, 1 Control, 2 Shift. It is
    // cleared before and after each test so that no modifier leaks into the next one.
    g_iMulti = 0;
    info_.resize(1400, 300);
    info_.show();
    // If the window never appears, this ends the set-up and the test body is not run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info_));
    for (int i = 0; i < 6; ++i) info_.addShapeItem(LineRecord(i, QStringLiteral("L%1").arg(i + 1)));
  }
  void TearDown() override { g_iMulti = 0; }

  // Returns the messages since the last call as pairs of message number and parameter, then
  // forgets them, so each check sees only what its own step posted.
  std::vector<TableMsg> take() {
    std::vector<TableMsg> out;
    for (const QList<QVariant>& args : spy_) out.emplace_back(int(args[0].value<eMMsg>()), args[1].toInt());
    spy_.clear();
    return out;
  }
  void ClickRow(int row, int modifiers) {
    g_iMulti = modifiers;
    // The slot is called directly, without a mouse event, so the modifier must be in g_iMulti
    // before the call.
    info_.onCellSingleClicked(info_.table()->model()->index(row, KjMeasureInfo::kColName));
    g_iMulti = 0;
  }
  QList<int> SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : info_.table()->selectionModel()->selectedRows()) rows.append(index.row());
    // The selection model promises no order for its rows, so they are sorted to be comparable.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // Types into the line edit of a string or number cell and presses Return.
  void TypeInto(InfoBaseItem* base, const QString& text) {
    base->setEditState(true);
    // The old text is selected first so that typing replaces it; otherwise the keys would be added
    // to it.
    base->lineEdit()->selectAll();
    QTest::keyClicks(base->lineEdit(), text);
    QTest::keyClick(base->lineEdit(), Qt::Key_Return);
  }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse, so the host outlives the table and the spy is built on a finished table.
  FakeMeasureHost host_{1000, 800};
  KjMeasureInfo info_;
  QSignalSpy spy_{&info_, &KjMeasureInfo::postTableMsg};
};

TEST_F(MeasureTable, RowsShowTheirRecordsAndAbsentValuesAsDashes) {
  ASSERT_EQ(info_.table()->rowCount(), 6);
  ASSERT_EQ(info_.table()->columnCount(), 19);
  QString name;
  info_.cell(2, KjMeasureInfo::kColName)->getContent(&name);
  EXPECT_EQ(name, QStringLiteral("L3"));
  auto* area = static_cast<InfoBaseItem*>(info_.cell(0, KjMeasureInfo::kColArea)->editor());
  EXPECT_EQ(area->text(), QStringLiteral("--"));
  EXPECT_FALSE(info_.cell(0, KjMeasureInfo::kColLength)->editable());
  EXPECT_FALSE(info_.cell(0, KjMeasureInfo::kColType)->editable());
  EXPECT_TRUE(info_.cell(0, KjMeasureInfo::kColStart)->editable());
  EXPECT_TRUE(take().empty());  // filling the rows reports nothing

  // A record beyond the rows goes to the end; an update outside them is ignored.
  info_.addShapeItem(LineRecord(40, QStringLiteral("far")));
  EXPECT_EQ(info_.getShapeItem(6).name, QStringLiteral("far"));
  info_.updateShapeItem(LineRecord(9, QStringLiteral("none")));
  // Asking for a row that does not exist gives a default record with type 0 and a null name.
  EXPECT_EQ(info_.getShapeItem(9).type, 0);
  EXPECT_TRUE(info_.getShapeItem(9).name.isNull());
  info_.rmShapeItem(6);
  EXPECT_EQ(info_.shapeItems().size(), 6);
}

TEST_F(MeasureTable, ClicksPostTheirMessagesAndShowTheChosenRows) {
  // A plain click posts 6 with the row.
  ClickRow(1, 0);
  EXPECT_EQ(take(), std::vector<TableMsg>({{6, 1}}));
  ClickRow(3, 1);  // Control
  EXPECT_EQ(take(), std::vector<TableMsg>({{7, 3}}));
  // Row 1 is still selected from the plain click; Control adds to the selection instead of
  // replacing it.
  EXPECT_EQ(SelectedRows(), QList<int>({1, 3}));
  ClickRow(3, 1);  // Control again: out, still reported
  EXPECT_EQ(take(), std::vector<TableMsg>({{7, 3}}));
  EXPECT_EQ(SelectedRows(), QList<int>({1}));

  // A plain click drops the earlier selection and makes row 2 the start of the next Shift range.
  // Its message is taken here so that it does not mix with the next one.
  ClickRow(2, 0);  // the anchor
  take();
  ClickRow(5, 2);  // Shift
  // A range is packed into one number: the clicked row times 65536 plus the anchor row, here 5 *
  // 65536 + 2 = 327682.
  EXPECT_EQ(take(), std::vector<TableMsg>({{8, 5 * 65536 + 2}}));
  EXPECT_EQ(SelectedRows(), QList<int>({2, 3, 4, 5}));

  QKeyEvent controlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The keys arrive as they would from a keyboard: Control down, A, Control up. The release has to
  // bring g_iMulti back to 0, or the next click would count as a Control click.
  info_.handleKeyPressEvent(&controlDown, false);
  info_.handleKeyPressEvent(&a, false);
  info_.handleKeyReleaseEvent(&controlUp);
  EXPECT_EQ(g_iMulti, 0);
  // Choosing all posts the row count, 6, in the upper part and 0 in the lower one. The count is
  // one more than the last row.
  EXPECT_EQ(take(), std::vector<TableMsg>({{8, 6 * 65536}}));
  EXPECT_EQ(SelectedRows().size(), 6);
  info_.handleKeyPressEvent(&escape, false);
  // -1 in the same message means that nothing is chosen.
  EXPECT_EQ(take(), std::vector<TableMsg>({{8, -1}}));
  EXPECT_TRUE(SelectedRows().isEmpty());
}

TEST_F(MeasureTable, ShiftWithoutAnAnchorOnlySetsIt) {
  // The fixture's table is not used, because this needs a table that has never been clicked.
  KjMeasureInfo fresh;
  QSignalSpy spy(&fresh, &KjMeasureInfo::postTableMsg);
  for (int i = 0; i < 3; ++i) fresh.addShapeItem(LineRecord(i, QStringLiteral("x")));
  g_iMulti = 2;
  fresh.onCellSingleClicked(fresh.table()->model()->index(2, 0));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(fresh.anchorRow(), 2);
  fresh.onCellSingleClicked(fresh.table()->model()->index(0, 0));
  ASSERT_EQ(spy.count(), 1);
  // The clicked row 0 stays in the upper part although it is smaller than the anchor 2, so the two
  // parts are not sorted.
  EXPECT_EQ(spy[0][1].toInt(), 0 * 65536 + 2);
  g_iMulti = 0;
  KjMeasureInfo empty;
  QSignalSpy emptySpy(&empty, &KjMeasureInfo::postTableMsg);
  // An empty table still posts its message, with 0 rows.
  empty.choseAllShapes(false);
  ASSERT_EQ(emptySpy.count(), 1);
  EXPECT_EQ(emptySpy[0][1].toInt(), 0);
  // Removing a row that does not exist must simply do nothing.
  empty.rmShapeItem(-1);
}

// Each edit changes one field and posts 1 once; an unchanged record posts
// nothing; points are bounded by the frame in the current unit.
TEST_F(MeasureTable, EditsInCellsPostTheEditedRecord) {
  host_.resolution = 1e6;  // 1000 pixels per millimetre
  host_.unit = UNIT_UM;    // 1 um per pixel: the frame is 1000 x 800 um
  info_.table()->setCurrentCell(1, KjMeasureInfo::kColName);
  // The comma and quotes are stored as typed; quoting belongs to the CSV text, not to the record.
  TypeInto(static_cast<InfoBaseItem*>(info_.cell(1, KjMeasureInfo::kColName)->editor()), QStringLiteral("edge, \"a\""));
  EXPECT_EQ(take(), std::vector<TableMsg>({{1, 1}}));
  EXPECT_EQ(info_.getShapeItem(1).name, QStringLiteral("edge, \"a\""));

  auto* start = static_cast<InfoPointItem*>(info_.cell(1, KjMeasureInfo::kColStart)->editor());
  TypeInto(start->xItem(), QStringLiteral("-5"));
  TypeInto(start->yItem(), QStringLiteral("900"));
  EXPECT_EQ(info_.getShapeItem(1).start, QPointF(0, 800));  // cut to the frame in micrometres
  // x and y are separate edits, so each posts its own message.
  EXPECT_EQ(take(), std::vector<TableMsg>({{1, 1}, {1, 1}}));
  // x is 0 already, so nothing changes. A y of 0 would make the point (0, 0), which is not taken,
  // and the record keeps (0, 800).
  TypeInto(start->xItem(), QStringLiteral("0"));
  TypeInto(start->yItem(), QStringLiteral("0"));
  EXPECT_EQ(info_.getShapeItem(1).start, QPointF(0, 800));

  info_.cell(1, KjMeasureInfo::kColLineColor)->setContent(QColor(QStringLiteral("red")));  // the same
  // This also covers the two edits of 0 above, whose messages were not taken before.
  EXPECT_TRUE(take().empty());
  // Setting the index from code makes the combo box signal a change just as a choice by hand does.
  static_cast<QComboBox*>(info_.cell(1, KjMeasureInfo::kColLineStyle)->editor())->setCurrentIndex(PEN_DASHDOT);
  EXPECT_EQ(take(), std::vector<TableMsg>({{1, 1}}));
  EXPECT_EQ(info_.getShapeItem(1).penStyle, PEN_DASHDOT);
}

TEST_F(MeasureTable, ALockedRowTakesEditsOnlyInItsLockCell) {
  tagShapeItem locked = LineRecord(2, QStringLiteral("L3"));
  locked.lock = true;
  info_.updateShapeItem(locked);
  // Cells refuse edits in different ways: text and number cells ignore the request to start
  // editing, while the others, apart from the points, have a disabled editor. Only the lock cell
  // stays usable, or a row could never be unlocked.
  for (int column = 0; column < KjMeasureInfo::kColumnCount; ++column) {
    KjMeasureItem* c = info_.cell(2, column);
    if (column == KjMeasureInfo::kColLock) {
      EXPECT_TRUE(c->editor()->isEnabled());
    } else if (auto* base = qobject_cast<InfoBaseItem*>(c->editor())) {
      base->setEditState(true);
      EXPECT_FALSE(base->editing()) << column;
    } else if (!qobject_cast<InfoPointItem*>(c->editor())) {
      EXPECT_FALSE(c->editor()->isEnabled()) << column;
    }
  }
  // The click changes the lock in the record, posts it as an ordinary edit and makes the other
  // cells usable again.
  static_cast<QPushButton*>(info_.cell(2, KjMeasureInfo::kColLock)->editor())->click();
  EXPECT_EQ(take(), std::vector<TableMsg>({{1, 2}}));
  EXPECT_FALSE(info_.getShapeItem(2).lock);
  EXPECT_TRUE(info_.cell(2, KjMeasureInfo::kColLineWidth)->editor()->isEnabled());
}

TEST_F(MeasureTable, ColumnFlagsOfTheRightLengthHideColumns) {
  // One flag per column is needed, in column order; false hides the column.
  QList<bool> flags = QVector<bool>(19, true).toList();
  flags[KjMeasureInfo::kColText] = false;
  info_.setShapeItemStates(flags);
  EXPECT_TRUE(info_.table()->isColumnHidden(KjMeasureInfo::kColText));
  // A list of the wrong length is dropped as a whole. Had its first flags been applied, column 0
  // would be hidden.
  info_.setShapeItemStates(QVector<bool>(5, false).toList());  // ignored
  EXPECT_FALSE(info_.table()->isColumnHidden(0));
}

// A double click posts 6, runs the dialog; OK without a change posts
// nothing more, a changed name posts 1.
TEST_F(MeasureTable, ADoubleClickOpensThePropertyDialog) {
  // The double click does not return until the dialog is closed, so the answer must be scheduled
  // before it. The timer fires in the dialog's own event loop, and only then is the dialog
  // fetched. The name is captured by value because answer has returned by that time.
  auto answer = [this](const QString& name) {
    QTimer::singleShot(0, [this, name] {
      InfoDialog* dialog = info_.infoDialog();
      if (!name.isEmpty()) dialog->nameEdit()->setText(name);
      dialog->okButton()->click();
    });
  };
  // An empty name means that OK is pressed with nothing changed.
  answer(QString());
  info_.onCellDoubleClicked(info_.table()->model()->index(4, 0));
  EXPECT_EQ(take(), std::vector<TableMsg>({{6, 4}}));
  answer(QStringLiteral("renamed"));
  info_.onCellDoubleClicked(info_.table()->model()->index(4, 0));
  EXPECT_EQ(take(), std::vector<TableMsg>({{6, 4}, {1, 4}}));
  EXPECT_EQ(info_.getShapeItem(4).name, QStringLiteral("renamed"));
  // Row 17 does not exist, so the index is invalid. No answer is scheduled here: a dialog opened
  // by mistake would wait for ever.
  info_.onCellDoubleClicked(info_.table()->model()->index(17, 0));
  EXPECT_TRUE(take().empty());
}

// Many rows at once: the rows out of view keep their records (an update
// there is not lost) and show them, at the fitted height, once scrolled in.
TEST_F(MeasureTable, RowsScrolledIntoViewShowTheirLatestRecords) {
  QList<tagShapeItem> many;
  for (int i = 6; i < 306; ++i) many.append(LineRecord(i, QStringLiteral("M%1").arg(i)));
  info_.addShapeItems(many);
  // Lets pending layout and scrolling work run, so that the rows in view have their cells.
  QApplication::processEvents();
  ASSERT_EQ(info_.table()->rowCount(), 306);
  EXPECT_NE(info_.table()->cellWidget(305, KjMeasureInfo::kColName), nullptr);  // in view at the bottom
  // Row 100 is far above the view at this point, so the update can reach only its record.
  tagShapeItem renamed = LineRecord(100, QStringLiteral("renamed"));
  renamed.lock = true;
  info_.updateShapeItem(renamed);
  EXPECT_EQ(info_.getShapeItem(100).name, QStringLiteral("renamed"));
  EXPECT_TRUE(take().empty());

  info_.table()->scrollTo(info_.table()->model()->index(100, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  // The widget is looked up in the table itself, to see what scrolling alone has put there.
  auto* name = qobject_cast<KjMeasureItem*>(info_.table()->cellWidget(100, KjMeasureInfo::kColName));
  ASSERT_NE(name, nullptr);
  QString shown;
  name->getContent(&shown);
  EXPECT_EQ(shown, QStringLiteral("renamed"));
  EXPECT_TRUE(name->locked());
  EXPECT_EQ(info_.table()->rowHeight(100), info_.table()->rowHeight(305));
  // Row 200 is still out of view, about a hundred rows below the top one, yet has the same height.
  // Without that the scroll range would shift as rows come in.
  EXPECT_EQ(info_.table()->rowHeight(200), info_.table()->rowHeight(305));
  EXPECT_TRUE(take().empty());  // making the cells reports nothing
}

}  // namespace
