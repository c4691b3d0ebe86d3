/*
 * Flattens the collected entries into 16-bit words for the chosen channel and sends them in one
 * call, after the whole list has been checked.
 */
#include "models/family_b/bridge_list.h"

#include "foundation/log/log.h"
#include "usb/device/cusb.h"

namespace bcam {

HRESULT FamilyBList::Send(CUsb& device, FamilyBChannel channel) const {
  std::vector<uint16_t> words;
  words.reserve(entries_.size() * 3);
  for (const Entry& e : entries_) {
    if (channel == FamilyBChannel::Triples) {
      words.insert(words.end(), {e.target, e.word, e.value});
      continue;
    }
    if (e.target != kTripleBridge) {
      BCAM_LOG_ERROR("FamilyBList", "sensor register 0x%04hx without a bulk target", e.word);
      return BRISOMATCAM_E_INVALIDARG;
    }
    words.insert(words.end(), {e.word, e.value});
  }
  const uint32_t count = uint32_t(words.size());
  switch (channel) {
    case FamilyBChannel::Commands:
      return device.WriteCmdList(words.data(), count);
    case FamilyBChannel::Pairs:
      // The bulk calls take bytes, the command list takes words: three pairs are 6 words, so 12
      // bytes here.
      return device.bWriteRegBulk(count * 2, words.data());
    case FamilyBChannel::Triples:
      return device.bWriteHwBulk(count * 2, words.data());
  }
  // Reached only with a channel value outside the enumeration.
  return BRISOMATCAM_E_INVALIDARG;
}

}  // namespace bcam
