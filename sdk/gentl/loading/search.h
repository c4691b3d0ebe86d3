// The producer search: the directories named by GENICAM_GENTL64_PATH, and the
// known producer files in each.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bcam {

using ProducerList = std::vector<std::filesystem::path>;

// The directories of a GENICAM_GENTL64_PATH value: split at the system's
// separator, empty pieces dropped, pieces that are not absolute paths
// skipped with a log line, each normalised lexically (also a trailing
// separator or "." removed), duplicates dropped, ordered by path comparison.
std::vector<std::filesystem::path> ProducerDirectories(const std::filesystem::path::string_type& value);

// Appends the known producer files present in `directory` (following
// symbolic links; a link to nowhere is not present). Nothing when the
// directory is not one; a status that cannot be read for another reason
// than a missing entry ends the search of the directory.
void FindKnownProducers(const std::filesystem::path& directory, ProducerList& list);

// The whole search over the environment; empty when the variable is unset.
ProducerList SearchProducers();

}  // namespace bcam
