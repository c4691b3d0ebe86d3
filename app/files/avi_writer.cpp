/*
 * Writes a video file whose front part is rewritten once the totals are known. open() puts down
 * headers of fixed length with provisional values, addFrame() appends one chunk per frame and
 * notes its place in index_, and close() appends the index, writes the headers again and then
 * patches the two sizes. index_ and largest_ gather what the final headers need and are cleared at
 * the next open(), so frames() keeps its count after close().
 */
#include "files/avi_writer.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QByteArray>

namespace {
// Where the parts lie: the RIFF header (12), the header list (12 + 64 +
// 12 + 64 + 48) and the "movi" list's header (12).
constexpr qint64 kHdrlSize = 4 + 64 + 12 + 64 + 48;  // after the list's size word
// Comes to 212, since kHdrlSize is 192; the type word is then at 220 and the first frame chunk at
// 224. writeHeaders asserts this sum, so a field added there has to be counted here too.
constexpr qint64 kMoviAt = 12 + 8 + kHdrlSize;       // "LIST" of the frames
constexpr qint64 kMoviTypeAt = kMoviAt + 8;          // its "movi" word
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;
constexpr uint32_t kRateScale = 1000;

void Put32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
}
void Put16(QByteArray& out, uint16_t v) {
  out.append(char(v & 0xff));
  out.append(char(v >> 8));
}
void PutTag(QByteArray& out, const char* tag) { out.append(tag, 4); }
}  // namespace

KjAviWriter::~KjAviWriter() {
  // Nobody is left to give a frame rate or take an error, so one frame a second is written and a
  // failure goes unreported.
  if (isOpen()) close(1.0, nullptr);
}

bool KjAviWriter::open(const QString& path, int width, int height, QString* why) {
  if (isOpen()) close(1.0, nullptr);
  index_.clear();
  largest_ = 0;
  if (width <= 0 || height <= 0) {
    if (why) *why = QStringLiteral("no frame size");
    return false;
  }
  width_ = width;
  height_ = height;
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
    if (why) *why = QStringLiteral("%1: %2").arg(path, file_.errorString());
    return false;
  }
  if (!writeHeaders(kRateScale, kRateScale)) {
    if (why) *why = QStringLiteral("%1: %2").arg(path, file_.errorString());
    file_.close();
    return false;
  }
  return true;
}

// The length does not depend on the values, so the second call, from close(), overwrites the first
// headers without touching the frames. Each call puts placeholders back into the RIFF and "movi"
// sizes, so they must be patched after it.
bool KjAviWriter::writeHeaders(uint32_t scale, uint32_t rate) {
  const uint32_t frames = uint32_t(index_.size());
  QByteArray h;
  PutTag(h, "RIFF");
  Put32(h, 0);  // patched at close
  PutTag(h, "AVI ");
  PutTag(h, "LIST");
  Put32(h, uint32_t(kHdrlSize));
  PutTag(h, "hdrl");
  // The main header.
  PutTag(h, "avih");
  Put32(h, 56);
  // With scale 1000 and rate 25000, which is 25 frames a second, this is 40000; the next field is
  // the largest frame times 25, capped at 32 bits.
  Put32(h, uint32_t(std::llround(1e6 * scale / rate)));  // microseconds a frame
  Put32(h, uint32_t(std::min<uint64_t>(0xffffffffu, uint64_t(largest_) * rate / scale)));
  Put32(h, 0);
  Put32(h, kAvifHasIndex);
  Put32(h, frames);
  Put32(h, 0);
  Put32(h, 1);  // streams
  Put32(h, largest_);
  Put32(h, uint32_t(width_));
  Put32(h, uint32_t(height_));
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  // The video stream.
  PutTag(h, "LIST");
  Put32(h, 4 + 64 + 48);
  PutTag(h, "strl");
  PutTag(h, "strh");
  Put32(h, 56);
  PutTag(h, "vids");
  PutTag(h, "MJPG");
  Put32(h, 0);  // flags
  Put16(h, 0);  // priority
  Put16(h, 0);  // language
  Put32(h, 0);  // initial frames
  Put32(h, scale);
  Put32(h, rate);
  Put32(h, 0);  // start
  Put32(h, frames);
  Put32(h, largest_);
  Put32(h, 0xffffffffu);  // quality: the default
  Put32(h, 0);            // sample size: varies
  Put16(h, 0);
  Put16(h, 0);
  Put16(h, uint16_t(width_));
  Put16(h, uint16_t(height_));
  PutTag(h, "strf");
  Put32(h, 40);
  Put32(h, 40);
  Put32(h, uint32_t(width_));
  Put32(h, uint32_t(height_));
  Put16(h, 1);
  Put16(h, 24);
  PutTag(h, "MJPG");
  Put32(h, uint32_t(width_) * uint32_t(height_) * 3);
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  // The frames' list; its size is patched at close.
  PutTag(h, "LIST");
  Put32(h, 4);
  PutTag(h, "movi");
  Q_ASSERT(h.size() == kMoviTypeAt + 4);
  if (!file_.seek(0)) return false;
  return file_.write(h) == h.size();
}

