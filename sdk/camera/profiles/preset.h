// Preset: the preset list a parameter layer carries as its base.
//
// It holds the camera's configuration store, the camera name written into
// preset blobs (UTF-16, at most 63 units and a terminator; "@WBRGB" is
// appended when the store keeps white balance as RGB gains) and the growable
// list of 520-byte preset records. No virtual operations, no lock: the list is
// changed only by the camera object's serialised operations.
#pragma once

#include <cstdint>
#include <vector>

#include "brisomatcam.h"

namespace bcam {

class Implcfg;

// One saved set of settings (520 bytes); its fields are read and written by
// the preset capture and profile code.
struct PresetRecord {
  uint8_t bytes[520];
};
static_assert(sizeof(PresetRecord) == 520);

class Preset {
 public:
  static constexpr size_t kNameUnits = 64;  // 63 units and a terminator

  Preset(const VaskcamModelV2* model, Implcfg* store);

  Implcfg* presetStore;                  // not owned
  char16_t cameraName[kNameUnits] = {};  // model name [+ "@WBRGB"]
  std::vector<PresetRecord> presets;
};

}  // namespace bcam
