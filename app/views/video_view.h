// The live view: the frames of the open camera, and over them the region
// rectangles (white balance, black balance, exposure, focus) and the
// autofocus state text. Every rectangle and the text start hidden; the
// panels that use them show them. A shown region (white balance, black
// balance, exposure) is dragged by a left press inside it: it moves with the
// mouse, kept inside the image, and reports auxRectChanged while it moves
// and auxRectChangedFini when let go (image coordinates).
#pragma once

#include <array>

#include <QRect>

#include "views/view.h"

enum eAuxRectType { AUXRECT_WB = 1, AUXRECT_BB = 2, AUXRECT_AE = 3, AUXRECT_AF = 4 };
Q_DECLARE_METATYPE(eAuxRectType)

class KjVideoView : public KjView {
  Q_OBJECT

 public:
  explicit KjVideoView(QWidget* parent = nullptr);

  // A region rectangle in image coordinates, and whether it is hidden.
  void setAuxRect(eAuxRectType type, const QRect& rect);
  void hideAuxRect(eAuxRectType type, const bool& hide);
  QRect auxRect(eAuxRectType type) const;
  bool isAuxRectHidden(eAuxRectType type) const;
  // The autofocus state text and whether it is hidden.
  void setAfInmation(const QString& text, const bool& hide);
  const QString& afInformation() const { return afText_; }
  bool isAfInformationHidden() const { return afHidden_; }

 signals:
  // A left press on the image, in image coordinates.
  void mousePress(QPointF at);
  void auxRectChanged(QRect rect, eAuxRectType type);
  void auxRectChangedFini(QRect rect, eAuxRectType type);

 protected:
  void paintOverlay(QPainter& painter) override;
  void canvasPressed(const QPointF& at) override;
  void canvasMoved(const QPointF& at) override;
  void canvasReleased(const QPointF& at) override;

 private:
  struct AuxRect {
    QRect rect;
    bool hidden = true;
  };
  static int SlotOf(eAuxRectType type);
  std::array<AuxRect, 4> aux_;
  // The region being dragged (0: none) and where it was taken.
  int dragged_ = 0;
  QPointF dragOffset_;
  QString afText_;
  bool afHidden_ = true;
};
