/*
 * Holds one image and a zoom, and keeps a child canvas sized to their product inside the scroll
 * area. The image changes in present() and the zoom in setScale(); setInitSize, stepZoom and
 * fitWindow go through these two. Both resize the canvas before they emit viewChanged, so a
 * listener that asks for the visible part gets the new geometry. Saving works from fileImage(),
 * which is the deep image while one is held, and not from the 8-bit copy on screen.
 */
#include "views/view.h"

#include <algorithm>

#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "base/app_tables.h"
#include "base/marks.h"
#include "base/shell_host.h"
#include "base/map_loader.h"
#include "files/image_file.h"
#include "files/measure_note.h"
#include "files/watermark.h"
#include "measure/measure_manager.h"
#include "views/deep_image.h"
#include "views/view_canvas.h"

namespace {
// The lower limit is above zero, which also keeps the divisions by scale_ finite.
constexpr double kViewMinScale = 0.01;
constexpr double kViewMaxScale = 64.0;
}  // namespace

// The canvas is created before image_ and scale_ are initialised, so its constructor may keep the
// view pointer but must not read the image or the zoom.
KjView::KjView(eViewType type, QWidget* parent) : QScrollArea(parent), type_(type), canvas_(new KjWidget(this)) {
  setAlignment(Qt::AlignCenter);
  // The canvas keeps the size relayoutCanvas gives it; a resizable widget would be stretched to
  // the viewport and the zoom lost.
  setWidgetResizable(false);
  setFrameShape(QFrame::NoFrame);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(48, 48, 48));
  setPalette(dark);
  setBackgroundRole(QPalette::Window);
  setWidget(canvas_);
  relayoutCanvas();
}

// Negative sizes count as 0 and give a null image, hence an empty canvas. format_ keeps the format
// asked for, even an invalid one, while the blank is then RGB888.
void KjView::setInitSize(int width, int height, QImage::Format format) {
  format_ = format;
  const QImage::Format shown = format == QImage::Format_Invalid ? QImage::Format_RGB888 : format;
  QImage blank(std::max(width, 0), std::max(height, 0), shown);
  blank.fill(Qt::black);
  present(blank);
}

void KjView::present(const QImage& image) {
  // Compared before image_ is replaced. Frames of an unchanged size skip the layout and the signal
  // and only repaint.
  const bool resized = image.size() != image_.size();
  // depth() counts the bits of a whole pixel: 24-bit RGB and 32-bit ARGB go the plain way, 64-bit
  // RGBA is deep.
  if (image.depth() > 32) {
    fileImage_ = image;
    ShownCopy(image, SignificantBits(image), image_);
  } else {
    // Without this, fileImage() would go on returning the previous deep image.
    fileImage_ = QImage();
    image_ = image;
  }
  if (resized) {
    relayoutCanvas();
    emit viewChanged();
  }
  canvas_->update();
}

void KjView::setScale(double scale) {
  scale = std::clamp(scale, kViewMinScale, kViewMaxScale);
  // Compared after clamping, so asking for 100 while already at 64 changes nothing and emits
  // nothing.
  if (scale == scale_) return;
  scale_ = scale;
  relayoutCanvas();
  emit viewChanged();
}

void KjView::stepZoom(int steps) { setScale(StepZoom(scale_, steps)); }

void KjView::fitWindow() {
  if (image_.isNull()) return;
  // The viewport size as if no scroll bars were shown, so bars visible at the old zoom don't
  // shrink the fit. A 4000x3000 image in 1000x600 gets min(0.25, 0.2) = 0.2 and shows as 800x600.
  const QSize area = maximumViewportSize();
  setScale(std::min(double(area.width()) / image_.width(), double(area.height()) / image_.height()));
}

double KjView::getWidth2Image() const {
  if (image_.isNull()) return 0;
  // An 800 pixel wide viewport at scale 2 shows 400 image pixels, and never more than the image
  // has.
  return std::min(double(image_.width()), viewport()->width() / scale_);
}

QPointF KjView::getCenter2Image() const {
  if (image_.isNull()) return {};
  // The visible part of the canvas, in canvas pixels, then in image pixels.
  const QRect visible = QRect(canvas_->mapFrom(viewport(), QPoint(0, 0)), viewport()->size()) & canvas_->rect();
  // The exact middle: QRect::center() is a whole pixel, half a pixel short on even sizes.
  return QRectF(visible).center() / scale_;
}

KjMeasureManager* KjView::getMManager() const {
  // Whoever works the shapes works them in this view's frame.
  canvas_->shareFrame();
  return canvas_->getMManager();
}

void KjView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Backspace:
      event->ignore();
      return;
    default:
      QScrollArea::keyPressEvent(event);
  }
}

void KjView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    stepZoom(event->angleDelta().y() > 0 ? 1 : -1);
    event->accept();
    return;
  }
  QScrollArea::wheelEvent(event);
}

void KjView::relayoutCanvas() {
  const QSize size = image_.isNull() ? QSize(0, 0) : (QSizeF(image_.size()) * scale_).toSize();
  canvas_->resize(size);
}

QString KjView::saveImage(bool, bool withLayer) {
  ShellHost* host = CurrentShellHost();
  if (!host || fileImage().isNull()) return {};
  const QString name = host->getCaptureName();
  if (name.isEmpty()) return {};
  // The copy shares its pixels until it is painted on, so the burnt-in marks stay out of the
  // view's own image.
  QImage out = fileImage();
  KjExiv2Manager::sharedInstance().burnWatermark(watermark_, out);
  // getMManager() also points the shapes' shared frame at this view, which has to happen before
  // they are encoded or burnt.
  const QList<KjShape*> shapes = getMManager()->getShapeListRef();
  QString type = QFileInfo(name).suffix();
  if (type.isEmpty()) type = host->imageFileType();
  QByteArray note;
  QStringList left;
  bool notKept = false;
  if (!shapes.isEmpty() && withLayer) {
    // Kept as measurement data where the type has metadata; said otherwise.
    if (CarriesMakerNote(type)) {
      // The live view measures by the chosen calibration, the others by their own.
      const double resolution = this->type() == VIEW_VIDEO ? host->calibrationResolution() : resolution_;
      const measure_note::Encoded encoded = measure_note::Encode(shapes, MakerNoteLimit(type), resolution);
      note = encoded.note;
      left = encoded.left;
    } else {
      notKept = true;
    }
  } else if (!shapes.isEmpty()) {
    KjExiv2Manager::sharedInstance().burn(shapes, out);
    canvas_->update();
  }
  QString noteError;
  const QString written = WriteImageFileWithNote(out, name, host->imageFileType(), note, &noteError);
  if (written.isEmpty()) return {};
  QString text = TextWithValues("ids_savedto", {written});
  // A written image counts as saved even when its note failed. Losing the whole note takes
  // precedence over the list of single shapes left out.
  if (notKept || !noteError.isEmpty()) {
    text += QLatin1Char(' ') + MapLoader::value("ids_measurenotkept");
  } else if (!left.isEmpty()) {
    text += QLatin1Char(' ') + TextWithValues("ids_measureleftout", {left.join(QStringLiteral(", "))});
  }
  return text;
}

void KjView::paintOverlay(QPainter&) {}

void KjView::canvasPressed(const QPointF&) {}
