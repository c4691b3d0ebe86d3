// A scratch directory of this fuzz process for the files a target writes
// and reads back (under the system's temporary directory, one per process).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bcam::fuzz {

inline std::filesystem::path ScratchPath(const char* name) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("bcam-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir / name;
}

}  // namespace bcam::fuzz
