// The Camera Link protocol map a producer of one vendor reads: when
// GENICAM_CLPROTOCOL names a directory, "CLProtocolMap.txt" in that
// directory's parent path (the path itself when nothing is below its root)
// gets the vendor's one-line map when it is missing or empty. A file with
// content is left alone; any file-system error ends the step quietly.
#pragma once

#include <filesystem>

namespace bcam {

inline constexpr char kClProtocolMapText[] = "Active Silicon#PHX001.1.1:GenICam#GenCP_01_00";

// Returns the file written, or an empty path when nothing was written.
std::filesystem::path WriteClProtocolMap();

}  // namespace bcam
