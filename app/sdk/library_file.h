// A shared library opened by its absolute path (never searched for along the
// system's library path), and the addresses of its functions by name. A
// library once opened stays loaded for the life of the process: its threads
// and callbacks may outlive any one object of ours.
#pragma once

#include <QString>

class LibraryFile {
 public:
  // Opens `path`; false with the reason (one line) when the file is missing
  // or is not a library this process can load.
  bool open(const QString& path, QString* error);
  bool isOpen() const { return handle_ != nullptr; }
  // The address of `name`, or null.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};
