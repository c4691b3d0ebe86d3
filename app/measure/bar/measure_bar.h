// KjMeasureBar: the main window's measurement tool bar: the unit and
// magnification boxes, the select tool and the fifteen drawing tools (some
// sharing one button with a menu of sub-tools), the scale-bar and
// calibration actions, the layer/burn switch and the CSV export. It holds no
// measuring logic: every act leaves it as a signal for the main window. The
// bar starts disabled; the main window enables it when the current view can
// measure. GUI thread only.
#pragma once

#include <QList>
#include <QString>
#include <QToolBar>

#include "measure/bar/measure_action.h"

class QActionGroup;
class QComboBox;

// One calibration: a name, a resolution in pixels per metre and its unit.
struct MeasureCalibration {
  QString name;
  double resolution = 0;
  int unit = 0;
};

class KjMeasureBar : public QToolBar {
  Q_OBJECT

 public:
  explicit KjMeasureBar(QWidget* parent = nullptr);

  // The tools, the scale-bar and calibration actions and both boxes.
  void enableBtn(bool enable);
  // The export, delete and layer actions.
  void setEnable(bool enable);
  // Checks the select tool without emitting clicked.
  void setSelectMode();
  // Select an entry, the index cut to the box.
  void setMagnifyIndex(const int& index);
  void setUnitIndex(const int& index);
  // Refills the magnification box: "NA", then the names in list order.
  void addCalibrations(const QList<MeasureCalibration>& calibrations);
  void resetMagnifyItem();
  void setWithLayer(const bool& withLayer);
  bool withLayer() const { return withLayer_; }

  QAction* scaleBarAction() const { return scaleBarAction_; }
  QAction* deleteAction() const { return deleteAction_; }
  QAction* layerAction() const { return layerAction_; }
  QAction* calibrationAction() const { return calibrationAction_; }
  QAction* exportAction() const { return exportAction_; }
  QActionGroup* toolGroup() const { return toolGroup_; }
  QList<KjAction*> toolActions() const;
  QComboBox* unitBox() const { return unitBox_; }
  QComboBox* magnifyBox() const { return magnifyBox_; }

 signals:
  void clicked(eActType type);
  void scaleBarClicked();
  void calibrationClicked();
  void deleteAllClicked();
  void exportClicked();
  void saveWithLayer(bool withLayer);
  void curUnitChanged(int index);
  void curMagnifyChanged(int index);

 public slots:
  void onActionClicked(QAction* action);
  void onLayerClicked();

 private:
  void showLayerMode();

  QAction* scaleBarAction_;
  QAction* deleteAction_;
  QAction* layerAction_;
  QAction* calibrationAction_;
  QAction* exportAction_;
  QActionGroup* toolGroup_;
  QComboBox* unitBox_;
  QComboBox* magnifyBox_;
  bool withLayer_ = true;
};
