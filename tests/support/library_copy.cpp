#include "support/library_copy.h"

#include <atomic>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace bcam::test {

namespace fs = std::filesystem;

namespace {
std::atomic<unsigned> dirCounter{0};

unsigned long ProcessId() {
#if defined(_WIN32)
  return ::GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}
#if defined(_WIN32)
bool ProcessAlive(unsigned long pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  const bool alive = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return alive;
}
#endif

// The entries of a folder, listed once (none when it cannot be read).
std::vector<fs::path> ListOnce(const fs::path& dir) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  return entries;
}

// Removes a tree as far as the system lets it, listing each folder once and
// never retrying: a file in use (a loaded library) or one another program is
// deleting stays. The library's own recursive removal is not used: under
// Wine, two programs removing one tree at once could leave it spinning on a
// file whose deletion was pending.
void RemoveTree(const fs::path& dir) {
  for (const fs::path& entry : ListOnce(dir)) {
    std::error_code e;
    if (fs::is_directory(fs::symlink_status(entry, e)))
      RemoveTree(entry);
    else
      fs::remove(entry, e);
  }
  std::error_code ec;
  fs::remove(dir, ec);
}

// On Windows a loaded library copy cannot be deleted while its process runs,
// so its directory outlives the test program: the first directory a program
// makes removes those left by programs that have ended. A directory is first
// claimed by renaming it to a name of this program's, so that programs
// sweeping at the same time never remove the same tree; what this program
// cannot remove is left under its own number for a later sweep.
void SweepEndedProcesses() {
#if defined(_WIN32)
  const fs::path temp = fs::temp_directory_path();
  unsigned claimed = 0;
  for (const fs::path& dir : ListOnce(temp)) {
    const std::string name = dir.filename().string();
    unsigned long pid = 0;
    if (std::sscanf(name.c_str(), "bcam-%lu-", &pid) != 1 || pid == ProcessId() || ProcessAlive(pid)) continue;
    const fs::path mine = temp / ("bcam-" + std::to_string(ProcessId()) + "-swept-" + std::to_string(claimed++));
    std::error_code renameError;
    fs::rename(dir, mine, renameError);
    if (!renameError) RemoveTree(mine);
  }
#endif
}
}  // namespace

TempDir::TempDir() {
  static std::once_flag swept;
  std::call_once(swept, SweepEndedProcesses);
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("bcam-" + std::to_string(ProcessId()) + "-" +
                                                      std::to_string(stamp) + "-" + std::to_string(dirCounter++));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  RemoveTree(path_);  // a loaded library or open log may keep it on Windows
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

fs::path HostPath(const char* buildPath) {
#if defined(_WIN32)
  if (buildPath[0] == '/') return fs::path(std::string("Z:") + buildPath);
#endif
  return fs::path(buildPath);
}

LibraryCopy::LibraryCopy(const char* builtLibrary) {
  fs::path built = HostPath(builtLibrary);
  library_ = dir_.path() / built.filename();
  fs::copy_file(built, library_);
}

LibraryCopy::~LibraryCopy() {
#if !defined(_WIN32)
  if (handle_) ::dlclose(handle_);
#endif
  // Windows: the library pins itself; it stays until the process ends.
}

fs::path LibraryCopy::Beside(const std::string& extension) const {
  fs::path p = library_;
  return p.replace_extension(extension);
}

bool LibraryCopy::Load() {
#if defined(_WIN32)
  handle_ = ::LoadLibraryW(library_.wstring().c_str());
#else
  handle_ = ::dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  return handle_ != nullptr;
}

void* LibraryCopy::Symbol(const char* name) const {
  if (!handle_) return nullptr;
#if defined(_WIN32)
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
  return ::dlsym(handle_, name);
#endif
}

}  // namespace bcam::test
