// What the colour files of the parameter layer ask of it: whether the model
// is a monochrome one, and (camera/object/active_pipeline_pointer.h) a call
// on its active pipeline.
#pragma once

#include "camera/object/active_pipeline_pointer.h"
#include "camera/object/pl_base.h"
#include "foundation/models/flags.h"

namespace bcam {

inline bool MonoModel(const PlBase& layer) { return (layer.model->flag & MODEL_FLAG_MONO) != 0; }

}  // namespace bcam
