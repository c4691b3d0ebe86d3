// MainWindow's side of measuring: what the shapes read of it (visible part,
// default look), the measurement tool codes, the keys that move and delete
// shapes, and the mark of a view whose shapes changed.
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QSaveFile>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <iterator>
#include <memory>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "base/settings.h"
#include "base/app_log.h"
#include "measure/bar/measure_bar.h"
#include "measure/dialog/info_dialog.h"
#include "measure/measure_manager.h"
#include "measure/property_editor.h"
#include "measure/shape_csv.h"
#include "measure/table/measure_info.h"
#include "shell/main_window.h"
#include "views/view.h"

namespace {

// Act codes 0 to 23 and the tools they choose.
constexpr eMMode kActModes[] = {
    MM_SELECT,   MM_POINT,        MM_ANGLE,     MM_ANGLE4PT,    MM_ARROW,         MM_LINE,    MM_HLINE,   MM_VLINE,
    MM_PARALLEL, MM_TWOPARALLELS, MM_VERTICAL,  MM_VERTICAL4PT, MM_ARC,           MM_CURVE,   MM_RECT,    MM_ELLIPSE,
    MM_CIRCLE,   MM_CIRCLE2PT,    MM_CIRCLE3PT, MM_TWOCIRCLES,  MM_TWOCIRCLES3PT, MM_ANNULUS, MM_POLYGON, MM_TEXT,
};
constexpr int kActMoveFirst = 28;
constexpr int kActMoveLast = 31;
constexpr int kActDelete = 32;

// Marks a tab whose shapes can be undone (and so differ from the file).
const QString kModifiedMark = QStringLiteral(" *");

}  // namespace

double MainWindow::visibleWidth() const {
  const KjView* view = currentView();
  return view ? view->getWidth2Image() : 0;
}

QPointF MainWindow::visibleCenter() const {
  const KjView* view = currentView();
  return view ? view->getCenter2Image() : QPointF();
}

MeasureDefault MainWindow::defaultProperty(int type) const {
  if (type < 0 || type >= defaultProperties_.size()) return {};
  return defaultProperties_[type];
}

void MainWindow::loadDefaultProperties() {
  defaultProperties_.clear();
  std::unique_ptr<QSettings> settings = OpenAppSettings();
  const int stored = settings->beginReadArray(QStringLiteral("Default_Property"));
  for (int t = 0; t < kDefaultPropertyCount; ++t) {
    MeasureDefault look;
    look.color = getDefColor(eShapeType(t));
    if (t < stored) {
      settings->setArrayIndex(t);
      const QColor colour(settings->value(QStringLiteral("DefaultColor")).toString());
      if (colour.isValid()) look.color = colour;
      bool ok = false;
      const int width = settings->value(QStringLiteral("DefaultWidth"), 0).toInt(&ok);
      look.lineWidth = ok && width >= 0 && width <= 8 ? width : 0;
      const int style = settings->value(QStringLiteral("DefaultStyle"), 0).toInt(&ok);
      look.penStyle = ok && style >= 0 && style <= 4 ? style : 0;
    }
    defaultProperties_.append(look);
  }
  settings->endArray();
}

void MainWindow::saveDefaultProperties() const {
  std::unique_ptr<QSettings> settings = OpenAppSettings();
  settings->beginWriteArray(QStringLiteral("Default_Property"), int(defaultProperties_.size()));
  for (int t = 0; t < defaultProperties_.size(); ++t) {
    settings->setArrayIndex(t);
    settings->setValue(QStringLiteral("DefaultColor"), defaultProperties_[t].color.name());
    settings->setValue(QStringLiteral("DefaultWidth"), defaultProperties_[t].lineWidth);
    settings->setValue(QStringLiteral("DefaultStyle"), defaultProperties_[t].penStyle);
  }
  settings->endArray();
}

void MainWindow::onShapeClicked(int code) {
  KjView* view = currentView();
  if (!view) return;
  KjMeasureManager* manager = view->getMManager();
  if (code >= 0 && code < int(std::size(kActModes))) {
    manager->setMeasureMode(kActModes[code]);
  } else if (code >= kActMoveFirst && code <= kActMoveLast) {
    manager->move(eDirection(code - kActMoveFirst + 1), 1);
  } else if (code == kActDelete) {
    KjMessageBox box(this, MapLoader::value("ids_deleteitem"), KjMessageBox::kOk | KjMessageBox::kCancel,
                     KjMessageBox::kOk);
    if (box.display() == KjMessageBox::kOk) manager->rmShape();
  }
}

bool MainWindow::handleKeyEvent(int key) {
  static constexpr struct {
    int key;
    int code;
  } kKeys[] = {{Qt::Key_Backspace, kActDelete},
               {Qt::Key_Left, kActMoveFirst},
               {Qt::Key_Right, kActMoveFirst + 1},
               {Qt::Key_Up, kActMoveFirst + 2},
               {Qt::Key_Down, kActMoveFirst + 3}};
  for (const auto& row : kKeys) {
    if (row.key != key) continue;
    onShapeClicked(row.code);
    return true;
  }
  return false;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (handleKeyEvent(event->key())) {
    event->accept();
    return;
  }
  if (measureInfo_) measureInfo_->handleKeyPressEvent(event, false);
  QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
  if (measureInfo_) measureInfo_->handleKeyReleaseEvent(event);
  QMainWindow::keyReleaseEvent(event);
}

