#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "port/file.h"

namespace bcam::port {

int OpenExistingForWrite(const char* path, bool append) {
  // No O_CREAT: a missing file stays missing.
  int fd = ::open(path, O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
  if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

int CreateForWrite(const char* path, FileError* error) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    *error = FileError::None;
    return fd;
  }
  *error = FileErrorFromErrno(errno);
  return -1;
}

long WriteSome(int fd, const char* data, size_t size) { return static_cast<long>(::write(fd, data, size)); }

void CloseFile(int fd) { ::close(fd); }

}  // namespace bcam::port
