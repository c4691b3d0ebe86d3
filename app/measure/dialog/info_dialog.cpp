/*
 * Shows one shape record for editing and holds the edited record after OK. setShapeItem stores the
 * record and spreads it over the widgets and the value table; on OK, curShapeItem gathers the
 * widgets' contents into a copy, and the dialog is accepted if that copy differs. Filling and
 * reading walk the same list of row fields, so table row and record field must keep the same order
 * in both directions. The lock box governs whether the other editing widgets are enabled.
 */
#include "measure/dialog/info_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "base/map_loader.h"
#include "measure/items/info_table.h"
#include "measure/items/measure_item.h"
#include "measure/items/point_bound.h"
#include "measure/items/record_compare.h"
#include "measure/shape_csv.h"

namespace {

constexpr int kValueColumnWidth = 140;

// The dialog's rows: which field each shows and when.
enum class RowField { Label, Text, Center, Start, End, Diameter, Perimeter, Area, Length, Angle, Distance, Width };
// Position in this array is the table row, counted from the first row of the fill. The titles from
// getMeasureList, by which the cells are created, have to come in the same order.
constexpr RowField kRowFields[] = {RowField::Label,  RowField::Text,     RowField::Center,    RowField::Start,
                                   RowField::End,    RowField::Diameter, RowField::Perimeter, RowField::Area,
                                   RowField::Length, RowField::Angle,    RowField::Distance,  RowField::Width};

// This and the next two helpers sort the fields by value type: a field belongs to at most one of
// them and the others return null. Returning a pointer into the record lets the same mapping serve
// reading and writing. Label belongs to none and is handled apart.
QPointF* PointOf(tagShapeItem& item, RowField field) {
  switch (field) {
    case RowField::Center:
      return &item.center;
    case RowField::Start:
      return &item.start;
    case RowField::End:
      return &item.end;
    default:
      return nullptr;
  }
}

double* NumberOf(tagShapeItem& item, RowField field) {
  switch (field) {
    case RowField::Diameter:
      return &item.diameter;
    case RowField::Perimeter:
      return &item.perimeter;
    case RowField::Area:
      return &item.area;
    case RowField::Angle:
      return &item.angle;
    case RowField::Distance:
      return &item.distance;
    case RowField::Width:
      return &item.width;
    default:
      return nullptr;
  }
}

QString* StringOf(tagShapeItem& item, RowField field) {
  switch (field) {
    case RowField::Text:
      return &item.text;
    case RowField::Length:
      return &item.length;
    default:
      return nullptr;
  }
}

QLabel* PlainLabel(const char* key, QWidget* parent) {
  auto* label = new QLabel(MapLoader::value(key), parent);
  // Keeps a translated text with markup characters from being shown as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

InfoDialog::InfoDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(MapLoader::value("ids_property"));
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);

  auto* basic = new QGroupBox(MapLoader::value("ids_basic"), this);
  auto* basicGrid = new QGridLayout(basic);
  typeLabel_ = new QLabel(basic);
  typeLabel_->setTextFormat(Qt::PlainText);
  nameEdit_ = new QLineEdit(basic);
  visibleBox_ = new QCheckBox(MapLoader::value("ids_layer0"), basic);
  lockBox_ = new QCheckBox(MapLoader::value("ids_lock"), basic);
  basicGrid->addWidget(PlainLabel("ids_type", basic), 0, 0);
  basicGrid->addWidget(typeLabel_, 0, 1);
  basicGrid->addWidget(PlainLabel("ids_name", basic), 1, 0);
  basicGrid->addWidget(nameEdit_, 1, 1);
  basicGrid->addWidget(visibleBox_, 2, 0);
  basicGrid->addWidget(lockBox_, 2, 1);
  connect(lockBox_, &QCheckBox::toggled, this, &InfoDialog::onLockBoxToggled);

  auto* values = new QGroupBox(this);
  auto* valuesLayout = new QVBoxLayout(values);
  rowTitles_ = getMeasureList(true);
  table_ = new InfoTable(rowTitles_, false, values);
  table_->setColumnWidth(0, kValueColumnWidth);
  // The row title decides the kind of cell through itemType; the table owns the cell widget once
  // it is set.
  for (int row = 0; row < rowTitles_.size(); ++row)
    table_->setCellWidget(row, 0, new KjMeasureItem(itemType(rowTitles_[row]), table_));
  // The header gets what the table's preferred width leaves beside the value column, but at least
  // 40: a hint of 200 gives 60, a hint of 150 gives 40.
  table_->verticalHeader()->setFixedWidth(std::max(table_->sizeHint().width() - kValueColumnWidth, 40));
  // Reserves height for the full set of rows, so the table does not shrink when fillTableItems
  // hides some.
  table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * int(rowTitles_.size()) + 4);
  valuesLayout->addWidget(table_);

  auto* appearance = new QGroupBox(MapLoader::value("ids_appearance"), this);
  auto* appearanceGrid = new QGridLayout(appearance);
  widthItem_ = new PenWidthItem(0, appearance);
  colorItem_ = new PenColorItem(QColor(QStringLiteral("red")), appearance);
  styleItem_ = new PenStyleItem(PEN_SOLID, appearance);
  appearanceGrid->addWidget(PlainLabel("ids_linewidth", appearance), 0, 0);
  appearanceGrid->addWidget(widthItem_, 0, 1);
  appearanceGrid->addWidget(PlainLabel("ids_linecolor", appearance), 1, 0);
  appearanceGrid->addWidget(colorItem_, 1, 1);
  appearanceGrid->addWidget(PlainLabel("ids_linestyle", appearance), 2, 0);
  appearanceGrid->addWidget(styleItem_, 2, 1);

  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(MapLoader::value("ids_cancel"), this);
  // Keeps Enter in the dialog from triggering Cancel.
  cancel->setAutoDefault(false);
  okButton_ = new QPushButton(MapLoader::value("ids_ok"), this);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(okButton_);
  connect(cancel, &QPushButton::released, this, &QDialog::reject);
  connect(okButton_, &QPushButton::released, this, &InfoDialog::onAccepted);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(basic);
  layout->addWidget(values);
  layout->addWidget(appearance);
  layout->addLayout(buttons);
  // Ties the dialog to its size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Null when the row has no widget or one of another class; the reading loop skips such rows.
