// Helpers of the start-up tests: a clean copy of the process-wide settings
// and flag word per test, ini texts as trees; scratch directories are the
// shared TempDir.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

#include "support/library_copy.h"

namespace bcam::test {

// Every test starts from the built-in defaults and leaves LogFlags as found.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFlags_ = LogFlagsNow();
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

}  // namespace bcam::test
