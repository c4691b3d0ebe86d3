/*
 * Turns a set of save rules into the full path of a file that does not exist yet. NextFileName
 * settles the folder, time stamp and prefix once, then tries names in a loop until a free one is
 * found. The running number lives in the caller's rules, so it carries over from call to call.
 * Neither the folder nor the file is created here.
 */
#include "files/save_rules.h"

#include <QDir>
#include <QFileInfo>

#include "files/image_file.h"

namespace {
// Numbers tried before a name is given up (every one of them exists).
constexpr int kMaxNameTries = 100000;

QString SubFolder(const SSParam& rules, const QDateTime& now) {
  switch (rules.subFolderMode) {
    case 1:
      return now.toString(QStringLiteral("yyyy-MM-dd"));
    case 2:
      return rules.prefix;
    default:
      return {};
  }
}

// A prefix is a name part: no folder separators.
QString NamePart(const QString& text) {
  QString part = text;
  return part.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
}
}  // namespace

bool operator==(const SSParam& a, const SSParam& b) {
  return a.folder == b.folder && a.subFolderMode == b.subFolderMode && a.prefix == b.prefix &&
         a.nameRule == b.nameRule && a.startNumber == b.startNumber && a.increment == b.increment &&
         a.fileType == b.fileType;
}

QString NextFileName(SSParam& rules, const QDateTime& now) {
  if (rules.folder.isEmpty() || !IsImageFileType(rules.fileType)) return {};
  QString folder = rules.folder;
  const QString sub = NamePart(SubFolder(rules, now));
  // "." and ".." would lead to the folder itself or its parent, so they count as no subfolder.
  if (!sub.isEmpty() && sub != QLatin1String(".") && sub != QLatin1String("..")) folder = QDir(folder).filePath(sub);
  const QString stamp = now.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
  const QString prefix = NamePart(rules.prefix);
  const QString extension = QLatin1Char('.') + rules.fileType;
  const int step = rules.increment > 0 ? rules.increment : 1;
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    QString base;
    const QString number = QStringLiteral("%1").arg(rules.startNumber, 4, 10, QLatin1Char('0'));
    if (rules.nameRule == 1) {
      base = prefix + stamp + (tries > 0 ? QStringLiteral(" (%1)").arg(tries) : QString());
    } else if (rules.nameRule == 2) {
      base = prefix + stamp + QLatin1Char('_') + number;
    } else {
      base = prefix + number;
    }
    // Moved on before the test, so it ends past the returned name: from 7 with step 2, if
    // Image0007.png exists, Image0009.png is returned and startNumber is 11.
    if (rules.nameRule != 1) rules.startNumber += step;
    const QString path = QDir(folder).filePath(base + extension);
    if (!QFileInfo::exists(path)) return path;
  }
  return {};
}
