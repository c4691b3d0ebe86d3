/*
 * Packs measurement shapes into a size-limited byte record and rebuilds them from one. Encode
 * turns each storable shape into a record, joins the records in a body, compresses it behind a
 * header and repeats this with fewer shapes until the result fits. Decode checks header, checksum
 * and unpacked size before it reads any record, then has ReadShape check each one and make its
 * shape. Writer and reader must agree on the order and width of the fields and on the stream
 * settings, which Prepared applies to both sides.
 */
#include "files/measure_note.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QDataStream>
#include <QIODevice>

#include "base/app_log.h"
#include "measure/shape_factory.h"
#include "measure/shapes/scale_shapes.h"

namespace measure_note {
namespace {

// Header: magic, version, flags, stored body size, body checksum.
constexpr char kMagic[4] = {'K', 'J', 'M', 'S'};
// Decode accepts exactly this number, so raising it makes notes written earlier read as Damaged.
constexpr quint8 kVersion = 1;
constexpr quint8 kFlagCompressed = 1;
// 4 magic + 1 version + 1 flags + 2 spare + 4 size + 2 checksum + 2 spare = 16 bytes.
constexpr int kHeaderBytes = 16;
// Reading limits: the body as stored and as unpacked, records and strings.
constexpr qint64 kMaxBodyBytes = 64 * 1024 * 1024;
constexpr quint32 kMaxShapes = 100000;
constexpr quint32 kMaxStringBytes = 64 * 1024;
// Coordinates, label offsets and bar lengths beyond this are not a shape's.
constexpr double kMaxCoordinate = 1.0e7;
constexpr int kMaxPenWidth = 8;
constexpr int kMaxPenStyle = PEN_DASHDOTDOT;
constexpr int kZlibLevel = 9;

// Points a record of each storable type holds: exactly that many, or from
// one to kMaxFreePoints (0). Types 24 to 26 are never stored.
constexpr std::array<int, SHAPE_SCALEBAR + 1> kPointCounts = {{
    2,  // rect
    2,  // ellipse
    0,  // polygon
    2,  // horizontal line
    2,  // vertical line
    2,  // line
    2,  // arrow
    1,  // point
    3,  // angle
    4,  // four-point angle
    4,  // parallel
    8,  // two parallels
    3,  // perpendicular
    4,  // four-point perpendicular
    2,  // circle
    2,  // two-point circle
    3,  // three-point circle
    0,  // curve
    3,  // annulus
    4,  // two circles
    6,  // three-point two circles
    3,  // arc
    2,  // text
    1,  // scale bar
}};

// The type is range-checked first because it then indexes kPointCounts. A rect needs exactly 2
// points; a polygon, whose entry is 0, passes with 1 to kMaxFreePoints.
bool Storable(const KjShape* shape) {
  return shape && shape->type() >= 0 && shape->type() <= SHAPE_SCALEBAR &&
         (kPointCounts[shape->type()] == 0 ? shape->ptCount() >= 1 && shape->ptCount() <= kMaxFreePoints
                                           : shape->ptCount() == kPointCounts[shape->type()]);
}

// QDataStream is big-endian by default, so a stream that skips this call would misread or miswrite
// the numbers.
QDataStream& Prepared(QDataStream& stream) {
  stream.setByteOrder(QDataStream::LittleEndian);
  stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
  return stream;
}

void PutString(QDataStream& out, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // The length counts UTF-8 bytes, not characters: "µm" is stored as 3 followed by three bytes.
  out << quint32(utf8.size());
  out.writeRawData(utf8.constData(), int(utf8.size()));
}

// One shape's record, without its length prefix.
QByteArray ShapeRecord(const KjShape* shape) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  Prepared(out);
  // ReadShape refuses a record whose pen values are out of range, so they are clamped here: a
  // width of 12 is stored as 8. The last zero is a spare byte.
  out << quint8(shape->type()) << quint8(std::clamp(shape->penWidth(), 0, kMaxPenWidth))
      << quint8(std::clamp(int(shape->penStyle()), 0, kMaxPenStyle)) << quint8(0);
  out << quint32(shape->color().rgba());
  out << shape->labelDiff().x() << shape->labelDiff().y();
  // Types without a bar length or text store 0 and an empty string, which keeps one field order
  // for all types.
  out << (shape->type() == SHAPE_SCALEBAR ? shape->getLength() : 0.0);
  PutString(out, shape->type() == SHAPE_TEXT ? shape->getText() : QString());
  PutString(out, shape->name());
  // The fields up to and including this count take 44 bytes plus the two strings, and each point
  // adds 16. An unnamed line with 2 points therefore makes a record of 76 bytes.
  out << quint32(shape->ptCount());
  for (const QPointF& p : shape->points()) out << p.x() << p.y();
  return bytes;
}

QByteArray Body(const QList<QByteArray>& records, double resolution) {
  QByteArray body;
  QDataStream out(&body, QIODevice::WriteOnly);
  Prepared(out);
  out << resolution << quint32(records.size());
  for (const QByteArray& record : records) {
    // The length prefix lets the reader go on to the next record when it refuses this one.
    out << quint32(record.size());
    out.writeRawData(record.constData(), int(record.size()));
  }
  return body;
}

QByteArray Note(const QByteArray& body) {
  const QByteArray packed = qCompress(body, kZlibLevel);
  QByteArray note;
  QDataStream out(&note, QIODevice::WriteOnly);
  Prepared(out);
  out.writeRawData(kMagic, 4);
  // The checksum covers the compressed bytes, so Decode can find damage before it unpacks
  // anything.
  out << kVersion << kFlagCompressed << quint16(0) << quint32(packed.size())
      << quint16(qChecksum(packed.constData(), uint(packed.size()))) << quint16(0);
  return note + packed;
}

QString ShownName(const KjShape* shape) {
  return shape->name().isEmpty() ? typeToString(shape->type()) : shape->name();
}

bool Sane(double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; }

bool GetString(QDataStream& in, int maxChars, QString* text) {
  quint32 bytes = 0;
  in >> bytes;
  // The length is bounded before the buffer is allocated, since it comes from the file.
  if (in.status() != QDataStream::Ok || bytes > kMaxStringBytes) return false;
  QByteArray utf8(int(bytes), Qt::Uninitialized);
  // All stored bytes are read even when the text is shortened afterwards, so the stream stands at
  // the next field.
  if (in.readRawData(utf8.data(), int(bytes)) != int(bytes)) return false;
  *text = QString::fromUtf8(utf8).left(maxChars);
  return true;
}

// One record to a new shape, or null when it fails a check.
KjShape* ReadShape(const QByteArray& record) {
  QDataStream in(record);
  Prepared(in);
  quint8 type = 0, width = 0, style = 0, spare = 0;
  quint32 rgba = 0, count = 0;
  double dx = 0, dy = 0, length = 0;
  QString text, name;
  in >> type >> width >> style >> spare >> rgba >> dx >> dy >> length;
  // A failed read leaves the stream's status bad, so one check covers the whole chain above. The
  // type must be in range before it indexes kPointCounts.
  if (in.status() != QDataStream::Ok || type > SHAPE_SCALEBAR) return nullptr;
  if (width > kMaxPenWidth || style > kMaxPenStyle || !Sane(dx) || !Sane(dy)) return nullptr;
  if (type == SHAPE_SCALEBAR && (!Sane(length) || length <= 0)) return nullptr;
  if (!GetString(in, kMaxTextChars, &text) || !GetString(in, kMaxNameChars, &name)) return nullptr;
  in >> count;
  const int expected = kPointCounts[type];
  // The count is checked against the record's size before memory is reserved. A polygon record of
  // 76 bytes that claims 5 points is refused because 5 * 16 = 80 is more than 76.
  if (in.status() != QDataStream::Ok || count < 1 || count > quint32(expected ? expected : kMaxFreePoints) ||
      (expected && count != quint32(expected)) || qint64(count) * 16 > record.size())
    return nullptr;
  QList<QPointF> points;
  points.reserve(int(count));
  for (quint32 i = 0; i < count; ++i) {
    double x = 0, y = 0;
    in >> x >> y;
    if (in.status() != QDataStream::Ok || !Sane(x) || !Sane(y)) return nullptr;
    points.append(QPointF(x, y));
  }
  // The shape is made after the last check on the data, so the early returns above have nothing to
  // delete.
  KjShape* shape = KjShapeFactory::createShape(eShapeType(type));
  if (!shape) return nullptr;
  if (type == SHAPE_SCALEBAR) static_cast<KjScaleBar*>(shape)->setBarLength(length);
  for (int i = 0; i < points.size(); ++i) shape->setPt(i, points[i]);
  if (type == SHAPE_TEXT) shape->setText(text);
  if (!name.isEmpty()) shape->setName(name);
  shape->setColor(QColor::fromRgba(rgba));
  shape->setPenWidth(width);
  shape->setPenStyle(ePenStyle(style));
  shape->setLabelDiff(QPointF(dx, dy));
  shape->updateExternShape();
  shape->setRegionDirty();
  return shape;
}

// The result carries no shapes; a caller that has already made some must delete them first.
Decoded Damaged(const char* why) {
  AppLogWarning("measure_note::Decode", QString::fromLatin1(why));
  Decoded result;
  result.state = ReadState::Damaged;
  return result;
}
}  // namespace

