// KjMeasureItem: one cell of the measurement table, of the property dialog
// and of the shape-defaults page. It holds the one editor its item type
// chooses, with one set of setContent/getContent overloads (each acts only
// on its own type and leaves the target untouched otherwise) and one change
// signal, the editor's relayed. GUI thread only.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "measure/items/editors.h"

// The item type of a column or row title: only the translated titles of the
// known columns map to their kinds; every other title is a number (8).
eItemType itemType(const QString& title);
// The minimum width of an item of `kind`.
int itemMinimumWidth(eItemType kind);

class KjMeasureItem : public QWidget {
  Q_OBJECT

 public:
  KjMeasureItem(eItemType kind, QWidget* parent);

  eItemType kind() const { return itemKind_; }
  // A locked item takes no edit; the lock toggle itself stays usable.
  void setLock(const bool& locked);
  void setEditable(const bool& editable);
  bool locked() const { return locked_; }
  bool editable() const { return editable_; }

  void setContent(const bool& on);
  void setContent(const int& width);
  void setContent(const QColor& color);
  void setContent(const ePenStyle& style);
  void setContent(const QString& text);
  void setContent(const double& number);
  void setContent(const QPointF& point);
  // The shown label set; setLabelContent gives the supported set first.
  void setShowLabelContent(const tagShapeLabel& shown);
  void setLabelContent(const tagShapeLabel& supported);

  void getContent(bool* on) const;
  void getContent(int* width) const;
  void getContent(QColor* color) const;
  void getContent(ePenStyle* style) const;
  void getContent(QString* text) const;
  void getContent(double* number) const;
  void getContent(QPointF* point) const;
  void getLabelContent(tagShapeLabel* shown) const;

  // Starts in-place editing at `pos` (item coordinates): strings and
  // numbers edit their text, a point its x part left of the middle and its
  // y part right of it.
  void beginEdit(const QPoint& pos);

  QWidget* editor() const { return editor_; }

 signals:
  void contentChanged();

 private:
  void updateEnabled();

  eItemType itemKind_;
  QWidget* editor_ = nullptr;
  CButtonItem* button_ = nullptr;
  LabelItem* label_ = nullptr;
  PenWidthItem* width_ = nullptr;
  PenColorItem* color_ = nullptr;
  PenStyleItem* style_ = nullptr;
  InfoBaseItem* base_ = nullptr;
  InfoPointItem* point_ = nullptr;
  bool locked_ = false;
  bool editable_ = false;
};
