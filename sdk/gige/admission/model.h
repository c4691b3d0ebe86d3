// Registration of a GigE camera's model in the model table, so that the
// camera object core serves it like a model of the static table.
//
// Cameras whose descriptions name the same `model` share one row: the first
// camera of a model fills a free row (through the table's locked
// FindOrAddModelByClass), later ones find it. The row's class text, display
// name and resolution table live as long as the library.
#pragma once

#include "brisomatcam.h"
#include "gige/admission/description.h"

namespace bcam {

// The public record of the camera's model row; null when the table is full.
// Thread-safe. Lock order: the GigE model registry's own mutex, then the
// model table's.
const VaskcamModelV2* RegisterGigeModel(const GigeDescription& d);
// Whether `d` fits the row its model text already names (the same row
// items and resolutions); true when no row has that model text yet. Rows
// are never rewritten: a camera whose description no longer fits its
// model's row cannot be served by that row.
bool GigeModelRowFits(const GigeDescription& d);

}  // namespace bcam
