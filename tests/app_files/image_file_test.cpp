// The image files: each writer's file read back by an outside reader equals
// the image written (generated images of odd width, so that row padding
// shows; 8 and 16 bits; JPEG within a small tolerance); FITS files pass
// fitsverify; names are taken literally; an old file is replaced whole, and
// a write that fails midway leaves it whole; failures are reported.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app_files/outside_reader.h"
#include "app_test_support.h"
#include "files/fits_file.h"
#include "files/image_file.h"

namespace {

// Writes small generated images through WriteImageFile, has a separate reader load the files and
// compares the samples, so that a fault shared by our own writing and reading cannot hide. The
// fixture gives a test its folder, and listings of that folder show stray or misnamed files. The
// later tests turn to failure: bad paths, a write stopped by a lowered file-size limit, and shapes
// the FITS encoder refuses.
constexpr int kOddWidth = 37;
constexpr int kOddHeight = 23;

// The picture is drawn as RGB888 and then converted, so that other formats hold the same colours.
// A row is 37 * 3 = 111 bytes, which QImage pads to 112: a writer that ignores the padding shears
// the picture. Red and green run from 0 to 255 across the width and height, which shows swapped
// channels or a flipped image.
QImage Generated8(QImage::Format format = QImage::Format_RGB888) {
  QImage image(kOddWidth, kOddHeight, QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      image.setPixelColor(x, y, QColor(x * 255 / (kOddWidth - 1), y * 255 / (kOddHeight - 1), (x * 5 + y * 3) % 256));
  }
  return image.convertToFormat(format);
}

// Samples over the whole 16-bit range, different in both bytes.
QImage Generated16() {
  QImage image(kOddWidth, kOddHeight, QImage::Format_RGBX64);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // None of the three formulas wraps at this size. At the last pixel (36, 22) red is 64258,
      // green 63230 and blue 9735. A larger image would need new factors.
      row[4 * x] = quint16(x * 1777 + y * 13);
      row[4 * x + 1] = quint16(y * 2851 + x * 7 + 256);
      row[4 * x + 2] = quint16(65535 - x * 1000 - y * 900);
      // The fourth sample of RGBX64 is unused but has to be opaque, 0xffff.
      row[4 * x + 3] = 0xffff;
    }
  }
  return image;
}

// Hidden files are listed too, so that a temporary file with a leading dot does not go unseen.
// Sorting by name makes the list comparable.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that cannot be opened gives the same empty array as an empty file, so compare with known
// contents.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One row of the table: the file name, whose extension picks the type written, the outside reader,
// and the largest difference allowed per sample. A deep row takes the 16-bit picture and ignores
// the source format.
struct WriterCase {
  const char* name;
  const char* reader;
  bool deep;
  QImage::Format source;  // the format handed to the writer (8-bit cases)
  int tolerance;
};

class ImageFile : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
};

TEST_F(ImageFile, EachFileReadByAnOutsideReaderEqualsTheWrittenImage) {
  // The rows with RGB32 hand over four bytes per pixel in another byte order than RGB888, so they
  // catch a writer that copies rows without converting them. Only JPEG, which is lossy, gets a
  // tolerance.
  const WriterCase cases[] = {
      {"eight.png", "pil", false, QImage::Format_RGB888, 0},
      {"eight32.png", "pil", false, QImage::Format_RGB32, 0},
      {"eight.bmp", "pil", false, QImage::Format_RGB888, 0},
      {"eight.tif", "tifffile", false, QImage::Format_RGB888, 0},
      {"eight.jpg", "pil", false, QImage::Format_RGB888, 12},
      {"eight.fits", "astropy", false, QImage::Format_RGB888, 0},
      {"eight32.fits", "astropy", false, QImage::Format_RGB32, 0},
      {"deep.png", "cv2", true, QImage::Format_RGBX64, 0},
      {"deep.tiff", "tifffile", true, QImage::Format_RGBX64, 0},
      {"deep.fits", "astropy", true, QImage::Format_RGBX64, 0},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = c.deep ? Generated16() : Generated8(c.source);
    const QString path = dir_.filePath(QLatin1String(c.name));
    QString error;
    EXPECT_EQ(WriteImageFile(image, path, QStringLiteral("png"), &error), path) << error.toStdString();
    // Deep files are compared at 16 bits, so a writer that quietly drops the low byte fails.
    const QImage expected = c.deep ? image : image.convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(DifferenceTo(ReadWithOutsideReader(QLatin1String(c.reader), path), expected, c.tolerance), "");
    if (path.endsWith(QLatin1String(".fits"))) EXPECT_EQ(FitsVerifyProblems(path), "");
  }
  // A deep image in an 8-bit type is its 8-bit image.
  const QString bmp = dir_.filePath(QStringLiteral("deep.bmp"));
  ASSERT_EQ(WriteImageFile(Generated16(), bmp, QStringLiteral("png")), bmp);
  EXPECT_EQ(DifferenceTo(ReadWithOutsideReader(QStringLiteral("pil"), bmp),
                         Generated16().convertToFormat(QImage::Format_RGB888)),
            "");
}

