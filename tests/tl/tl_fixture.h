// Helpers of the device-description tests: descriptions written in a few
// lines, and the log lines a build gives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "tl/description/model.h"

namespace bcam::tltest {

// A description whose RegisterDescription element holds `body`.
inline std::string Described(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<RegisterDescription ModelName=\"T\" xmlns=\"http://www.genicam.org/GenApi/Version_1_0\">\n" +
         body + "\n</RegisterDescription>\n";
}

// An IntReg of `name` at `address` of `length` bytes, big-endian.
inline std::string IntReg(const std::string& name, const std::string& address, const std::string& length = "4") {
  return "<IntReg Name=\"" + name + "\"><Address>" + address + "</Address><Length>" + length +
         "</Length><Endianess>BigEndian</Endianess></IntReg>";
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

}  // namespace bcam::tltest
