// Test helpers for the GenTL consumer: copies of the test producer under
// any file name, the copy a test configures (loaded by the test itself, the
// same module the consumer then loads), environment values for the test's
// life, and whether a file is mapped into the process.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <stdlib.h>
#endif

#include "gentl/loading/library.h"
#include "gentl_sim_control.h"
#include "support/library_copy.h"

namespace bcam::test {

// The file names of the producers of the vendor with a Camera Link set-up.
#if defined(_WIN32)
inline constexpr const char* kMagewellCxp = "cxplink_gentl.cti";
inline constexpr const char* kMagewellCl = "cameralink_gentl.cti";
#else
inline constexpr const char* kMagewellCxp = "fg_cxp.cti";
inline constexpr const char* kMagewellCl = "fg_cl.cti";
#endif

// The built producer file of a variant ("gentl_sim", "gentl_sim_no_TLClose", ...).
std::filesystem::path BuiltProducer(const std::string& variant = "gentl_sim");
// Copies a variant to `file` (making its directory) and returns `file`.
std::filesystem::path CopyProducer(const std::filesystem::path& file, const std::string& variant = "gentl_sim");

// True when the library file is loaded in this process.
bool Mapped(const std::filesystem::path& file);

// A producer copy loaded by the test, reset, to configure and to read.
class SimProducer {
 public:
  explicit SimProducer(const std::filesystem::path& file);
  ~SimProducer();
  SimProducer(const SimProducer&) = delete;
  SimProducer& operator=(const SimProducer&) = delete;

  const GentlSimControl* operator->() const { return control_; }
  // The journal's lines.
  std::vector<std::string> Journal() const;
  // The journal's lines of the calls `names` (a name, or the beginning of a
  // line with its parenthesis: "GCWritePort(IF0").
  std::vector<std::string> Calls(const std::vector<std::string>& names) const;
  // The loaded module's export (a GenTL function of this copy).
  void* Symbol(const char* name) const;
  template <class Fn>
  Fn Function(const char* name) const {
    return reinterpret_cast<Fn>(Symbol(name));
  }
  // Lets the module go (so that the consumer's unload is the last).
  void Unload();

 private:
  void* handle_ = nullptr;
  const GentlSimControl* control_ = nullptr;
};

// Waits (on real time, briefly) for another thread's progress.
template <class Pred>
bool Eventually(Pred pred) {
  // Up to two minutes of real time: an emulated build beside other builds runs a pass slowly.
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!pred() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return pred();
}

// Sets (or with nullopt removes) an environment variable for the object's life.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::filesystem::path::string_type>& value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::filesystem::path::string_type> saved_;
};

// The native text of paths joined by the system's separator of producer
// directories.
std::filesystem::path::string_type JoinPaths(const std::vector<std::filesystem::path::string_type>& pieces);

// Definitions.

inline std::filesystem::path BuiltProducer(const std::string& variant) {
  return HostPath(BCAM_GENTL_SIM_DIR) / (variant + ".cti");
}

inline std::filesystem::path CopyProducer(const std::filesystem::path& file, const std::string& variant) {
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::copy_file(BuiltProducer(variant), file, std::filesystem::copy_options::overwrite_existing);
  return file;
}

inline bool Mapped(const std::filesystem::path& file) {
#if defined(_WIN32)
  return GetModuleHandleW(file.c_str()) != nullptr;
#else
  std::ifstream maps("/proc/self/maps");
  const std::string wanted = std::filesystem::weakly_canonical(file).string();
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= wanted.size() && line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0)
      return true;
  return false;
#endif
}

inline SimProducer::SimProducer(const std::filesystem::path& file) {
#if defined(_WIN32)
  handle_ = LoadLibraryW(file.c_str());
#else
  handle_ = dlopen(file.c_str(), RTLD_NOW);
#endif
  EXPECT_NE(handle_, nullptr) << file;
  auto get = Function<PGentlSimGetControl>("GentlSimGetControl");
  EXPECT_NE(get, nullptr);
  control_ = get != nullptr ? get() : nullptr;
  if (control_ != nullptr) control_->reset();
}

inline SimProducer::~SimProducer() { Unload(); }

inline void SimProducer::Unload() {
  if (handle_ == nullptr) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
  handle_ = nullptr;
}

inline void* SimProducer::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
  return dlsym(handle_, name);
#endif
}

inline std::vector<std::string> SimProducer::Journal() const {
  std::vector<std::string> lines;
  if (control_ == nullptr) return lines;
  std::string text(control_->journal(nullptr, 0), '\0');
  control_->journal(text.data(), text.size());
  std::istringstream in(text.c_str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> SimProducer::Calls(const std::vector<std::string>& names) const {
  std::vector<std::string> out;
  for (const std::string& line : Journal())
    for (const std::string& name : names)
      if (line.rfind(name.find('(') == std::string::npos ? name + "(" : name, 0) == 0) out.push_back(line);
  return out;
}

inline ScopedEnv::ScopedEnv(const char* name, const std::optional<std::filesystem::path::string_type>& value)
    : name_(name) {
  saved_ = gentlos::Environment(name);
#if defined(_WIN32)
  const std::wstring wide(name_.begin(), name_.end());
  SetEnvironmentVariableW(wide.c_str(), value ? value->c_str() : nullptr);
#else
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
#endif
}

inline ScopedEnv::~ScopedEnv() {
#if defined(_WIN32)
  const std::wstring wide(name_.begin(), name_.end());
  SetEnvironmentVariableW(wide.c_str(), saved_ ? saved_->c_str() : nullptr);
#else
  if (saved_)
    setenv(name_.c_str(), saved_->c_str(), 1);
  else
    unsetenv(name_.c_str());
#endif
}

inline std::filesystem::path::string_type JoinPaths(const std::vector<std::filesystem::path::string_type>& pieces) {
  std::filesystem::path::string_type out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += gentlos::PathSeparator();
    out += pieces[i];
  }
  return out;
}

}  // namespace bcam::test
