// MainWindow's side of measuring: what the shapes read of it (visible part,
// default look), the measurement tool codes, the keys that move and delete
// shapes, and the mark of a view whose shapes changed.
#include <QAction>
#include <QKeyEvent>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <iterator>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "base/settings.h"
#include "measure/measure_manager.h"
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
  QMainWindow::keyPressEvent(event);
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
