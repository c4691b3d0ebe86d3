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

#include "support/library_copy.h"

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

// A fresh directory under the system's temporary directory, removed at the
// end (on Windows, where a loaded library copy pins it, by a later program).
using ScratchDir = TempDir;

}  // namespace bcam::test
