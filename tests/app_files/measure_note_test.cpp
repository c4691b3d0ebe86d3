// The measurements kept in an image file's MakerNote: written into JPEG,
// PNG and TIFF files, read back by outside readers (PIL and the exiv2 tool)
// through the test's own decoder of the documented record, and restored on
// open; the size bound of JPEG and PNG; records from outside (another
// program's note, damaged, oversized, hostile) opening without the bad
// shapes; and shapes burnt into the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "files/exif_note.h"
#include "files/image_file.h"
#include "files/image_open.h"
#include "files/measure_note.h"
#include "files/watermark.h"
#include "measure/shape_factory.h"
#include "measure/shapes/scale_shapes.h"
#include "outside_reader.h"

namespace {

using Shapes = std::vector<std::unique_ptr<KjShape>>;

// Builds a shape and hands it to `keep`, which owns it. The returned pointer is borrowed, so
// `keep` must outlive any list made from such pointers. Points are set in index order from 0,
// which lets a curve grow by one point at a time; an empty list leaves the points as the factory
// made them.
KjShape* Make(Shapes& keep, eShapeType type, const QList<QPointF>& points, const QColor& color, int width = 1) {
  KjShape* shape = KjShapeFactory::createShape(type);
  for (int i = 0; i < points.size(); ++i) shape->setPt(i, points[i]);
  shape->setColor(color);
  shape->setPenWidth(width);
  keep.emplace_back(shape);
  return shape;
}

// The coordinates have long fractions, so rounding shows and the points do not pack down to almost
// nothing. The curve also runs out of the picture: with 2000 points x reaches about 790 in an
// image 320 wide, and such points have to survive storing and opening.
QList<QPointF> CurvePoints(int count) {
  QList<QPointF> points;
  for (int i = 0; i < count; ++i)
    points.append(QPointF(50 + 0.37 * i + std::sin(i * 0.1) * 3.3, 200 + std::cos(i * 0.013) * 40.123));
  return points;
}

// A line, a circle, a curve, a text, a scale bar, and what is never stored:
// the calibration line and a cross line.
QList<KjShape*> Snapshot(Shapes& keep, int curvePoints) {
  // The order matters to the tests: the curve is at index 2, and five of the seven shapes can be
  // stored.
  QList<KjShape*> list;
  KjShape* line = Make(keep, SHAPE_ARBLINE, {{10.25, 20.5}, {300.75, 40.125}}, QColor(0, 128, 0), 3);
  line->setLabelDiff(QPointF(5.5, -7.25));
  list << line;
  list << Make(keep, SHAPE_CIRCLE, {{160, 120}, {190, 120}}, QColor(0, 0, 255), 3);
  list << Make(keep, SHAPE_CURVE, CurvePoints(curvePoints), QColor(255, 0, 255), 2);
  KjShape* text = Make(keep, SHAPE_TEXT, {{20, 220}, {120, 250}}, QColor(255, 255, 0));
  // Letters outside ASCII and markup characters check that the text comes back as typed, with
  // "&amp;" neither decoded nor escaped once more.
  text->setText(QStringLiteral("Größe <b>&amp;</b> 10 µm"));
  list << text;
  KjShape* bar = Make(keep, SHAPE_SCALEBAR, {}, QColor(255, 0, 0));
  static_cast<KjScaleBar*>(bar)->setBarLength(123.5);
  bar->setPt(0, QPointF(250, 280));
  list << bar;
  list << Make(keep, SHAPE_CALIBRATION, {{0, 10}, {100, 10}}, QColor(255, 0, 0));
  list << Make(keep, SHAPE_CROSSHLINE, {{0, 150}}, QColor(255, 0, 0));
  return list;
}

QImage Picture() {
  QImage image(320, 300, QImage::Format_RGB888);
  image.fill(QColor(20, 20, 20));
  return image;
}

// Runs the decoding script with the chosen reader and parses the JSON it prints. A timeout or a
// non-zero exit records a test failure and gives an empty object, which RecordDifference then
// reports as no record of ours.
QJsonObject ReadNoteOutside(const QString& reader, const QString& path) {
  QProcess python;
  python.start(OutsidePython(),
               {QStringLiteral(BRISOMATCAM_SOURCE_DIR "/tests/app_files/read_measure_note.py"), reader, path});
  if (!python.waitForFinished(120000) || python.exitCode() != 0) {
    ADD_FAILURE() << reader.toStdString() << ": " << python.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Empty when the decoded record holds exactly the storable shapes of `list`.
std::string RecordDifference(const QJsonObject& record, const QList<KjShape*>& list) {
  if (!record.value(QStringLiteral("ours")).toBool()) return "no record of ours";
  const QJsonArray shapes = record.value(QStringLiteral("shapes")).toArray();
  QList<const KjShape*> stored;
  // What can be stored is decided by the order of the enum: types up to SHAPE_SCALEBAR.
  // RestoredDifference filters the same way, so a new type's place in the enum changes what both
  // expect. The order of the list is kept, so shape i of the record is compared with the i-th
  // storable one.
  for (const KjShape* s : list)
    if (s->type() <= SHAPE_SCALEBAR) stored << s;
  if (shapes.size() != stored.size()) return "shape count " + std::to_string(shapes.size());
  for (int i = 0; i < stored.size(); ++i) {
    const QJsonObject got = shapes[i].toObject();
    const KjShape* want = stored[i];
    const std::string at = "shape " + std::to_string(i) + ": ";
    if (got[QStringLiteral("type")].toInt() != want->type()) return at + "type";
    // The colour goes through a double because an opaque one, such as 0xff008000, is too large for
    // toInt, which would give 0. A double holds any 32-bit number exactly.
    if (quint32(got[QStringLiteral("rgba")].toDouble()) != want->color().rgba()) return at + "colour";
    if (got[QStringLiteral("width")].toInt() != want->penWidth()) return at + "width";
    const QJsonArray label = got[QStringLiteral("label")].toArray();
    if (label[0].toDouble() != want->labelDiff().x() || label[1].toDouble() != want->labelDiff().y())
      return at + "label offset";
    // Text is expected from text shapes alone; for other types the record has to hold an empty
    // one.
    if (got[QStringLiteral("text")].toString() != (want->type() == SHAPE_TEXT ? want->getText() : QString()))
      return at + "text";
    if (want->type() == SHAPE_SCALEBAR && got[QStringLiteral("length")].toDouble() != want->getLength())
      return at + "bar length";
    const QJsonArray points = got[QStringLiteral("points")].toArray();
    if (points.size() != want->ptCount()) return at + "point count " + std::to_string(points.size());
    for (int p = 0; p < points.size(); ++p) {
      const QJsonArray xy = points[p].toArray();
      // A small tolerance allows for the coordinates' way through decimal JSON. The label offsets
      // above are compared exactly, since 5.5 and -7.25 have exact binary forms.
      if (std::abs(xy[0].toDouble() - want->getPt(p).x()) > 1e-6 ||
          std::abs(xy[1].toDouble() - want->getPt(p).y()) > 1e-6)
        return at + "point " + std::to_string(p);
    }
  }
  return {};
}

// Compares the shapes built on opening with the storable ones of `list`, in order, and names the
// first that differs. The bar length is compared for scale bars only.
std::string RestoredDifference(const QList<KjShape*>& restored, const QList<KjShape*>& list) {
  QList<const KjShape*> stored;
  for (const KjShape* s : list)
    if (s->type() <= SHAPE_SCALEBAR) stored << s;
  if (restored.size() != stored.size()) return "restored " + std::to_string(restored.size());
  for (int i = 0; i < stored.size(); ++i) {
    const KjShape* got = restored[i];
    const KjShape* want = stored[i];
    if (got->type() != want->type() || got->color() != want->color() || got->penWidth() != want->penWidth() ||
        got->labelDiff() != want->labelDiff() || got->points() != want->points() || got->getText() != want->getText() ||
        (want->type() == SHAPE_SCALEBAR && got->getLength() != want->getLength()))
      return "shape " + std::to_string(i) + " differs";
  }
  return {};
}

class MeasureNote : public ::testing::Test {
 protected:
  // These are static and shared by all shapes, so they are set to the size of Picture() before a
  // test and put back to 0 after it. Otherwise a later test in the same process would work with
  // this size.
  void SetUp() override {
    KjShape::m_fW = 320;
    KjShape::m_fH = 300;
  }
  void TearDown() override { KjShape::m_fW = KjShape::m_fH = 0; }
  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(MeasureNote, KeptShapesAreReadByOutsideReadersAndRestoredOnOpen) {
  Shapes keep;
  // 2000 points take 2000 * 16 = 32000 bytes as pairs of doubles, so the curve fits the JPEG and
  // PNG bound and nothing should be left out.
  const QList<KjShape*> list = Snapshot(keep, 2000);
  for (const char* name : {"kept.jpg", "kept.png", "kept.tif"}) {
    SCOPED_TRACE(name);
    const QString path = Path(name);
    // The limit follows from the file's extension, so the same shapes are encoded anew for each
    // type.
    const measure_note::Encoded encoded =
        measure_note::Encode(list, MakerNoteLimit(QFileInfo(path).suffix()), 5234600.0);
    ASSERT_TRUE(encoded.left.isEmpty()) << encoded.left.join(QStringLiteral(", ")).toStdString();
    // Five of seven: the calibration line and the cross line are passed over without being named
    // in `left`, which lists shapes dropped for lack of room.
    EXPECT_EQ(encoded.stored, 5);
    QString noteError;
    ASSERT_EQ(WriteImageFileWithNote(Picture(), path, QStringLiteral("png"), encoded.note, &noteError), path);
    EXPECT_TRUE(noteError.isEmpty()) << noteError.toStdString();
    // Two readers, so that a note that just one of them can find does not pass.
    for (const char* reader : {"pil", "exiv2"}) {
      SCOPED_TRACE(reader);
      const QJsonObject record = ReadNoteOutside(QLatin1String(reader), path);
      EXPECT_EQ(RecordDifference(record, list), "");
      EXPECT_EQ(record[QStringLiteral("resolution")].toDouble(), 5234600.0);
    }
    OpenedImage opened = OpenImageFile(path);
    EXPECT_FALSE(opened.image.isNull());
    EXPECT_EQ(opened.resolution, 5234600.0);
    EXPECT_TRUE(opened.notice.isEmpty());
    EXPECT_EQ(RestoredDifference(opened.shapes, list), "");
    // The caller owns the opened shapes. The ones in `list` belong to `keep` and must not be
    // deleted here.
    qDeleteAll(opened.shapes);
  }
}

TEST_F(MeasureNote, ALongCurveInAJpegIsKeptWholeOrNamedAndTheOthersAreKept) {
  Shapes keep;
  const QList<KjShape*> list = Snapshot(keep, 100000);
  // A shape that does not fit is reported by its name, so the curve needs one to look for.
  list[2]->setName(QStringLiteral("C1"));
  const measure_note::Encoded encoded = measure_note::Encode(list, measure_note::kMaxBytesJpegPng, 0);
  ASSERT_LE(encoded.note.size(), measure_note::kMaxBytesJpegPng);
  QString noteError;
  ASSERT_FALSE(WriteImageFileWithNote(Picture(), Path("long.jpg"), {}, encoded.note, &noteError).isEmpty());
  EXPECT_TRUE(noteError.isEmpty()) << noteError.toStdString();
  const QJsonObject record = ReadNoteOutside(QStringLiteral("pil"), Path("long.jpg"));
  QList<KjShape*> expected = list;
  // Whether 100000 points fit depends on how well they pack: raw they are 1.6 million bytes. Both
  // outcomes are accepted, but the count, the names left out and the file itself must agree on one
  // of them.
  if (encoded.stored == 4) {
    EXPECT_EQ(encoded.left, QStringList{QStringLiteral("C1")});
    expected.removeAt(2);
  } else {
    EXPECT_TRUE(encoded.left.isEmpty());
  }
  EXPECT_EQ(RecordDifference(record, expected), "");
  // TIFF keeps a curve that JPEG cannot.
  Shapes more;
  // 20000 points, 320000 bytes raw, lie between the two bounds: too much for JPEG and PNG, kept
  // whole in TIFF.
  const QList<KjShape*> medium = Snapshot(more, 20000);
  EXPECT_EQ(measure_note::Encode(medium, measure_note::kMaxBytesJpegPng, 0).stored, 4);
  const measure_note::Encoded tiff = measure_note::Encode(medium, measure_note::kMaxBytesTiff, 0);
  EXPECT_TRUE(tiff.left.isEmpty());
  EXPECT_EQ(tiff.stored, 5);
}

TEST_F(MeasureNote, BmpAndFitsKeepThePixelsAndSayTheMeasurementsWereNotKept) {
  Shapes keep;
  const measure_note::Encoded encoded = measure_note::Encode(Snapshot(keep, 10), measure_note::kMaxBytesTiff, 0);
  for (const char* name : {"plain.bmp", "plain.fits"}) {
    QString noteError;
    // A returned path means that the pixels were written, not that the note was. Callers have to
    // look at the error string as well.
    EXPECT_FALSE(WriteImageFileWithNote(Picture(), Path(name), {}, encoded.note, &noteError).isEmpty()) << name;
    EXPECT_FALSE(noteError.isEmpty()) << name;
    EXPECT_FALSE(CarriesMakerNote(QFileInfo(Path(name)).suffix()));
  }
  // An image opened from a BMP has no shapes and no notice.
  OpenedImage opened = OpenImageFile(Path("plain.bmp"));
  EXPECT_FALSE(opened.image.isNull());
  EXPECT_TRUE(opened.shapes.isEmpty());
  EXPECT_TRUE(opened.notice.isEmpty());
}

// Records of the documented format, built here as another writer would.
struct RawShape {
  // The defaults describe a valid green line of two points, so a bad record is made by changing
  // the field under test and its failure can be put down to that field.
  quint8 type = SHAPE_ARBLINE, width = 1, style = 0;
  quint32 rgba = 0xff00ff00;
  double dx = 0, dy = 0, length = 0;
  QByteArray text, name;
  QList<QPointF> points = {{1, 2}, {30, 40}};
  // Lets a record claim another number of points than it carries. The largest value is taken as
  // "tell the truth", so it cannot itself be stated.
  quint32 statedPoints = std::numeric_limits<quint32>::max();  // max: points.size()
};

// Writes one shape, little-endian: four single bytes, the colour, three doubles, text and name
// with their lengths in front, the point count and the coordinates. The default line takes 32 + 12
// + 2 * 16 = 76 bytes. The order of the writes is the format, so it cannot be changed freely.
QByteArray RawRecord(const RawShape& s) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::DoublePrecision);
  out << s.type << s.width << s.style << quint8(0) << s.rgba << s.dx << s.dy << s.length;
  out << quint32(s.text.size());
  // Written raw after its own length, because QDataStream's operator for QByteArray would store a
  // null array with the length 0xffffffff instead of 0.
  out.writeRawData(s.text.constData(), int(s.text.size()));
  out << quint32(s.name.size());
  out.writeRawData(s.name.constData(), int(s.name.size()));
  out << (s.statedPoints == std::numeric_limits<quint32>::max() ? quint32(s.points.size()) : s.statedPoints);
  for (const QPointF& p : s.points) out << p.x() << p.y();
  return bytes;
}

// Joins records behind a resolution of 0 and the shape count. Each record has its length in front,
// so a reader can step over a bad one and go on with the next. A statedCount of 0 stands for the
// true count; other values make the body lie about it.
QByteArray RawBody(const QList<QByteArray>& records, quint32 statedCount = 0) {
  QByteArray body;
  QDataStream out(&body, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::DoublePrecision);
  out << 0.0 << (statedCount ? statedCount : quint32(records.size()));
  for (const QByteArray& r : records) {
    out << quint32(r.size());
    out.writeRawData(r.constData(), int(r.size()));
  }
  return body;
}

// Puts a 16-byte header before the body: four letters, version, compression flag, two spare bytes,
// the stored size, a checksum and two more spare bytes. The size and checksum are those of the
// bytes as stored, after compression, so a reader can check them before unpacking.
QByteArray RawNote(const QByteArray& body, bool compress = true, quint8 version = 1) {
  const QByteArray stored = compress ? qCompress(body) : body;
  QByteArray note;
  QDataStream out(&note, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("KJMS", 4);
  out << version << quint8(compress ? 1 : 0) << quint16(0) << quint32(stored.size())
      << quint16(qChecksum(stored.constData(), uint(stored.size()))) << quint16(0);
  return note + stored;
}

TEST_F(MeasureNote, RecordsFromOutsideAreChecked) {
  const QByteArray good = RawRecord({});
  // Each bad shape from here on departs from the valid default: coordinates that are not finite or
  // far too large, types that are not stored, point counts that do not suit a line, an endless bar
  // length, too wide a pen.
  RawShape nan;
  nan.points = {{std::nan(""), 2}, {3, 4}};
  RawShape absurd;
  absurd.points = {{1e300, 2}, {3, 4}};
  RawShape calibration;
  calibration.type = SHAPE_CALIBRATION;
  RawShape cross;
  cross.type = SHAPE_CROSSVLINE;
  cross.points = {{5, 5}};
  RawShape unknown;
  unknown.type = 99;
  RawShape wrongCount;
  wrongCount.points = {{1, 2}, {3, 4}, {5, 6}};
  RawShape millions;
  millions.type = SHAPE_CURVE;
  // The curve states 2000000 points, 32 million bytes of coordinates, but carries two. The count
  // has to be held against the bytes present before it is believed.
  millions.statedPoints = 2000000;
  RawShape noBar;
  noBar.type = SHAPE_SCALEBAR;
  noBar.points = {{5, 5}};
  noBar.length = std::numeric_limits<double>::infinity();
  RawShape width;
  width.width = 200;
  QByteArray corrupt = RawNote(RawBody({good}));
  // Changed after the checksum was taken, so the stored bytes and the header no longer agree.
  corrupt[corrupt.size() - 3] = char(corrupt[corrupt.size() - 3] ^ 0x5a);
  QByteArray bomb = RawNote(RawBody({good}));
  bomb[16] = char(0x7f);  // the unpacked size stated as about 2 GiB

  // Two kinds of trouble give two results. When the note as a whole cannot be relied on, it is
  // Damaged and no shape comes out, not even a good one. When single records are bad, the state is
  // Read, the bad ones are counted in `dropped` and the rest are kept: three bad types followed by
  // a good line give 1 and 3. A note that is empty or not ours is None, which is no error.
  const struct {
    const char* what;
    QByteArray note;
    measure_note::ReadState state;
    int shapes;
    int dropped;
  } kCases[] = {
      {"our own, whole", RawNote(RawBody({good, good})), measure_note::ReadState::Read, 2, 0},
      {"stored uncompressed", RawNote(RawBody({good}), false), measure_note::ReadState::Read, 1, 0},
      {"another program's note", QByteArray("FOREIGN\0II\3\0\0\0\0\0\0\0\0\0\0\0\0", 24), measure_note::ReadState::None,
       0, 0},
      {"empty", QByteArray(), measure_note::ReadState::None, 0, 0},
      {"cut", RawNote(RawBody({good, good})).left(40), measure_note::ReadState::Damaged, 0, 0},
      {"bad checksum", corrupt, measure_note::ReadState::Damaged, 0, 0},
      {"stated size too large", bomb, measure_note::ReadState::Damaged, 0, 0},
      {"newer version", RawNote(RawBody({good}), true, 2), measure_note::ReadState::Damaged, 0, 0},
      {"more shapes stated than held", RawNote(RawBody({good}, 3)), measure_note::ReadState::Damaged, 0, 0},
      {"millions of shapes stated", RawNote(RawBody({good}, 50000000)), measure_note::ReadState::Damaged, 0, 0},
      {"NaN and absurd coordinates", RawNote(RawBody({good, RawRecord(nan), RawRecord(absurd)})),
       measure_note::ReadState::Read, 1, 2},
      {"types 24 to 26 and unknown",
       RawNote(RawBody({RawRecord(calibration), RawRecord(cross), RawRecord(unknown), good})),
       measure_note::ReadState::Read, 1, 3},
      {"wrong or huge point counts", RawNote(RawBody({RawRecord(wrongCount), RawRecord(millions), good})),
       measure_note::ReadState::Read, 1, 2},
      {"bad bar length or pen width", RawNote(RawBody({RawRecord(noBar), RawRecord(width)})),
       measure_note::ReadState::Read, 0, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    measure_note::Decoded decoded = measure_note::Decode(c.note);
    EXPECT_EQ(decoded.state, c.state);
    EXPECT_EQ(decoded.shapes.size(), c.shapes);
    EXPECT_EQ(decoded.dropped, c.dropped);
    // Decode passes ownership of its shapes to the caller.
    qDeleteAll(decoded.shapes);
  }
}

TEST_F(MeasureNote, NamesAndTextsAreCutToTheirBound) {
  RawShape text;
  text.type = SHAPE_TEXT;
  // Both strings are over their bounds and are cut to them; the shape is still restored and not
  // dropped.
  text.text = QByteArray(5000, 'x');
  text.name = QByteArray(500, 'n');
  measure_note::Decoded decoded = measure_note::Decode(RawNote(RawBody({RawRecord(text)})));
  ASSERT_EQ(decoded.shapes.size(), 1);
  EXPECT_EQ(decoded.shapes[0]->getText().size(), measure_note::kMaxTextChars);
  EXPECT_EQ(decoded.shapes[0]->name().size(), measure_note::kMaxNameChars);
  qDeleteAll(decoded.shapes);
}

TEST_F(MeasureNote, ADamagedNoteInAFileOpensTheImageWithoutShapesAndSaysSo) {
  QByteArray note = RawNote(RawBody({RawRecord({})}));
  note[note.size() - 2] = char(note[note.size() - 2] ^ 0x11);
  QString error;
  ASSERT_FALSE(WriteImageFileWithNote(Picture(), Path("damaged.png"), {}, note, &error).isEmpty());
  // Writing succeeds although the note is damaged: the writer stores the bytes as they are, and
  // the damage comes to light when the file is opened and the note decoded.
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  OpenedImage opened = OpenImageFile(Path("damaged.png"));
  EXPECT_FALSE(opened.image.isNull());
  EXPECT_TRUE(opened.shapes.isEmpty());
  // The notice tells the user that measurements were lost; a plain image without a note opens with
  // it empty.
  EXPECT_FALSE(opened.notice.isEmpty());
}

TEST_F(MeasureNote, ANoteTooLargeForJpegIsRefusedNotLostSilently) {
  QString error;
  // One byte over the bound. The picture is still written and the error tells that the note was
  // not, as with BMP.
  const QByteArray big(measure_note::kMaxBytesJpegPng + 1, 'k');
  EXPECT_FALSE(WriteImageFileWithNote(Picture(), Path("big.jpg"), {}, big, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  // Exiv2 itself drops a note that it cannot encode: the read-back check
  // reports it.
  const QByteArray jpeg = [&] {
    QFile file(Path("big.jpg"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  // Called directly, past the bound that the file writer applies. A JPEG segment holds at most
  // 65535 bytes, its own length included. A note of 65500 leaves 35, while the Exif mark, the TIFF
  // header and two one-entry directories take about 52. An empty result is the failure.
  EXPECT_TRUE(SetMakerNote(jpeg, QByteArray(65500, 'k'), &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(MeasureNote, BurntShapesAreInThePixels) {
  Shapes keep;
  QList<KjShape*> list;
  list << Make(keep, SHAPE_ARBLINE, {{20, 50}, {300, 50}}, QColor(255, 0, 0), 5);
  list << Make(keep, SHAPE_CIRCLE, {{160, 160}, {220, 160}}, QColor(0, 0, 255), 5);
  list << Make(keep, SHAPE_CALIBRATION, {{20, 250}, {300, 250}}, QColor(0, 255, 0), 5);
  // The offset is static, shared with whatever canvas is on show. Burning has to draw from the
  // image's own corner and then put the offset back: used as it is, it would shift the line from y
  // = 50 to another row.
  KjShape::m_offset = QPointF(-40, -40);  // a canvas's origin: not the file's
  QImage image = Picture();
  KjExiv2Manager::sharedInstance().burn(list, image);
  EXPECT_EQ(KjShape::m_offset, QPointF(-40, -40));
  // Reset by hand, since TearDown clears the width and height but not the offset.
  KjShape::m_offset = QPointF();
  // A shape with focus might be drawn with marks that do not belong in a saved picture.
  EXPECT_FALSE(list[0]->focused());
  ASSERT_EQ(WriteImageFile(image, Path("burnt.png"), {}), Path("burnt.png"));
  const ReadBack back = ReadWithOutsideReader(QStringLiteral("pil"), Path("burnt.png"));
  ASSERT_TRUE(back.error.isEmpty()) << back.error.toStdString();
  // The sampled points lie on the middle of strokes 5 pixels wide, away from softened edges, so
  // exact colours can be expected.
  const auto rgb = [&](int x, int y) {
    return QColor(back.sample(x, y, 0), back.sample(x, y, 1), back.sample(x, y, 2));
  };
  EXPECT_EQ(rgb(150, 50), QColor(255, 0, 0));
  EXPECT_EQ(rgb(160, 100), QColor(0, 0, 255));   // the top of the circle of radius 60
  EXPECT_EQ(rgb(150, 250), QColor(20, 20, 20));  // the calibration line is never burnt
  // Burning changes pixels alone: the file written from the burnt image carries no note.
  EXPECT_EQ(ReadNoteOutside(QStringLiteral("pil"), Path("burnt.png"))[QStringLiteral("note")].toBool(), false);
}

}  // namespace
