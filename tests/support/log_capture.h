// The log lines a test produces.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "support/library_copy.h"

namespace bcam::test {

// Captures the log lines with the operation gate open: a log file opened
// beside a library name in a temporary folder, read back line by line
// (without the time and thread stamps).
class LogCapture {
 public:
  LogCapture() : saved_(LogFlagsNow()) {
    LogResetForTest();
    file_ = dir_.path() / "pl.log";
    WriteFile(file_, "");
    EXPECT_TRUE(LogOpenFile((dir_.path() / "pl.so").native().c_str(), ""));
    LogFlags = LOG_ERROR | LOG_DEBUG;
  }
  ~LogCapture() {
    LogResetForTest();
    LogFlags = saved_;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const std::string all = ReadFile(file_);
    size_t start = 0;
    for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = all.substr(start, end - start);
      const size_t text = line.find(']', line.find("][") + 2);  // after "[time][tid]"
      lines.push_back(text == std::string::npos ? line : line.substr(text + 1));
    }
    return lines;
  }
  bool Has(const std::string& line) const {
    const std::vector<std::string> all = Lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  // Lines that start with `prefix`.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : Lines()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

 private:
  TempDir dir_;
  std::filesystem::path file_;
  uint32_t saved_;
};

}  // namespace bcam::test
