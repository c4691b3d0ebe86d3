// The save rules' file names (each rule, the sub-folders, names of existing
// files skipped, rules that make no name), the save panel's round trip, and
// the watermark (clipped whatever its length, the image keeps its format).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app_test_support.h"
#include "files/save_panel.h"
#include "files/save_rules.h"
#include "files/watermark.h"

namespace {

// The tests run the naming rules, the save panel and the watermark on data small enough for the
// results to be written out in full. NextFileName gets a fixed time and, where a name is expected,
// a temporary folder, so nothing depends on the clock or on other files. It also writes the
// following number back into the rules it is given, so a second call with the same object
// continues from the first. The panel shows the same progress through getParams after getFileName,
// and the watermark is judged by comparing an image before and after.
const QDateTime kNow(QDate(2026, 12, 28), QTime(21, 5, 7, 42));

TEST(SaveRules, EachRuleMakesItsNameAndMovesTheNumberOn) {
  QTemporaryDir dir;
  struct Case {
    int subFolderMode, nameRule, start, increment;
    const char* type;
    const char* first;
    const char* second;
    int nextNumber;
  };
  // Numbers are padded to four digits but never cut, so 7 gives 0007 and 123456 stays whole. Both
  // calls use up a number, so nextNumber is start + 2 * increment: 7, 12, then 17. Rule 1 names by
  // time alone: the start stays 1, and both calls give the same name because no file is created
  // between them.
  const Case cases[] = {
      {0, 0, 1, 1, "png", "Shot0001.png", "Shot0002.png", 3},
      {0, 0, 7, 5, "fits", "Shot0007.fits", "Shot0012.fits", 17},
      {0, 0, 123456, 1, "tif", "Shot123456.tif", "Shot123457.tif", 123458},
      {0, 1, 1, 1, "jpg", "Shot20261228_210507_042.jpg", "Shot20261228_210507_042.jpg", 1},
      {0, 2, 9, 1, "bmp", "Shot20261228_210507_042_0009.bmp", "Shot20261228_210507_042_0010.bmp", 11},
      {1, 0, 1, 1, "png", "2026-12-28/Shot0001.png", "2026-12-28/Shot0002.png", 3},
      {2, 0, 1, 1, "png", "Shot/Shot0001.png", "Shot/Shot0002.png", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    SSParam rules;
    rules.folder = dir.path();
    rules.prefix = QStringLiteral("Shot");
    rules.subFolderMode = c.subFolderMode;
    rules.nameRule = c.nameRule;
    rules.startNumber = c.start;
    rules.increment = c.increment;
    rules.fileType = QLatin1String(c.type);
    EXPECT_EQ(NextFileName(rules, kNow), dir.filePath(QLatin1String(c.first)));
    EXPECT_EQ(NextFileName(rules, kNow), dir.filePath(QLatin1String(c.second)));
    EXPECT_EQ(rules.startNumber, c.nextNumber);
  }
}

TEST(SaveRules, NamesOfExistingFilesAreSkipped) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteFileAs("old", dir.path(), QStringLiteral("Image0001.png")));
  ASSERT_TRUE(WriteFileAs("old", dir.path(), QStringLiteral("Image0002.png")));
  ASSERT_TRUE(WriteFileAs("old", dir.path(), QStringLiteral("Image20261228_210507_042.png")));
  SSParam rules;
  rules.folder = dir.path();
  // Only the folder is set, so this also fixes the defaults: prefix Image, type png, numbered
  // names from 1. 0001 and 0002 are taken, which leaves 0003.
  EXPECT_EQ(NextFileName(rules, kNow), dir.filePath(QStringLiteral("Image0003.png")));
  rules.nameRule = 1;
  // A time name has no number to move on, so a clash is settled by a counter in brackets.
  EXPECT_EQ(NextFileName(rules, kNow), dir.filePath(QStringLiteral("Image20261228_210507_042 (1).png")));
}

TEST(SaveRules, RulesWithoutFolderOrWriterMakeNoNameAndAPrefixStaysInItsFolder) {
  SSParam rules;
  EXPECT_EQ(NextFileName(rules, kNow), QString());  // no folder
  rules.folder = QStringLiteral("/tmp");
  rules.fileType = QStringLiteral("gif");
  EXPECT_EQ(NextFileName(rules, kNow), QString());
  QTemporaryDir dir;
  rules.folder = dir.path();
  rules.fileType = QStringLiteral("png");
  rules.prefix = QStringLiteral("../up/");
  rules.subFolderMode = 2;
  // Mode 2 uses the prefix as the sub-folder's name too, so its slashes must be replaced in both
  // places; otherwise "../up/" would lead out of the chosen folder.
  const QString name = NextFileName(rules, kNow);
  EXPECT_EQ(name, dir.filePath(QStringLiteral(".._up_/.._up_0001.png")));
}

TEST(SavePanel, GivesBackItsRulesAndMovesTheNumberOnWithEachName) {
  QTemporaryDir dir;
  SSParam rules;
  rules.folder = dir.path();
  rules.subFolderMode = 1;
  rules.prefix = QStringLiteral("Snap");
  rules.nameRule = 0;
  rules.startNumber = 41;
  rules.increment = 2;
  rules.fileType = QStringLiteral("fits");
  KjSavePanel panel(false);
  panel.setParams(rules);
  EXPECT_TRUE(panel.getParams() == rules);
  const QString first = panel.getFileName();
  // Only the end is compared, because the date sub-folder comes from the panel's own clock.
  EXPECT_TRUE(first.endsWith(QStringLiteral("/Snap0041.fits"))) << first.toStdString();
  EXPECT_EQ(panel.getParams().startNumber, 43);
}

// `b` is read at the coordinates of `a`, so both need the same size. `where` must start as a null
// rectangle; it grows to the bounding box of the changes.
int ChangedPixels(const QImage& a, const QImage& b, QRect* where) {
  int changed = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++changed;
      *where |= QRect(x, y, 1, 1);
    }
  }
  return changed;
}

TEST(Watermark, ATextOfAnyLengthIsDrawnClippedAtTheBottomLeft) {
  for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_RGBX64}) {
    SCOPED_TRACE(int(format));
    // A row of 61 RGB888 pixels takes 183 bytes, which QImage pads to 184, so drawing that ignores
    // the line stride would show up here.
    QImage plain(61, 240, QImage::Format_RGB888);
    plain.fill(QColor(40, 90, 160));
    plain = plain.convertToFormat(format);
    // The copy shares its pixels with `plain` until one is written to. Drawing without detaching
    // would change both, and the count below would be 0.
    QImage marked = plain;
    KjExiv2Manager::sharedInstance().burnWatermark(QString(5000, QLatin1Char('W')), marked);
    EXPECT_EQ(marked.size(), plain.size());
    EXPECT_EQ(marked.format(), format);
    QRect where;
    EXPECT_GT(ChangedPixels(plain, marked, &where), 20);
    EXPECT_GT(where.top(), plain.height() / 2);  // the lower part only
    QImage untouched = plain;
    KjExiv2Manager::sharedInstance().burnWatermark(QString(), untouched);
    EXPECT_EQ(untouched, plain);
  }
  QImage null;
  KjExiv2Manager::sharedInstance().burnWatermark(QStringLiteral("text"), null);
  EXPECT_TRUE(null.isNull());
}

}  // namespace
