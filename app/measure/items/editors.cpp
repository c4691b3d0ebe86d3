/*
 * Each editor keeps its own value, shows it, and turns a change into one signal without arguments.
 * The label editor swaps between a drawn text and a line edit placed over it, and the point editor
 * is built from two such labels, whose reports it checks before passing on its own. The combo
 * boxes translate between an entry index and a colour, style or label set, so the order of the
 * tables here fixes what an index means. Constructors connect their signals after setting the
 * first value, so building an editor reports nothing.
 */
#include "measure/items/editors.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <iterator>

#include "base/map_loader.h"
#include "base/text.h"

// Outside the namespace: Q_INIT_RESOURCE names a global function.
static void InitMeasureItemResources() { Q_INIT_RESOURCE(measure_item_images); }

namespace {

// The icons of the style list and the toggles, registered once.
void EnsureItemIcons() {
  static const bool kRegistered = (InitMeasureItemResources(), true);
  (void)kRegistered;
}

constexpr QSize kSwatchSize(64, 14);
constexpr QSize kPenIconSize(64, 16);

// The label bits in the order the choice lists them, with their texts.
struct LabelChoiceRow {
  int bit;
  const char* key;
  const char* secondKey;  // joined with " & " when set
};
// The order here decides the combo index: supportedBits and setShapeLabel both walk this table and
// skip the unsupported rows, so supported bit i is entry 2 + i. With only diameter and area
// supported, diameter is entry 2 and area entry 3.
constexpr LabelChoiceRow kLabelChoices[] = {
    {LABELBIT_LENGTHWIDTH, "ids_sheet5", "ids_width"}, {LABELBIT_DIAMETER, "ids_sheet3", nullptr},
    {LABELBIT_DISTANCE, "ids_sheet9", nullptr},        {LABELBIT_ANGLE, "ids_angle", nullptr},
    {LABELBIT_POSITION, "ids_position", nullptr},      {LABELBIT_LENGTH, "ids_sheet5", nullptr},
    {LABELBIT_AXES, "ids_labelaxis", nullptr},         {LABELBIT_AREA, "ids_sheet4", nullptr},
    {LABELBIT_PERIMETER, "ids_perimeter", nullptr},
};

// Entries are added in this order and the index is used as the ePenStyle value, so a new style
// needs its icon at the matching position.
constexpr const char* kPenStyleIcons[] = {"line_solid", "line_dashed", "line_dotted", "line_dash_dot",
                                          "line_dash_dot_dot"};

// The style icons, made once.
const QList<QIcon>& PenStyleIcons() {
  static const QList<QIcon> kIcons = [] {
    QList<QIcon> icons;
    for (const char* name : kPenStyleIcons)
      icons.append(QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(name))));
    return icons;
  }();
  return kIcons;
}

QIcon Swatch(const QColor& color) {
  QPixmap pixmap(kSwatchSize);
  pixmap.fill(color);
  return QIcon(pixmap);
}

// Compares the channels because QColor's own == also compares the alpha and the colour model, so
// the same red given as HSV would miss its palette entry.
bool SameRgb(const QColor& a, const QColor& b) {
  return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

}  // namespace

InfoBaseItem::InfoBaseItem(eItemType kind, QWidget* parent) : QLabel(parent), itemKind_(kind) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignCenter);
  showValue();
}

QLineEdit* InfoBaseItem::lineEdit() {
  // Made on the first edit: a table holds many items that are never edited.
  if (!lineEdit_) {
    lineEdit_ = new QLineEdit(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lineEdit_);
    lineEdit_->hide();
    lineEdit_->setReadOnly(true);
    connect(lineEdit_, &QLineEdit::editingFinished, this, &InfoBaseItem::onEditingFinish);
  }
  return lineEdit_;
}

// Rebuilds the label from the stored value: 2.5 shows as "2.50" and the initial -1 as "--". The
// in-place edit starts from this shown text, not from the stored number.
void InfoBaseItem::showValue() {
  if (itemKind_ == ITEM_NUMBER) {
    setText(number_ < 0 ? QStringLiteral("--") : QString::number(number_, 'f', 2));
  } else if (text_.isNull()) {
    setText(editable_ ? QString() : QStringLiteral("--"));
  } else {
    setText(text_);
  }
}

