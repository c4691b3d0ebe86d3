// Helpers of the application's tests: a settings folder of the test's own,
// the log lines the application writes, and stand-in libraries put where the
// application looks for its libraries.
#pragma once

#include <functional>
#include <ostream>

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "base/settings.h"

// GoogleTest prints texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << "{";
  for (int i = 0; i < texts.size(); ++i) *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
  *out << "}";
}

// Points the settings store at a fresh temporary directory for its lifetime
// (then at the run's own temporary folder again).
class ScopedSettingsFolder {
 public:
  ScopedSettingsFolder() { SetSettingsFolder(dir_.path()); }
  ~ScopedSettingsFolder();
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// Collects the application's log lines (category "brisomatlite") while it
// exists; other messages go on to the previous handler.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  const QStringList& lines() const { return lines_; }
  void add(const QString& line) { lines_.append(line); }

 private:
  QStringList lines_;
};

// Copies `from` to `folder`/`name`; false when it cannot.
bool CopyFileAs(const QString& from, const QString& folder, const QString& name);
// Writes `bytes` to `folder`/`name`.
bool WriteFileAs(const QByteArray& bytes, const QString& folder, const QString& name);

// Runs the event loop until `done` holds (true) or `timeoutMs` has passed
// (false).
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}
