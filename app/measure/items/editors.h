// The editors inside a property item (KjMeasureItem): a string or number
// label edited in place, a point of two numbers, the line width, colour and
// style, the shown-label choice and the visibility and lock toggles. Every
// editor reports a change with one signal of its own and no value; the
// receiver reads the value. The Qt editors (spin box, combo boxes) report
// programmatic changes too; the label, point and toggle editors only the
// user's own acts. Texts are shown as plain text. GUI thread only.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPointF>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

#include "measure/shape_types.h"

class QLineEdit;

// The kind of a property item.
enum eItemType {
  ITEM_VISIBLE = 0,
  ITEM_LOCK = 1,
  ITEM_LABEL = 2,
  ITEM_PENWIDTH = 3,
  ITEM_PENCOLOR = 4,
  ITEM_PENSTYLE = 5,
  ITEM_STRING = 6,
  ITEM_TEXT = 7,
  ITEM_NUMBER = 8,
  ITEM_POINT = 9,
};

// A string (6), multi-line text (7) or number (8) shown as centred text:
// a null string shows "--" unless editable, a negative number "--", any
// other with two decimals. Editing: a line edit laid over the label (6, 8)
// or the multi-line text dialog (7).
class InfoBaseItem : public QLabel {
  Q_OBJECT

 public:
  InfoBaseItem(eItemType kind, QWidget* parent);

  void setString(const QString& text);
  void setNumber(const double& number);
  // Starts (true) or ends (false) editing; nothing unless editable and not
  // locked. A number typed in full-width digits is read as its ASCII form;
  // one that does not parse keeps the old value.
  void setEditState(bool on);
  void setEditable(bool on);
  void setLocked(bool on) { locked_ = on; }
  bool editing() const;

  eItemType kind() const { return itemKind_; }
  const QString& string() const { return text_; }
  double number() const { return number_; }
  // The line edit of in-place editing (made when first asked for).
  QLineEdit* lineEdit();

 signals:
  void contentDidChange();

 private slots:
  void onEditingFinish();

 private:
  void showValue();
  void editText();

  eItemType itemKind_;
  bool editable_ = false;
  bool locked_ = false;
  bool ending_ = false;
  QLineEdit* lineEdit_ = nullptr;
  QString text_;
  double number_ = -1.0;
};

// A point as "(" x "," y ")"; (0, 0) stands for no point and shows "--".
class InfoPointItem : public QWidget {
  Q_OBJECT

 public:
  explicit InfoPointItem(QWidget* parent);

  void setPoint(const QPointF& point);
  const QPointF& point() const { return point_; }
  InfoBaseItem* xItem() const { return xItem_; }
  InfoBaseItem* yItem() const { return yItem_; }

 signals:
  void pointChannged();

 private slots:
  void onBaseContentChanged();

 private:
  QPointF point_;
  InfoBaseItem* xItem_;
  InfoBaseItem* yItem_;
  QLabel* open_;
  QLabel* comma_;
  QLabel* close_;
};

// The line width, 0 to 8.
class PenWidthItem : public QSpinBox {
  Q_OBJECT

 public:
  PenWidthItem(int width, QWidget* parent);

 signals:
  void penWidthDidChange();
};

// The line colour from a palette of 21 named colours. A colour outside the
// palette is shown as one more entry of its own and read back unchanged.
class PenColorItem : public QComboBox {
  Q_OBJECT

 public:
  PenColorItem(const QColor& color, QWidget* parent);

  void setPenColor(const QColor& color);
  // The palette entry of `color` (red, green and blue compared), -1 when
  // the palette lacks it.
  int getColorFromQColor(const QColor& color) const;
  QColor penColor() const;
  static const QStringList& colorNames();

 signals:
  void penColorDidChange();
};

// The line style, entry i for ePenStyle i.
class PenStyleItem : public QComboBox {
  Q_OBJECT

 public:
  PenStyleItem(ePenStyle style, QWidget* parent);

 signals:
  void penStyleDidChange();
};

// The shown-label choice: "None", "All support", then one entry per
// supported label bit in the label table's order.
class LabelItem : public QComboBox {
  Q_OBJECT

 public:
  explicit LabelItem(QWidget* parent);

  void setShapeLabel(const tagShapeLabel& supported);
  void setShowLabel(const tagShapeLabel& shown);
  tagShapeLabel supported() const { return supported_; }
  tagShapeLabel shown() const { return shown_; }

 signals:
  void labelStatesDidChange();

 private slots:
  void onCurrentIndexChanged(int index);

 private:
  QList<int> supportedBits() const;

  tagShapeLabel supported_ = 0;
  tagShapeLabel shown_ = 0;
  bool filling_ = false;
  bool showing_ = false;
};

// A flat toggle button; a click flips the state and reports it.
class CButtonItem : public QPushButton {
  Q_OBJECT

 public:
  CButtonItem(bool selected, QWidget* parent);

  virtual void setSelected(const bool& selected) { selected_ = selected; }
  bool selected() const { return selected_; }

 signals:
  void buttonStateDidChange();

 private slots:
  void onClicked();

 private:
  bool selected_;
};

// A toggle that shows one icon resource when selected and another when not.
class IconToggleItem : public CButtonItem {
  Q_OBJECT

 public:
  IconToggleItem(bool selected, const char* onIcon, const char* offIcon, QWidget* parent);
  void setSelected(const bool& selected) override;

 private:
  const char* onIcon_;
  const char* offIcon_;
};

// "visible" / "unvisible".
class VisibleItem : public IconToggleItem {
  Q_OBJECT

 public:
  VisibleItem(bool selected, QWidget* parent);
};

// "lock" / "unlock".
class LockItem : public IconToggleItem {
  Q_OBJECT

 public:
  LockItem(bool selected, QWidget* parent);
};