KjMeasureItem* InfoDialog::rowItem(int row) const { return qobject_cast<KjMeasureItem*>(table_->cellWidget(row, 0)); }

void InfoDialog::setShapeItem(const tagShapeItem& item) {
  // Kept as the base that curShapeItem copies and onAccepted compares with, so it must be set
  // before the dialog is used.
  shapeItem_ = item;
  typeLabel_->setText(typeToString(eShapeType(item.type)));
  nameEdit_->setText(item.name);
  visibleBox_->setChecked(item.visible);
  lockBox_->setChecked(item.lock);
  // Called directly because toggled is not emitted when the box already has the wanted state; the
  // widgets then match the record in either case.
  onLockBoxToggled(item.lock);
  widthItem_->setValue(item.lineWidth);
  colorItem_->setPenColor(item.color);
  // A style outside the list falls back to the first entry, the solid line.
  styleItem_->setCurrentIndex(item.penStyle >= 0 && item.penStyle < styleItem_->count() ? item.penStyle : 0);
  fillTableItems(0, 0, item);
}

void InfoDialog::fillTableItems(int firstRow, int column, const tagShapeItem& record) {
  table_->setCurrentCell(-1, -1);
  // A local copy, because the helpers hand out mutable pointers; the caller's record is not
  // touched.
  tagShapeItem item = record;
  for (int i = 0; i < int(std::size(kRowFields)); ++i) {
    const int row = firstRow + i;
    auto* cell = qobject_cast<KjMeasureItem*>(table_->cellWidget(row, column));
    if (!cell) continue;
    const RowField field = kRowFields[i];
    bool shown = true;
    bool editable = false;
    if (field == RowField::Label) {
      editable = true;
      cell->setLabelContent(item.supportedLabels);
      cell->setShowLabelContent(item.shownLabels);
    } else if (QPointF* point = PointOf(item, field)) {
      // A point of (0, 0) means "absent", so its row is hidden. A point that is present can be
      // edited.
      shown = editable = !point->isNull();
      cell->setEditable(editable);
      cell->setContent(*point);
    } else if (double* number = NumberOf(item, field)) {
      // Zero is a measured value and is shown; a negative number hides the row. Numbers stay
      // read-only, as editable remains false.
      shown = *number >= 0;
      cell->setContent(*number);
    } else if (QString* text = StringOf(item, field)) {
      // Null and empty differ here: a text shape with an empty text keeps its row, while a kind
      // without any text hides it.
      shown = !text->isNull();
      // An edited length would change nothing on the shape: shown only.
      editable = shown && field == RowField::Text;
      cell->setEditable(editable);
      cell->setContent(*text);
    }
    cell->setEditable(editable);
    table_->setRowHidden(row, !shown);
  }
}

tagShapeItem InfoDialog::curShapeItem() const {
  // Starting from the stored record carries over what has no widget, such as index, type and
  // supported labels.
  tagShapeItem item = shapeItem_;
  item.name = nameEdit_->text();
  item.visible = visibleBox_->isChecked();
  item.lock = lockBox_->isChecked();
  item.lineWidth = widthItem_->value();
  item.color = colorItem_->penColor();
  item.penStyle = styleItem_->currentIndex() < 0 ? 0 : styleItem_->currentIndex();
  for (int i = 0; i < int(std::size(kRowFields)); ++i) {
    const KjMeasureItem* cell = rowItem(i);
    if (!cell) continue;
    const RowField field = kRowFields[i];
    QString text;
    QPointF point;
    // The start values mean "nothing read": a null text, a null point or a negative number leaves
    // the record's field as it was.
    double number = -1;
    cell->getContent(&text);
    cell->getContent(&point);
    cell->getContent(&number);
    if (QString* target = StringOf(item, field); target && !text.isNull()) *target = text;
    // Just a changed point goes through BoundEditedPoint. An untouched one keeps its stored value,
    // so bounding alone cannot make the record look edited.
    if (QPointF* target = PointOf(item, field); target && !point.isNull() && point != *target)
      *target = BoundEditedPoint(point);
    if (double* target = NumberOf(item, field); target && number >= 0) *target = number;
    if (field == RowField::Label) cell->getLabelContent(&item.shownLabels);
  }
  return item;
}

// The lock box itself and the buttons are not in the list, so a locked shape can still be unlocked
// and the dialog closed. Disabled widgets keep their contents, and curShapeItem still reads them.
void InfoDialog::onLockBoxToggled(bool locked) {
  for (QWidget* widget :
       {static_cast<QWidget*>(visibleBox_), static_cast<QWidget*>(nameEdit_), static_cast<QWidget*>(table_),
        static_cast<QWidget*>(widthItem_), static_cast<QWidget*>(colorItem_), static_cast<QWidget*>(styleItem_)})
    widget->setEnabled(!locked);
}

void InfoDialog::onAccepted() {
  const tagShapeItem edited = curShapeItem();
  // OK without a change ends as a rejection, so an accepted result tells the caller that there is
  // something to apply.
  if (SameShapeItem(edited, shapeItem_)) {
    reject();
    return;
  }
  // Stored before accept, whose signals may run code that asks for the record.
  shapeItem_ = edited;
  accept();
}
