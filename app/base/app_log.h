// The application's log: one line per event, "brisomatlite: <operation>: <text>",
// through Qt's message handler (stderr unless a handler is installed; tests
// install one to read the lines). Every failure is logged with the name of
// the operation that met it.
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcBrisomatlite)

// A failure or a fault in outside input.
void AppLogWarning(const char* operation, const QString& text);
// A fact worth one line (an optional part that is absent).
void AppLogInfo(const char* operation, const QString& text);
