// Fetching a description from where its location text says: device memory
// through the caller's register port, or a file; unzipped when the name
// ends in ".zip". An empty result means that there is no description.
//
// Device memory: logs "getxml: address = 0x<a>, length = <n>"; a length of
// 0, or above kMaxDescriptionBytes (one more line), reads nothing; a read
// that fails or moves another number of bytes logs "getxml: GCReadPort,
// err = <result>, size = <moved>" (also on the error level) and yields
// nothing. Every road ends with "getxml: <length of the text>".
//
// Never throws: a port that throws or memory that runs out gives no
// description.
#pragma once

#include <string>
#include <string_view>

#include "tl/description/location.h"
#include "tl/description/port.h"

namespace bcam {

std::string FetchDescription(const DescriptionLocation& location, const PortReadFn& read);
// ParseDescriptionLocation, then FetchDescription.
std::string GetDescription(std::string_view locationText, const PortReadFn& read, PathRule rule = kBuildPathRule);

}  // namespace bcam
