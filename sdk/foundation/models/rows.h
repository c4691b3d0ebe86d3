// The static model registrations: one table row per model, in the fixed
// registration order (accessories first).
#pragma once

namespace bcam {

// Claims and fills one row per registration. Called once, by RegisterModels().
void RegisterStaticModels();

}  // namespace bcam
