/*
 * Looks up visible texts in two hash tables, the loaded language first and English behind it. The
 * single instance parses the built-in English table when it is first used, and load() then fills
 * or empties the second table. Both sources go through the same size check and the same strict
 * parser, which hands over a complete table or none. A failed load therefore ends in English and
 * not in a mixture of languages.
 */
#include "base/map_loader.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include "base/app_log.h"

// Outside the namespace: Q_INIT_RESOURCE names a global function.
static void InitStringResources() { Q_INIT_RESOURCE(app_strings); }

namespace {
constexpr qint64 kMaxTableBytes = 8 << 20;  // far above any real table

bool ReadTableFile(const QString& path, QByteArray* bytes, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot be read (%1)").arg(file.errorString());
    return false;
  }
  // Checked before readAll, so that an oversized file is refused without being read into memory.
  if (file.size() > kMaxTableBytes) {
    *error = QStringLiteral("%1 bytes, more than a string table holds").arg(file.size());
    return false;
  }
  *bytes = file.readAll();
  return true;
}
}  // namespace

MapLoader& MapLoader::instance() {
  static MapLoader loader;
  return loader;
}

MapLoader::MapLoader() {
  InitStringResources();
  QByteArray bytes;
  QString error;
  // The parse runs only after a successful read, and whichever step fails leaves its reason in
  // error for the log line.
  if (!ReadTableFile(QStringLiteral(":/strings/en.xml"), &bytes, &error) || !ParseTable(bytes, &english_, &error)) {
    AppLogWarning("StringTable", QStringLiteral("the built-in English table: %1").arg(error));
    english_.clear();
  }
}

bool MapLoader::ParseTable(const QByteArray& xml, QHash<QString, QString>* table, QString* error) {
  // Entries gather in a local table, so a refusal halfway through leaves the caller's table as it
  // was.
  QHash<QString, QString> read;
  QXmlStreamReader reader(xml);
  auto fail = [&](const QString& why) {
    *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(why);
    return false;
  };
  if (!reader.readNextStartElement()) {
    return fail(reader.hasError() ? reader.errorString() : QStringLiteral("no root element"));
  }
  if (reader.name() != QLatin1String("strings")) {
    return fail(QStringLiteral("root element <%1>, not <strings>").arg(reader.name().toString()));
  }
  // The loop ends at the closing root tag but also on malformed XML; the hasError check after the
  // trailing reads tells the two apart.
  while (reader.readNextStartElement()) {
    if (reader.name() != QLatin1String("text")) {
      return fail(QStringLiteral("unexpected element <%1>").arg(reader.name().toString()));
    }
    const QString key = reader.attributes().value(QLatin1String("key")).toString();
    if (key.isEmpty()) return fail(QStringLiteral("a <text> without a key"));
    // This consumes everything up to the closing tag, which leaves the reader ready for the next
    // sibling. A child element inside the text raises a reader error, caught on the next line.
    const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (reader.hasError()) return fail(reader.errorString());
    if (read.contains(key)) return fail(QStringLiteral("key %1 given twice").arg(key));
    read.insert(key, text);
  }
  // Whatever follows the root must be well-formed too.
  while (!reader.atEnd() && !reader.hasError()) reader.readNext();
  if (reader.hasError()) return fail(reader.errorString());
  *table = std::move(read);
  return true;
}

QString MapLoader::load(const QString& folder, const QString& language) {
  // The reset comes before every return, so a missing or refused table cannot leave the previous
  // language showing.
  table_.clear();
  language_ = QStringLiteral("en");
  if (language == language_) return language_;
  const QString path = QDir(folder).filePath(language + QStringLiteral(".xml"));
  if (!QFile::exists(path)) {
    AppLogInfo("StringTable", QStringLiteral("%1: no table, English is shown").arg(path));
    return language_;
  }
  QByteArray bytes;
  QString error;
  QHash<QString, QString> table;
  if (!ReadTableFile(path, &bytes, &error) || !ParseTable(bytes, &table, &error)) {
    AppLogWarning("StringTable", QStringLiteral("%1: refused, English is shown: %2").arg(path, error));
    return language_;
  }
  table_ = std::move(table);
  language_ = language;
  return language_;
}

QString MapLoader::value(const char* key) {
  const MapLoader& loader = instance();
  const QString name = QString::fromUtf8(key);
  const auto found = loader.table_.constFind(name);
  // An entry that is present but empty counts as found and hides the English text.
  if (found != loader.table_.constEnd()) return *found;
  return loader.english_.value(name);
}

QString MapLoader::englishValue(const char* key) { return instance().english_.value(QString::fromUtf8(key)); }

QStringList MapLoader::englishKeys() { return instance().english_.keys(); }
