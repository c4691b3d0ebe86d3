// Texts with values in them. A translated text comes from a file, so it is
// outside input: it is never used as a C format. Its marks "%s" and "%d" are
// filled here, each with the next value, in one pass (a value is never read
// for marks); "%%" stands for a percent sign.
#pragma once

#include <QString>
#include <QStringList>

// `text` with its marks filled by `values` in order. False (and `out`
// untouched) when the text holds any other mark or a lone '%', or when it
// holds more or fewer marks than there are values.
bool FillMarks(const QString& text, const QStringList& values, QString* out);

// The text of string-table key `key` with its marks filled. A translated text
// with other or missing marks gives the English text filled instead (one log
// line); should that fail too, the translated text followed by the values.
QString TextWithValues(const char* key, const QStringList& values);
