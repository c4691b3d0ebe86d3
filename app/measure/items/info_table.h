// InfoTable: the table view of the measurement table (labels across the
// top) and of the property dialog (labels down the side). Editing happens
// in the cell widgets, never in the table. A left press is reported as a
// single click 200 ms later unless a double click comes first, which
// reports the double click alone; a press never reaches the base view, so
// the view changes no selection by itself. A press on the current row
// starts editing in the cell widget under it. GUI thread only.
#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QTableWidget>

class QTimer;

class InfoTable : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kSingleClickMs = 200;

  InfoTable(const QStringList& labels, const bool& columnLabels, QWidget* parent);

  QTimer* clickTimer() const { return clickTimer_; }

 signals:
  void tableCellSingleClicked(const QModelIndex& index);
  void tableCellDoubleClicked(const QModelIndex& index);

 private slots:
  void onSingleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QTimer* clickTimer_;
  QModelIndex pressedIndex_;
  QPoint pressPos_;
};
