/*
 * Builds the settings dialog: two pages in a tab widget above a row with Cancel and OK. The
 * buttons only close it as accepted or rejected; filling the pages and reading them back is left
 * to the host, through the page accessors.
 */
#include "shell/settings/settings_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/map_loader.h"

// Both pages take pages_ as parent, so pages_ must stay declared before them in the class: members
// are initialised in declaration order.
KjSettingsDialog::KjSettingsDialog(QWidget* parent)
    : QDialog(parent),
      pages_(new QTabWidget(this)),
      shapePage_(new KjShapeSetPanel(pages_)),
      calibrationPage_(new KjCalibManagerPanel(pages_)) {
  setWindowTitle(MapLoader::value("ids_setting"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  pages_->addTab(shapePage_, MapLoader::value("IDD_PROP.set"));
  pages_->addTab(calibrationPage_, MapLoader::value("ids_calibrate"));
  auto* ok = new QPushButton(MapLoader::value("ids_ok"), this);
  auto* cancel = new QPushButton(MapLoader::value("ids_cancel"), this);
  ok->setObjectName(QStringLiteral("okButton"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
}
