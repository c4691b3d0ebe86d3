/*
 * Holds the steps of the program's start as separate functions; a library failure travels back as
 * text, and an empty string means success.
 */
#include "shell/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include "base/app_tables.h"
#include "base/identity.h"
#include "base/map_loader.h"
#include "sdk/lib_loader.h"
#include "shell/main_window.h"

void SetApplicationNames() {
  QCoreApplication::setOrganizationName(QString::fromUtf8(get__APP_ORG_NAME()));
  QCoreApplication::setApplicationName(QString::fromLatin1(kAppProductName));
}

QString LoadLibraries(const QString& programFolder) {
  KJLibLoader& loader = KJLibLoader::instance();
  const QString sdkFailure = loader.loadSdk(programFolder);
  if (!sdkFailure.isEmpty()) return sdkFailure;
  // Having no support for this library counts as success, so the start goes on.
  if (!get__SUPPORT_NAM()) return {};
  return loader.loadNam(programFolder);
}

std::unique_ptr<MainWindow> BuildMainWindow(const QString& programFolder, const QLocale& locale) {
  // Must come first: the display name and the window's action texts are looked up in this table.
  MapLoader::instance().load(QDir(programFolder).filePath(QLatin1String(kStringTableFolder)), ChooseLanguage(locale));
  QGuiApplication::setApplicationDisplayName(MapLoader::value("ids_appname"));
  return std::make_unique<MainWindow>();
}
