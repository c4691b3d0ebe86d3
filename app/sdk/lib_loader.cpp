/*
 * Opens the two camera libraries, binds their functions into tables and guards the counts their
 * enumerations return. Each load asks the library for its name prefix through DllPrefix, then
 * looks up the remaining symbols, filling a local table that replaces the member only when nothing
 * is missing. The loaded flags decide whether the enumerations call into a table at all, and
 * tables handed in by useSdk or useNam take the same path.
 */
#include "sdk/lib_loader.h"

#include <cstring>

#include <QDir>
#include <QFileInfo>

#include "base/app_log.h"

namespace {
constexpr size_t kMaxPrefixLength = 64;

// The prefix a library names, or empty when its DllPrefix gives none or no
// plain name.
QByteArray LibraryPrefix(const char* (*prefixFunction)()) {
  const char* text = prefixFunction();
  if (!text) return {};
  // Reads at most 65 characters, enough to tell a 64-character prefix, which is accepted, from a
  // longer one, which is refused.
  const size_t length = strnlen(text, kMaxPrefixLength + 1);
  if (length == 0 || length > kMaxPrefixLength) return {};
  const QByteArray prefix(text, int(length));
  for (char c : prefix) {
    // Explicit ASCII ranges keep the test independent of the locale.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return {};
  }
  return prefix;
}

// Binds `slot` to `symbol` of `file`; on failure notes the first missing name.
template <class Function>
void BindLibrarySymbol(const LibraryFile& file, const QByteArray& symbol, Function& slot, QByteArray* missing) {
  // A failed lookup leaves the slot null and binding goes on, so callers must test `missing`
  // before using the table.
  void* address = file.symbol(symbol.constData());
  slot = reinterpret_cast<Function>(address);
  if (!address && missing->isEmpty()) *missing = symbol;
}
}  // namespace

// Created on the first call and shared by all later ones.
KJLibLoader& KJLibLoader::instance() {
  static KJLibLoader loader;
  return loader;
}

QString KJLibLoader::loadSdk(const QString& folder) {
  const QString path = QDir(folder).absoluteFilePath(QLatin1String(kSdkFileName));
  QString error;
  if (!sdkFile_.open(path, &error)) return QStringLiteral("%1: %2").arg(path, error);
  // Binding into a local table keeps a failed load from leaving sdk_ half filled.
  SdkFunctions bound;
  QByteArray missing;
  BindLibrarySymbol(sdkFile_, "DllPrefix", bound.DllPrefix, &missing);
  // Must come before LibraryPrefix, which calls the pointer without a null test.
  if (!missing.isEmpty()) return QStringLiteral("%1: lacks DllPrefix").arg(path);
  const QByteArray prefix = LibraryPrefix(bound.DllPrefix);
  if (prefix.isEmpty()) return QStringLiteral("%1: DllPrefix names no usable prefix").arg(path);
// The adjacent literals join first, so prefix "Abc" and name Open look up "Abc_Open".
#define BRISOMATLITE_BIND_PREFIXED(name) BindLibrarySymbol(sdkFile_, prefix + "_" #name, bound.name, &missing);
#define BRISOMATLITE_BIND_PLAIN(name) BindLibrarySymbol(sdkFile_, #name, bound.name, &missing);
  // Both lists share one `missing`, so the error names the first absent prefixed function before
  // any plain one.
  BRISOMATLITE_SDK_PREFIXED(BRISOMATLITE_BIND_PREFIXED)
  BRISOMATLITE_SDK_PLAIN(BRISOMATLITE_BIND_PLAIN)
#undef BRISOMATLITE_BIND_PREFIXED
#undef BRISOMATLITE_BIND_PLAIN
  if (!missing.isEmpty()) return QStringLiteral("%1: lacks %2").arg(path, QString::fromLatin1(missing));
  sdk_ = bound;
  sdkLoaded_ = true;
  return {};
}

