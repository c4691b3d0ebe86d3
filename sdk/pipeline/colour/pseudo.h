// Pseudo colour in a pipeline: the three settings of the settings block
// (start and end colour with bit 31 once set, the map selector -1..26) and
// the palettes built from them, published with the other tables
// (pl_tables.h) and applied by the output stage.
#pragma once

#include <cstdint>

#include "pipeline/core/pipeline.h"

namespace bcam {

enum class PseudoSetting { Start, End, Map };

// Stores one setting (colours as given, bit 31 included; the selector as a
// signed byte) under the settings lock and rebuilds the palettes: 0 after a
// change, 1 when the value was already in effect.
template <class T>
int PL_SetPseudo(Pipeline<T>* p, PseudoSetting which, uint32_t value);
template <class T>
uint32_t PL_GetPseudo(const Pipeline<T>* p, PseudoSetting which);

// Rebuilds the palettes from the settings block (the settings lock held).
template <class T>
void UpdatePseudoLut(Pipeline<T>& p);

}  // namespace bcam
