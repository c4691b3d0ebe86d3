// KjView: the base of the views shown as tabs of the main window (live
// video, still image, processing result). A view shows one image on a canvas
// at a zoom (screen pixels per image pixel) inside a scroll area; the image
// keeps its own size, format and resolution (pixels per metre, 0 when not
// calibrated).
#pragma once

#include <QImage>
#include <QPointF>
#include <QScrollArea>
#include <QString>

#include "measure/measure_codes.h"

class KjMeasureManager;
class KjWidget;
class QPainter;

// The kinds of view.
enum eViewType { VIEW_VIDEO = 0, VIEW_IMAGE = 1, VIEW_PROCESS = 2 };

class KjView : public QScrollArea {
  Q_OBJECT

 public:
  eViewType type() const { return type_; }

  // The image's size and format before its first frame: a black image of
  // that size is shown (an invalid format shows RGB).
  void setInitSize(int width, int height, QImage::Format format);
  // Shows `image` in place of the current one. A deep image (16-bit
  // samples) is kept for files and shown as its 8-bit copy.
  void present(const QImage& image);
  const QImage& image() const { return image_; }
  // The image files are written from: the deep one when there is one.
  const QImage& fileImage() const { return fileImage_.isNull() ? image_ : fileImage_; }
  QImage::Format format() const { return format_; }

  double resolution() const { return resolution_; }
  void setResolution(double pixelsPerMetre) { resolution_ = pixelsPerMetre; }

  // Zoom: the current scale, a scale of one's own, the zoom step `steps`
  // places above or below the current one, and the scale at which the whole
  // image fits the visible area.
  double getScale() const { return scale_; }
  void setScale(double scale);
  void stepZoom(int steps);
  void fitWindow();

  // The visible part in image pixels: its width and its centre.
  double getWidth2Image() const;
  QPointF getCenter2Image() const;

  // The measurement manager of the view's canvas; the shapes' shared frame
  // is this view's from now on.
  KjMeasureManager* getMManager() const;

  QString getWatermark() const { return watermark_; }
  void setWatermark(const QString& text) { watermark_ = text; }

  // Writes the view's image, with its watermark burnt in, as the next file
  // of the image save rules (`quick` as well: the rules give the name).
  // `withLayer`: shapes stay measurement data (true) or are painted in.
  // The status text ("Saved to <path>"), or empty when nothing was written.
  QString saveImage(bool quick, bool withLayer);

 signals:
  // The image size or the zoom changed (the status bar shows both).
  void viewChanged();
  // A message of the measurement manager other than repaint and cursor
  // requests, with its first value; and the manager's history became
  // undoable or not.
  void customMeasureMsg(eMMsg msg, int value);
  void canUndoChanged(bool canUndo);

 protected:
  KjView(eViewType type, QWidget* parent);
  void wheelEvent(QWheelEvent* event) override;
  // The arrow keys and Backspace move and delete shapes: they go on to the
  // main window instead of scrolling.
  void keyPressEvent(QKeyEvent* event) override;
  // What a view draws over its image on the canvas, in canvas pixels.
  virtual void paintOverlay(QPainter& painter);
  // A left press on the canvas, in image coordinates; the moves with the
  // left button held and its release that follow it.
  virtual void canvasPressed(const QPointF& at);
  virtual void canvasMoved(const QPointF&) {}
  virtual void canvasReleased(const QPointF&) {}
  KjWidget* canvas() const { return canvas_; }

 private:
  friend class KjWidget;
  void relayoutCanvas();

  const eViewType type_;
  KjWidget* canvas_;
  QImage image_;
  QImage fileImage_;
  QImage::Format format_ = QImage::Format_Invalid;
  double resolution_ = 0;
  double scale_ = 1.0;
  QString watermark_;
};
