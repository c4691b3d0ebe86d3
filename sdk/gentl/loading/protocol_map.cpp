/*
 * Finds the map's place from the environment and writes the text there, giving up with an empty
 * path at the first obstacle.
 */
#include "gentl/loading/protocol_map.h"

#include <fstream>
#include <system_error>

#include "gentl/loading/library.h"

namespace bcam {

namespace fs = std::filesystem;

fs::path WriteClProtocolMap() {
  const auto value = gentlos::Environment("GENICAM_CLPROTOCOL");
  if (!value || value->empty()) return {};
  const fs::path named(*value);
  std::error_code ec;
  if (!fs::is_directory(fs::status(named, ec))) return {};
  // A value of "/opt/cl/proto" gives "/opt/cl"; a bare root stays itself.
  const fs::path parent = named.has_relative_path() ? named.parent_path() : named;
  const fs::path file = parent / "CLProtocolMap.txt";
  const fs::file_status st = fs::status(file, ec);
  if (fs::exists(st)) {
    const auto size = fs::file_size(file, ec);
    if (ec || size != 0) return {};
  } else if (ec && ec != std::errc::no_such_file_or_directory) {
    return {};
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return {};
  // The size less one leaves the terminating null out of the file.
  out.write(kClProtocolMapText, sizeof kClProtocolMapText - 1);
  return out ? file : fs::path{};
}

}  // namespace bcam
