// The session counter shared by the processes of the host: a 4-byte POSIX
// shared-memory object, readable and writable by every user (mode 0666,
// kept when the last process ends), so that sessions of different
// processes and users stay distinct.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "gige/net/net.h"

namespace bcam::gigeos {

namespace {

constexpr const char* kName = "/{7c494dbc-b9b8-4e42-89ed-157256c67516}";

class ShmWord final : public SharedWord {
 public:
  ShmWord(int fd, void* map) : fd_(fd), map_(map) {}
  ~ShmWord() override {
    munmap(map_, 4);
    close(fd_);
  }
  uint32_t* Word() override { return static_cast<uint32_t*>(map_); }

 private:
  int fd_;
  void* map_;
};

std::string Failed(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

}  // namespace

std::unique_ptr<SharedWord> OpenSessionWord(std::string& error) {
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    fd = shm_open(kName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fchmod(fd, 0666);
      break;
    }
    if (errno != EEXIST) {
      error = Failed("shm_open", errno);
      return nullptr;
    }
    fd = shm_open(kName, O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 && errno != ENOENT) {
      error = Failed("shm_open", errno);
      return nullptr;
    }
  }
  if (fd < 0) {
    error = "shm_open: the object keeps vanishing";
    return nullptr;
  }
  int rc;
  while ((rc = posix_fallocate(fd, 0, 4)) == EINTR) {
  }
  if (rc != 0 && rc != EOPNOTSUPP && rc != ENODEV) {
    close(fd);
    error = Failed("posix_fallocate", rc);
    return nullptr;
  }
  while ((rc = ftruncate(fd, 4)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int e = errno;
    close(fd);
    error = Failed("ftruncate", e);
    return nullptr;
  }
  void* map = mmap(nullptr, 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    const int e = errno;
    close(fd);
    error = Failed("mmap", e);
    return nullptr;
  }
  return std::make_unique<ShmWord>(fd, map);
}

}  // namespace bcam::gigeos
