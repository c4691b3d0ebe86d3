// The few file operations of the log sink, on plain descriptors
// (POSIX descriptors on Linux, C run-time descriptors on Windows).
#pragma once

#include <cerrno>
#include <cstddef>

#include "port/path.h"

namespace bcam::port {

// Why CreateForWrite failed.
enum class FileError { None, NotFound, Exists, InvalidArgument, AccessDenied, Other };

inline FileError FileErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
      return FileError::NotFound;
    case EEXIST:
      return FileError::Exists;
    case EINVAL:
      return FileError::InvalidArgument;
    case EACCES:
      return FileError::AccessDenied;
    default:
      return FileError::Other;
  }
}

// Opens an existing file for writing only (binary, sequential, shared with
// other readers and writers); never creates it. `append`: every write goes to
// the end; otherwise the file is emptied. Returns the descriptor or -1.
int OpenExistingForWrite(const PathChar* path, bool append);
// Opens `path` for writing only, created when missing and emptied, readable
// and writable by everyone the umask allows. Returns the descriptor, or -1 and
// the reason in `*error`.
int CreateForWrite(const PathChar* path, FileError* error);
// Writes all `size` bytes: repeats interrupted writes, continues short ones,
// gives up on any other error. Returns true when everything was written.
bool WriteAll(int fd, const char* data, size_t size);
void CloseFile(int fd);
// One write call: the count written, or -1 with errno set.
long WriteSome(int fd, const char* data, size_t size);

}  // namespace bcam::port
