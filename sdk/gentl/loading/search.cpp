/*
 * Turns the environment value into an ordered list of producer files. The value is split and
 * cleaned into a set of directories, and each directory is then probed for the known names, so the
 * files come out grouped by directory and, within one, in the order of the known names.
 */
#include "gentl/loading/search.h"

#include <set>
#include <system_error>

#include "foundation/log/log.h"
#include "gentl/loading/library.h"

namespace bcam {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& p) {
  const auto u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

fs::path Normalised(const fs::path& piece) {
  fs::path p = piece.lexically_normal();
  // "/opt/a/" and "/opt/a/." name "/opt/a".
  if (p.filename().empty() && p.has_relative_path()) p = p.parent_path();
  return p;
}

bool MissingEntry(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

}  // namespace

std::vector<fs::path> ProducerDirectories(const fs::path::string_type& value) {
  std::set<fs::path> directories;
  const auto separator = gentlos::PathSeparator();
  size_t start = 0;
  // The "<=" gives an empty value or a trailing separator one last, empty round, which is dropped:
  // for "/a:" split at ":" (size 3) the rounds start at 0 and 3, and the next start, 4, ends the
  // loop.
  while (start <= value.size()) {
    size_t end = value.find(separator, start);
    if (end == fs::path::string_type::npos) end = value.size();
    const fs::path piece(value.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    if (!piece.is_absolute()) {
      BCAM_LOG_DEBUG("cticam_init", "skip relative, %s", Utf8(piece).c_str());
      continue;
    }
    directories.insert(Normalised(piece));
  }
  return {directories.begin(), directories.end()};
}

void FindKnownProducers(const fs::path& directory, ProducerList& list) {
  std::error_code ec;
  if (!fs::is_directory(fs::status(directory, ec))) return;
  for (const char* name : gentlos::KnownProducerNames()) {
    const fs::path file = directory / name;
    const fs::file_status st = fs::status(file, ec);
    // A missing file moves on to the next name; files already appended stay when another error
    // returns here.
    if (ec && !MissingEntry(ec)) return;
    if (fs::exists(st)) list.push_back(file);
  }
}

ProducerList SearchProducers() {
  ProducerList list;
  const auto value = gentlos::Environment("GENICAM_GENTL64_PATH");
  if (!value) return list;
  for (const fs::path& directory : ProducerDirectories(*value)) FindKnownProducers(directory, list);
  return list;
}

}  // namespace bcam