void MainWindow::onCanUndoChanged(bool canUndo) {
  auto* view = qobject_cast<KjView*>(sender());
  if (!view || view->type() == VIEW_VIDEO) return;
  const int index = tabs_->indexOf(view);
  if (index < 0) return;
  QString text = tabs_->tabText(index);
  if (text.endsWith(kModifiedMark)) text.chop(kModifiedMark.size());
  tabs_->setTabText(index, canUndo ? text + kModifiedMark : text);
  if (canUndo && saveImageAction_) saveImageAction_->setEnabled(true);
}

void MainWindow::buildMeasureTools() {
  measureInfo_ = new KjMeasureInfo;
  measureInfo_->setObjectName(QStringLiteral("measureInfo"));
  {
    // One flag per column, under the column's English title.
    std::unique_ptr<QSettings> settings = OpenAppSettings();
    QList<bool> states;
    for (const QString& title : getInfoList(false))
      states.append(settings->value(QStringLiteral("MeasureState_") + title, true).toBool());
    measureInfo_->setShapeItemStates(states);
  }
  bottomTabs_->addTab(measureInfo_, MapLoader::value("ids_measurement"));
  connect(measureInfo_, &KjMeasureInfo::postTableMsg, this, &MainWindow::onRecvTableMsg);

  measureBar_ = new KjMeasureBar;
  addToolBar(Qt::TopToolBarArea, measureBar_);
  connect(measureBar_, &KjMeasureBar::clicked, this, [this](eActType type) { onShapeClicked(int(type)); });
  connect(measureBar_, &KjMeasureBar::deleteAllClicked, this, &MainWindow::onDeleteAllClicked);
  connect(measureBar_, &KjMeasureBar::saveWithLayer, this, &MainWindow::setWithLayer);
  connect(measureBar_, &KjMeasureBar::exportClicked, this, &MainWindow::onExportClicked);
  // Calibration, scale bar, magnification and unit: the bar reports the
  // user's choices, the window's list and choices come back to the bar.
  connect(measureBar_, &KjMeasureBar::calibrationClicked, this, &MainWindow::onCalibrationClicked);
  connect(measureBar_, &KjMeasureBar::scaleBarClicked, this, &MainWindow::onScaleBarClicked);
  connect(measureBar_, &KjMeasureBar::curMagnifyChanged, this, &MainWindow::onMagnifyIndexChanged);
  connect(measureBar_, &KjMeasureBar::curUnitChanged, this, &MainWindow::onUnitIndexChanged);
  connect(this, &MainWindow::calibrationsChanged, measureBar_, [this](const QList<Calibration>& list) {
    QList<MeasureCalibration> shown;
    for (const Calibration& c : list) shown.append(MeasureCalibration{c.name, c.resolution, c.unit});
    measureBar_->addCalibrations(shown);
  });
  connect(this, &MainWindow::magnifyIndexChosen, measureBar_, &KjMeasureBar::setMagnifyIndex);
  connect(this, &MainWindow::unitIndexChosen, measureBar_, &KjMeasureBar::setUnitIndex);
  connect(this, &MainWindow::measureToolsEnabled, measureBar_, &KjMeasureBar::enableBtn);
  withLayer_ = OpenAppSettings()->value(QStringLiteral("MeasureWithLayer"), true).toBool();
  measureBar_->setWithLayer(withLayer_);
  // The delete-all action stands at the end of the bar, after the export.
  measureBar_->addAction(measureBar_->deleteAction());

  connect(this, &MainWindow::currentViewChanged, this, &MainWindow::resetMeasureStatus);
  // A double click on a shape opens its property dialog over the window.
  SetShapePropertyEditor([this](tagShapeItem* item) {
    InfoDialog dialog(this);
    dialog.setShapeItem(*item);
    if (dialog.exec() != QDialog::Accepted) return false;
    *item = dialog.shapeItem();
    return true;
  });
}

// The measurement bar shows the stored calibrations, the one chosen and its
// unit (once the status bar that shows the resolution exists).
void MainWindow::showStoredCalibrations() {
  const int magnify = magnifyIndex_, unit = unitIndex_;
  emit calibrationsChanged(calibrations_);
  measureBar_->setMagnifyIndex(magnify);
  onMagnifyIndexChanged(magnify);
  measureBar_->setUnitIndex(unit);
  onUnitIndexChanged(unit);
}

void MainWindow::connectMeasureView(KjView* view) {
  // Only the current view's shapes are in the table.
  connect(view, &KjView::customMeasureMsg, this, [this, view](eMMsg msg, int value) {
    if (view == currentView()) onRecvCustomMsg(msg, value);
  });
}

