// brisomatlite: the desktop application.
//
// Exit codes: what the event loop returns; -1 (255 in a shell) when the camera
// SDK beside the program is missing, lacks DllPrefix or lacks a function the
// application binds, with one line on stderr naming the file and what is
// missing, before any window is shown.
#include <cstdio>

#include <QApplication>

#include "shell/main_window.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  SetApplicationNames();
  QApplication app(argc, argv);
  const QString folder = QCoreApplication::applicationDirPath();
  const QString failure = LoadLibraries(folder);
  if (!failure.isEmpty()) {
    std::fprintf(stderr, "brisomatlite: %s\n", failure.toLocal8Bit().constData());
    return -1;
  }
  const auto window = BuildMainWindow(folder, QLocale::system());
  window->show();
  return app.exec();
}
