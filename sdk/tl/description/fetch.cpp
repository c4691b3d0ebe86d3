#include "tl/description/fetch.h"

#include <exception>

#include "foundation/log/log.h"
#include "tl/description/limits.h"
#include "tl/description/unzip.h"

namespace bcam {
namespace {

constexpr const char* kFetchTag = "getxml";

std::string FromDevice(const DescriptionLocation& location, const PortReadFn& read) {
  BCAM_LOG_DEBUG(kFetchTag, "address = 0x%llx, length = %llu", static_cast<unsigned long long>(location.address),
                 static_cast<unsigned long long>(location.length));
  if (location.length == 0) return {};
  if (location.length > kMaxDescriptionBytes) {
    BCAM_LOG_DEBUG(kFetchTag, "length above %llu, not read", static_cast<unsigned long long>(kMaxDescriptionBytes));
    return {};
  }
  std::string bytes(size_t(location.length), '\0');
  uint64_t size = location.length;
  const int32_t result = read ? read(location.address, bytes.data(), &size) : int32_t(BRISOMATCAM_E_UNEXPECTED);
  if (result < 0 || size != location.length) {
    BCAM_LOG_ERROR(kFetchTag, "GCReadPort, err = %d, size = %llu", int(result), static_cast<unsigned long long>(size));
    return {};
  }
  if (!location.zipped) return bytes;
  std::string text;
  unzip(bytes, text);
  return text;
}

std::string FromFile(const DescriptionLocation& location) {
  std::string bytes;
  readfile(location.path, bytes);
  if (!location.zipped || bytes.empty()) return bytes;
  std::string text;
  unzip(bytes, text);
  return text;
}

}  // namespace

std::string FetchDescription(const DescriptionLocation& location, const PortReadFn& read) {
  std::string text;
  try {
    if (location.where == DescriptionWhere::Device) text = FromDevice(location, read);
    if (location.where == DescriptionWhere::File) text = FromFile(location);
  } catch (const std::exception& e) {
    BCAM_LOG_ERROR(kFetchTag, "ex = %s", e.what());
    text.clear();
  } catch (...) {
    BCAM_LOG_ERROR(kFetchTag, "ex = unknown");
    text.clear();
  }
  BCAM_LOG_DEBUG(kFetchTag, "%u", unsigned(text.size()));
  return text;
}

std::string GetDescription(std::string_view locationText, const PortReadFn& read, PathRule rule) {
  DescriptionLocation location;
  try {
    location = ParseDescriptionLocation(locationText, rule);
  } catch (const std::exception&) {
    location = {};
  }
  return FetchDescription(location, read);
}

}  // namespace bcam
