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
  // Shows `image` in place of the current one.
  void present(const QImage& image);
  const QImage& image() const { return image_; }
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

  QString getWatermark() const { return watermark_; }
  void setWatermark(const QString& text) { watermark_ = text; }

 signals:
  // The image size or the zoom changed (the status bar shows both).
  void viewChanged();

 protected:
  KjView(eViewType type, QWidget* parent);
  void wheelEvent(QWheelEvent* event) override;
  // What a view draws over its image on the canvas, in canvas pixels.
  virtual void paintOverlay(QPainter& painter);
  // A left press on the canvas, in image coordinates.
  virtual void canvasPressed(const QPointF& at);
  KjWidget* canvas() const { return canvas_; }

 private:
  friend class KjWidget;
  void relayoutCanvas();

  const eViewType type_;
  KjWidget* canvas_;
  QImage image_;
  QImage::Format format_ = QImage::Format_Invalid;
  double resolution_ = 0;
  double scale_ = 1.0;
  QString watermark_;
};
