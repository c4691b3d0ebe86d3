/*
 * Edits a line width, palette colour and pen style per shape type and keeps the results in props_,
 * a list indexed by type. setProps and the default button fill props_ and push its entries into
 * the branches with their signals blocked. In the other direction, a user's edit makes a branch
 * emit treeItemChanged, and the slot reads that branch back into props_. Until one of the first
 * two has run, the branches show a placeholder look, so the host calls setProps before showing the
 * page.
 */
#include "shell/settings/shape_set_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "measure/core/shape_types.h"

namespace {
// The palette of the colour choice, in its order.
const char* const kPaletteNames[] = {"red",    "brown",  "darkred",  "orangered", "pink",       "deeppink",
                                     "purple", "indigo", "yellow",   "gold",      "darkgreen",  "forestgreen",
                                     "green",  "lime",   "darkblue", "blue",      "mediumblue", "lightblue",
                                     "gray",   "black",  "white"};
// Styles 0 to 4 stand for Qt::SolidLine to Qt::DashDotDotLine; Qt::NoPen is not offered.
constexpr int kPenStyleCount = 5;
constexpr int kMaxLineWidth = 8;

// Compares red, green and blue only, so a colour differing just in alpha still matches. QColor(0,
// 128, 0) gives 12, "green"; a colour with no match gives 0.
int PaletteIndex(const QColor& color) {
  for (int i = 0; i < int(std::size(kPaletteNames)); ++i) {
    const QColor entry(QLatin1String(kPaletteNames[i]));
    if (entry.red() == color.red() && entry.green() == color.green() && entry.blue() == color.blue()) return i;
  }
  return 0;
}

// Only the colour depends on the type; width and style stay as MeasureDefault initialises them.
MeasureDefault BuiltInLook(int type) {
  MeasureDefault look;
  look.color = getDefColor(eShapeType(type));
  return look;
}

// The row is returned without an owner; the caller's addLayout takes it over. An empty `after`
// adds no trailing label.
QHBoxLayout* OptionRow(QWidget* parent, const QString& text, QWidget* control, const QString& after = {}) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(text, parent), 0, Qt::AlignLeft);
  row->addStretch();
  row->addWidget(control, 0, Qt::AlignRight);
  if (!after.isEmpty()) row->addWidget(new QLabel(after, parent));
  return row;
}
}  // namespace

