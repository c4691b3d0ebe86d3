// The Linux stream file "/dev/<channel id>_c2h_0": waited for with poll,
// then one blocking read per frame (a driver without poll support reports
// the file readable at once). The open goes through a replaceable function
// so that a test can hand over a descriptor of its own.
#pragma once

#include <functional>
#include <string>

namespace bcam::pcie {

// Opens `path` read-write: a descriptor, or -1 with errno set.
using StreamOpenFn = std::function<int(const std::string& path)>;
// Replaces the open (an empty function restores open(2)).
void SetStreamOpen(StreamOpenFn open);

}  // namespace bcam::pcie
