// The enumeration record of a GigE camera and the texts it is made of.
#pragma once

#include <string>

#include "brisomatcam.h"
#include "gige/admission/description.h"

namespace bcam {

// A camera text (bytes) as record characters, one per byte.
std::basic_string<BrisomatcamChar> GigeWiden(const std::string& text);

// The camera's display text: `name`, else `oem`, else `model`.
const std::string& GigeDisplayText(const GigeDescription& d);

// The record: the display text and the id "~" + `sid`, each cut to the
// record's 63 characters, and the model row's public record.
VaskcamDeviceV2 GigeDeviceRecord(const GigeDescription& d, const VaskcamModelV2* model);

}  // namespace bcam
