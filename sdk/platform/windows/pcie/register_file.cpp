#include "platform/windows/pcie/register_file.h"

#include <cstring>

#include "foundation/log/log.h"
#include "pcie/channel/blocks.h"

namespace bcam::pcie {

namespace {

constexpr DWORD kVersionControl = 0x220004;  // device type 0x22, function 1, buffered, any access
constexpr DWORD kVersionBytes = 20;

}  // namespace

int32_t ResultOfError(DWORD error) {
  return int32_t(error) > 0 ? int32_t(0x80070000u | (error & 0xFFFF)) : int32_t(error);
}

RegisterFile::~RegisterFile() { CloseHandle(file_); }

int32_t RegisterFile::WriteCommand(const uint8_t* block, uint32_t length) {
  SetFilePointer(file_, LONG(kCommandArea), nullptr, FILE_BEGIN);
  DWORD written = 0;
  if (!WriteFile(file_, block, length, &written, nullptr)) {
    const DWORD error = GetLastError();
    BCAM_LOG_DEBUG("writefile", "errno = %u", unsigned(error));
    return ResultOfError(error);
  }
  return int32_t(written);
}

int32_t RegisterFile::ReadArea(uint8_t* buffer, uint32_t length, uint32_t offset) {
  SetFilePointer(file_, LONG(offset), nullptr, FILE_BEGIN);
  DWORD got = 0;
  if (!ReadFile(file_, buffer, length, &got, nullptr)) {
    const DWORD error = GetLastError();
    BCAM_LOG_DEBUG("readfile", "errno = %u", unsigned(error));
    return ResultOfError(error);
  }
  return int32_t(got);
}

bool RegisterFile::Version(std::string& text) {
  char version[kVersionBytes + 1] = {};
  DWORD got = 0;
  DeviceIoControl(file_, kVersionControl, nullptr, 0, version, kVersionBytes, &got, nullptr);  // result unused
  text.assign(version, strnlen(version, kVersionBytes));
  return true;
}

}  // namespace bcam::pcie
