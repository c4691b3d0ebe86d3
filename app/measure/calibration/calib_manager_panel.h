// KjCalibManagerPanel: the settings page of the calibration list, a table
// (name, resolution) with Edit, Delete and Clear. It works on its own copy
// of the list, which the host reads back after the settings dialog was
// accepted. GUI thread only.
#pragma once

#include <QList>
#include <QWidget>

#include "measure/calibration/calibration.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class KjCalibManagerPanel : public QWidget {
  Q_OBJECT

 public:
  explicit KjCalibManagerPanel(QWidget* parent = nullptr);

  void setCalibrations(const QList<Calibration>& calibrations);
  const QList<Calibration>& calibrations() const { return calibrations_; }
  // Edits the current row's calibration in a KjCalibEditDlg.
  void editCalibration();

  QTableWidget* table() const { return table_; }
  QPushButton* editButton() const { return editButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  QPushButton* clearButton() const { return clearButton_; }

 private slots:
  void onItemClicked(QTableWidgetItem* item);
  void onItemDoubleClicked(QTableWidgetItem* item);
  void onEditBtnClicked();
  void onDeleteBtnClicked();
  void onClearBtnClicked();

 private:
  void showRow(int row);

  QTableWidget* table_;
  QPushButton* editButton_;
  QPushButton* deleteButton_;
  QPushButton* clearButton_;
  QList<Calibration> calibrations_;
};
