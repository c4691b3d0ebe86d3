// KjShape: the base of every measurement shape drawn over a view. It keeps
// the defining points in image pixels (x right, y down), the look (colour,
// line width, pen style), the state flags (visible, locked, selected), the
// label offset and a cached hit region, and provides what does not depend
// on the kind of shape: hit tests of body, handles and label, clamped moves,
// mirroring, label texts in the calibrated unit, painting and the shape
// record. The concrete classes supply the geometry (getUpdateRegion,
// paintShapePrivate) and the values they measure; a value of -1 means "not
// measured by this kind".
//
// m_fW, m_fH and m_offset are shared by all shapes: the canvas that paints
// or forwards a mouse event sets them to its own frame first. GUI thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>

#include "measure/core/shape_types.h"

class LookHash;
class QPainter;

class KjShape {
 public:
  explicit KjShape(eShapeType type);
  // Copies type, flags, label offset and sets, region, name, look and the
  // point lists; the font is default-built and the backup empty.
  explicit KjShape(const KjShape* other);
  virtual ~KjShape() = default;
  KjShape(const KjShape&) = delete;
  KjShape& operator=(const KjShape&) = delete;

  virtual bool isMoved(const QPointF& p);
  virtual bool isResized(const QPointF& p) const;
  virtual void moveDiff(const QPointF& d);
  virtual void setPt(int i, const QPointF& p);
  virtual QRectF getDrawRect() const;
  virtual QList<QRectF> getResizeRects();
  virtual QRectF getLabelUpdateRect() const { return {}; }
  virtual QPointF getLabelRoot() const { return {}; }
  virtual QPointF getDistPt(int i) const;
  virtual QRegion getUpdateRegion(int tolerance) const = 0;
  virtual double getLength() const { return -1; }
  virtual double getWidth() const { return -1; }
  virtual QPointF getStartPt() const { return {}; }
  virtual QPointF getEndPt() const { return {}; }
  virtual QPointF getCenterPt() const;
  virtual QString getText() const { return {}; }
  virtual void setText(const QString&) {}
  virtual void updateExternShape() {}
  virtual void updateDistPts() {}
  virtual double getAngle() const { return -1; }
  virtual double getLongAxis() const { return -1; }
  virtual double getShortAxis() const { return -1; }
  virtual double getDiameter() const { return -1; }
  virtual double getDiameter2() const { return -1; }
  virtual double getPerimeter() const { return -1; }
  virtual double getArea() const { return -1; }
  virtual double getLength2() const { return -1; }
  virtual double getDistance() const { return -1; }
  virtual void paintShapePrivate(QPainter& painter) const = 0;
  virtual QPointF getPosition() const { return {}; }
  // Adds to `hash` everything the shape's drawing depends on (a kind with
  // state of its own adds that too).
  virtual void addLook(LookHash& hash) const;

  // Points: (0, 0) for an index outside the list.
  QPointF getPt(int i) const;
  QPointF getExternPt(int i) const;
  int ptCount() const { return int(m_pts.size()); }
  const QList<QPointF>& points() const { return m_pts; }
  void popBackPt();
  void backupPts() { m_backupPts = m_pts; }
  const QList<QPointF>& backupPoints() const { return m_backupPts; }

  // The handle square around `p`: half side 4 / zoom of the current view
  // (4 without a view), about 8 screen pixels wide at every zoom.
  QRectF handleRect(const QPointF& p) const;
  // Index of the first handle of the last getResizeRects call containing
  // `p`, -1 for none.
  int getResizeHandleIndex(const QPointF& p) const;
  bool isLabelMoved(const QPointF& p) const;
  // Keeps a non-empty label rectangle inside the frame.
  void adjustLabel();
  // Mirror the points at the frame's vertical (hFlip) or horizontal axis:
  // x -> m_fW - 1 - x, as a flipped frame maps its pixel columns.
  void hFlip();
  void vFlip();
  // The band within `tolerance` pixels of the segment p1-p2.
  QRegion lineRegion(const QPointF& p1, const QPointF& p2, int tolerance) const;

  QRectF getLabelRect(const QString& text, int line) const;
  QString getLabelName(eLabel label) const;
  QString getLabelValue(eLabel label, int index) const;
  QString getLabelText(eLabel label, int index) const;

  void paintShape(QPainter& painter);
  QPen getPen() const;
  void paintFocusRect(QPainter& painter);

  // Fills `item` for the shape at `index` of its manager's list.
  void getInfo(const int& index, tagShapeItem* item);

  eShapeType type() const { return m_type; }
  const QString& name() const { return m_name; }
  void setName(const QString& name) { m_name = name; }
  bool visible() const { return m_visible; }
  void setVisible(bool on) { m_visible = on; }
  bool locked() const { return m_lock; }
  void setLocked(bool on) { m_lock = on; }
  bool focused() const { return m_focus; }
  void setFocused(bool on) { m_focus = on; }
  // Selected, unlocked and visible: what drags and arrow keys move.
  bool isEditable() const { return m_focus && !m_lock && m_visible; }
  const QColor& color() const { return m_color; }
  void setColor(const QColor& color) { m_color = color; }
  int penWidth() const { return m_penWidth; }
  void setPenWidth(int width) { m_penWidth = width; }
  ePenStyle penStyle() const { return m_penStyle; }
  void setPenStyle(ePenStyle style) { m_penStyle = style; }
  QPointF labelDiff() const { return m_labelDiff; }
  void setLabelDiff(const QPointF& diff) { m_labelDiff = diff; }
  tagShapeLabel supportedLabels() const { return m_supportedLabels; }
  tagShapeLabel shownLabels() const { return m_shownLabels; }
  void setShownLabels(tagShapeLabel labels) { m_shownLabels = labels; }
  void setRegionDirty() { m_regionDirty = true; }
  bool regionDirty() const { return m_regionDirty; }

  static double m_fW;
  static double m_fH;
  static QPointF m_offset;

 protected:
  // Draws one label line: red, width 1, into its box shifted by m_offset.
  void paintLabel(QPainter& painter, eLabel label, int index, int line) const;
  // The union of the label boxes of `lines`, grown to whole pixels.
  QRectF labelUpdateRect(const QList<QString>& lines) const;

  eShapeType m_type;
  QFont m_font;
  QList<QPointF> m_backupPts;
  QPointF m_labelDiff;
  QRegion m_region;
  QString m_name;
  ePenStyle m_penStyle = PEN_SOLID;
  bool m_regionDirty = true;
  bool m_visible = true;
  bool m_lock = false;
  bool m_focus = true;
  int m_penWidth = 0;
  QList<QPointF> m_pts;
  QList<QPointF> m_distPts;
  QList<QPointF> m_externPts;
  QList<QRectF> m_resizeRects;
  tagShapeLabel m_supportedLabels = 0;
  tagShapeLabel m_shownLabels = 0;
  QColor m_color;
};
