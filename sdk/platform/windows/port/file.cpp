#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include "port/file.h"

namespace bcam::port {

int OpenExistingForWrite(const wchar_t* path, bool append) {
  // No _O_CREAT: a missing file stays missing.
  return ::_wsopen(path, _O_WRONLY | _O_BINARY | _O_SEQUENTIAL | (append ? _O_APPEND : _O_TRUNC), _SH_DENYNO,
                   _S_IREAD | _S_IWRITE);
}

int CreateForWrite(const wchar_t* path, FileError* error) {
  int fd =
      ::_wsopen(path, _O_WRONLY | _O_BINARY | _O_SEQUENTIAL | _O_CREAT | _O_TRUNC, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (fd >= 0) {
    *error = FileError::None;
    return fd;
  }
  *error = FileErrorFromErrno(errno);
  return -1;
}

long WriteSome(int fd, const char* data, size_t size) {
  unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  return ::_write(fd, data, chunk);
}

void CloseFile(int fd) { ::_close(fd); }

}  // namespace bcam::port
