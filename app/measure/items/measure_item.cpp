/*
 * Wraps one editor, picked by item kind, behind a common set of setters and getters. The
 * constructor fills editor_ and the one typed pointer that fits, and the other methods test these
 * pointers to see whether a call concerns them, so a value of the wrong type is ignored. Changes
 * from every kind of editor end in contentChanged. Setting a new width, colour, style or label set
 * from code reports as well, while setting a text, number, point or toggle does not.
 */
#include "measure/items/measure_item.h"

#include <QHBoxLayout>

#include "base/map_loader.h"

namespace {

struct TitleKind {
  const char* key;
  eItemType kind;
};
constexpr TitleKind kTitleKinds[] = {
    {"ids_layer0", ITEM_VISIBLE},     {"ids_lock", ITEM_LOCK},          {"ids_label", ITEM_LABEL},
    {"ids_linewidth", ITEM_PENWIDTH}, {"ids_linecolor", ITEM_PENCOLOR}, {"ids_linestyle", ITEM_PENSTYLE},
    {"ids_text", ITEM_TEXT},          {"ids_type", ITEM_STRING},        {"ids_name", ITEM_STRING},
    {"ids_sheet5", ITEM_STRING},      {"ids_sheet2", ITEM_POINT},       {"ids_sheet7", ITEM_POINT},
    {"ids_sheet8", ITEM_POINT},
};

// Indexed by eItemType, so the order must follow the enum: ITEM_POINT, 9, gets 140.
constexpr int kMinimumWidths[] = {60, 60, 90, 90, 90, 90, 100, 100, 100, 140};

}  // namespace

// Compares with the looked-up text, not the key, so callers must pass a title exactly as MapLoader
// returns it. The first matching row wins, and any title not listed is taken as a number, which is
// how measured values get their kind.
eItemType itemType(const QString& title) {
  for (const TitleKind& row : kTitleKinds)
    if (title == MapLoader::value(row.key)) return row.kind;
  return ITEM_NUMBER;
}

int itemMinimumWidth(eItemType kind) {
  return int(kind) >= 0 && int(kind) <= int(ITEM_POINT) ? kMinimumWidths[kind] : kMinimumWidths[ITEM_NUMBER];
}

KjMeasureItem::KjMeasureItem(eItemType kind, QWidget* parent) : QWidget(parent), itemKind_(kind) {
  switch (kind) {
    case ITEM_VISIBLE:
      editor_ = button_ = new VisibleItem(true, this);
      break;
    case ITEM_LOCK:
      editor_ = button_ = new LockItem(false, this);
      break;
    case ITEM_LABEL:
      editor_ = label_ = new LabelItem(this);
      connect(label_, &LabelItem::labelStatesDidChange, this, &KjMeasureItem::contentChanged);
      break;
    case ITEM_PENWIDTH:
      editor_ = width_ = new PenWidthItem(0, this);
      connect(width_, &PenWidthItem::penWidthDidChange, this, &KjMeasureItem::contentChanged);
      break;
    case ITEM_PENCOLOR:
      editor_ = color_ = new PenColorItem(QColor(QStringLiteral("red")), this);
      connect(color_, &PenColorItem::penColorDidChange, this, &KjMeasureItem::contentChanged);
      break;
    case ITEM_PENSTYLE:
      editor_ = style_ = new PenStyleItem(PEN_SOLID, this);
      connect(style_, &PenStyleItem::penStyleDidChange, this, &KjMeasureItem::contentChanged);
      break;
    case ITEM_POINT:
      editor_ = point_ = new InfoPointItem(this);
      connect(point_, &InfoPointItem::pointChannged, this, &KjMeasureItem::contentChanged);
      break;
    default:
      // A kind outside the enum ends up as a number item, so itemKind_ agrees with the editor made
      // and with the minimum width.
      itemKind_ = kind == ITEM_STRING || kind == ITEM_TEXT ? kind : ITEM_NUMBER;
      editor_ = base_ = new InfoBaseItem(itemKind_, this);
      connect(base_, &InfoBaseItem::contentDidChange, this, &KjMeasureItem::contentChanged);
      break;
  }
  if (button_) connect(button_, &CButtonItem::buttonStateDidChange, this, &KjMeasureItem::contentChanged);
  setMinimumWidth(itemMinimumWidth(itemKind_));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_);
  updateEnabled();
}

