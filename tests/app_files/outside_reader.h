// Reading the application's image files back with outside readers (Debian's
// Python: PIL, tifffile, astropy, OpenCV; and fitsverify), for the file
// tests and the road test. Header-only.
#pragma once

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

struct ReadBack {
  int height = 0, width = 0, channels = 0, bytes = 0;
  QByteArray samples;  // top-down rows of interleaved samples, little-endian
  QString error;       // empty when read
  unsigned sample(int x, int y, int c) const {
    const int at = ((y * width + x) * channels + c) * bytes;
    const auto* data = reinterpret_cast<const uchar*>(samples.constData());
    if (bytes == 1) return data[at];
    return unsigned(data[at]) | unsigned(data[at + 1]) << 8;
  }
};

inline QString OutsidePython() { return QStringLiteral("/usr/bin/python3"); }

// `reader`: pil, tifffile, astropy or cv2 (see read_image.py).
inline ReadBack ReadWithOutsideReader(const QString& reader, const QString& path) {
  ReadBack back;
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("samples.raw"));
  QProcess python;
  python.start(OutsidePython(),
               {QStringLiteral(BRISOMATCAM_SOURCE_DIR "/tests/app_files/read_image.py"), reader, path, out});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    back.error = QStringLiteral("%1 cannot read %2: %3")
                     .arg(reader, path, QString::fromLocal8Bit(python.readAllStandardError()));
    return back;
  }
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) {
    back.error = QStringLiteral("no samples from ") + reader;
    return back;
  }
  const QList<QByteArray> head = file.readLine().trimmed().split(' ');
  if (head.size() != 4) {
    back.error = QStringLiteral("a bad sample header");
    return back;
  }
  back.height = head[0].toInt();
  back.width = head[1].toInt();
  back.channels = head[2].toInt();
  back.bytes = head[3].toInt();
  back.samples = file.readAll();
  if (back.samples.size() != qsizetype(back.height) * back.width * back.channels * back.bytes)
    back.error =
        QStringLiteral("%1 samples bytes for %2 x %3").arg(back.samples.size()).arg(back.width).arg(back.height);
  return back;
}

// Empty when what was read equals `expected` (RGB888 or RGBX64, R, G, B)
// within `tolerance` per sample, and, with `meanTolerance` at 0 or more
// (JPEG: its colours are subsampled, so single samples of fine detail move
// further), within that on average; else the first difference.
inline std::string DifferenceTo(const ReadBack& back, const QImage& expected, int tolerance = 0,
                                double meanTolerance = -1) {
  if (!back.error.isEmpty()) return back.error.toStdString();
  const bool deep = expected.format() == QImage::Format_RGBX64;
  if (back.width != expected.width() || back.height != expected.height() || back.channels != 3 ||
      back.bytes != (deep ? 2 : 1))
    return QStringLiteral("read %1 x %2 x %3 of %4 bytes, written %5 x %6")
        .arg(back.width)
        .arg(back.height)
        .arg(back.channels)
        .arg(back.bytes)
        .arg(expected.width())
        .arg(expected.height())
        .toStdString();
  double total = 0;
  for (int y = 0; y < expected.height(); ++y) {
    const uchar* row = expected.constScanLine(y);
    for (int x = 0; x < expected.width(); ++x) {
      for (int c = 0; c < 3; ++c) {
        const int want = deep ? int(reinterpret_cast<const quint16*>(row)[4 * x + c]) : int(row[3 * x + c]);
        const int got = int(back.sample(x, y, c));
        total += std::abs(want - got);
        if (std::abs(want - got) > tolerance)
          return QStringLiteral("(%1, %2) sample %3: read %4, written %5")
              .arg(x)
              .arg(y)
              .arg(c)
              .arg(got)
              .arg(want)
              .toStdString();
      }
    }
  }
  const double mean = total / (double(expected.width()) * expected.height() * 3);
  if (meanTolerance >= 0 && mean > meanTolerance)
    return QStringLiteral("a mean difference of %1").arg(mean).toStdString();
  return {};
}

// The mean absolute difference of the luma (0.299 R + 0.587 G + 0.114 B)
// of what was read and of `expected` (RGB888); negative when the sizes differ.
// JPEG keeps the luma of fine detail where it thins out its colours.
inline double LumaDifference(const ReadBack& back, const QImage& expected) {
  if (!back.error.isEmpty() || back.width != expected.width() || back.height != expected.height() ||
      back.channels != 3 || back.bytes != 1 || expected.format() != QImage::Format_RGB888)
    return -1;
  double total = 0;
  for (int y = 0; y < expected.height(); ++y) {
    const uchar* row = expected.constScanLine(y);
    for (int x = 0; x < expected.width(); ++x) {
      const double want = 0.299 * row[3 * x] + 0.587 * row[3 * x + 1] + 0.114 * row[3 * x + 2];
      const double got = 0.299 * back.sample(x, y, 0) + 0.587 * back.sample(x, y, 1) + 0.114 * back.sample(x, y, 2);
      total += std::abs(want - got);
    }
  }
  return total / (double(expected.width()) * expected.height());
}

// fitsverify's report of `path`; empty when it finds no error and no warning.
inline std::string FitsVerifyProblems(const QString& path) {
  QProcess verify;
  verify.start(QStringLiteral("fitsverify"), {QStringLiteral("-q"), path});
  if (!verify.waitForFinished(60000)) return "fitsverify did not finish";
  const QString out = QString::fromLocal8Bit(verify.readAllStandardOutput() + verify.readAllStandardError());
  if (verify.exitCode() != 0 || !out.contains(QStringLiteral("OK"))) return out.toStdString();
  return {};
}