void InfoBaseItem::setString(const QString& text) {
  text_ = text;
  showValue();
}

void InfoBaseItem::setNumber(const double& number) {
  number_ = number;
  showValue();
}

void InfoBaseItem::setEditable(bool on) {
  editable_ = on;
  // A null string is drawn differently once editable, so the label has to be rebuilt when the flag
  // changes.
  showValue();
}

// isHidden reports only an explicit hide, so the answer stays right while the table or a parent of
// this label is not on screen; isVisible would be false there.
bool InfoBaseItem::editing() const { return lineEdit_ && !lineEdit_->isHidden(); }

void InfoBaseItem::editText() {
  bool ok = false;
  const QString edited = QInputDialog::getMultiLineText(this, MapLoader::value("ids_text"), QString(), text(), &ok);
  // An emptied text is not taken.
  if (!ok || edited.isEmpty() || edited == text()) return;
  setString(edited);
  emit contentDidChange();
}

// The in-place edit opens here and closes when editingFinished, sent on Enter or on loss of focus,
// comes back through onEditingFinish with false. A text item does all its work inside the blocking
// dialog, so for it ending is a no-op.
void InfoBaseItem::setEditState(bool on) {
  if (!editable_ || locked_) return;
  if (itemKind_ == ITEM_TEXT) {
    if (on) editText();
    return;
  }
  if (on) {
    lineEdit();
    lineEdit_->show();
    lineEdit_->setReadOnly(false);
    lineEdit_->setText(text());
    lineEdit_->selectAll();
    // Without the focus there would be no later loss of focus to end the edit.
    lineEdit_->setFocus();
    return;
  }
  // Hiding the edit takes its focus away, which reports the end once more.
  if (ending_ || !editing()) return;
  ending_ = true;
  const QString typed = lineEdit_->text();
  lineEdit_->hide();
  lineEdit_->setReadOnly(true);
  ending_ = false;
  // Compared with the shown text, so a stored 1.2345 displayed as "1.23" keeps its full precision
  // when the user leaves it untouched.
  if (typed == text()) return;
  if (itemKind_ == ITEM_STRING) {
    setString(typed);
  } else {
    bool ok = false;
    const double value = ParseTypedNumber(typed, &ok);
    if (ok) setNumber(value);
  }
  emit contentDidChange();
}

void InfoBaseItem::onEditingFinish() { setEditState(false); }

InfoPointItem::InfoPointItem(QWidget* parent) : QWidget(parent) {
  xItem_ = new InfoBaseItem(ITEM_NUMBER, this);
  yItem_ = new InfoBaseItem(ITEM_NUMBER, this);
  open_ = new QLabel(QStringLiteral("("), this);
  open_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  comma_ = new QLabel(QStringLiteral(","), this);
  comma_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  close_ = new QLabel(QStringLiteral(")"), this);
  close_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(5, 0, 5, 0);
  layout->addWidget(open_, 1);
  layout->addWidget(xItem_, 4);
  layout->addWidget(comma_, 0);
  layout->addWidget(yItem_, 4);
  layout->addWidget(close_, 1);
  connect(xItem_, &InfoBaseItem::contentDidChange, this, &InfoPointItem::onBaseContentChanged);
  connect(yItem_, &InfoBaseItem::contentDidChange, this, &InfoPointItem::onBaseContentChanged);
  setPoint(QPointF());
}

// For (0, 0) only the x label stays visible and gets -1, which it draws as "--"; brackets, comma
// and y are hidden. Giving a real point such as (3, 4) shows all parts again as "(3.00,4.00)".
// Nothing is emitted, since setNumber is silent.
void InfoPointItem::setPoint(const QPointF& point) {
  point_ = point;
  const bool absent = point.x() == 0 && point.y() == 0;
  for (QWidget* part : {static_cast<QWidget*>(open_), static_cast<QWidget*>(comma_), static_cast<QWidget*>(close_),
                        static_cast<QWidget*>(yItem_)})
    part->setVisible(!absent);
  xItem_->setNumber(absent ? -1.0 : point.x());
  yItem_->setNumber(point.y());
}

