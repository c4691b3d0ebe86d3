// KjHBinningPanel: the camera's own binning by a value and a method, from
// the lists the dock fills for each camera. A change of either box emits
// curHBinningChanged(value index, method index).
#pragma once

#include "panels/framework/panel.h"

class QComboBox;

class KjHBinningPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjHBinningPanel(QWidget* dock = nullptr);

  // Null names are ignored; a method is shown by its text ("Skip",
  // "Average" and "Add" translated, others as they are). A name is taken
  // as Latin-1, up to its first 63 characters.
  void addValueList(const char* name);
  void addMethodList(const char* name);
  // The value box's index, then the method box's.
  void setHBinning(int value, int method);
  // Both boxes without a selection (value first), and both emptied.
  void initComBox();
  void clearComBox();

  QComboBox* methodBox() const { return methodCombo; }
  QComboBox* valueBox() const { return valueCombo; }

 signals:
  void curHBinningChanged(int value, int method);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void curValueChanged(int index);
  void curMethodChanged(int index);

 private:
  QComboBox* methodCombo = nullptr;
  QComboBox* valueCombo = nullptr;
  QWidget* hostWidget;
};
