// libFuzzer target over the device-description builder: a description
// text, a zip archive holding one, or a location text with the device
// memory behind the register port; then every look-up of the model over
// the names its table lists and the names the input brings.
//
// Input: byte 0 the road (bits 0-1: 0 XML text, 1 zip archive, 2 location
// and device memory) and the table (bits 2-3: camera, device, grabber,
// interface); then the text or archive, or the location up to the first
// line end followed by the device memory (from address 0).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tl/description/fetch.h"
#include "tl/description/model.h"
#include "tl/description/unzip.h"

namespace {

using namespace bcam;

const FeatureTable* const kFuzzTables[] = {&CameraFeatureList, &DeviceFeatureList, &GrabberFeatureList,
                                           &InterfaceFeatureList};

void LookEverywhere(const TLXml& model, std::string_view extra) {
  size_t sum = 0;
  for (const auto& [name, kind] : model.table()) {
    if (const TLNode* n = model.FindNode(name)) {
      sum += n->address + n->length + n->enumeration.count;
      if (n->enumeration.count != n->enumeration.entryNames.size() ||
          n->enumeration.count != n->enumeration.entryValues.size())
        __builtin_trap();
    }
    if (const auto m = model.MatchNodeName(name)) sum += m->size();
  }
  if (const auto m = model.MatchNodeName(extra.substr(0, 16))) sum += m->size();
  // Every node keeps the invariants of its kind.
  for (const auto& [name, n] : model.nodes()) {
    if (n.kind == NodeKind::String && n.length == 0) __builtin_trap();
    if (IsIntegral(n.kind) && n.length != 1 && n.length != 2 && n.length != 4 && n.length != 8) __builtin_trap();
    if (n.kind == NodeKind::Enumeration && n.enumeration.count == 0) __builtin_trap();
  }
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const FeatureTable& table = *kFuzzTables[(data[0] >> 2) & 3];
  std::string text;
  switch (data[0] & 3) {
    case 0:
      text = std::string(rest);
      break;
    case 1:
      unzip(rest, text);
      break;
    default: {
      const size_t eol = rest.find('\n');
      const std::string_view location = rest.substr(0, eol);
      const std::string_view memory = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
      const PortReadFn port = [memory](uint64_t address, void* buffer, uint64_t* n) -> int32_t {
        if (address > memory.size()) return -1;
        const uint64_t moved = std::min<uint64_t>(*n, memory.size() - address);
        if (moved != 0) std::memcpy(buffer, memory.data() + address, size_t(moved));
        *n = moved;
        return 0;
      };
      text = GetDescription(location, port);
      break;
    }
  }
  const TLXml model(text, table);
  LookEverywhere(model, rest);
  return 0;
}
