// The registry behind a configuration store: one key of the current user.
// Values are named by the store's keys; numbers are REG_DWORD, blobs
// REG_BINARY.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bcam {

class CfgRegistry {
 public:
  virtual ~CfgRegistry() = default;
  // A REG_DWORD of 4 bytes named `name`; false for any other value or none.
  virtual bool QueryDword(const std::string& name, uint32_t& value) = 0;
  // The value named `name` of any type, as bytes; false when there is none.
  virtual bool QueryBytes(const std::string& name, std::vector<uint8_t>& bytes) = 0;
  virtual bool SetDword(const std::string& name, uint32_t value) = 0;
  virtual bool SetBinary(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
};

// Creates or opens `path` (narrow, system code page) under the current user's root (non-volatile, full
// access). Null when it does not open, and always on systems without one.
std::unique_ptr<CfgRegistry> OpenCfgRegistry(const std::string& path);

// Name of the host application, set through the C interface (DllAppName);
// empty when none was set. Part of the store's default registry path.
std::string HostAppName();
void SetHostAppName(const char* name);

}  // namespace bcam
