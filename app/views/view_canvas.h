// The widget a view paints its image on, at the view's zoom.
#pragma once

#include <QWidget>

class KjView;

class KjViewCanvas : public QWidget {
 public:
  explicit KjViewCanvas(KjView* view);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  KjView* view_;
};
