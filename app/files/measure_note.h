// The measurement record kept in an image file's EXIF MakerNote: the shapes
// of a view (type, points, colour, line width and style, label offset, name,
// and a text's text or a scale bar's length), versioned, compressed and
// checksummed. The format is described in docs/measurement_record.md.
//
// Writing is bounded: the whole record stays within `maxBytes` (JPEG and PNG
// lose a larger MakerNote silently); shapes that do not fit are left out,
// largest first, and named. Reading treats the record as outside input:
// unknown types, the calibration line and the cross lines are dropped, point
// counts, coordinates, lengths, names and texts are bounded, and a damaged
// record gives no shapes at all. GUI thread only (the shapes are).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class KjShape;

namespace measure_note {

// The largest record JPEG and PNG files keep, and the one of TIFF files.
constexpr int kMaxBytesJpegPng = 63999;
constexpr int kMaxBytesTiff = 1000000;
// The most points a polygon or curve record may hold (writer and reader).
constexpr int kMaxFreePoints = 1000000;
// The longest name and text restored, in characters.
constexpr int kMaxNameChars = 64;
constexpr int kMaxTextChars = 1000;

struct Encoded {
  QByteArray note;   // empty when no shape was stored
  int stored = 0;    // shapes in the record
  QStringList left;  // names (or type names) of the shapes left out
};

// Encodes the storable shapes of `shapes` (not the calibration line, not the
// cross lines) into at most `maxBytes`, with the image's resolution (pixels
// per metre, 0 when not calibrated).
Encoded Encode(const QList<KjShape*>& shapes, int maxBytes, double resolution);

enum class ReadState { None, Read, Damaged };
struct Decoded {
  ReadState state = ReadState::None;  // None: no record of ours
  QList<KjShape*> shapes;             // new shapes, owned by the caller
  int dropped = 0;                    // records left out by the checks
  double resolution = 0;              // pixels per metre, 0 when none
};

// Decodes a MakerNote; a note of another program gives state None.
Decoded Decode(const QByteArray& note);

}  // namespace measure_note