QString KJLibLoader::loadNam(const QString& folder) {
  const QString path = QDir(folder).absoluteFilePath(QLatin1String(kNamFileName));
  // An absent file returns the same empty string as success; nam() tells the two apart.
  if (!QFileInfo::exists(path)) {
    AppLogInfo("LoadNam", QStringLiteral("%1 is absent: network cameras are not offered").arg(path));
    return {};
  }
  QString error;
  if (!namFile_.open(path, &error)) return QStringLiteral("%1: %2").arg(path, error);
  NamFunctions bound;
  QByteArray missing;
  BindLibrarySymbol(namFile_, "DllPrefix", bound.DllPrefix, &missing);
  if (!missing.isEmpty()) return QStringLiteral("%1: lacks DllPrefix").arg(path);
  const QByteArray prefix = LibraryPrefix(bound.DllPrefix);
  if (prefix.isEmpty()) return QStringLiteral("%1: DllPrefix names no usable prefix").arg(path);
  BindLibrarySymbol(namFile_, prefix + "_Enum", bound.Enum, &missing);
  BindLibrarySymbol(namFile_, prefix + "_EventCallback", bound.EventCallback, &missing);
  BindLibrarySymbol(namFile_, prefix + "_Open", bound.Open, &missing);
  BindLibrarySymbol(namFile_, prefix + "_Close", bound.Close, &missing);
  if (!missing.isEmpty()) return QStringLiteral("%1: lacks %2").arg(path, QString::fromLatin1(missing));
  nam_ = bound;
  namLoaded_ = true;
  return {};
}

void KJLibLoader::useSdk(const SdkFunctions& table) {
  sdk_ = table;
  sdkLoaded_ = true;
}

// A null table only clears the flag. nam_ keeps its old contents, but nam() then returns null and
// the enumeration gives 0.
void KJLibLoader::useNam(const NamFunctions* table) {
  if (table) nam_ = *table;
  namLoaded_ = table != nullptr;
}

// The library is given no capacity, so the caller's table needs room for kMaxSdkCameras records. A
// reported count of 130 is logged and returned as 128.
unsigned KJLibLoader::enumCameras(VaskcamDeviceV2* table) const {
  if (!sdkLoaded_ || !sdk_.DllEnumCamera) return 0;
  const unsigned count = sdk_.DllEnumCamera(table);
  if (count > unsigned(kMaxSdkCameras)) {
    AppLogWarning("DllEnumCamera",
                  QStringLiteral("%1 records, more than %2: the rest is not read").arg(count).arg(kMaxSdkCameras));
    return unsigned(kMaxSdkCameras);
  }
  return count;
}

unsigned KJLibLoader::enumNetworkCameras(VasknamDevice* table, unsigned capacity) const {
  if (!namLoaded_ || !nam_.Enum) return 0;
  // The count is the outside library's: a negative one lists nothing, one
  // above the capacity reads the capacity.
  const int count = nam_.Enum(table, capacity);
  // The sign is tested before the cast: -1 as unsigned is 4294967295, which would pass for an
  // overfull table and return the whole capacity instead of 0.
  if (count < 0) {
    AppLogWarning("EnumNetworkCameras",
                  QStringLiteral("the library answers %1: no network camera is listed").arg(count));
    return 0;
  }
  // With 64 places, an answer of 70 returns 64, so callers can loop to the result without leaving
  // the table.
  if (unsigned(count) > capacity) {
    AppLogWarning("EnumNetworkCameras",
                  QStringLiteral("the library answers %1 records for %2 places: %2 are read").arg(count).arg(capacity));
    return capacity;
  }
  return unsigned(count);
}

// Expands the same list that loadSdk binds, so the names cannot drift from the bound functions.
QStringList KJLibLoader::sdkPrefixedNames() {
  QStringList names;
#define BRISOMATLITE_NAME_OF(name) names << QStringLiteral(#name);
  BRISOMATLITE_SDK_PREFIXED(BRISOMATLITE_NAME_OF)
  return names;
}

// Uses the macro defined in sdkPrefixedNames, so it has to stay below that function.
QStringList KJLibLoader::sdkPlainNames() {
  QStringList names;
  BRISOMATLITE_SDK_PLAIN(BRISOMATLITE_NAME_OF)
#undef BRISOMATLITE_NAME_OF
  return names;
}
