// Small readers of /proc, device-tree and sysfs files. Each returns the text,
// or an empty text on any failure.
#pragma once

#include <string>

namespace bcam {

class SystemProbe;

// The first line (at most 255 characters) without its line end; the text ends
// at the first NUL, so a device-tree string list yields its first string.
std::string ReadFirstLine(const std::string& path);
// The value of the first line that begins with `field`: the second
// ':'-separated part, without leading spaces, up to the line feed.
std::string ReadProcField(const std::string& path, const char* field);
// One read of at most 255 bytes, cut at the first line feed.
std::string ReadSysfsLine(const std::string& path);
// The kernel release (major.minor.patch, patch capped at 255) is at least the
// given one; false when uname fails or the release has fewer than three numbers.
bool KernelAtLeast(const SystemProbe& probe, unsigned major, unsigned minor, unsigned patch);

}  // namespace bcam
