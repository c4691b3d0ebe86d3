#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "foundation/log/log.h"
#include "tl/description/unzip.h"

namespace bcam {

void readfile(const std::string& path, std::string& bytes) {
  BCAM_LOG_DEBUG("readfile", "%s", path.c_str());
  try {
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    std::error_code error;
    // Only a regular file: a directory or a device has no size to read.
    if (!std::filesystem::is_regular_file(file, error)) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return;
    in.seekg(0, std::ios::beg);
    bytes.resize(size_t(size));
    in.read(bytes.data(), std::streamsize(size));
    if (in.gcount() != std::streamsize(size)) bytes.clear();
  } catch (const std::exception&) {
    // A path that is no UTF-8, or no memory for the file: nothing read.
    std::string().swap(bytes);
  }
}

}  // namespace bcam
