// The enumeration record of a GigE camera.
#include "gige/admission/record.h"

#include "foundation/enumeration/enumeration.h"

namespace bcam {

std::basic_string<BrisomatcamChar> GigeWiden(const std::string& text) {
  std::basic_string<BrisomatcamChar> out;
  out.reserve(text.size());
  for (char c : text) out.push_back(BrisomatcamChar(static_cast<unsigned char>(c)));
  return out;
}

const std::string& GigeDisplayText(const GigeDescription& d) {
  if (!d.name.empty()) return d.name;
  return d.oem.empty() ? d.model : d.oem;
}

VaskcamDeviceV2 GigeDeviceRecord(const GigeDescription& d, const VaskcamModelV2* model) {
  VaskcamDeviceV2 record{};
  CopyRecordText(record.displayname, GigeWiden(GigeDisplayText(d)).c_str());
  CopyRecordText(record.id, GigeWiden("~" + d.sid).c_str());
  record.model = model;
  return record;
}

}  // namespace bcam
