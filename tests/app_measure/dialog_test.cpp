// The property dialog: rows shown and hidden by the record, the lock box
// greying everything but itself, OK rejecting an unchanged record, a colour
// outside the palette kept, edited points bounded by the frame in the
// current unit, and the label row for a kind that supports no label.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "fake_host.h"
#include "measure/dialog/info_dialog.h"
#include "measure/items/info_table.h"
#include "measure/items/measure_item.h"

namespace {

tagShapeItem RectRecord() {
  tagShapeItem item;
  item.index = 0;
  item.type = SHAPE_RECT;
  item.name = QStringLiteral("<i>R1</i>");
  item.visible = true;
  item.color = QColor(12, 34, 56);  // not one of the palette's
  item.supportedLabels = LABELBIT_PERIMETER | LABELBIT_AREA;
  item.center = QPointF(50, 40);
  item.start = QPointF(10, 20);
  item.end = QPointF(90, 60);
  item.length = QStringLiteral("80");
  item.perimeter = 240;
  item.area = 3200;
  item.width = 40;
  item.angle = item.diameter = item.distance = -1;
  return item;
}

TEST(PropertyDialog, RowsFollowTheRecordAndTextsStayPlain) {
  FakeMeasureHost host;
  InfoDialog dialog(nullptr);
  dialog.setShapeItem(RectRecord());
  InfoTable* table = dialog.table();
  const bool kHidden[] = {false, true, false, false, false, true, false, false, false, true, true, false};
  for (int row = 0; row < 12; ++row) EXPECT_EQ(table->isRowHidden(row), kHidden[row]) << row;
  EXPECT_EQ(dialog.typeLabel()->text(), typeToString(SHAPE_RECT));
  EXPECT_EQ(dialog.typeLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("<i>R1</i>"));
  EXPECT_FALSE(dialog.rowItem(8)->editable());  // the length is shown only
  EXPECT_TRUE(dialog.rowItem(3)->editable());

  tagShapeItem point;
  point.type = SHAPE_POINT;
  point.center = QPointF(0, 0);
  point.angle = point.diameter = point.perimeter = point.area = point.distance = point.width = -1;
  dialog.setShapeItem(point);
  EXPECT_TRUE(table->isRowHidden(2));   // a centre at (0, 0) has no row
  EXPECT_FALSE(table->isRowHidden(0));  // the label row always shows
}

TEST(PropertyDialog, TheLockBoxGreysAllButItself) {
  FakeMeasureHost host;
  InfoDialog dialog(nullptr);
  dialog.setShapeItem(RectRecord());
  dialog.lockBox()->setChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(dialog.nameEdit()), static_cast<QWidget*>(dialog.visibleBox()),
                     static_cast<QWidget*>(dialog.table()), static_cast<QWidget*>(dialog.widthItem()),
                     static_cast<QWidget*>(dialog.colorItem()), static_cast<QWidget*>(dialog.styleItem())})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_TRUE(dialog.lockBox()->isEnabled());
  dialog.lockBox()->setChecked(false);
  EXPECT_TRUE(dialog.table()->isEnabled());
}

// OK without a change rejects even with a colour outside the palette; a
// new name is the only change of the returned record.
TEST(PropertyDialog, OkRejectsAnUnchangedRecordAndKeepsAnOwnColour) {
  FakeMeasureHost host;
  InfoDialog dialog(nullptr);
  const tagShapeItem record = RectRecord();
  dialog.setShapeItem(record);
  dialog.show();
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  dialog.show();
  dialog.nameEdit()->setText(QStringLiteral("R2"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  tagShapeItem expected = record;
  expected.name = QStringLiteral("R2");
  const tagShapeItem edited = dialog.shapeItem();
  EXPECT_EQ(edited.name, expected.name);
  EXPECT_EQ(edited.color, QColor(12, 34, 56));
  EXPECT_EQ(edited.start, record.start);
  EXPECT_EQ(edited.center, record.center);
}

TEST(PropertyDialog, EditedPointsAreBoundedByTheFrameInTheCurrentUnit) {
  FakeMeasureHost host(1000, 800);
  host.resolution = 1e9;  // pixels per metre: 0.001 um per pixel
  host.unit = UNIT_UM;
  InfoDialog dialog(nullptr);
  tagShapeItem record = RectRecord();
  record.start = QPointF(0.2, 0.3);
  dialog.setShapeItem(record);
  dialog.rowItem(3)->setContent(QPointF(-3, 5));  // as typed: x below 0, y past the frame
  const tagShapeItem edited = dialog.curShapeItem();
  EXPECT_DOUBLE_EQ(edited.start.x(), 0);
  EXPECT_DOUBLE_EQ(edited.start.y(), 0.8);  // 800 pixels in micrometres
  EXPECT_EQ(edited.end, record.end);        // an unedited point stays as it came
}

}  // namespace