// Labels and points are never disabled as widgets; they get the flags and refuse to start an edit.
// The other editors are disabled, except that the lock toggle ignores the lock, or a locked row
// could not be unlocked.
void KjMeasureItem::updateEnabled() {
  if (base_) {
    base_->setEditable(editable_);
    base_->setLocked(locked_);
  } else if (point_) {
    for (InfoBaseItem* part : {point_->xItem(), point_->yItem()}) {
      part->setEditable(editable_);
      part->setLocked(locked_);
    }
  } else {
    editor_->setEnabled(editable_ && (!locked_ || itemKind_ == ITEM_LOCK));
  }
}

void KjMeasureItem::setLock(const bool& locked) {
  locked_ = locked;
  updateEnabled();
}

void KjMeasureItem::setEditable(const bool& editable) {
  editable_ = editable;
  updateEnabled();
}

void KjMeasureItem::setContent(const bool& on) {
  if (button_) button_->setSelected(on);
}
void KjMeasureItem::setContent(const int& width) {
  if (width_) width_->setValue(width);
}
void KjMeasureItem::setContent(const QColor& color) {
  if (color_) color_->setPenColor(color);
}
void KjMeasureItem::setContent(const ePenStyle& style) {
  // A style without an entry falls back to entry 0.
  if (style_) style_->setCurrentIndex(int(style) >= 0 && int(style) < style_->count() ? int(style) : 0);
}
void KjMeasureItem::setContent(const QString& text) {
  // Text and number items share base_, so the kind decides which of the two setters applies.
  if (base_ && itemKind_ != ITEM_NUMBER) base_->setString(text);
}
void KjMeasureItem::setContent(const double& number) {
  if (base_ && itemKind_ == ITEM_NUMBER) base_->setNumber(number);
}
void KjMeasureItem::setContent(const QPointF& point) {
  if (point_) point_->setPoint(point);
}
void KjMeasureItem::setShowLabelContent(const tagShapeLabel& shown) {
  if (label_) label_->setShowLabel(shown);
}
void KjMeasureItem::setLabelContent(const tagShapeLabel& supported) {
  if (label_) label_->setShapeLabel(supported);
}

// When the kind does not match or the pointer is null, the target is left untouched, as in the
// getters below, so callers should initialise it.
void KjMeasureItem::getContent(bool* on) const {
  if (button_ && on) *on = button_->selected();
}
void KjMeasureItem::getContent(int* width) const {
  if (width_ && width) *width = width_->value();
}
void KjMeasureItem::getContent(QColor* color) const {
  if (color_ && color) *color = color_->penColor();
}
void KjMeasureItem::getContent(ePenStyle* style) const {
  if (style_ && style) *style = ePenStyle(style_->currentIndex() < 0 ? 0 : style_->currentIndex());
}
void KjMeasureItem::getContent(QString* text) const {
  if (base_ && itemKind_ != ITEM_NUMBER && text) *text = base_->string();
}
void KjMeasureItem::getContent(double* number) const {
  if (base_ && itemKind_ == ITEM_NUMBER && number) *number = base_->number();
}
void KjMeasureItem::getContent(QPointF* point) const {
  if (point_ && point) *point = point_->point();
}
void KjMeasureItem::getLabelContent(tagShapeLabel* shown) const {
  // Returns the full set, which can hold more bits than the selected entry names.
  if (label_ && shown) *shown = label_->shown();
}

// Expects a position in this item's coordinates and picks the half of a point: at a width of 140,
// x 69 edits the x value and 70 the y value. Locked or non-editable items are turned away in
// setEditState, and the remaining kinds do nothing here.
void KjMeasureItem::beginEdit(const QPoint& pos) {
  if (base_) {
    base_->setEditState(true);
  } else if (point_) {
    (pos.x() < editor_->width() / 2 ? point_->xItem() : point_->yItem())->setEditState(true);
  }
}
