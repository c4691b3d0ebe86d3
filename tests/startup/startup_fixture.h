// Helpers of the start-up tests: a clean copy of the process-wide settings
// and flag word per test, ini texts as trees, and scratch directories.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "foundation/dll_cfg.h"
#include "foundation/log.h"

namespace bcam::test {

// Every test starts from the built-in defaults and leaves LogFlags as found.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFlags_ = LogFlags;
    Settings() = DllSettings{};
  }
  void TearDown() override {
    LogFlags = savedFlags_;
    Settings() = DllSettings{};
  }

 private:
  uint32_t savedFlags_ = 0;
};

inline boost::property_tree::ptree Ini(const std::string& text) {
  std::istringstream in(text);
  boost::property_tree::ptree tree;
  boost::property_tree::ini_parser::read_ini(in, tree);
  return tree;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh directory under the system's temporary directory, removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> serial{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("bcam-startup-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace bcam::test
