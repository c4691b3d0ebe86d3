// What outside readers make of the application's files: a key of the INI
// file as Python's configparser reads it, and the measurement record of an
// image file as PIL or the exiv2 tool hand it to the record's own decoder
// (tests/app_files/read_measure_note.py).
#pragma once

#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace test {

// `path` "Section\\key..." names a key of that section, else of [General].
inline QString ReadIniByPython(const QString& file, const QString& path) {
  const QString section =
      path.contains(QLatin1Char('\\')) ? path.section(QLatin1Char('\\'), 0, 0) : QStringLiteral("General");
  const QString key = path.contains(QLatin1Char('\\')) ? path.section(QLatin1Char('\\'), 1) : path;
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import configparser, sys\n"
                               "c = configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform = str\n"
                               "c.read(sys.argv[1])\n"
                               "print(c[sys.argv[2]].get(sys.argv[3], '') if sys.argv[2] in c else '')\n"),
                file, section, key});
  python.waitForFinished(60000);
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// `reader`: "pil" or "exiv2".
inline QJsonObject ReadMeasureNote(const QString& path, const QString& reader = QStringLiteral("pil")) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(BRISOMATCAM_SOURCE_DIR "/tests/app_files/read_measure_note.py"), reader, path});
  python.waitForFinished(120000);
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The RGB colours PIL reads at `points` of an image file.
inline QList<QColor> ReadPixelsByPil(const QString& path, const QList<QPoint>& points) {
  QStringList args = {QStringLiteral("-c"),
                      QStringLiteral("import sys\n"
                                     "from PIL import Image\n"
                                     "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                     "xy = [int(v) for v in sys.argv[2:]]\n"
                                     "for i in range(0, len(xy), 2):\n"
                                     "    print('#%02x%02x%02x' % im.getpixel((xy[i], xy[i + 1])))\n"),
                      path};
  for (const QPoint& p : points) args << QString::number(p.x()) << QString::number(p.y());
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), args);
  python.waitForFinished(60000);
  QList<QColor> colours;
  for (const QString& line :
       QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    colours.append(QColor(line.trimmed()));
  return colours;
}

}  // namespace test
