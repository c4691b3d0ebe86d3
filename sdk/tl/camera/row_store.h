// Storage the library keeps for the model rows made from camera
// descriptions: a row lives as long as the process, a description only as
// long as its camera record, so the row's class text, display name and
// resolution table are copies kept here. One copy per distinct (class,
// name, resolutions): a camera described again reuses it.
//
// Thread-safe (one mutex); what it hands out never moves or changes.
#pragma once

#include <string_view>

#include "brisomatcam.h"
#include "foundation/models/table.h"

namespace bcam {

struct KeptRowTexts {
  const char* modelClass;
  const BrisomatcamChar* name;
  const ResolutionEntry* resolutions;  // kModelMaxResolutions entries
};

// `name` is widened character by character and cut at 127 characters.
KeptRowTexts KeepRowTexts(std::string_view modelClass, std::string_view name,
                          const ResolutionEntry (&resolutions)[kModelMaxResolutions]);

}  // namespace bcam
