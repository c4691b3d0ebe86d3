// The Motion-JPEG videos read back by an outside reader (Debian's ffprobe
// and ffmpeg): the stream's codec, size, rate and frame count, each frame
// decoded to the colours written, a writer dropped while open leaving a
// whole file, and the refusals.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "files/avi_writer.h"

namespace {

constexpr int kW = 64, kH = 48;

// Four flat quarters whose colours move with frame n.
QColor QuarterColour(int n, int quarter) {
  return QColor::fromRgb((40 * n + 60 * quarter) % 256, (200 - 30 * n + 20 * quarter) % 256, (90 + 50 * quarter) % 256);
}
QImage Frame(int n) {
  QImage image(kW, kH, QImage::Format_RGB888);
  QPainter p(&image);
  for (int q = 0; q < 4; ++q) p.fillRect((q % 2) * kW / 2, (q / 2) * kH / 2, kW / 2, kH / 2, QuarterColour(n, q));
  return image;
}

QString Run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000)) return program + QStringLiteral(" did not finish");
  if (out) *out = process.readAllStandardOutput();
  if (process.exitCode() != 0) return QString::fromLocal8Bit(process.readAllStandardError());
  return {};
}

// ffprobe's view of the video stream: codec, width, height, rate, frames.
QString Probe(const QString& path, QString* error) {
  QByteArray out;
  *error = Run(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_name,width,height,r_frame_rate,nb_read_frames"), QStringLiteral("-of"),
                QStringLiteral("csv=p=0"), path},
               &out);
  return QString::fromLatin1(out).trimmed();
}

// Frame `n` (from 0) decoded by ffmpeg as RGB.
QImage Decoded(const QString& path, int n, QString* error) {
  QByteArray out;
  *error = Run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vf"),
                QStringLiteral("select=eq(n\\,%1)").arg(n), QStringLiteral("-frames:v"), QStringLiteral("1"),
                QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                QStringLiteral("-")},
               &out);
  if (out.size() != kW * kH * 3) return {};
  QImage image(reinterpret_cast<const uchar*>(out.constData()), kW, kH, kW * 3, QImage::Format_RGB888);
  return image.copy();
}

void ExpectQuarters(const QImage& image, int n) {
  ASSERT_EQ(image.size(), QSize(kW, kH));
  for (int q = 0; q < 4; ++q) {
    // The middle of each quarter, away from the block edges.
    const QColor got = image.pixelColor((q % 2) * kW / 2 + kW / 4, (q / 2) * kH / 2 + kH / 4);
    const QColor want = QuarterColour(n, q);
    EXPECT_NEAR(got.red(), want.red(), 6) << "frame " << n << " quarter " << q;
    EXPECT_NEAR(got.green(), want.green(), 6) << "frame " << n << " quarter " << q;
    EXPECT_NEAR(got.blue(), want.blue(), 6) << "frame " << n << " quarter " << q;
  }
}

TEST(AviWriter, AnOutsideReaderSeesTheFramesWrittenAtTheirRate) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("clip.avi"));
  KjAviWriter writer;
  QString why;
  ASSERT_TRUE(writer.open(path, kW, kH, &why)) << why.toStdString();
  for (int n = 0; n < 5; ++n) ASSERT_TRUE(writer.addFrame(Frame(n), &why)) << why.toStdString();
  // A frame of another size is refused and the video goes on.
  EXPECT_FALSE(writer.addFrame(QImage(10, 10, QImage::Format_RGB888), &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(writer.frames(), 5);
  ASSERT_TRUE(writer.close(10.0, &why)) << why.toStdString();
  EXPECT_FALSE(writer.isOpen());

  QString error;
  EXPECT_EQ(Probe(path, &error), QStringLiteral("mjpeg,64,48,10/1,5")) << error.toStdString();
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    const QImage frame = Decoded(path, n, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ExpectQuarters(frame, n);
  }
}

TEST(AviWriter, AWriterDroppedOpenLeavesAWholeFileAndBadStartsAreRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cut.avi"));
  {
    KjAviWriter writer;
    QString why;
    ASSERT_TRUE(writer.open(path, kW, kH, &why));
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(writer.addFrame(Frame(n), &why));
  }
  QString error;
  const QString probe = Probe(path, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_TRUE(probe.startsWith(QStringLiteral("mjpeg,64,48,"))) << probe.toStdString();
  EXPECT_TRUE(probe.endsWith(QStringLiteral(",3"))) << probe.toStdString();
  ExpectQuarters(Decoded(path, 2, &error), 2);

  // No frames yet: a file of none, still read.
  const QString empty = dir.filePath(QStringLiteral("empty.avi"));
  {
    KjAviWriter writer;
    QString why;
    ASSERT_TRUE(writer.open(empty, kW, kH, &why));
    ASSERT_TRUE(writer.close(25, &why));
  }
  EXPECT_TRUE(Probe(empty, &error).startsWith(QStringLiteral("mjpeg,64,48"))) << error.toStdString();

  KjAviWriter bad;
  QString why;
  EXPECT_FALSE(bad.open(dir.filePath(QStringLiteral("no/such/folder/x.avi")), kW, kH, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_FALSE(bad.isOpen());
  EXPECT_FALSE(bad.open(dir.filePath(QStringLiteral("zero.avi")), 0, kH, &why));
}

}  // namespace
