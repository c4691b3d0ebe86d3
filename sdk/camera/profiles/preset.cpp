#include "camera/profiles/preset.h"

#include <type_traits>

#include "foundation/store/implcfg.h"

namespace bcam {

namespace {

// Appends the units of `text` (model names are ASCII) while room is left.
size_t AppendUnits(char16_t* to, size_t at, const BrisomatcamChar* text) {
  for (; text != nullptr && *text != 0 && at + 1 < Preset::kNameUnits; ++text)
    to[at++] = static_cast<char16_t>(static_cast<std::make_unsigned_t<BrisomatcamChar>>(*text));
  to[at] = 0;
  return at;
}

#if defined(_WIN32)
#define BCAM_WBRGB L"@WBRGB"
#else
#define BCAM_WBRGB "@WBRGB"
#endif

}  // namespace

Preset::Preset(const VaskcamModelV2* model, Implcfg* store) : presetStore(store) {
  size_t n = AppendUnits(cameraName, 0, model != nullptr ? model->name : nullptr);
  if (store != nullptr && !store->temptint) AppendUnits(cameraName, n, BCAM_WBRGB);
}

}  // namespace bcam
