/*
 * Builds the measurement tool bar from two constant tables and turns what the user does on it into
 * signals. A tool click runs from the KjAction through the exclusive toolGroup_ to
 * onActionClicked, which emits the code the action holds at that moment, so a button with
 * sub-tools reports the one chosen last. The boxes and the other actions are connected straight to
 * signals, except the layer switch, which first flips withLayer_. Two separate calls enable two
 * separate sets of controls, on top of the enabled state of the bar itself.
 */
#include "measure/bar/measure_bar.h"

#include <QActionGroup>
#include <QComboBox>
#include <algorithm>
#include <iterator>

#include "base/map_loader.h"
#include "base/style.h"

// Outside the namespace: Q_INIT_RESOURCE names a global function.
static void InitMeasureBarResources() { Q_INIT_RESOURCE(measure_bar_images); }

namespace {

constexpr int kMagnifyBoxWidth = 90;
constexpr int kMaxSubTools = 3;

struct SubTool {
  eActType type;
  const char* icon;
};

// The tool actions in their order on the bar; a shared button lists its
// sub-tools (the first is the one it starts with).
struct BarToolRow {
  eActType type;
  const char* icon;
  const char* tip;
  // 0 makes a plain button; otherwise this is the number of entries of subs in use, at most
  // kMaxSubTools.
  int subCount;
  SubTool subs[kMaxSubTools];
};
// The select row must stay first: the constructor sets the first action apart between separators,
// and setSelectMode checks it by position.
constexpr BarToolRow kBarTools[] = {
    {ACT_SELECT, "select.svg", "ids_toolbarselect", 0, {}},
    {ACT_POINT, "point.svg", "ids_point", 0, {}},
    {ACT_ARROW, "arrow.svg", "ids_arrow", 0, {}},
    {ACT_ANGLE, "angle.svg", "ids_angle", 2, {{ACT_ANGLE, "angle1.svg"}, {ACT_ANGLE4PT, "angle2.svg"}}},
    {ACT_LINE,
     "arbline.svg",
     "ids_line",
     3,
     {{ACT_LINE, "arbline.svg"}, {ACT_HLINE, "hline.svg"}, {ACT_VLINE, "vline.svg"}}},
    {ACT_PARALLEL,
     "parallel.svg",
     "ids_parallel",
     2,
     {{ACT_PARALLEL, "parallel.svg"}, {ACT_TWOPARALLELS, "twoParallel.svg"}}},
    {ACT_VERTICAL, "vtline.svg", "ids_vertical", 2, {{ACT_VERTICAL, "vtline2.svg"}, {ACT_VERTICAL4PT, "vtline1.svg"}}},
    {ACT_ARC, "arc.svg", "ids_arc", 0, {}},
    {ACT_CURVE, "curve.svg", "ids_curve", 0, {}},
    {ACT_RECT, "rectangle.svg", "ids_rect", 0, {}},
    {ACT_ELLIPSE, "ellipse.svg", "ids_ellipse", 0, {}},
    {ACT_CIRCLE,
     "circle.svg",
     "ids_circle",
     3,
     {{ACT_CIRCLE, "circle1.svg"}, {ACT_CIRCLE2PT, "circle2.svg"}, {ACT_CIRCLE3PT, "circle3.svg"}}},
    {ACT_TWOCIRCLES,
     "twoCircles.svg",
     "ids_twocircles",
     2,
     {{ACT_TWOCIRCLES, "twoCircles1.svg"}, {ACT_TWOCIRCLES3PT, "twoCircles2.svg"}}},
    {ACT_ANNULUS, "annulus.svg", "ids_annulus", 0, {}},
    {ACT_POLYGON, "polygon.svg", "ids_polygon", 0, {}},
    {ACT_TEXT, "text.svg", "ids_text", 0, {}},
};

// The unit box's entries, in eUnit order: a key and the abbreviation shown
// after it (a key of its own for the micrometre).
struct UnitEntry {
  const char* key;
  const char* suffix;
  const char* suffixKey;
};
constexpr UnitEntry kUnitEntries[] = {
    {"ids_pixel", nullptr, nullptr}, {"ids_nm", "(nm)", nullptr}, {"ids_um", nullptr, "ids_abbrum"},
    {"ids_mm", "(mm)", nullptr},     {"ids_cm", "(cm)", nullptr}, {"ids_m", "(m)", nullptr},
    {"ids_in", "(in)", nullptr},
};

QIcon MeasureIcon(const char* file) { return QIcon(QStringLiteral(":/images/measure/") + QLatin1String(file)); }

QAction* NewAction(const char* icon, const QString& text, QWidget* parent) {
  auto* action = new QAction(MeasureIcon(icon), text, parent);
  return action;
}

}  // namespace

