// InfoDialog: the property dialog of one shape record: type and name,
// visibility and lock, the label shown, the text, the centre, start and end
// points, the measured values and the line width, colour and style. Modal:
// filled with setShapeItem, run, and after an accepted run its shapeItem()
// is the edited record. OK with nothing changed rejects, so the caller
// applies nothing. Checking the lock box greys everything but itself.
// GUI thread only.
#pragma once

#include <QDialog>
#include <QStringList>

#include "measure/shape_types.h"

class InfoTable;
class KjMeasureItem;
class PenColorItem;
class PenStyleItem;
class PenWidthItem;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class InfoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit InfoDialog(QWidget* parent);

  void setShapeItem(const tagShapeItem& item);
  void fillTableItems(int firstRow, int column, const tagShapeItem& item);
  // The record as the controls show it now.
  tagShapeItem curShapeItem() const;
  const tagShapeItem& shapeItem() const { return shapeItem_; }

  InfoTable* table() const { return table_; }
  KjMeasureItem* rowItem(int row) const;
  QLabel* typeLabel() const { return typeLabel_; }
  QLineEdit* nameEdit() const { return nameEdit_; }
  QCheckBox* visibleBox() const { return visibleBox_; }
  QCheckBox* lockBox() const { return lockBox_; }
  PenWidthItem* widthItem() const { return widthItem_; }
  PenColorItem* colorItem() const { return colorItem_; }
  PenStyleItem* styleItem() const { return styleItem_; }
  QPushButton* okButton() const { return okButton_; }

 private slots:
  void onLockBoxToggled(bool locked);
  void onAccepted();

 private:
  tagShapeItem shapeItem_;
  QStringList rowTitles_;
  QLabel* typeLabel_;
  QLineEdit* nameEdit_;
  QCheckBox* visibleBox_;
  QCheckBox* lockBox_;
  InfoTable* table_;
  PenWidthItem* widthItem_;
  PenColorItem* colorItem_;
  PenStyleItem* styleItem_;
  QPushButton* okButton_;
};
