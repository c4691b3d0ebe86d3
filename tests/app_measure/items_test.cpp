// The property items: each type's content round trip and which change
// signals programmatic writes fire, "--" for absent values, in-place editing
// with typed keys (full-width digits, letters), the label choice and the
// colour palette, and the table view's delayed single click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "base/map_loader.h"
#include "measure/items/info_table.h"
#include "measure/items/measure_item.h"

namespace {

// Types `text` key by key; characters without a key of their own (the
// full-width forms) go in as the text of an unnamed key.
void TypeText(QWidget* widget, const QString& text) {
  // ASCII goes through QTest::keyClicks, which works from Latin-1 characters; a full-width digit
  // would lose its identity there, so it is sent as an event that carries its text.
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClicks(widget, QString(c));
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack.
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// Writes a value of the item's own type and a value of every other type;
// the item answers only for its own.
TEST(MeasureItems, EachTypeKeepsItsOwnContentAndReportsProgrammaticChangesOfQtEditorsOnly) {
  struct Case {
    eItemType kind;
    bool signalsOnSet;
  } const kCases[] = {
      {ITEM_VISIBLE, false}, {ITEM_LOCK, false},   {ITEM_LABEL, true}, {ITEM_PENWIDTH, true}, {ITEM_PENCOLOR, true},
      {ITEM_PENSTYLE, true}, {ITEM_STRING, false}, {ITEM_TEXT, false}, {ITEM_NUMBER, false},  {ITEM_POINT, false},
  };
  // Every kind gets the same writes, so a setter meant for another kind must leave both the
  // content and the signal count alone.
  for (const Case& c : kCases) {
    SCOPED_TRACE(int(c.kind));
    KjMeasureItem item(c.kind, nullptr);
    // The spy is attached before the first write, so it sees whatever the setters below emit.
    QSignalSpy changed(&item, &KjMeasureItem::contentChanged);
    item.setLabelContent(LABELBIT_LENGTH | LABELBIT_POSITION);
    item.setContent(true);
    item.setContent(5);
    item.setContent(QColor(QStringLiteral("gold")));
    item.setContent(PEN_DOT);
    item.setContent(QStringLiteral("L1"));
    item.setContent(12.5);
    item.setContent(QPointF(3, 4));
    // Runs after setLabelContent, so the shown bit is one of those the item was told it supports.
    item.setShowLabelContent(LABELBIT_LENGTH);
    // Asks only whether a signal came, not how many.
    EXPECT_EQ(!changed.isEmpty(), c.signalsOnSet);

    // The start values differ from the written ones, so a getter that ignores a foreign type shows
    // up as an unchanged variable. For ITEM_PENWIDTH, width becomes 5 while number stays -7,
    // although 12.5 was written too.
    bool on = false;
    int width = -7;
    QColor color;
    ePenStyle style = PEN_SOLID;
    QString text;
    double number = -7;
    QPointF point;
    tagShapeLabel shown = -7;
    item.getContent(&on);
    item.getContent(&width);
    item.getContent(&color);
    item.getContent(&style);
    item.getContent(&text);
    item.getContent(&number);
    item.getContent(&point);
    item.getLabelContent(&shown);
    EXPECT_EQ(on, c.kind == ITEM_VISIBLE || c.kind == ITEM_LOCK);
    EXPECT_EQ(width, c.kind == ITEM_PENWIDTH ? 5 : -7);
    EXPECT_EQ(color, c.kind == ITEM_PENCOLOR ? QColor(QStringLiteral("gold")) : QColor());
    EXPECT_EQ(style, c.kind == ITEM_PENSTYLE ? PEN_DOT : PEN_SOLID);
    EXPECT_EQ(text, c.kind == ITEM_STRING || c.kind == ITEM_TEXT ? QStringLiteral("L1") : QString());
    EXPECT_EQ(number, c.kind == ITEM_NUMBER ? 12.5 : -7);
    EXPECT_EQ(point, c.kind == ITEM_POINT ? QPointF(3, 4) : QPointF());
    EXPECT_EQ(shown, c.kind == ITEM_LABEL ? LABELBIT_LENGTH : -7);
  }
}

TEST(MeasureItems, TitlesMapToKindsOnlyWhenTranslated) {
  EXPECT_EQ(itemType(MapLoader::value("ids_lock")), ITEM_LOCK);
  EXPECT_EQ(itemType(MapLoader::value("ids_text")), ITEM_TEXT);
  EXPECT_EQ(itemType(MapLoader::value("ids_sheet5")), ITEM_STRING);
  EXPECT_EQ(itemType(MapLoader::value("ids_sheet7")), ITEM_POINT);
  EXPECT_EQ(itemType(MapLoader::value("ids_sheet4")), ITEM_NUMBER);
  // A plain string that names a line width, but is not a looked-up title, gives ITEM_NUMBER and
  // not ITEM_PENWIDTH.
  EXPECT_EQ(itemType(QStringLiteral("LineWidth")), ITEM_NUMBER);
}

TEST(MeasureItems, AbsentValuesShowTwoDashesAndTextsStayPlain) {
  InfoBaseItem number(ITEM_NUMBER, nullptr);
  number.setNumber(-1);
  EXPECT_EQ(number.text(), QStringLiteral("--"));
  number.setNumber(2.345);
  // Two decimals are shown; the double nearest to 2.345 lies slightly above it, so it rounds up.
  EXPECT_EQ(number.text(), QStringLiteral("2.35"));
  InfoBaseItem name(ITEM_STRING, nullptr);
  name.setString(QString());
  EXPECT_EQ(name.text(), QStringLiteral("--"));
  // The string is still null here. Only the switch to editable turns the dashes into an empty
  // text, so the placeholder belongs to cells that cannot be edited.
  name.setEditable(true);
  EXPECT_EQ(name.text(), QString());
  name.setString(QStringLiteral("<b>bold</b>\x01"));
  EXPECT_EQ(name.textFormat(), Qt::PlainText);
  InfoPointItem point(nullptr);
  // QPointF() equals (0, 0), so the origin counts as absent: x carries the dashes for both halves
  // and y is hidden.
  point.setPoint(QPointF());
  EXPECT_EQ(point.xItem()->text(), QStringLiteral("--"));
  EXPECT_TRUE(point.yItem()->isHidden());
}

// Typing into a number cell: full-width digits are read, letters keep the
// value (the change is still reported), a locked cell does not edit.
TEST(MeasureItems, NumbersEditInPlaceWithFullWidthDigitsAndKeepTheirValueForLetters) {
  struct Case {
    QString typed;
    double expected;
  } const kCases[] = {
      {QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95"), 12.5},  // "１２．５"
      {QStringLiteral("abc"), 7},
      {QStringLiteral("3.25"), 3.25},
  };
  for (const Case& c : kCases) {
    KjMeasureItem item(ITEM_NUMBER, nullptr);
    item.setEditable(true);
    // The value to fall back on: "abc" must leave 7. It is written before the spy exists, so only
    // the edit is counted.
    item.setContent(7.0);
    item.show();
    QSignalSpy changed(&item, &KjMeasureItem::contentChanged);
    item.beginEdit(QPoint(1, 1));
    auto* base = static_cast<InfoBaseItem*>(item.editor());
    ASSERT_TRUE(base->editing());
    // What is typed replaces the old text; "3.25" gives 3.25 and is not appended to the 7 shown
    // before.
    TypeText(base->lineEdit(), c.typed);
    QTest::keyClick(base->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(base->editing());
    double value = 0;
    item.getContent(&value);
    EXPECT_DOUBLE_EQ(value, c.expected);
    // One report for each finished edit; the single keystrokes add none.
    EXPECT_EQ(changed.count(), 1);
  }
  KjMeasureItem locked(ITEM_NUMBER, nullptr);
  locked.setEditable(true);
  // The lock wins over the editable flag set just before it.
  locked.setLock(true);
  locked.beginEdit(QPoint(1, 1));
  EXPECT_FALSE(static_cast<InfoBaseItem*>(locked.editor())->editing());
}

TEST(MeasureItems, APointEditedToTheOriginIsIgnored) {
  KjMeasureItem item(ITEM_POINT, nullptr);
  item.setEditable(true);
  item.setContent(QPointF(0, 30));
  // The click position chooses the half to edit: at width 140 the middle is 70, so 130 opens y and
  // 5 opens x.
  item.resize(140, 24);
  item.show();
  QSignalSpy changed(&item, &KjMeasureItem::contentChanged);
  auto* point = static_cast<InfoPointItem*>(item.editor());
  item.beginEdit(QPoint(130, 5));  // right of the middle: y
  // y = 0 would turn (0, 30) into (0, 0), the value that stands for an absent point, so the edit
  // is dropped without a signal.
  QTest::keyClicks(point->yItem()->lineEdit(), QStringLiteral("0"));
  QTest::keyClick(point->yItem()->lineEdit(), Qt::Key_Return);
  QPointF value;
  item.getContent(&value);
  EXPECT_EQ(value, QPointF(0, 30));
  EXPECT_EQ(changed.count(), 0);
  item.beginEdit(QPoint(5, 5));  // x
  QTest::keyClicks(point->xItem()->lineEdit(), QStringLiteral("8"));
  QTest::keyClick(point->xItem()->lineEdit(), Qt::Key_Return);
  // The refused edit left y at 30, so the new x of 8 joins it as (8, 30).
  item.getContent(&value);
  EXPECT_EQ(value, QPointF(8, 30));
  EXPECT_EQ(changed.count(), 1);
}

TEST(MeasureItems, LabelChoiceListsTheSupportedBitsAndMapsEntriesToBits) {
  LabelItem label(nullptr);
  label.setShapeLabel(LABELBIT_PERIMETER | LABELBIT_AREA);
  // A second call replaces the supported set: perimeter and area are gone from the entries, which
  // are two fixed ones followed by one for each of the three bits.
  label.setShapeLabel(LABELBIT_LENGTH | LABELBIT_POSITION | LABELBIT_ANGLE);
  QStringList entries;
  for (int i = 0; i < label.count(); ++i) entries.append(label.itemText(i));
  EXPECT_EQ(entries, QStringList({QStringLiteral("None"), QStringLiteral("All support"), MapLoader::value("ids_angle"),
                                  MapLoader::value("ids_position"), MapLoader::value("ids_sheet5")}));
  label.setShapeLabel(0);  // kept
  EXPECT_EQ(label.count(), 5);
  label.setShowLabel(LABELBIT_LENGTH | LABELBIT_POSITION);
  EXPECT_EQ(label.currentIndex(), 3);  // the first shared bit in table order
  // The mask is held apart from the selected entry: index 3 names the position alone, yet both
  // bits are still reported.
  EXPECT_EQ(label.shown(), LABELBIT_LENGTH | LABELBIT_POSITION);
  label.setShowLabel(LABELBIT_AREA);  // shares no bit
  EXPECT_EQ(label.currentIndex(), -1);
  // Choosing an entry overwrites the mask; index 4 is the length, so the position bit is dropped.
  label.setCurrentIndex(4);
  EXPECT_EQ(label.shown(), LABELBIT_LENGTH);
  label.setCurrentIndex(1);
  // "All support" yields the three supported bits, not every label bit there is.
  EXPECT_EQ(label.shown(), LABELBIT_LENGTH | LABELBIT_POSITION | LABELBIT_ANGLE);
  label.setCurrentIndex(0);
  EXPECT_EQ(label.shown(), 0);
}

TEST(MeasureItems, PaletteMatchesByRgbAndKeepsAColourOfItsOwn) {
  PenColorItem box(QColor(QStringLiteral("red")), nullptr);
  EXPECT_EQ(box.count(), 21);
  EXPECT_EQ(box.getColorFromQColor(QColor(0, 0, 255, 40)), 15);  // blue, alpha not compared
  const QColor own(12, 34, 56);
  // A colour outside the palette takes one additional entry, 21 to 22; going back to a palette
  // colour removes it again.
  box.setPenColor(own);
  EXPECT_EQ(box.count(), 22);
  EXPECT_EQ(box.penColor(), own);
  box.setPenColor(QColor(QStringLiteral("gold")));
  EXPECT_EQ(box.count(), 21);
  EXPECT_EQ(box.penColor(), QColor(QStringLiteral("gold")));
  PenWidthItem width(3, nullptr);
  width.setValue(12);
  // 12 is above the widest pen and is held at 8.
  EXPECT_EQ(width.value(), 8);
}

// A press is reported 200 ms later, a double click alone; a press on the
// current row starts editing in its cell.
TEST(MeasureItems, TableReportsASingleClickLateAndNeverForADoubleClick) {
  InfoTable table({QStringLiteral("a"), QStringLiteral("b")}, true, nullptr);
  table.setRowCount(2);
  table.resize(400, 200);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  // With no current cell, the checks can tell the press (still -1) from the delayed report (row
  // 1).
  table.setCurrentCell(-1, -1);
  QSignalSpy single(&table, &InfoTable::tableCellSingleClicked);
  QSignalSpy dbl(&table, &InfoTable::tableCellDoubleClicked);
  // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to the
  // table.
  const QPoint cell = table.visualRect(table.model()->index(1, 0)).center();
  QTest::mousePress(table.viewport(), Qt::LeftButton, {}, cell);
  EXPECT_TRUE(table.clickTimer()->isActive());
  EXPECT_EQ(single.count(), 0);
  EXPECT_EQ(table.currentRow(), -1);  // the press itself chooses nothing
  EXPECT_TRUE(single.wait(1000));
  // takeFirst also empties the spy, which the final count of 0 relies on.
  EXPECT_EQ(single.takeFirst()[0].toModelIndex().row(), 1);
  EXPECT_EQ(table.currentRow(), 1);

  // QTest sends an ordinary press ahead of the double-click event; the idle timer afterwards shows
  // that no late single click is pending.
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(dbl.count(), 1);
  EXPECT_FALSE(table.clickTimer()->isActive());
  // Waits 100 ms past the delay, since a missing signal proves nothing before the delay has run
  // out.
  QTest::qWait(InfoTable::kSingleClickMs + 100);
  EXPECT_EQ(single.count(), 0);
}

}  // namespace