KjMeasureBar::KjMeasureBar(QWidget* parent) : QToolBar(parent) {
  // The icons come from this resource, so it is registered before the first one is made.
  InitMeasureBarResources();
  setObjectName(QStringLiteral("measureBar"));
  setAllowedAreas(Qt::TopToolBarArea);
  setFloatable(false);
  setIconSize(QSize(TOOLBARSIZE, TOOLBARSIZE));

  toolGroup_ = new QActionGroup(this);
  toolGroup_->setExclusive(true);
  for (const BarToolRow& row : kBarTools) {
    KjAction* action;
    if (row.subCount == 0) {
      action = new KjAction(row.type, this);
    } else {
      QList<eActType> types;
      QList<QIcon> icons;
      for (int i = 0; i < row.subCount; ++i) {
        types.append(row.subs[i].type);
        icons.append(MeasureIcon(row.subs[i].icon));
      }
      // Choosing a sub-tool makes the KjAction store its code and emit triggered itself. ACT_HLINE
      // chosen under the line button thus arrives as clicked(ACT_HLINE), and the next click on the
      // button gives ACT_HLINE again.
      action = new KjAction(row.type, types, icons, this);
    }
    action->setIcon(MeasureIcon(row.icon));
    action->setToolTip(MapLoader::value(row.tip));
    action->setCheckable(true);
    toolGroup_->addAction(action);
  }

  scaleBarAction_ = NewAction("scalebar.svg", MapLoader::value("ids_scalebar"), this);
  calibrationAction_ = NewAction("calibration.svg", MapLoader::value("ids_calibrate"), this);
  layerAction_ = NewAction("layernorm.svg", QStringLiteral("Layer Mode"), this);
  deleteAction_ = NewAction("delete.svg", MapLoader::value("IDD_LAYER_DELETE.tl"), this);
  exportAction_ = NewAction("export.svg", MapLoader::value("ids_exportcsv"), this);
  deleteAction_->setEnabled(false);
  exportAction_->setEnabled(false);

  unitBox_ = new QComboBox(this);
  unitBox_->setToolTip(MapLoader::value("ids_unit"));
  for (const UnitEntry& unit : kUnitEntries) {
    QString text = MapLoader::value(unit.key);
    if (unit.suffix) text += QLatin1String(unit.suffix);
    if (unit.suffixKey) text += QLatin1Char('(') + MapLoader::value(unit.suffixKey) + QLatin1Char(')');
    unitBox_->addItem(text);
  }
  magnifyBox_ = new QComboBox(this);
  magnifyBox_->setToolTip(MapLoader::value("ids_beilv"));
  magnifyBox_->setFixedWidth(DpiScale(kMagnifyBoxWidth));
  magnifyBox_->addItem(QStringLiteral("NA"));

  const QList<QAction*> tools = toolGroup_->actions();
  addWidget(unitBox_);
  addWidget(magnifyBox_);
  addSeparator();
  addAction(tools.first());
  addSeparator();
  for (int i = 1; i < tools.size(); ++i) addAction(tools[i]);
  addAction(scaleBarAction_);
  addSeparator();
  addAction(calibrationAction_);
  addSeparator();
  addAction(layerAction_);
  addAction(exportAction_);
  addSeparator();

  // Connected after the boxes are filled: the first addItem moves the index from -1 to 0, which
  // would otherwise emit curUnitChanged and curMagnifyChanged during construction.
  connect(unitBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KjMeasureBar::curUnitChanged);
  connect(magnifyBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KjMeasureBar::curMagnifyChanged);
  connect(layerAction_, &QAction::triggered, this, &KjMeasureBar::onLayerClicked);
  connect(toolGroup_, &QActionGroup::triggered, this, &KjMeasureBar::onActionClicked);
  connect(scaleBarAction_, &QAction::triggered, this, &KjMeasureBar::scaleBarClicked);
  connect(deleteAction_, &QAction::triggered, this, &KjMeasureBar::deleteAllClicked);
  connect(calibrationAction_, &QAction::triggered, this, &KjMeasureBar::calibrationClicked);
  connect(exportAction_, &QAction::triggered, this, &KjMeasureBar::exportClicked);
  setEnabled(false);
}

