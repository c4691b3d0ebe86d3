// The string tables: the built-in English table holds every key the
// application uses; another language's table is chosen and read; a table that
// is not well-formed or names a key twice gives English and a log line; a
// translated text with unfit marks shows the English text with the values.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "app_test_support.h"
#include "base/map_loader.h"
#include "base/marks.h"

namespace {

// Every "ids_..." and "IDD_..." literal of the application's sources.
QSet<QString> KeysUsedInApp() {
  QSet<QString> keys;
  // Captures the key without its quotes. A key put together from pieces at run time does not
  // match, so it is not covered by this scan.
  const QRegularExpression literal(QStringLiteral("\"((?:ids|IDD)_[A-Za-z0-9_.]+)\""));
  // The sources are read while the test runs, so the source folder must be present on the machine
  // that runs it.
  QDirIterator it(QStringLiteral(BRISOMATCAM_SOURCE_DIR "/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (auto match = literal.globalMatch(text); match.hasNext();) keys.insert(match.next().captured(1));
  }
  return keys;
}

class StringTable : public ::testing::Test {
 protected:
  // The loader is shared by the whole process. Going back to English keeps one test's table out of
  // the next.
  void TearDown() override { MapLoader::instance().load(QString(), QStringLiteral("en")); }
  QTemporaryDir folder_;
};

TEST_F(StringTable, EnglishHoldsEveryKeyTheApplicationUses) {
  const QSet<QString> used = KeysUsedInApp();
  // A wrong path or a broken pattern would find no keys, and the loop below would then pass
  // without checking anything.
  ASSERT_GT(used.size(), 10);
  for (const QString& key : used) {
    EXPECT_FALSE(MapLoader::englishValue(key.toUtf8().constData()).isEmpty()) << key.toStdString();
  }
  // Every English text's marks are ones the filler takes.
  for (const QString& key : MapLoader::englishKeys()) {
    const QString text = MapLoader::englishValue(key.toUtf8().constData());
    bool fits = false;
    QString out;
    QStringList values;
    // Tries the text with 0 to 4 values until one count fits. A text with two %s marks fails with
    // no value and with one, then fits with two. The list grows after each try, so its length
    // equals n whenever the condition is tested.
    for (int n = 0; n <= 4 && !fits; ++n, values << QStringLiteral("v")) fits = FillMarks(text, values, &out);
    EXPECT_TRUE(fits) << key.toStdString();
  }
  EXPECT_EQ(MapLoader::value("ids_no_such_key"), QString());
}

TEST_F(StringTable, LoadsTheChosenLanguageWithEnglishForWhatItLacks) {
  ASSERT_TRUE(
      WriteFileAs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings language=\"de\">\n"
                  "  <text key=\"ids_cancel\">Abbrechen</text>\n"
                  "  <text key=\"ids_exptimeoutofrange\">Die Zeit muss zwischen %s und %s liegen.</text>\n"
                  "  <text key=\"ids_nodevice\">Keine Kamera &amp; kein &lt;Bild&gt;</text>\n"
                  "</strings>\n",
                  folder_.path(), QStringLiteral("de.xml")));
  // The return value is the language now in use, which is not always the one asked for: a refused
  // or missing table gives "en".
  EXPECT_EQ(MapLoader::instance().load(folder_.path(), QStringLiteral("de")), QStringLiteral("de"));
  EXPECT_EQ(MapLoader::instance().language(), QStringLiteral("de"));
  EXPECT_EQ(MapLoader::value("ids_cancel"), QStringLiteral("Abbrechen"));
  EXPECT_EQ(MapLoader::value("ids_nodevice"), QStringLiteral("Keine Kamera & kein <Bild>"));
  // The German table has no ids_ok, so the English text fills the gap. A key that neither table
  // has gives an empty text.
  EXPECT_EQ(MapLoader::value("ids_ok"), QStringLiteral("OK"));  // English
  EXPECT_EQ(MapLoader::value("ids_no_such_key"), QString());
  EXPECT_EQ(TextWithValues("ids_exptimeoutofrange", {QStringLiteral("1 ms"), QStringLiteral("5 s")}),
            QStringLiteral("Die Zeit muss zwischen 1 ms und 5 s liegen."));
}

TEST_F(StringTable, RefusedTablesGiveEnglishAndOneLogLine) {
  // A valid entry placed ahead of the fault in several tables. If a table were kept up to the
  // point where it breaks, ids_cancel would read "Abbrechen" and not "Cancel".
  const char* const good = "<text key=\"ids_cancel\">Abbrechen</text>";
  struct Case {
    const char* name;
    QByteArray text;
  };
  // The binary row gives its length because the data holds zero bytes. In the entity row each
  // level repeats the one below 16 times, so the eight references to d stand for 8 * 16 * 16 * 16
  // = 32768 copies of a.
  const Case cases[] = {
      {"not well-formed", QByteArray("<strings>") + good + "<text key=\"ids_ok\">OK</strings>"},
      {"a key twice", QByteArray("<strings>") + good + good + "</strings>"},
      {"another root", QByteArray("<texts>") + good + "</texts>"},
      {"a text without a key", QByteArray("<strings>") + good + "<text>OK</text></strings>"},
      {"an element inside a text", QByteArray("<strings><text key=\"ids_ok\"><b>OK</b></text></strings>")},
      {"an unknown element", QByteArray("<strings>") + good + "<string key=\"ids_ok\">OK</string></strings>"},
      {"text after the root", QByteArray("<strings>") + good + "</strings><strings/>"},
      {"empty", QByteArray()},
      {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)},
      {"entities that expand without end",
       QByteArray("<?xml version=\"1.0\"?><!DOCTYPE strings [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                  "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                  "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                  "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                  "<strings><text key=\"ids_cancel\">&d;&d;&d;&d;&d;&d;&d;&d;</text></strings>")},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so the loader must read it again on every load.
    ASSERT_TRUE(WriteFileAs(c.text, folder_.path(), QStringLiteral("fr.xml")));
    // A new capture for each case, so that the count of one line concerns this table alone.
    CapturedLog log;
    EXPECT_EQ(MapLoader::instance().load(folder_.path(), QStringLiteral("fr")), QStringLiteral("en")) << c.name;
    EXPECT_EQ(MapLoader::value("ids_cancel"), QStringLiteral("Cancel")) << c.name;
    ASSERT_EQ(log.lines().size(), 1) << c.name;
    // The line names the full path, so a user can find the table that was refused.
    EXPECT_TRUE(log.lines()[0].contains(folder_.path() + QStringLiteral("/fr.xml"))) << log.lines()[0].toStdString();
  }
  // No table for the language: English, and one line that says so.
  CapturedLog log;
  // No ja.xml was ever written to this folder, so this is the missing file and not a damaged one.
  // The outcome is the same, with one line in the log.
  EXPECT_EQ(MapLoader::instance().load(folder_.path(), QStringLiteral("ja")), QStringLiteral("en"));
  EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(StringTable, TranslatedTextWithOtherMarksShowsTheEnglishText) {
  // The first text has four marks for two values and the second has two marks for one value. The
  // table itself is well-formed, so it loads as "ru"; the mismatch matters only when a text is
  // filled.
  ASSERT_TRUE(
      WriteFileAs("<strings><text key=\"ids_exptimeoutofrange\">%n%s%s%s</text>"
                  "<text key=\"ids_bits\">%s %s bits</text></strings>",
                  folder_.path(), QStringLiteral("ru.xml")));
  ASSERT_EQ(MapLoader::instance().load(folder_.path(), QStringLiteral("ru")), QStringLiteral("ru"));
  CapturedLog log;
  EXPECT_EQ(TextWithValues("ids_exptimeoutofrange", {QStringLiteral("1 ms"), QStringLiteral("5 s")}),
            QStringLiteral("The exposure time must lie between 1 ms and 5 s."));
  EXPECT_EQ(TextWithValues("ids_bits", {QStringLiteral("12")}), QStringLiteral("12 bits"));
  // One line for each of the two texts that fell back to English.
  EXPECT_EQ(log.lines().size(), 2);
  // A key no table has: the values alone.
  EXPECT_EQ(TextWithValues("ids_no_such_key", {QStringLiteral("7")}), QStringLiteral("7"));
}

}  // namespace
