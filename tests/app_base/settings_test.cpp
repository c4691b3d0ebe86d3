// The settings store: cfgRead's default and range, cfgWrite's INI file read
// back by Python's configparser, files with values of the wrong type, and the
// organisation name the file lives under.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "app_test_support.h"
#include "base/identity.h"
#include "base/settings.h"

namespace {

// Writes the settings file as an editor would, in `folder`'s organisation folder.
void WriteSettingsText(const ScopedSettingsFolder& folder, const QByteArray& text) {
  const QString org = folder.path() + QLatin1Char('/') + QString::fromUtf8(get__APP_ORG_NAME());
  // A failed ASSERT leaves this helper but not the test that called it. The test then goes on with
  // no file and fails on its own checks.
  ASSERT_TRUE(QDir().mkpath(org));
  ASSERT_TRUE(WriteFileAs(text, org, QStringLiteral("brisomatlite.ini")));
}

// A stored text and the number cfgRead must return for it. A null text leaves the key out, while
// an empty one writes "Key=" with nothing after it.
struct CfgReadCase {
  const char* name;
  const char* stored;  // the text after "Key=", or null for no key
  long long expected;
};

// Default 7 in [0, 100].
const CfgReadCase kCfgReadCases[] = {
    {"missing", nullptr, 7},    {"below", "-1", 7},         {"above", "101", 7},
    {"inside", "42", 42},       {"at the minimum", "0", 0}, {"at the maximum", "100", 100},
    {"not a number", "abc", 7}, {"a fraction", "4.5", 7},   {"empty", "", 7},
};

TEST(CfgRead, AppliesDefaultAndRange) {
  for (const CfgReadCase& c : kCfgReadCases) {
    // A new folder for each case, so that no value of the case before can be read.
    ScopedSettingsFolder folder;
    // The other key makes sure that the group exists even when Key is missing. A value outside the
    // range gives the default and not the nearest limit: 101 gives 7 and not 100.
    QByteArray text = "[Group]\nOther=5\n";
    if (c.stored) text += QByteArray("Key=") + c.stored + "\n";
    WriteSettingsText(folder, text);
    EXPECT_EQ(cfgRead("Group", "Key", 7, 0, 100), c.expected) << c.name;
  }
}

TEST(CfgRead, FileThatIsNoSettingsFileGivesDefaults) {
  ScopedSettingsFolder folder;
  // The explicit length is needed because the data starts with a zero byte, which would otherwise
  // end the text at once.
  WriteSettingsText(folder, QByteArray("\x00\x01\xff[[[=\n\x89PNG", 10) + QByteArray(4096, '\xfe'));
  EXPECT_EQ(cfgRead("Group", "Key", 3, 0, 10), 3);
  EXPECT_EQ(cfgRead(nullptr, "Trigger_ShowMode", 0, 0, 2), 0);
}

TEST(CfgWrite, WritesAnIniFileThatConfigparserReads) {
  ScopedSettingsFolder folder;
  cfgWrite("PanelStatus", "PanelTec", 1);
  cfgWrite(nullptr, "Trigger_ShowMode", 2);
  // This is -(2^53 + 1), which a double cannot hold exactly, so a store that went through floating
  // point would return another number.
  cfgWrite("Group", "Big", -9007199254740993LL);
  EXPECT_EQ(cfgRead("PanelStatus", "PanelTec", 0, 0, 1), 1);
  EXPECT_EQ(cfgRead("Group", "Big", 0, LLONG_MIN, LLONG_MAX), -9007199254740993LL);

  QProcess python;
  // Setting optionxform to str makes the lookup depend on case, so the keys must be in the file
  // exactly as they were written. The key written with a null group is looked up under General.
  python.start(QStringLiteral(APP_PYTHON3),
               {QStringLiteral("-c"),
                QStringLiteral("import configparser, sys\n"
                               "c = configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform = str\n"
                               "c.read(sys.argv[1], encoding='utf-8')\n"
                               "print(c['PanelStatus']['PanelTec'], c['General']['Trigger_ShowMode'],"
                               " c['Group']['Big'])\n"),
                AppSettingsFile()});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
  // Trimming removes the line end that print adds, which differs between platforms.
  EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("1 2 -9007199254740993"));
}

TEST(AppOrgName, IsTheBuildsUntilATestNamesAnother) {
  ScopedSettingsFolder folder;
  EXPECT_STREQ(get__APP_ORG_NAME(), "Brisomat");
  EXPECT_EQ(AppSettingsFile(), folder.path() + QStringLiteral("/Brisomat/brisomatlite.ini"));
  // The name applies to the whole process, so the null call below is needed to bring back the
  // build's own name for later tests.
  SetAppOrgName("Pimlaw");
  cfgWrite("Oem", "Key", 4);
  EXPECT_EQ(AppSettingsFile(), folder.path() + QStringLiteral("/Pimlaw/brisomatlite.ini"));
  // The file is on disk as soon as cfgWrite has returned, with its folder created on the way.
  EXPECT_TRUE(QFile::exists(AppSettingsFile()));
  SetAppOrgName(nullptr);
  EXPECT_STREQ(get__APP_ORG_NAME(), "Brisomat");
  EXPECT_EQ(cfgRead("Oem", "Key", 0, 0, 10), 0);  // written under the other name only
  EXPECT_TRUE(get__SUPPORT_SCAM());
  EXPECT_TRUE(get__SUPPORT_NAM());
}

}  // namespace
