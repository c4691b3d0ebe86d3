// The main of the application's test programs: Qt's offscreen platform (when
// the environment names none), the standard paths in test mode, the settings
// in a temporary folder of the run, and one application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "app_test_support.h"
#include "shell/startup.h"

namespace {
QString g_runSettingsFolder;
CapturedLog* g_capturedLog = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void CaptureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_capturedLog && context.category && qstrcmp(context.category, "brisomatlite") == 0) {
    g_capturedLog->add(text);
    return;
  }
  if (g_previousHandler) g_previousHandler(type, context, text);
}
}  // namespace

ScopedSettingsFolder::~ScopedSettingsFolder() { SetSettingsFolder(g_runSettingsFolder); }

CapturedLog::CapturedLog() {
  g_capturedLog = this;
  g_previousHandler = qInstallMessageHandler(CaptureMessage);
}

CapturedLog::~CapturedLog() {
  qInstallMessageHandler(g_previousHandler);
  g_capturedLog = nullptr;
}

bool CopyFileAs(const QString& from, const QString& folder, const QString& name) {
  const QString to = folder + QLatin1Char('/') + name;
  QFile::remove(to);
  return QFile::copy(from, to);
}

bool WriteFileAs(const QByteArray& bytes, const QString& folder, const QString& name) {
  QFile file(folder + QLatin1Char('/') + name);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settings;
  g_runSettingsFolder = settings.path();
  SetSettingsFolder(g_runSettingsFolder);
  SetApplicationNames();
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
