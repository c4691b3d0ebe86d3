// KjShapeSetPanel: the settings page of the default look of each shape type
// (line width, colour, style; one branch per type 0 to 24) with a button
// that restores the built-in defaults, and the auto-edge options in a
// hidden branch whose values pass through unchanged. It works on its own
// copy of the list, which the host reads back after the settings dialog was
// accepted. GUI thread only.
#pragma once

#include <QList>
#include <QWidget>

#include "base/measure_host.h"
#include "measure/calibration/auto_edge.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// One branch's three controls; treeItemChanged on any change, the
// program's included.
class PropTreeItem : public QWidget {
  Q_OBJECT

 public:
  PropTreeItem(int type, const MeasureDefault& look, QWidget* parent);
  int type() const { return type_; }
  void setLook(const MeasureDefault& look);
  // The width, the palette colour chosen (red for one outside the palette)
  // and the style.
  MeasureDefault look() const;
  QSpinBox* widthItem() const { return widthItem_; }
  QComboBox* colorItem() const { return colorItem_; }
  QComboBox* styleItem() const { return styleItem_; }

 signals:
  void treeItemChanged();

 private:
  int type_;
  QSpinBox* widthItem_;
  QComboBox* colorItem_;
  QComboBox* styleItem_;
};

class KjShapeSetPanel : public QWidget {
  Q_OBJECT

 public:
  explicit KjShapeSetPanel(QWidget* parent = nullptr);

  // Shows a copy of `props` (25 entries; missing ones take the defaults).
  void setProps(const QList<MeasureDefault>& props);
  const QList<MeasureDefault>& props() const { return props_; }
  void setAutoEdgeParam(const AutoEdgeParam& param);
  AutoEdgeParam getAutoEdgeParam() const;

  QTreeWidget* tree() const { return tree_; }
  PropTreeItem* branch(int type) const { return branches_.value(type); }
  QPushButton* defaultButton() const { return defaultButton_; }

 private slots:
  void onDefBtnClicked();
  void onTreeItemChanged();

 private:
  void initTree();
  void showLook(int type, const MeasureDefault& look);

  QTreeWidget* tree_;
  QPushButton* defaultButton_;
  QList<PropTreeItem*> branches_;
  QList<MeasureDefault> props_;
  QCheckBox* enableBox_ = nullptr;
  QCheckBox* predictionBox_ = nullptr;
  QSpinBox* radiusBox_ = nullptr;
};
