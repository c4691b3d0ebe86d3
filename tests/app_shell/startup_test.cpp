// The program's refused starts: without the SDK beside it, with a file of
// that name that is no library, with a library that lacks DllPrefix or lacks a
// function, brisomatlite exits with 255 and one line naming the file and what
// is missing, before any window.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "app_test_support.h"
#include "sdk/lib_loader.h"

namespace {

TEST(Startup, RefusesAnSdkItCannotUseWithExitCode255AndOneLine) {
  struct Case {
    const char* name;
    const char* from;     // a library copied beside the program under the SDK's name
    QByteArray contents;  // else the file's contents (none: no file)
    QString missing;
  };
  const Case cases[] = {
      {"no SDK", nullptr, QByteArray(), QStringLiteral("missing")},
      {"not a library", nullptr, "#!/bin/sh\necho not a library\n", QStringLiteral("not a loadable library (")},
      {"no DllPrefix", APP_FAKE_SDK_NOPREFIX, QByteArray(), QStringLiteral("lacks DllPrefix")},
      {"a function missing", APP_FAKE_SDK_NOENUM, QByteArray(), QStringLiteral("lacks DllEnumCamera")},
  };
  for (const Case& c : cases) {
    // A copy of the program: it looks for the SDK in its own folder.
    QTemporaryDir folder;
    const QString program = folder.path() + QStringLiteral("/brisomatlite");
    ASSERT_TRUE(QFile::copy(QStringLiteral(APP_PROGRAM), program)) << c.name;
    const QString sdkName = QLatin1String(KJLibLoader::kSdkFileName);
    if (c.from) {
      ASSERT_TRUE(CopyFileAs(QString::fromUtf8(c.from), folder.path(), sdkName)) << c.name;
    } else if (!c.contents.isNull()) {
      ASSERT_TRUE(WriteFileAs(c.contents, folder.path(), sdkName)) << c.name;
    }
    QProcess run;
    // A session's own runtime folder, as a desktop gives one.
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    run.setProcessEnvironment(environment);
    run.start(program, QStringList());
    ASSERT_TRUE(run.waitForFinished(120000)) << c.name;
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << c.name;
    EXPECT_EQ(run.exitCode(), 255) << c.name;
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << c.name << ": " << err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("brisomatlite: ") + folder.path() + QLatin1Char('/') + sdkName +
                                    QStringLiteral(": ") + c.missing))
        << c.name << ": " << lines[0].toStdString();
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty()) << c.name;
  }
}

}  // namespace
