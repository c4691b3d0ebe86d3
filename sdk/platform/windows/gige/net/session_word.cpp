// The session counter shared by the processes of the host: a named 4-byte
// mapping of the system's paging file, created zero-filled by the first
// process and opened by the others.
#include <windows.h>

#include <string>

#include "gige/net/net.h"

namespace bcam::gigeos {

namespace {

class MappedWord final : public SharedWord {
 public:
  MappedWord(HANDLE mapping, void* view) : mapping_(mapping), view_(view) {}
  ~MappedWord() override {
    UnmapViewOfFile(view_);
    CloseHandle(mapping_);
  }
  uint32_t* Word() override { return static_cast<uint32_t*>(view_); }

 private:
  HANDLE mapping_;
  void* view_;
};

}  // namespace

std::unique_ptr<SharedWord> OpenSessionWord(std::string& error) {
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4,
                                      L"{7c494dbc-b9b8-4e42-89ed-157256c67516}");
  if (mapping == nullptr) {
    error = "CreateFileMapping: error " + std::to_string(GetLastError());
    return nullptr;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 4);
  if (view == nullptr) {
    error = "MapViewOfFile: error " + std::to_string(GetLastError());
    CloseHandle(mapping);
    return nullptr;
  }
  return std::make_unique<MappedWord>(mapping, view);
}

}  // namespace bcam::gigeos