void InfoPointItem::onBaseContentChanged() {
  const QPointF edited(xItem_->number(), yItem_->number());
  // Both zero is the mark for no point, so an edit may not produce it: typing 0 for x in (5, 0)
  // puts (5, 0) back and reports nothing. point_ still holds the value from before the edit,
  // because the labels change first.
  if (edited.x() == 0 && edited.y() == 0) {
    setPoint(point_);
    return;
  }
  setPoint(edited);
  emit pointChannged();
}

PenWidthItem::PenWidthItem(int width, QWidget* parent) : QSpinBox(parent) {
  setRange(0, 8);
  setSingleStep(1);
  // The spin box clamps to the range set above, so a width of 12 becomes 8.
  setValue(width);
  connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &PenWidthItem::penWidthDidChange);
}

const QStringList& PenColorItem::colorNames() {
  static const QStringList kNames = {
      QStringLiteral("red"),       QStringLiteral("brown"),      QStringLiteral("darkred"),
      QStringLiteral("orangered"), QStringLiteral("pink"),       QStringLiteral("deeppink"),
      QStringLiteral("purple"),    QStringLiteral("indigo"),     QStringLiteral("yellow"),
      QStringLiteral("gold"),      QStringLiteral("darkgreen"),  QStringLiteral("forestgreen"),
      QStringLiteral("green"),     QStringLiteral("lime"),       QStringLiteral("darkblue"),
      QStringLiteral("blue"),      QStringLiteral("mediumblue"), QStringLiteral("lightblue"),
      QStringLiteral("gray"),      QStringLiteral("black"),      QStringLiteral("white"),
  };
  return kNames;
}

PenColorItem::PenColorItem(const QColor& color, QWidget* parent) : QComboBox(parent) {
  setIconSize(kPenIconSize);
  // Shared by every colour editor, so a table with many rows paints the swatches once. Swatch i
  // belongs to colour name i.
  static const QList<QIcon> kSwatches = [] {
    QList<QIcon> icons;
    for (const QString& name : colorNames()) icons.append(Swatch(QColor(name)));
    return icons;
  }();
  // The colour is stored as item data, so penColor reads palette entries and the extra entry the
  // same way.
  for (int i = 0; i < colorNames().size(); ++i) addItem(kSwatches[i], QString(), QColor(colorNames()[i]));
  setPenColor(color);
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PenColorItem::penColorDidChange);
}

int PenColorItem::getColorFromQColor(const QColor& color) const {
  const QStringList& names = colorNames();
  for (int i = 0; i < names.size(); ++i)
    if (SameRgb(QColor(names[i]), color)) return i;
  return -1;
}

void PenColorItem::setPenColor(const QColor& color) {
  const int paletteSize = int(colorNames().size());
  // An invalid colour falls back to entry 0, red.
  const int entry = color.isValid() ? getColorFromQColor(color) : 0;
  if (entry >= 0) {
    // The selection moves before the extra entry is removed; removing it while current would make
    // the combo box pick another entry itself and report that change too.
    setCurrentIndex(entry);
    if (count() > paletteSize) removeItem(paletteSize);
    return;
  }
  // A colour of its own: one more entry, read back as it came.
  if (count() > paletteSize) {
    setItemIcon(paletteSize, Swatch(color));
    setItemData(paletteSize, color);
  } else {
    addItem(Swatch(color), QString(), color);
  }
  // setCurrentIndex stays silent when the index does not change, so replacing one extra colour by
  // another has to be reported by hand.
  if (currentIndex() == paletteSize) {
    emit currentIndexChanged(paletteSize);  // a new colour in the same entry
  } else {
    setCurrentIndex(paletteSize);
  }
}

QColor PenColorItem::penColor() const {
  const int index = currentIndex() < 0 ? 0 : currentIndex();
  return itemData(index).value<QColor>();
}