// The combo entries are swatches without text, so a choice is known by its index alone: the
// position in kPaletteNames for the colour, the stored style number for the style. Reordering
// either list changes what an index means.
PropTreeItem::PropTreeItem(int type, const MeasureDefault& look, QWidget* parent)
    : QWidget(parent),
      type_(type),
      widthItem_(new QSpinBox(this)),
      colorItem_(new QComboBox(this)),
      styleItem_(new QComboBox(this)) {
  widthItem_->setRange(0, kMaxLineWidth);
  colorItem_->setIconSize(QSize(64, 16));
  for (const char* name : kPaletteNames) {
    QPixmap swatch(64, 14);
    swatch.fill(QColor(QLatin1String(name)));
    colorItem_->addItem(QIcon(swatch), QString());
  }
  styleItem_->setIconSize(QSize(64, 16));
  for (int style = 0; style < kPenStyleCount; ++style) {
    // A swatch of the line in the style (Qt's style is ours + 1).
    QPixmap swatch(64, 14);
    // A new pixmap has undefined content, so it is filled before the line is drawn.
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    painter.setPen(QPen(Qt::black, 2, Qt::PenStyle(style + 1)));
    painter.drawLine(2, 7, 62, 7);
    painter.end();
    styleItem_->addItem(QIcon(swatch), QString());
  }
  // Runs after the combos are filled, since an index needs its entry, and before the connections
  // below, so the starting values emit no treeItemChanged.
  setLook(look);
  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  grid->setSpacing(0);
  grid->setContentsMargins(5, 5, 5, 5);
  grid->addWidget(new QLabel(MapLoader::value("ids_linewidth"), group), 0, 0);
  grid->addWidget(widthItem_, 0, 1);
  grid->addWidget(new QLabel(MapLoader::value("ids_linecolor"), group), 1, 0);
  grid->addWidget(colorItem_, 1, 1);
  grid->addWidget(new QLabel(MapLoader::value("ids_linestyle"), group), 2, 0);
  grid->addWidget(styleItem_, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(group);
  connect(widthItem_, QOverload<int>::of(&QSpinBox::valueChanged), this, &PropTreeItem::treeItemChanged);
  connect(colorItem_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PropTreeItem::treeItemChanged);
  connect(styleItem_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PropTreeItem::treeItemChanged);
}

// Each control that changes emits on its own, so one call can raise treeItemChanged up to three
// times, the first ones while the branch still mixes old and new values.
void PropTreeItem::setLook(const MeasureDefault& look) {
  // The spin box clamps to its range: a width of 12 is shown as 8.
  widthItem_->setValue(look.lineWidth);
  colorItem_->setCurrentIndex(PaletteIndex(look.color));
  // A style outside the list, such as 5 or -1, selects the first entry.
  styleItem_->setCurrentIndex(look.penStyle >= 0 && look.penStyle < styleItem_->count() ? look.penStyle : 0);
}

MeasureDefault PropTreeItem::look() const {
  MeasureDefault look;
  look.lineWidth = widthItem_->value();
  // currentIndex is -1 when nothing is selected; raising it to 0 keeps the palette lookup in
  // bounds.
  look.color = QColor(QLatin1String(kPaletteNames[std::max(0, colorItem_->currentIndex())]));
  look.penStyle = std::max(0, styleItem_->currentIndex());
  return look;
}

KjShapeSetPanel::KjShapeSetPanel(QWidget* parent)
    : QWidget(parent),
      tree_(new QTreeWidget(this)),
      defaultButton_(new QPushButton(MapLoader::value("ids_default"), this)) {
  initTree();
  defaultButton_->setObjectName(QStringLiteral("defaultButton"));
  connect(defaultButton_, &QPushButton::clicked, this, &KjShapeSetPanel::onDefBtnClicked);
  auto* header = new QHBoxLayout;
  header->addWidget(new QLabel(MapLoader::value("IDD_PROP.set"), this));
  header->addStretch();
  header->addWidget(defaultButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  layout->addLayout(header);
  layout->addWidget(tree_);
  // Makes props() complete, with one entry per type, even if setProps is never called.
  for (int t = 0; t < kDefaultPropertyCount; ++t) props_.append(BuiltInLook(t));
}

void KjShapeSetPanel::initTree() {
  tree_->setObjectName(QStringLiteral("shapeTree"));
  tree_->setHeaderHidden(true);
  tree_->setSelectionMode(QAbstractItemView::NoSelection);
  // The auto-edge options: built, kept hidden, passed through.
  auto* autoItem = new QTreeWidgetItem(tree_, {MapLoader::value("ids_auto")});
  auto* autoChild = new QTreeWidgetItem(autoItem);
  // Created without a parent: setItemWidget below hands it to the tree, which then owns it.
  auto* group = new QGroupBox;
  enableBox_ = new QCheckBox(MapLoader::value("ids_en"), group);
  predictionBox_ = new QCheckBox(MapLoader::value("ids_en"), group);
  radiusBox_ = new QSpinBox(group);
  radiusBox_->setRange(1, 50);
  radiusBox_->setValue(30);
  auto* rows = new QVBoxLayout(group);
  rows->addLayout(OptionRow(group, MapLoader::value("ids_autoedge"), enableBox_));
  rows->addLayout(
      OptionRow(group, MapLoader::value("ids_autoedge") + MapLoader::value("ids_targetdisplay"), predictionBox_));
  rows->addLayout(OptionRow(group, MapLoader::value("ids_autoedge") + MapLoader::value("ids_radius"), radiusBox_,
                            MapLoader::value("ids_px")));
  // Disabling the two dependent controls keeps their values, so getAutoEdgeParam still returns
  // them.
  connect(enableBox_, &QCheckBox::stateChanged, this, [this](int state) {
    predictionBox_->setEnabled(state != Qt::Unchecked);
    radiusBox_->setEnabled(state != Qt::Unchecked);
  });
  tree_->setItemWidget(autoChild, 0, group);
  // Hiding the branch leaves its controls alive, and the auto-edge setter and getter work on them.
  autoItem->setHidden(true);
  for (int t = 0; t < kDefaultPropertyCount; ++t) {
    auto* item = new QTreeWidgetItem(tree_, {typeToStringFull(eShapeType(t))});
    auto* child = new QTreeWidgetItem(item);
    MeasureDefault start;
    start.color = QColor(QStringLiteral("red"));
    auto* branch = new PropTreeItem(t, start, tree_);
    tree_->setItemWidget(child, 0, branch);
    // Appended in type order, so the index in branches_ is the type; showLook and branch() rely on
    // that.
    branches_.append(branch);
    connect(branch, &PropTreeItem::treeItemChanged, this, &KjShapeSetPanel::onTreeItemChanged);
  }
  tree_->expandAll();
}

// `look` may refer to the entry in props_ itself. Without the blocker, the first control to change
// would make onTreeItemChanged overwrite that entry with the branch's old colour and style before
// setLook has read them.
void KjShapeSetPanel::showLook(int type, const MeasureDefault& look) {
  PropTreeItem* branch = branches_.value(type);
  if (!branch) return;
  // Showing a list does not write back into it.
  const QSignalBlocker quiet(branch);
  branch->setLook(look);
}

// With 20 entries, types 0 to 19 take the given looks and 20 to 24 the built-in ones; entries
// beyond the count are ignored. Do not pass the panel's own props(): the list is cleared before it
// is read.
void KjShapeSetPanel::setProps(const QList<MeasureDefault>& props) {
  props_.clear();
  for (int t = 0; t < kDefaultPropertyCount; ++t) props_.append(t < props.size() ? props[t] : BuiltInLook(t));
  for (int t = 0; t < kDefaultPropertyCount; ++t) showLook(t, props_[t]);
}

// Each entry is appended before it is shown, because showLook is given a reference into props_.
void KjShapeSetPanel::onDefBtnClicked() {
  props_.clear();
  for (int t = 0; t < kDefaultPropertyCount; ++t) {
    props_.append(BuiltInLook(t));
    showLook(t, props_[t]);
  }
}

// One slot serves all the branches and tells them apart by sender(), which is null when it is
// called other than through a signal; nothing is stored then.
void KjShapeSetPanel::onTreeItemChanged() {
  auto* branch = qobject_cast<PropTreeItem*>(sender());
  if (!branch || branch->type() < 0 || branch->type() >= props_.size()) return;
  props_[branch->type()] = branch->look();
}

void KjShapeSetPanel::setAutoEdgeParam(const AutoEdgeParam& param) {
  enableBox_->setChecked(param.enable);
  // Set here as well as in the stateChanged handler: setChecked emits only on a change, so passing
  // enable = false to a box still unchecked would leave these two enabled.
  predictionBox_->setEnabled(param.enable);
  radiusBox_->setEnabled(param.enable);
  predictionBox_->setChecked(param.prediction);
  // Limited to 1 to 50 by the spin box: a radius of 80 reads back as 50.
  radiusBox_->setValue(param.radius);
}

// The controls are the only store of these options. The values must stay in the order of
// AutoEdgeParam's fields.
AutoEdgeParam KjShapeSetPanel::getAutoEdgeParam() const {
  return {enableBox_->isChecked(), predictionBox_->isChecked(), radiusBox_->value()};
}
