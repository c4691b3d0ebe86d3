/*
 * Shows a list of calibrations in a table and lets the user edit, delete or clear them, all on the
 * panel's own copy. Row n of the table stands for entry n of calibrations_, so a change to one
 * must reach the other at the same index. setCalibrations loads the two together, the edit and
 * delete slots work on the table's current row, and calibrations() hands out the result. Nothing
 * is written to the settings here.
 */
#include "measure/calibration/calib_manager_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "measure/calibration/calib_edit_dialog.h"

namespace {
constexpr int kCalibRowHeight = 20;

bool Confirmed(QWidget* parent, const char* key) {
  KjMessageBox box(parent, MapLoader::value(key), KjMessageBox::kOk | KjMessageBox::kCancel, KjMessageBox::kOk);
  return box.display() == KjMessageBox::kOk;
}

QTableWidgetItem* CentredCell(const QString& text) {
  auto* cell = new QTableWidgetItem(text);
  cell->setTextAlignment(Qt::AlignCenter);
  return cell;
}
}  // namespace

KjCalibManagerPanel::KjCalibManagerPanel(QWidget* parent)
    : QWidget(parent),
      table_(new QTableWidget(0, 2, this)),
      editButton_(new QPushButton(MapLoader::value("ids_edit"), this)),
      deleteButton_(new QPushButton(MapLoader::value("ids_del"), this)),
      clearButton_(new QPushButton(MapLoader::value("IDD_MAG.cla"), this)) {
  table_->setObjectName(QStringLiteral("calibrationTable"));
  table_->setHorizontalHeaderLabels({MapLoader::value("ids_name"), MapLoader::value("ids_res")});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->verticalHeader()->setDefaultSectionSize(kCalibRowHeight);
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Typing into a cell would change the table but not calibrations_; a double click opens the edit
  // dialog instead.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setCurrentCell(-1, -1);
  connect(table_, &QTableWidget::itemClicked, this, &KjCalibManagerPanel::onItemClicked);
  connect(table_, &QTableWidget::itemDoubleClicked, this, &KjCalibManagerPanel::onItemDoubleClicked);
  editButton_->setObjectName(QStringLiteral("editButton"));
  deleteButton_->setObjectName(QStringLiteral("deleteButton"));
  clearButton_->setObjectName(QStringLiteral("clearButton"));
  // Off until a cell is clicked; onItemClicked switches them on.
  editButton_->setEnabled(false);
  deleteButton_->setEnabled(false);
  connect(editButton_, &QPushButton::clicked, this, &KjCalibManagerPanel::onEditBtnClicked);
  connect(deleteButton_, &QPushButton::clicked, this, &KjCalibManagerPanel::onDeleteBtnClicked);
  connect(clearButton_, &QPushButton::clicked, this, &KjCalibManagerPanel::onClearBtnClicked);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(10);
  buttons->addWidget(editButton_);
  buttons->addWidget(deleteButton_);
  buttons->addWidget(clearButton_);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(10);
  layout->addWidget(table_);
  layout->addLayout(buttons);
}

void KjCalibManagerPanel::setCalibrations(const QList<Calibration>& calibrations) {
  table_->setRowCount(0);
  clearButton_->setEnabled(!calibrations.isEmpty());
  calibrations_ = calibrations;
  for (int row = 0; row < calibrations_.size(); ++row) {
    table_->insertRow(row);
    showRow(row);
  }
  if (!calibrations_.isEmpty()) table_->selectRow(int(calibrations_.size()) - 1);
}

// The row must exist already, hence the insertRow before the first call. setItem takes over the
// new cell and deletes the one it replaces, so this serves a fresh row and an edited one alike.
// The two decimals are for display; calibrations_ keeps the full value.
void KjCalibManagerPanel::showRow(int row) {
  table_->setItem(row, 0, CentredCell(calibrations_[row].name));
  table_->setItem(row, 1, CentredCell(QString::number(calibrations_[row].resolution, 'f', 2)));
}

void KjCalibManagerPanel::onItemClicked(QTableWidgetItem*) {
  editButton_->setEnabled(true);
  deleteButton_->setEnabled(true);
}

void KjCalibManagerPanel::onItemDoubleClicked(QTableWidgetItem*) { editCalibration(); }

void KjCalibManagerPanel::onEditBtnClicked() { editCalibration(); }

void KjCalibManagerPanel::editCalibration() {
  const int row = table_->currentRow();
  // currentRow is -1 when there is no current cell, as after the table was emptied.
  if (row < 0 || row >= calibrations_.size()) return;
  // The whole list goes along so that the dialog can refuse a name used by another entry. If it is
  // cancelled, list and table stay as they were.
  KjCalibEditDlg dialog(calibrations_[row], calibrations_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  calibrations_[row] = dialog.getCalibration();
  showRow(row);
}

void KjCalibManagerPanel::onDeleteBtnClicked() {
  const int row = table_->currentRow();
  // The row is checked first, so the question comes up only when there is an entry to delete.
  if (row < 0 || row >= calibrations_.size() || !Confirmed(this, "ids_deleteitem")) return;
  // Both lose the same index: deleting row 1 of 3 moves entry 2 to row 1 in the list and in the
  // table.
  calibrations_.removeAt(row);
  table_->removeRow(row);
  clearButton_->setEnabled(!calibrations_.isEmpty());
}

void KjCalibManagerPanel::onClearBtnClicked() {
  if (!Confirmed(this, "ids_deleteallitem")) return;
  calibrations_.clear();
  table_->setRowCount(0);
}