PenStyleItem::PenStyleItem(ePenStyle style, QWidget* parent) : QComboBox(parent) {
  // Registers the images before PenStyleIcons builds its list, which is made once and then reused
  // by all style editors.
  EnsureItemIcons();
  setIconSize(kPenIconSize);
  for (const QIcon& icon : PenStyleIcons()) addItem(icon, QString());
  setCurrentIndex(int(style) >= 0 && int(style) < count() ? int(style) : 0);
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PenStyleItem::penStyleDidChange);
}

LabelItem::LabelItem(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  addItem(QStringLiteral("None"));
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LabelItem::onCurrentIndexChanged);
}

QList<int> LabelItem::supportedBits() const {
  QList<int> bits;
  for (const LabelChoiceRow& row : kLabelChoices)
    if (supported_ & row.bit) bits.append(row.bit);
  return bits;
}

// Refills the list behind "None", which always stays entry 0. An empty set or the set already
// listed leaves the entries alone.
void LabelItem::setShapeLabel(const tagShapeLabel& supported) {
  if (supported == 0 || supported == supported_) return;
  // Removing entries can move the current index; the flag keeps those moves from overwriting
  // shown_ or being reported.
  filling_ = true;
  while (count() > 1) removeItem(count() - 1);
  addItem(QStringLiteral("All support"));
  supported_ = supported;
  for (const LabelChoiceRow& row : kLabelChoices) {
    if (!(supported & row.bit)) continue;
    QString text = MapLoader::value(row.key);
    if (row.secondKey) text += QStringLiteral(" & ") + MapLoader::value(row.secondKey);
    addItem(text);
  }
  filling_ = false;
}

// Needs setShapeLabel first, since the entry is found among the supported bits. With diameter,
// area and perimeter supported, showing area and perimeter selects entry 3, the first match, while
// shown_ keeps both bits. A set without a supported bit gives -1, no selection.
void LabelItem::setShowLabel(const tagShapeLabel& shown) {
  if (shown == shown_) return;
  shown_ = shown;
  int entry = -1;
  if (shown == 0) {
    entry = 0;
  } else if (shown == supported_) {
    entry = 1;
  } else {
    const QList<int> bits = supportedBits();
    for (int i = 0; i < bits.size() && entry < 0; ++i)
      if (shown & bits[i]) entry = 2 + i;
  }
  showing_ = true;
  setCurrentIndex(entry);
  showing_ = false;
}

void LabelItem::onCurrentIndexChanged(int index) {
  if (filling_) return;
  // The entry setShowLabel chose keeps the whole set it was given.
  if (!showing_) {
    // A choice by the user replaces the whole set: entry 0 clears it, entry 1 takes every
    // supported bit, and entry 3 takes just the second supported one.
    const QList<int> bits = supportedBits();
    if (index == 0) {
      shown_ = 0;
    } else if (index == 1) {
      shown_ = supported_;
    } else if (index >= 2 && index - 2 < bits.size()) {
      shown_ = bits[index - 2];
    }
  }
  emit labelStatesDidChange();
}

CButtonItem::CButtonItem(bool selected, QWidget* parent) : QPushButton(parent), selected_(selected) {
  setFlat(true);
  setStyleSheet(QStringLiteral("background-color:transparent"));
  connect(this, &QPushButton::clicked, this, &CButtonItem::onClicked);
}

void CButtonItem::onClicked() {
  // The call is virtual, so a derived toggle has already changed its icon when the signal goes
  // out.
  setSelected(!selected_);
  emit buttonStateDidChange();
}

// The icon names are kept as bare pointers, so they must outlive the item, as string literals do.
IconToggleItem::IconToggleItem(bool selected, const char* onIcon, const char* offIcon, QWidget* parent)
    : CButtonItem(selected, parent), onIcon_(onIcon), offIcon_(offIcon) {
  EnsureItemIcons();
  // The base constructor only stores the state, so the first icon has to be set here.
  setSelected(selected);
}

void IconToggleItem::setSelected(const bool& selected) {
  CButtonItem::setSelected(selected);
  setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(selected ? onIcon_ : offIcon_))));
}

VisibleItem::VisibleItem(bool selected, QWidget* parent) : IconToggleItem(selected, "visible", "unvisible", parent) {}

LockItem::LockItem(bool selected, QWidget* parent) : IconToggleItem(selected, "lock", "unlock", parent) {}
