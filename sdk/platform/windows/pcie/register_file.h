// The register channel over the driver's register file ("<interface>\user"):
// a block is written at 0x10000, the reply area and the acknowledge words are
// read at their offsets, each one positioned transfer; the version text comes
// from the driver's control 0x220004.
#pragma once

#include <windows.h>

#include "pcie/channel/medium.h"

namespace bcam::pcie {

class RegisterFile final : public RegisterMedium {
 public:
  // Takes the handle over; closes it at destruction.
  explicit RegisterFile(HANDLE file) : file_(file) {}
  ~RegisterFile() override;

  int32_t WriteCommand(const uint8_t* block, uint32_t length) override;
  int32_t ReadArea(uint8_t* buffer, uint32_t length, uint32_t offset) override;
  bool Version(std::string& text) override;

 private:
  HANDLE file_;
};

// A system error number as a result: HRESULT_FROM_WIN32 for a positive one.
int32_t ResultOfError(DWORD error);

}  // namespace bcam::pcie
