// Serves the simulated grabber as a small FUSE file system. The path callbacks find their FuseHost
// through the FUSE context and pass register reads and writes to SimAreas, while reads of the
// stream file go to ReadStream, which cuts captured frames into pieces. The constructor mounts and
// starts the loop thread, and the destructor must stop that thread before it frees the FUSE
// object. The version macro has to precede the inclusion of fuse.h, which chooses its interface by
// it.
#define FUSE_USE_VERSION 31
#include "peers/pcie_sim/fuse_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <fuse.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace bcam::pciesim {

namespace {

// Valid only inside a FUSE callback; the pointer is the `this` given to fuse_new.
FuseHost& Host() { return *static_cast<FuseHost*>(fuse_get_context()->private_data); }

enum class File { None, Root, User, Stream, Fault };

File Which(const char* path) {
  if (std::strcmp(path, "/") == 0) return File::Root;
  if (std::strcmp(path, "/user") == 0) return File::User;
  if (std::strcmp(path, "/c2h_0") == 0) return File::Stream;
  if (std::strcmp(path, "/fault") == 0) return File::Fault;
  return File::None;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  switch (Which(path)) {
    case File::Root:
      st->st_mode = S_IFDIR | 0755;
      st->st_nlink = 2;
      return 0;
    case File::User:
      st->st_mode = S_IFREG | 0666;
      st->st_size = kAreaBytes;
      break;
    // Size 0 does not stop reads here, because Open asks for direct I/O and the kernel then passes
    // them on without consulting the size.
    case File::Stream:
    case File::Fault:
      st->st_mode = S_IFREG | 0666;
      break;
    case File::None:
      return -ENOENT;
  }
  st->st_nlink = 1;
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  if (Which(path) != File::Root) return -ENOENT;
  // Offset 0 for each entry tells FUSE that the whole listing comes in one call, so the incoming
  // offset can be ignored.
  for (const char* name : {".", "..", "user", "c2h_0", "fault"}) fill(buffer, name, nullptr, 0, fuse_fill_dir_flags(0));
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  const File f = Which(path);
  if (f == File::None || f == File::Root) return -ENOENT;
  fi->direct_io = 1;
  return 0;
}

// Accepts and ignores the new size, so that opening a file for writing with truncation, as a shell
// redirection does, succeeds.
int Truncate(const char* path, off_t, fuse_file_info*) { return Which(path) == File::None ? -ENOENT : 0; }

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  switch (Which(path)) {
    case File::User: {
      const int32_t r = Host().Areas().Read(uint32_t(offset), reinterpret_cast<uint8_t*>(buffer), uint32_t(size));
      // Any negative result becomes EIO, whichever error value the test set; short counts pass
      // through.
      return r < 0 ? -EIO : r;
    }
    case File::Stream:
      return int(Host().ReadStream(reinterpret_cast<uint8_t*>(buffer), size));
    case File::Fault:
      return 0;
    default:
      return -ENOENT;
  }
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info*) {
  switch (Which(path)) {
    case File::User: {
      const int32_t r =
          Host().Areas().Write(uint32_t(offset), reinterpret_cast<const uint8_t*>(buffer), uint32_t(size));
      return r < 0 ? -EIO : r;
    }
    case File::Fault: {
      const std::string what(buffer, size);
      SimAreas& areas = Host().Areas();
      // Only the start of the text is compared, so "read" with a line end works too. Each write
      // sets both faults anew: "write" therefore also ends failing reads, and any other text ends
      // both.
      areas.FailReads(what.rfind("read", 0) == 0 ? std::optional<int32_t>(-1) : std::nullopt);
      areas.FailWrites(what.rfind("write", 0) == 0 ? std::optional<int32_t>(-1) : std::nullopt);
      return int(size);
    }
    case File::Stream:
      return -EINVAL;
    default:
      return -ENOENT;
  }
}

fuse_operations Operations() {
  fuse_operations ops{};
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.truncate = Truncate;
  ops.read = Read;
  ops.write = Write;
  return ops;
}

}  // namespace

FuseHost::FuseHost(SimAreas& areas, const std::string& mountpoint) : areas_(areas) {
  static const fuse_operations ops = Operations();
  char name[] = "pcie_sim";
  char* argv[] = {name, nullptr};
  fuse_args args = FUSE_ARGS_INIT(1, argv);
  fuse_ = fuse_new(&args, &ops, sizeof ops, this);
  fuse_opt_free_args(&args);  // what the library added to the list
  // On either early return no thread runs and mounted_ stays false, so the destructor only frees
  // what exists.
  if (!fuse_) {
    error_ = "fuse_new failed";
    return;
  }
  if (fuse_mount(fuse_, mountpoint.c_str()) != 0) {
    error_ = "fuse_mount " + mountpoint + " failed";
    return;
  }
  mounted_ = true;
  // fuse_loop handles one request at a time, so a waiting stream read holds up register access as
  // well.
  thread_ = std::thread([this] { fuse_loop(fuse_); });
}

// Hashes with 32-bit arithmetic that wraps. No bytes give "0:811c9dc5", the single byte 0x61 gives
// "1:e40c292c".
std::string FrameHash(const uint8_t* bytes, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  char text[32];
  std::snprintf(text, sizeof text, "%zu:%08x", size, hash);
  return text;
}

// After a frame closes, a frameAt_ other than 0 means that the empty reply is still owed. A frame
// of 100 bytes read 64 at a time gives 64, 36, 0, and only then is the next one captured. A frame
// already begun is served to its end even if streaming stops meanwhile.
size_t FuseHost::ReadStream(uint8_t* buffer, size_t size) {
  std::lock_guard<std::mutex> guard(streamMutex_);
  if (!frameOpen_) {
    if (frameAt_ != 0) {  // the empty reply after a whole frame
      frameAt_ = 0;
      return 0;
    }
    if (!areas_.Sim().Streaming()) {
      // Keeps a reader that polls an idle stream from spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return 0;
    }
    frame_ = areas_.Sim().Capture(counter_++).bytes;
    frameOpen_ = true;
  }
  const size_t n = std::min(size, frame_.size() - frameAt_);
  std::memcpy(buffer, frame_.data() + frameAt_, n);
  frameAt_ += n;
  if (frameAt_ == frame_.size()) {
    frameOpen_ = false;
    sent_.push_back(FrameHash(frame_.data(), frame_.size()));
  }
  return n;
}

std::vector<std::string> FuseHost::SentFrames() const {
  std::lock_guard<std::mutex> guard(streamMutex_);
  return sent_;
}

FuseHost::~FuseHost() {
  if (mounted_) {
    // The exit flag alone does not wake a loop blocked on its next request; the unmount does.
    // Joining comes before fuse_destroy because the loop uses the object until it returns.
    fuse_exit(fuse_);
    fuse_unmount(fuse_);
  }
  if (thread_.joinable()) thread_.join();
  if (fuse_) fuse_destroy(fuse_);
}

}  // namespace bcam::pciesim
