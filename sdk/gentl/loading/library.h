// What the producer loader needs of the operating system: opening a
// producer library, looking its functions up, closing it; the separator of
// the producer path variable; the file names the search looks for; the
// environment. Implemented in platform/<os>/gentl/.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace bcam::gentlos {

using Library = void*;

// Loads a producer file. Null on failure, with `error` set to the system's
// text for it (the loader's message on Linux, the error number on Windows).
Library Open(const std::filesystem::path& file, std::string& error);
void* Symbol(Library library, const char* name);
void Close(Library library);

// The separator of the pieces of GENICAM_GENTL64_PATH.
std::filesystem::path::value_type PathSeparator();
// The producer file names the search looks for in each directory, in order.
std::span<const char* const> KnownProducerNames();
// The file names of one vendor's producers on this system (compared without
// regard to case).
std::span<const char* const> MagewellProducerNames();

// The value of an environment variable in the native form of paths;
// nothing when it is not set.
std::optional<std::filesystem::path::string_type> Environment(const char* name);

}  // namespace bcam::gentlos
