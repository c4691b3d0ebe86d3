// SSParam: the save rules of captured images, and the file names they make.
//
//   folder          where the files go
//   subFolderMode   0 none; 1 a folder per day ("yyyy-MM-dd"); 2 a folder
//                   named by the prefix
//   prefix          the start of every name
//   nameRule        0 prefix + number; 1 prefix + date and time
//                   ("yyyyMMdd_HHmmss_zzz"); 2 prefix + date and time + "_" +
//                   number
//   startNumber     the next number (rules 0 and 2), written with at least
//                   four digits
//   increment       added to the number after each name (at least 1)
//   fileType        the extension: png, jpg, bmp, tif or fits
//
// A name is never one of an existing file: the number goes on (rules 0 and
// 2) or " (n)" is added with a growing n (rule 1) until the name is free.
#pragma once

#include <QDateTime>
#include <QString>

struct SSParam {
  QString folder;
  int subFolderMode = 0;
  QString prefix = QStringLiteral("Image");
  int nameRule = 0;
  int startNumber = 1;
  int increment = 1;
  QString fileType = QStringLiteral("png");
};

bool operator==(const SSParam& a, const SSParam& b);

// The next file name of `rules` at `now` (full path with the extension), and
// `rules.startNumber` moved on past it. Empty when the rules make no name
// (no folder, or a type without writer).
QString NextFileName(SSParam& rules, const QDateTime& now);