void MainWindow::setWithLayer(const bool& withLayer) {
  withLayer_ = withLayer;
  OpenAppSettings()->setValue(QStringLiteral("MeasureWithLayer"), withLayer);
}

void MainWindow::onRecvCustomMsg(eMMsg msg, int value) {
  switch (msg) {
    case MMSG_UPDATE:
      updateMMInfoItem(value == 0);
      break;
    case MMSG_SELECTMODE:
      measureBar_->setSelectMode();
      break;
    case MMSG_ADDED:
      addMMInfoItem(value);
      break;
    case MMSG_REMOVED:
      removeMMInfoItem(value);
      break;
    case MMSG_FOCUS:
      if (KjView* view = currentView()) {
        KjMeasureManager* manager = view->getMManager();
        measureInfo_->choseShapeItem(manager->indexOf(manager->curShape()), true);
      }
      break;
    case MMSG_MULTISELECT:
      measureInfo_->choseShapeItem(value, false);
      break;
    default:
      break;
  }
}

void MainWindow::onRecvTableMsg(eMMsg msg, int value) {
  KjView* view = currentView();
  if (!view) return;
  KjMeasureManager* manager = view->getMManager();
  switch (int(msg)) {
    case MMSG_UPDATE:
      manager->updateShapeWithInfo(measureInfo_->getShapeItem(value));
      break;
    case MMSG_FOCUS:
      manager->choseShape(value, false);
      break;
    case MMSG_MULTISELECT:
      manager->choseShape(value, true);
      break;
    case kTableMsgRange:
      if (value < 0) {
        manager->choseShape(-1, -1);  // none: the view's selection is cleared
      } else {
        const int first = value & 0xFFFF;
        const int second = (value >> 16) & 0xFFFF;
        manager->choseShape(std::min(first, second), std::max(first, second));
      }
      break;
    default:
      break;
  }
}

void MainWindow::addMMInfoItem(int index) {
  KjView* view = currentView();
  if (!view) return;
  KjMeasureManager* manager = view->getMManager();
  const QList<KjShape*> shapes = manager->getShapeListRef();
  KjShape* shape = index >= 0 && index < shapes.size() ? shapes[index] : manager->curShape();
  if (!shape) return;
  tagShapeItem item;
  shape->getInfo(index >= 0 && index < shapes.size() ? index : manager->indexOf(shape), &item);
  measureInfo_->addShapeItem(item);
  measureBar_->setEnable(!measureInfo_->shapeItems().isEmpty());
}

void MainWindow::removeMMInfoItem(int index) {
  measureInfo_->rmShapeItem(index);
  measureBar_->setEnable(!measureInfo_->shapeItems().isEmpty());
}

void MainWindow::updateMMInfoItem(bool all) {
  KjView* view = currentView();
  if (!view) return;
  const QList<KjShape*> shapes = view->getMManager()->getShapeListRef();
  for (int i = 0; i < shapes.size(); ++i) {
    if (!all && !shapes[i]->isEditable()) continue;
    tagShapeItem item;
    shapes[i]->getInfo(i, &item);
    measureInfo_->updateShapeItem(item);
  }
}

void MainWindow::resetMeasureStatus() {
  measureInfo_->rmShapeItem(-1);
  KjView* view = currentView();
  KjMeasureManager* manager = view ? view->getMManager() : nullptr;
  measureBar_->setEnabled(manager != nullptr);
  if (manager) {
    manager->setMeasureMode(MM_SELECT);
    QList<tagShapeItem> items;
    manager->getShapeItemList(items);
    measureInfo_->addShapeItems(items);
  }
  measureBar_->setEnable(!measureInfo_->shapeItems().isEmpty());
}

void MainWindow::onDeleteAllClicked() {
  KjView* view = currentView();
  if (!view) return;
  KjMessageBox box(this, MapLoader::value("ids_deleteallitem"), KjMessageBox::kOk | KjMessageBox::kCancel,
                   KjMessageBox::kOk);
  if (box.display() == KjMessageBox::kOk) view->getMManager()->rmAllShapes();
}

void MainWindow::onExportClicked() {
  const QString path =
      QFileDialog::getSaveFileName(this, MapLoader::value("ids_exportcsv"), QString(), QStringLiteral("*.csv"));
  if (!path.isEmpty()) exportMeasureCsv(path);
}

bool MainWindow::exportMeasureCsv(const QString& path) {
  QStringList header = getExportHeader(true);
  header.removeAt(2);  // the label column has no field
  QString text = header.join(QLatin1Char(',')) + QLatin1Char('\n');
  for (const tagShapeItem& item : measureInfo_->shapeItems())
    if (item.visible) text += formatShapeItem(item) + QLatin1Char('\n');
  // Written whole or not at all: a failed write leaves no partial file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    AppLogWarning("ExportMeasureCsv", QStringLiteral("%1: %2").arg(path, file.errorString()));
    KjMessageBox box(this, MapLoader::value("ids_exportcsvfail"), KjMessageBox::kOk, KjMessageBox::kOk);
    box.display();
    return false;
  }
  return true;
}
