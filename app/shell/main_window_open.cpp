// MainWindow's open action (an image file into a new image view, with the
// measurement shapes the file keeps) and its settings action.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolBar>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "files/image_open.h"
#include "measure/measure_manager.h"
#include "shell/main_window.h"
#include "views/image_view.h"

// Finds the toolbar by its object name, so it must already carry that name when this runs; without
// it both actions are still created but sit in no toolbar.
void MainWindow::buildToolActions() {
  auto* tools = findChild<QToolBar*>(QStringLiteral("mainToolBar"));
  openImageAction_ = new QAction(QIcon(QStringLiteral(":/images/open.svg")), MapLoader::value("ids_openimage"), this);
  openImageAction_->setObjectName(QStringLiteral("openImageAction"));
  openImageAction_->setShortcut(QKeySequence::Open);
  // value(0) is null for an empty toolbar, and inserting before null appends, so neither case
  // needs a test of its own.
  if (tools) tools->insertAction(tools->actions().value(0), openImageAction_);
  connect(openImageAction_, &QAction::triggered, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, MapLoader::value("ids_openimage"), saveRules_.folder,
                                                      QStringLiteral("*.png *.jpg *.jpeg *.bmp *.tif *.tiff"));
    // A cancelled dialog returns an empty path, which must not reach openImage.
    if (!path.isEmpty()) openImage(path);
  });
  settingsAction_ = new QAction(MapLoader::value("ids_setting"), this);
  settingsAction_->setObjectName(QStringLiteral("settingsAction"));
  if (tools) tools->addAction(settingsAction_);
  connect(settingsAction_, &QAction::triggered, this, &MainWindow::onSetting);
}

// Null means that no image could be read or that no view was found; otherwise the view returned
// may be one that was already open.
KjView* MainWindow::openImage(const QString& path) {
  OpenedImage opened = OpenImageFile(path);
  if (opened.image.isNull()) {
    KjMessageBox box(this, MapLoader::value("ids_openfail"), KjMessageBox::kOk, KjMessageBox::kOk);
    box.display();
    return nullptr;
  }
  return onShowImage(opened.image, QFileInfo(path).fileName(), opened.shapes, opened.resolution, opened.notice);
}

// The caller gives up `shapes`: they go to the new view's measurement manager or are deleted here,
// so the pointers must not be used after the call.
KjView* MainWindow::onShowImage(const QImage& image, const QString& title, const QList<KjShape*>& shapes,
                                double resolution, const QString& notice) {
  KjImageView* view = createImageView(false);
  if (!addViewTab(view, title, image.width(), image.height(), true, resolution, image.format())) {
    // A tab of that title exists: that one is shown.
    qDeleteAll(shapes);
    // The refused view is in no tab, so it is freed here, before the lookup by title.
    delete view;
    KjView* existing = viewTab(title);
    if (existing) tabs_->setCurrentWidget(existing);
    return existing;
  }
  view->present(image);
  view->getMManager()->addExifShapes(shapes);
  if (!notice.isEmpty()) showMessage(notice, 0);
  updateStatusBar();
  return view;
}