Encoded Encode(const QList<KjShape*>& shapes, int maxBytes, double resolution) {
  // NaN, infinite and negative values are stored as 0, which stands for not calibrated.
  if (!std::isfinite(resolution) || resolution < 0) resolution = 0;
  Encoded result;
  QList<const KjShape*> kept;
  QList<QByteArray> records;
  for (const KjShape* shape : shapes) {
    // These types are passed over silently; other shapes that cannot be stored are named in
    // `left`.
    if (!shape || shape->type() == SHAPE_CALIBRATION || shape->type() == SHAPE_CROSSHLINE ||
        shape->type() == SHAPE_CROSSVLINE)
      continue;
    if (!Storable(shape)) {
      result.left.append(ShownName(shape));
      continue;
    }
    // `kept` and `records` run in parallel: the same index means the same shape, so entries are
    // added and removed in both.
    kept.append(shape);
    records.append(ShapeRecord(shape));
  }
  // The largest records go first until the rest fits.
  while (!records.isEmpty()) {
    // The compressed size cannot be told from the record sizes, so the whole note is built again
    // each round. Of records with 76, 300 and 92 bytes, the one with 300 goes first. Each round
    // drops one record, so the loop ends; if not even the last fits, `note` stays empty and
    // `stored` 0.
    const QByteArray note = Note(Body(records, resolution));
    if (note.size() <= maxBytes) {
      result.note = note;
      result.stored = int(records.size());
      break;
    }
    const auto largest = std::max_element(records.begin(), records.end(),
                                          [](const QByteArray& a, const QByteArray& b) { return a.size() < b.size(); });
    const int at = int(largest - records.begin());
    result.left.append(ShownName(kept[at]));
    kept.removeAt(at);
    records.removeAt(at);
  }
  if (!result.left.isEmpty())
    AppLogWarning("measure_note::Encode", QStringLiteral("left out: %1").arg(result.left.join(QStringLiteral(", "))));
  return result;
}

