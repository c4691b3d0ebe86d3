/*
 * Changes one pseudo colour setting at a time under the settings lock and, when the value differs,
 * rebuilds the palettes from all three. The new palettes are filled in a private object and then
 * published as shared read-only data, so a holder of the previous set keeps it intact.
 */
#include "pipeline/colour/pseudo.h"

#include <atomic>
#include <memory>
#include <new>

#include "foundation/log/log.h"
#include "kernels/colour/pseudo_colour.h"

namespace bcam {
namespace {

template <class T>
uint32_t& Field(Pipeline<T>& p, PseudoSetting which) {
  // Anything other than Start selects the end colour, so callers must deal with Map first.
  return which == PseudoSetting::Start ? p.settings.pseudoStart : p.settings.pseudoEnd;
}

}  // namespace

template <class T>
void UpdatePseudoLut(Pipeline<T>& p) {
  try {
    auto palettes = std::make_shared<PseudoPalettes>();
    BuildPseudoPalettes(p.settings.pseudoMap, p.settings.pseudoStart, p.settings.pseudoEnd,
                        OutputChannels(p.outputFormat), sizeof(T) == 1 ? uint8_t(0) : p.depth, *palettes);
    p.tables.Publish(std::shared_ptr<const PseudoPalettes>(std::move(palettes)));
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR("UpdatePseudoLut", "out of memory, depth = %hhu", p.depth);
    // The settings have already changed, so an empty pointer replaces palettes that would no
    // longer match them.
    p.tables.Publish(std::shared_ptr<const PseudoPalettes>());
  }
}

template <class T>
int PL_SetPseudo(Pipeline<T>* p, PseudoSetting which, uint32_t value) {
  if (p == nullptr) return 1;
  std::lock_guard<std::mutex> lock(p->settingsMutex);
  if (which == PseudoSetting::Map) {
    // The frame runs read the selector without the lock.
    std::atomic_ref<int8_t> map(p->settings.pseudoMap);
    // Comparison happens after narrowing to a signed byte: 0xFFFFFFFF and 0xFF both mean -1.
    if (map.load(std::memory_order_relaxed) == int8_t(value)) return 1;
    map.store(int8_t(value), std::memory_order_relaxed);
  } else {
    uint32_t& field = Field(*p, which);
    if (field == value) return 1;
    field = value;
  }
  UpdatePseudoLut(*p);
  return 0;
}

template <class T>
uint32_t PL_GetPseudo(const Pipeline<T>* p, PseudoSetting which) {
  if (p == nullptr) return 0;
  std::lock_guard<std::mutex> lock(const_cast<Pipeline<T>*>(p)->settingsMutex);
  // Widening through int32_t keeps the sign, so selector -1 is returned as 0xFFFFFFFF.
  if (which == PseudoSetting::Map) return uint32_t(int32_t(p->settings.pseudoMap));
  return Field(const_cast<Pipeline<T>&>(*p), which);
}

#define BCAM_PL_PSEUDO(T)                                               \
  template int PL_SetPseudo<T>(Pipeline<T>*, PseudoSetting, uint32_t);  \
  template uint32_t PL_GetPseudo<T>(const Pipeline<T>*, PseudoSetting); \
  template void UpdatePseudoLut<T>(Pipeline<T>&);
BCAM_PL_PSEUDO(uint8_t)
BCAM_PL_PSEUDO(uint16_t)
#undef BCAM_PL_PSEUDO

}  // namespace bcam
