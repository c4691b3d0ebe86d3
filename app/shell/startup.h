// The application's start, in the steps main takes:
//
//   SetApplicationNames();                  // before the application object
//   QApplication app(argc, argv);
//   LoadLibraries(program folder)           // the SDK, then the network library
//   BuildMainWindow(program folder, locale) // the string table, the window
//   show, event loop
//
// A failed LoadLibraries ends the start with exit code -1 and its one line,
// before any window exists.
#pragma once

#include <memory>

#include <QLocale>
#include <QString>

class MainWindow;

// The string tables beside the program, apart from the built-in English one.
inline constexpr const char kStringTableFolder[] = "strings";

// The organisation and application names (settings, window titles).
void SetApplicationNames();

// Loads the camera SDK, then the network-camera library when present, from
// `programFolder`. Empty when the start may go on, else the one line naming
// the file and what is missing.
QString LoadLibraries(const QString& programFolder);

// Loads the string table of `locale`'s language (English when it has none)
// and builds the main window as the program shows it.
std::unique_ptr<MainWindow> BuildMainWindow(const QString& programFolder, const QLocale& locale);