Decoded Decode(const QByteArray& note) {
  // Too short a note or another magic gives state None without a warning, as for an image that
  // never had a record.
  if (note.size() < kHeaderBytes || !note.startsWith(QByteArray(kMagic, 4))) return {};
  QDataStream in(note);
  Prepared(in);
  in.skipRawData(4);
  quint8 version = 0, flags = 0;
  quint16 spare = 0, checksum = 0, spare2 = 0;
  quint32 stored = 0;
  in >> version >> flags >> spare >> stored >> checksum >> spare2;
  if (version != kVersion) return Damaged("a record of an unknown version");
  // The size must match exactly, so both missing and extra bytes count as damage.
  if (qint64(stored) != note.size() - kHeaderBytes || stored > kMaxBodyBytes) return Damaged("a cut record");
  QByteArray body = note.mid(kHeaderBytes);
  if (qChecksum(body.constData(), uint(body.size())) != checksum) return Damaged("a record with a bad checksum");
  if (flags & kFlagCompressed) {
    // qUncompress trusts the stated size: it is bounded first.
    if (body.size() < 4) return Damaged("a cut record");
    // qCompress puts the unpacked size in front as four big-endian bytes, unlike the little-endian
    // fields here: 0, 1, 0, 0 means 65536.
    const quint32 unpacked = (quint32(uchar(body[0])) << 24) | (quint32(uchar(body[1])) << 16) |
                             (quint32(uchar(body[2])) << 8) | quint32(uchar(body[3]));
    if (unpacked > kMaxBodyBytes) return Damaged("a record too large");
    body = qUncompress(body);
    // A body holds at least the resolution and the count, 12 bytes, so an empty result can only be
    // a failure.
    if (body.isEmpty()) return Damaged("a record that does not unpack");
  }
  QDataStream records(body);
  Prepared(records);
  quint32 count = 0;
  double resolution = 0;
  records >> resolution >> count;
  if (records.status() != QDataStream::Ok || count > kMaxShapes) return Damaged("a bad shape count");
  Decoded result;
  result.state = ReadState::Read;
  // A resolution that is not a sane number of pixels per metre is dropped.
  result.resolution = std::isfinite(resolution) && resolution > 0 && resolution <= 1.0e12 ? resolution : 0;
  for (quint32 i = 0; i < count; ++i) {
    quint32 bytes = 0;
    records >> bytes;
    // A record cannot be longer than the body that holds it; this bounds the allocation below.
    if (records.status() != QDataStream::Ok || bytes > quint32(body.size())) {
      // Damaged returns a fresh result, so the shapes made so far would leak if they were not
      // deleted here.
      qDeleteAll(result.shapes);
      return Damaged("a cut shape record");
    }
    QByteArray record(int(bytes), Qt::Uninitialized);
    if (records.readRawData(record.data(), int(bytes)) != int(bytes)) {
      qDeleteAll(result.shapes);
      return Damaged("a cut shape record");
    }
    // A refused record costs only itself: its bytes are already read, and the stream stands at the
    // next length prefix.
    if (KjShape* shape = ReadShape(record)) {
      result.shapes.append(shape);
    } else {
      ++result.dropped;
    }
  }
  if (result.dropped)
    AppLogWarning("measure_note::Decode", QStringLiteral("%1 shape records dropped").arg(result.dropped));
  return result;
}

}  // namespace measure_note