bool KjAviWriter::addFrame(const QImage& frame, QString* why) {
  if (!isOpen()) {
    if (why) *why = QStringLiteral("no video file is open");
    return false;
  }
  if (frame.width() != width_ || frame.height() != height_) {
    if (why)
      *why = QStringLiteral("a frame of %1 x %2 in a video of %3 x %4")
                 .arg(frame.width())
                 .arg(frame.height())
                 .arg(width_)
                 .arg(height_);
    return false;
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  const QImage rgb = frame.format() == QImage::Format_RGB888 ? frame : frame.convertToFormat(QImage::Format_RGB888);
  if (!rgb.save(&buffer, "JPG", kJpegQuality)) {
    if (why) *why = QStringLiteral("the frame does not encode as JPEG");
    return false;
  }
  QByteArray chunk;
  PutTag(chunk, "00dc");
  Put32(chunk, uint32_t(jpeg.size()));
  chunk.append(jpeg);
  // RIFF chunks are padded to even length: a 1001-byte JPEG gets one zero byte after it, while its
  // size field and index entry still say 1001.
  if (jpeg.size() & 1) chunk.append('\0');
  const qint64 at = file_.size();
  if (!file_.seek(at) || file_.write(chunk) != chunk.size()) {
    if (why) *why = QStringLiteral("%1: %2").arg(path(), file_.errorString());
    return false;
  }
  // Counted from the "movi" word, so the first chunk, at 224 in the file, gets offset 4. The entry
  // is added only after the whole chunk is written.
  index_.push_back({uint32_t(at - kMoviTypeAt), uint32_t(jpeg.size())});
  largest_ = std::max(largest_, uint32_t(jpeg.size()));
  return true;
}

bool KjAviWriter::close(double fps, QString* why) {
  if (!isOpen()) return true;
  QByteArray idx;
  PutTag(idx, "idx1");
  Put32(idx, uint32_t(index_.size() * 16));
  for (const IndexEntry& e : index_) {
    PutTag(idx, "00dc");
    Put32(idx, kAviifKeyFrame);
    Put32(idx, e.offset);
    Put32(idx, e.size);
  }
  // Taken before the index is appended, because the "movi" list ends where the index starts.
  const qint64 moviEnd = file_.size();
  bool ok = file_.seek(moviEnd) && file_.write(idx) == idx.size();
  // 29.97 becomes 29970 over 1000. Zero and negative rates become 1, because writeHeaders divides
  // by this value.
  const uint32_t rate = uint32_t(std::max<long long>(1, std::llround(std::max(0.0, fps) * kRateScale)));
  ok = ok && writeHeaders(kRateScale, rate);
  // The sizes: the whole file after the RIFF word, and the frames' list.
  QByteArray size;
  Put32(size, uint32_t(file_.size() - 8));
  ok = ok && file_.seek(4) && file_.write(size) == 4;
  size.clear();
  // With no frames moviEnd is 224 and the size is 4, the "movi" word alone.
  Put32(size, uint32_t(moviEnd - kMoviAt - 8));
  ok = ok && file_.seek(kMoviAt + 4) && file_.write(size) == 4;
  if (!ok && why) *why = QStringLiteral("%1: %2").arg(path(), file_.errorString());
  file_.close();
  return ok;
}