TEST_F(ImageFile, NamesAreTakenLiterally) {
  // In CFITSIO's extended file names a leading "!" asks to overwrite, and parentheses and brackets
  // name an output file or a part of the file. Taken that way, "!x.fits" would end up as "x.fits".
  const char* names[] = {"capture(1).fits", "a[1].fits", "!x.fits", "shot(2).png", "b[3]+c.tif"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromUtf8(name));
    ASSERT_EQ(WriteImageFile(Generated8(), path, QStringLiteral("png")), path);
    // Comparing the whole listing also finds a second file made under a shortened name.
    EXPECT_EQ(FilesIn(folder.path()), QStringList{QString::fromUtf8(name)});
    const QString reader = path.endsWith(QLatin1String(".fits"))  ? QStringLiteral("astropy")
                           : path.endsWith(QLatin1String(".tif")) ? QStringLiteral("tifffile")
                                                                  : QStringLiteral("pil");
    EXPECT_EQ(DifferenceTo(ReadWithOutsideReader(reader, path), Generated8()), "");
  }
}

TEST_F(ImageFile, TheExtensionDecidesWithoutCaseAndAMissingOneTakesTheRulesType) {
  struct Case {
    const char* name;
    const char* defaultType;
    const char* written;
    const char* reader;
  };
  // The default type counts only where the name has no extension: "mixed.Png" stays PNG though the
  // default is fits, while "plain" becomes "plain.tif". The returned path is the one really
  // written, so callers must use it and not the path they passed.
  const Case cases[] = {
      {"upper.FITS", "png", "upper.FITS", "astropy"},
      {"mixed.Png", "fits", "mixed.Png", "pil"},
      {"plain", "tif", "plain.tif", "tifffile"},
      {"plain2", "fits", "plain2.fits", "astropy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString written =
        WriteImageFile(Generated8(), dir_.filePath(QLatin1String(c.name)), QLatin1String(c.defaultType));
    ASSERT_EQ(written, dir_.filePath(QLatin1String(c.written)));
    EXPECT_EQ(DifferenceTo(ReadWithOutsideReader(QLatin1String(c.reader), written), Generated8()), "");
  }
}

TEST_F(ImageFile, FailuresWriteNothingAndSayWhy) {
  // A plain file stands where the paths below need a folder, so that folder cannot be made,
  // whatever rights the test runs with.
  ASSERT_TRUE(WriteFileAs("not a folder", dir_.path(), QStringLiteral("file")));
  const QString underFile = dir_.filePath(QStringLiteral("file/sub/x.png"));
  const QString unknown = dir_.filePath(QStringLiteral("x.gif"));
  for (const QString& path : {underFile, unknown, dir_.filePath(QStringLiteral("file/y.fits"))}) {
    SCOPED_TRACE(path.toStdString());
    QString error;
    EXPECT_EQ(WriteImageFile(Generated8(), path, QStringLiteral("png"), &error), QString());
    EXPECT_FALSE(error.isEmpty());
  }
  // A null image is refused as well, here without an error string, which callers may leave out.
  EXPECT_EQ(WriteImageFile(QImage(), dir_.filePath(QStringLiteral("null.png")), QStringLiteral("png")), QString());
  // Nothing but the blocking file is left, and its contents are unchanged.
  EXPECT_EQ(FilesIn(dir_.path()), QStringList{QStringLiteral("file")});
  EXPECT_EQ(Bytes(dir_.filePath(QStringLiteral("file"))), QByteArray("not a folder"));
  // A folder that does not exist yet is made.
  const QString deeper = dir_.filePath(QStringLiteral("new/folder/z.fits"));
  EXPECT_EQ(WriteImageFile(Generated8(), deeper, QStringLiteral("png")), deeper);
  EXPECT_EQ(FitsVerifyProblems(deeper), "");
}

// Lowers the process's file-size limit for its lifetime; the signal of a
// write beyond it is ignored, so that the write fails with EFBIG.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops; the other way round, a write in between could
  // kill the process. Only the soft limit is lowered, because a process without privileges could
  // not raise the hard one again. Both settings hold for the whole process, so keep the object's
  // life short.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    // Undone in the same careful order: the limit goes up first, while the signal is still
    // ignored.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(ImageFile, AnOldFileIsReplacedWholeAndAFailedWriteLeavesItWhole) {
  QImage second = Generated8();
  second.fill(QColor(10, 200, 30));
  for (const char* name : {"kept.png", "kept.fits", "kept.tif"}) {
    SCOPED_TRACE(name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QLatin1String(name));
    ASSERT_EQ(WriteImageFile(Generated8(), path, QStringLiteral("png")), path);
    ASSERT_EQ(WriteImageFile(second, path, QStringLiteral("png")), path);
    const QString reader = path.endsWith(QLatin1String(".fits"))  ? QStringLiteral("astropy")
                           : path.endsWith(QLatin1String(".tif")) ? QStringLiteral("tifffile")
                                                                  : QStringLiteral("pil");
    EXPECT_EQ(DifferenceTo(ReadWithOutsideReader(reader, path), second), "");
    const QByteArray before = Bytes(path);
    // A bigger image of noise, whose file passes the limit midway.
    QImage big(400, 300, QImage::Format_RGB888);
    // A fixed seed gives the same noise on each run. Noise hardly compresses, so the file stays
    // near the raw 400 * 300 * 3 = 360000 bytes in PNG too, far over the limit set below.
    quint32 noise = 12345;
    for (int y = 0; y < big.height(); ++y) {
      uchar* row = big.scanLine(y);
      for (int x = 0; x < big.width() * 3; ++x) row[x] = uchar((noise = noise * 1103515245u + 12345u) >> 24);
    }
    QString error;
    {
      // The limit is a little above the old file's size, so the new write can begin and then fails
      // part way. The block ends it before the next round writes its own files.
      FileSizeLimit limit(rlim_t(before.size()) + 512);
      EXPECT_EQ(WriteImageFile(big, path, QStringLiteral("png"), &error), QString());
    }
    EXPECT_FALSE(error.isEmpty());
    // Byte for byte the old file: a writer that truncated the target before writing would fail
    // here.
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(FilesIn(folder.path()), QStringList{QLatin1String(name)});  // no temporary file left
  }
}

