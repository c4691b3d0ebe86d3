// The application's settings store: an INI file of QSettings under the
// organisation name (get__APP_ORG_NAME) and the product name, in the user's
// settings folder ("~/.config/<organisation>/brisomatlite.ini" on Linux).
// Keys live in groups ("PanelStatus/PanelTec"); a null or empty group is the
// root group. GUI thread only.
#pragma once

#include <memory>

#include <QSettings>
#include <QString>

// Moves the settings folder (the part before "<organisation>/"): tests point
// it at a temporary directory. An empty folder restores the user's.
void SetSettingsFolder(const QString& folder);
// The settings store, opened afresh (it writes back when destroyed).
std::unique_ptr<QSettings> OpenAppSettings();
// Path of the settings file.
QString AppSettingsFile();

// The stored integer of `key` in `group`; `defaultValue` when it is missing,
// is not an integer, or lies outside [minValue, maxValue].
long long cfgRead(const char* group, const char* key, long long defaultValue, long long minValue, long long maxValue);
// Stores `value` as `key` in `group` (one log line when the store cannot be written).
void cfgWrite(const char* group, const char* key, long long value);
