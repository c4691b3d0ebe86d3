// Zipped descriptions and description files.
#pragma once

#include <string>
#include <string_view>

namespace bcam {

// Extracts the first file of the zip archive held in `zipped` into `text`.
// False, with `text` empty, when the archive cannot be opened, its first
// file is empty, encrypted, declares more than kMaxDescriptionBytes, does
// not inflate to exactly its declared size or fails its CRC; every step
// logs under "unzip" (its minizip result on failure, then "failed"), and
// "ok, size = <n>" on success. Only the first file is ever used. Never throws.
bool unzip(std::string_view zipped, std::string& text);

// Reads the whole regular file at `path` (UTF-8) into `bytes`; a file that
// cannot be opened leaves `bytes` as it was, one that reads short empties
// it. Logs "readfile: <path>". Never throws.
void readfile(const std::string& path, std::string& bytes);

}  // namespace bcam
