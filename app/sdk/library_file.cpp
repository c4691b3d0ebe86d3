/*
 * Turns an absolute path into a loaded library handle, with a one-line reason for each refusal,
 * and looks names up in that handle.
 */
#include "sdk/library_file.h"

#include <dlfcn.h>

#include <QFileInfo>

bool LibraryFile::open(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.isAbsolute()) {
    *error = QStringLiteral("not an absolute path");
    return false;
  }
  if (!info.exists()) {
    *error = QStringLiteral("missing");
    return false;
  }
  // Drops any older loader message, so that the text read after a failed dlopen belongs to this
  // call.
  dlerror();
  handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    // The loader's text names the file too; it is kept for the one line.
    const char* why = dlerror();
    *error = QStringLiteral("not a loadable library (%1)").arg(QString::fromLocal8Bit(why ? why : "no reason given"));
    error->replace(QLatin1Char('\n'), QLatin1Char(' '));
    return false;
  }
  return true;
}

void* LibraryFile::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
