// Helpers shared by the model-table tests.
#pragma once

#include <string>

#include "brisomatcam.h"
#include "foundation/models/table.h"

namespace bcam::test {

#if defined(_WIN32)
inline constexpr const BrisomatcamChar* kTestName = L"Test camera";
#else
inline constexpr const BrisomatcamChar* kTestName = "Test camera";
#endif

// A display name as narrow text (the names are plain ASCII on every build).
inline std::string Narrow(const BrisomatcamChar* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

inline bool IsCamera(const ModelRow& row) { return !IsAccessoryModelFlag(row.model.flag); }

inline int RowIndex(const VaskcamModelV2* record) {
  if (record == nullptr) return -1;
  return static_cast<int>(RowOf(record) - &ModelRowAt(0));
}

}  // namespace bcam::test