TEST_F(ImageFile, FitsWriterRefusesShapesItCannotWrite) {
  const unsigned char sample = 1;
  // One byte stands behind the pointer, so a shape must be refused before its samples are read. An
  // empty result is the sign of refusal.
  for (int channels : {0, 2, 4}) EXPECT_TRUE(CFits::encode(1, 1, &sample, channels, 8, nullptr).isEmpty());
  EXPECT_TRUE(CFits::encode(0, 1, &sample, 1, 8, nullptr).isEmpty());
  EXPECT_TRUE(CFits::encode(1, 1, &sample, 1, 32, nullptr).isEmpty());
  EXPECT_TRUE(CFits::encode(1, 1, nullptr, 1, 8, nullptr).isEmpty());
  // One grey plane as written through the path-taking entry.
  const unsigned char grey[6] = {1, 2, 3, 4, 5, 6};
  const QString path = dir_.filePath(QStringLiteral("grey(1).fits"));
  ASSERT_TRUE(CFits::write(path.toUtf8().constData(), 3, 2, grey, 1, 8));
  const ReadBack back = ReadWithOutsideReader(QStringLiteral("astropy"), path);
  ASSERT_EQ(back.error, QString());
  ASSERT_EQ(back.channels, 1);
  EXPECT_EQ(back.samples, QByteArray(reinterpret_cast<const char*>(grey), 6));
  EXPECT_EQ(FitsVerifyProblems(path), "");
}

}  // namespace