QList<KjAction*> KjMeasureBar::toolActions() const {
  QList<KjAction*> out;
  // The cast is unchecked, so toolGroup_ may hold nothing but KjAction objects, as the constructor
  // fills it.
  for (QAction* action : toolGroup_->actions()) out.append(static_cast<KjAction*>(action));
  return out;
}

void KjMeasureBar::onActionClicked(QAction* action) {
  if (auto* tool = qobject_cast<KjAction*>(action)) emit clicked(tool->actType());
}

// Leaves the export, delete and layer actions alone; those follow setEnable. The bar itself,
// disabled by the constructor, needs its own setEnabled(true) before its buttons can be used.
void KjMeasureBar::enableBtn(bool enable) {
  for (QAction* action : toolGroup_->actions()) action->setEnabled(enable);
  scaleBarAction_->setEnabled(enable);
  calibrationAction_->setEnabled(enable);
  unitBox_->setEnabled(enable);
  magnifyBox_->setEnabled(enable);
}

void KjMeasureBar::setEnable(bool enable) {
  exportAction_->setEnabled(enable);
  deleteAction_->setEnabled(enable);
  layerAction_->setEnabled(enable);
}

// setChecked emits toggled but not triggered, so onActionClicked does not run.
void KjMeasureBar::setSelectMode() { toolGroup_->actions().first()->setChecked(true); }

void KjMeasureBar::setMagnifyIndex(const int& index) {
  // With 4 entries, -1 becomes 0 and 9 becomes 3. The inner max keeps the upper bound at 0 for an
  // empty box, since std::clamp needs its bounds in order.
  magnifyBox_->setCurrentIndex(std::clamp(index, 0, std::max(magnifyBox_->count() - 1, 0)));
}

void KjMeasureBar::setUnitIndex(const int& index) {
  unitBox_->setCurrentIndex(std::clamp(index, 0, std::max(unitBox_->count() - 1, 0)));
}

void KjMeasureBar::resetMagnifyItem() {
  magnifyBox_->clear();
  magnifyBox_->addItem(QStringLiteral("NA"));
}

void KjMeasureBar::addCalibrations(const QList<MeasureCalibration>& calibrations) {
  // Read before the reset, which puts the box back on row 0. The row is kept, not the name, and an
  // index of -1 counts as 0.
  const int remembered = std::max(magnifyBox_->currentIndex(), 0);
  resetMagnifyItem();
  for (const MeasureCalibration& calibration : calibrations) {
    magnifyBox_->addItem(calibration.name);
    // Cut to the rows added so far, the index climbs to the remembered one: with row 2 remembered,
    // the first name gives min(2, 1) = 1, the second gives 2, and later ones leave it there. A
    // shorter list ends on its last name, an empty one on "NA". The steps on the way also go out
    // as curMagnifyChanged.
    magnifyBox_->setCurrentIndex(std::min(remembered, magnifyBox_->count() - 1));
  }
}

void KjMeasureBar::showLayerMode() {
  layerAction_->setIcon(MeasureIcon(withLayer_ ? "layernorm.svg" : "layerburn.svg"));
  layerAction_->setToolTip(withLayer_ ? QStringLiteral("Layer Mode") : QStringLiteral("Burn Mode"));
}

void KjMeasureBar::onLayerClicked() {
  withLayer_ = !withLayer_;
  showLayerMode();
  emit saveWithLayer(withLayer_);
}

// Unlike onLayerClicked this emits nothing, so the mode can be set from code without a
// saveWithLayer coming back.
void KjMeasureBar::setWithLayer(const bool& withLayer) {
  withLayer_ = withLayer;
  showLayerMode();
}
