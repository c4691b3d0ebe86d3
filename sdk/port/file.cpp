#include "port/file.h"

namespace bcam::port {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    long n = WriteSome(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace bcam::port
