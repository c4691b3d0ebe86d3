// Camera id and its option string.
//
//   id      = [mark] bare-id [";" item]...
//   mark    = "@" (RGB white balance) | "$" (RGB white balance, auto exposure
//             off) | "!" | "%" (removed only where a bare id is needed)
//   item    = key | key "=" value        (keys and word values case-sensitive)
//
// The bare id's prefix selects the back-end (see open_dispatch.h). The option
// items fill the option fields of the camera's configuration store.
#pragma once

#include <cstdint>
#include <string>

#include "brisomatcam.h"

namespace bcam {

using IdText = std::basic_string<BrisomatcamChar>;

// Option fields of a camera's configuration store, with their defaults
// (several come from the global configuration).
struct CfgOptions {
  CfgOptions();

  char backend = 0;  // 'e', 'i', 'j', 'r' (Windows) or 0 for none
  std::string arg;   // file path, registry path or EEPROM address (decimal)
  bool temptint;     // white balance in temperature/tint mode
  bool ae = true;    // auto exposure on at start
  bool tecfan;       // the fan follows the cooler
  bool raw = false;  // set by the raw option of the camera object
  bool raw2 = false;
  bool god = false;  // engineering mode
  bool disableaf = false;
  bool gigebusy;  // Windows key "gigebusy"
  bool zerocopy;  // Linux key "zerocopy"
  bool hflip;
  bool vflip;
  int32_t ispenable;
  int32_t cpulatency;
  uint32_t usbblocksize = 100;  // percent, 10..1000
};

// Longest option text, in narrow bytes, that `ApplyOptions` reads.
constexpr size_t kMaxOptionBytes = 4095;

// Drops one leading mark ("!", "@", "$", "%") and everything from the first
// ";". Null or empty gives an empty text.
IdText StripId(const BrisomatcamChar* id);

struct SplitIdResult {
  IdText bare;     // the id without "@"/"$" and options
  IdText options;  // "wb=rgb" / "wb=rgb;ae=false" for the marks, then ";..."
};
// The id's split for opening: "@ABC;ae=false" -> "ABC", "wb=rgb;ae=false".
SplitIdResult SplitId(const BrisomatcamChar* id);

// True when the bare id begins with "~", "ip:" or "mac:".
bool IsGigeId(const IdText& bare);

// Applies the option items in order (later items win). Unknown keys,
// malformed items and out-of-range values are ignored. A text longer than
// kMaxOptionBytes is cut before the item that crosses the limit.
void ApplyOptions(CfgOptions& options, const BrisomatcamChar* text);

}  // namespace bcam
