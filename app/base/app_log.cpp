#include "base/app_log.h"

Q_LOGGING_CATEGORY(lcBrisomatlite, "brisomatlite")

// The texts are data (file names, parser messages): they go in as arguments
// of a fixed format, never as the format.
void AppLogWarning(const char* operation, const QString& text) {
  qCWarning(lcBrisomatlite, "%s: %s", operation, text.toUtf8().constData());
}

void AppLogInfo(const char* operation, const QString& text) {
  qCInfo(lcBrisomatlite, "%s: %s", operation, text.toUtf8().constData());
}
