/*
 * Fills the marks of a text in one left-to-right pass, and falls back from the translation to
 * English and then to plain joining, so that the values still reach the user.
 */
#include "base/marks.h"

#include "base/app_log.h"
#include "base/map_loader.h"

bool FillMarks(const QString& text, const QStringList& values, QString* out) {
  QString filled;
  filled.reserve(text.size());
  int next = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('%')) {
      filled.append(c);
      continue;
    }
    // A '%' at the very end yields a null character, which matches no mark and so fails the fill.
    const QChar mark = i + 1 < text.size() ? text.at(i + 1) : QChar();
    // Stepping over the mark makes "%%s" come out as the literal "%s" without using up a value.
    ++i;
    if (mark == QLatin1Char('%')) {
      filled.append(mark);
    } else if (mark == QLatin1Char('s') || mark == QLatin1Char('d')) {
      if (next >= values.size()) return false;
      filled.append(values.at(next++));
    } else {
      return false;
    }
  }
  // Values left over are a failure too; out is written only after this check.
  if (next != values.size()) return false;
  *out = filled;
  return true;
}

QString TextWithValues(const char* key, const QStringList& values) {
  const QString text = MapLoader::value(key);
  QString filled;
  if (FillMarks(text, values, &filled)) return filled;
  AppLogWarning("TextWithValues", QStringLiteral("%1: the translated text's marks do not fit %2 value(s)")
                                      .arg(QString::fromUtf8(key))
                                      .arg(values.size()));
  if (FillMarks(MapLoader::englishValue(key), values, &filled)) return filled;
  QStringList parts;
  if (!text.isEmpty()) parts << text;
  parts << values;
  return parts.join(QLatin1Char(' '));
}
