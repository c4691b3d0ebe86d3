#include "tl/camera/row_store.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "foundation/startup/process_object.h"

namespace bcam {
namespace {

struct KeptRow {
  std::string modelClass;
  std::basic_string<BrisomatcamChar> name;
  ResolutionEntry resolutions[kModelMaxResolutions];
};

constexpr size_t kMaxRowName = 127;

std::mutex& KeptRowsMutex() {
  static std::mutex m;
  return m;
}

// Never destroyed: rows may be read until the process ends.
std::deque<KeptRow>& KeptRows() {
  static auto* rows = KeepForProcess(new std::deque<KeptRow>);
  return *rows;
}

}  // namespace

KeptRowTexts KeepRowTexts(std::string_view modelClass, std::string_view name,
                          const ResolutionEntry (&resolutions)[kModelMaxResolutions]) {
  std::basic_string<BrisomatcamChar> wide;
  for (size_t i = 0; i < name.size() && i < kMaxRowName; ++i) wide.push_back(BrisomatcamChar(uint8_t(name[i])));
  std::lock_guard<std::mutex> lock(KeptRowsMutex());
  auto& rows = KeptRows();
  for (const KeptRow& row : rows)
    if (row.modelClass == modelClass && row.name == wide &&
        std::memcmp(row.resolutions, resolutions, sizeof resolutions) == 0)
      return {row.modelClass.c_str(), row.name.c_str(), row.resolutions};
  KeptRow& row = rows.emplace_back();
  row.modelClass.assign(modelClass);
  row.name = std::move(wide);
  std::memcpy(row.resolutions, resolutions, sizeof resolutions);
  return {row.modelClass.c_str(), row.name.c_str(), row.resolutions};
}

}  // namespace bcam
