// KjAviWriter: a Motion-JPEG video in an AVI file (RIFF "AVI ": the header
// list with "avih" and one video stream's "strh" and "strf", the "movi"
// list of "00dc" chunks, one JPEG image each, and the "idx1" index).
//
// Frames are written as they come; close() writes the index and the sizes,
// frame count and frame rate into the headers, so that a file closed after
// any number of frames (also when the camera left) is whole. A writer that
// is destroyed open closes its file the same way.
//
// One thread at a time (the camera's GUI thread).
#pragma once

#include <cstdint>
#include <vector>

#include <QFile>
#include <QImage>
#include <QString>

class KjAviWriter {
 public:
  KjAviWriter() = default;
  ~KjAviWriter();
  KjAviWriter(const KjAviWriter&) = delete;
  KjAviWriter& operator=(const KjAviWriter&) = delete;

  // Creates `path` for frames of width x height; false (with `why`) when
  // the size is empty or the file cannot be written.
  bool open(const QString& path, int width, int height, QString* why);
  // Adds one frame of the opened size as a JPEG image; false (with `why`)
  // for a frame of another size or a failed write.
  bool addFrame(const QImage& frame, QString* why);
  // Writes the index and the headers with `fps` frames a second (at least
  // 1/1000) and closes the file; false (with `why`) when a write failed.
  bool close(double fps, QString* why);

  bool isOpen() const { return file_.isOpen(); }
  int frames() const { return int(index_.size()); }
  QString path() const { return file_.fileName(); }

  // The JPEG quality of the frames.
  static constexpr int kJpegQuality = 95;

 private:
  struct IndexEntry {
    uint32_t offset;  // of the chunk, from the "movi" type word
    uint32_t size;
  };
  bool writeHeaders(uint32_t scale, uint32_t rate);

  QFile file_;
  int width_ = 0;
  int height_ = 0;
  uint32_t largest_ = 0;
  std::vector<IndexEntry> index_;
};
