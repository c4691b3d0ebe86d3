#include "platform/linux/pcie/stream_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "pcie/stream/stream_file.h"
#include "platform/linux/system/errno_result.h"

namespace bcam::pcie {

namespace {

std::mutex g_openMutex;
StreamOpenFn g_open;

class DescriptorStream final : public StreamFile {
 public:
  explicit DescriptorStream(int fd) : fd_(fd) {}
  ~DescriptorStream() override { close(fd_); }

  StreamRead Read(void* buffer, uint32_t capacity, uint32_t waitMs) override {
    StreamRead out;
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, int(waitMs));
    if (ready == 0 || (ready < 0 && errno == EINTR)) return out;
    if (ready < 0) {
      out.kind = StreamRead::kFailed;
      out.error = uint32_t(errno);
      return out;
    }
    ssize_t n;
    do {
      n = read(fd_, buffer, capacity);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      out.kind = StreamRead::kFailed;
      out.error = uint32_t(errno);
      return out;
    }
    out.kind = StreamRead::kBytes;
    out.bytes = uint32_t(n);
    return out;
  }

 private:
  int fd_;
};

}  // namespace

void SetStreamOpen(StreamOpenFn open) {
  std::lock_guard<std::mutex> guard(g_openMutex);
  g_open = std::move(open);
}

std::unique_ptr<StreamFile> OpenStreamFile(const PciBase& channel, uint32_t& error) {
  const std::string path = "/dev/" + channel.Id() + "_c2h_0";
  StreamOpenFn fn;
  {
    std::lock_guard<std::mutex> guard(g_openMutex);
    fn = g_open;
  }
  const int fd = fn ? fn(path) : open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = uint32_t(errno);
    return nullptr;
  }
  return std::make_unique<DescriptorStream>(fd);
}

HRESULT StreamOpenResult(uint32_t error) { return ErrnoResult(int(error)); }

}  // namespace bcam::pcie
