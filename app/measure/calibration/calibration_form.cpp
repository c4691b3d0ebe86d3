/*
 * Builds the common layout of the small calibration dialogs from widgets that the caller has
 * created. CalibrationFieldsLayout sets up the whole dialog and calls CalibrationButtonRow for its
 * last row.
 */
#include "measure/calibration/calibration_form.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/map_loader.h"

QHBoxLayout* CalibrationButtonRow(QDialog* dialog, QPushButton* okButton) {
  auto* cancel = new QPushButton(MapLoader::value("ids_cancel"), dialog);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  // Push buttons in a dialog are auto-default unless told otherwise; turning it off keeps Enter
  // from cancelling.
  cancel->setAutoDefault(false);
  okButton->setObjectName(QStringLiteral("okButton"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(cancel);
  row->addWidget(okButton);
  return row;
}

QGridLayout* CalibrationFieldsLayout(QDialog* dialog, QComboBox* magnificationBox, QLineEdit* resolutionEdit,
                                     QPushButton* okButton) {
  magnificationBox->setObjectName(QStringLiteral("magnificationBox"));
  resolutionEdit->setObjectName(QStringLiteral("resolutionEdit"));
  auto* group = new QGroupBox(dialog);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(MapLoader::value("ids_beilv"), group), 0, 0);
  // Adding a widget to the group's grid makes the group its parent, even if it was created with
  // the dialog as parent.
  grid->addWidget(magnificationBox, 0, 1);
  grid->addWidget(new QLabel(MapLoader::value("ids_res"), group), 1, 0);
  grid->addWidget(resolutionEdit, 1, 1);
  grid->addWidget(new QLabel(MapLoader::value("IDD_CALIBRATE.pm"), group), 1, 2);
  // This becomes the dialog's own layout, so the dialog must not have one already.
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(group);
  layout->addLayout(CalibrationButtonRow(dialog, okButton));
  return grid;
}
