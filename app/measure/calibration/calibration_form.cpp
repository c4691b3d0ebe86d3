#include "measure/calibration/calibration_form.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "base/map_loader.h"

QHBoxLayout* CalibrationButtonRow(QDialog* dialog, QPushButton* okButton) {
  auto* cancel = new QPushButton(MapLoader::value("ids_cancel"), dialog);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setAutoDefault(false);
  okButton->setObjectName(QStringLiteral("okButton"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(cancel);
  row->addWidget(okButton);
  return row;
}
