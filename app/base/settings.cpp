/*
 * Reads and writes integers in an INI file, opening a new QSettings object for each access. A
 * changed folder or organisation name therefore takes effect at the next call, with no shared
 * object to refresh.
 */
#include "base/settings.h"

#include <QStandardPaths>

#include "base/app_log.h"
#include "base/identity.h"

namespace {
QString SettingsKeyOf(const char* group, const char* key) {
  const QString name = QString::fromUtf8(key);
  if (!group || !*group) return name;
  return QString::fromUtf8(group) + QLatin1Char('/') + name;
}
}  // namespace

void SetSettingsFolder(const QString& folder) {
  const QString path =
      folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : folder;
  // QSettings applies a new path only to objects created afterwards, so the folder must be set
  // before the store is opened.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
}

std::unique_ptr<QSettings> OpenAppSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(get__APP_ORG_NAME()),
                                     QString::fromLatin1(kAppProductName));
}

QString AppSettingsFile() { return OpenAppSettings()->fileName(); }

long long cfgRead(const char* group, const char* key, long long defaultValue, long long minValue, long long maxValue) {
  const QVariant stored = OpenAppSettings()->value(SettingsKeyOf(group, key));
  if (!stored.isValid()) return defaultValue;
  bool ok = false;
  // The value is parsed from its text form, so " 12 " reads as 12 while "12.5" fails and gives the
  // default.
  const long long value = stored.toString().trimmed().toLongLong(&ok);
  // A value out of range is dropped, not clamped: with limits 0 and 10, a stored 11 gives
  // defaultValue.
  if (!ok || value < minValue || value > maxValue) return defaultValue;
  return value;
}

void cfgWrite(const char* group, const char* key, long long value) {
  auto settings = OpenAppSettings();
  settings->setValue(SettingsKeyOf(group, key), qlonglong(value));
  // Writing out now lets status() report a failure of this very write.
  settings->sync();
  if (settings->status() == QSettings::AccessError) {
    AppLogWarning("cfgWrite", QStringLiteral("%1: %2 not stored").arg(settings->fileName(), SettingsKeyOf(group, key)));
  }
}
