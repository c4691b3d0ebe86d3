// The string table: every visible text of the application is a key ("ids_"
// plus a word, or "IDD_" plus a dialog and control name) looked up here.
//
// Tables are XML files of our own form, one per language:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <strings language="de">
//     <text key="ids_ok">OK</text>
//     ...
//   </strings>
//
// The English table is built into the program (":/strings/en.xml") and is
// always loaded; another language's table is read from "<folder>/<code>.xml".
// A table that cannot be read, is not well-formed, is not of this form or
// names a key twice is refused whole (one log line) and English is shown.
// One instance for the application, used on the GUI thread only.
#pragma once

#include <QHash>
#include <QString>

class MapLoader {
 public:
  static MapLoader& instance();

  // Loads the table of `language` (a code of kLanguageCodes) from `folder`;
  // "en" needs no file. Returns the language now shown: `language`, or "en"
  // when its table was refused or missing.
  QString load(const QString& folder, const QString& language);
  QString language() const { return language_; }

  // The text of `key` in the loaded table; a key the table lacks gives the
  // English text, a key neither has an empty text. No side effects.
  static QString value(const char* key);
  // The text of `key` in the English table (empty when it lacks the key).
  static QString englishValue(const char* key);
  // Every key of the English table.
  static QStringList englishKeys();

  // Reads one table; false, with the reason in `error`, when the text is
  // not a well-formed table of the form above or names a key twice.
  static bool ParseTable(const QByteArray& xml, QHash<QString, QString>* table, QString* error);

 private:
  MapLoader();
  QHash<QString, QString> english_;
  QHash<QString, QString> table_;  // the loaded language; empty for English
  QString language_ = QStringLiteral("en");
};
