// The property dialog a double click on a shape opens. The dialog lives in a
// folder above the manager's, so the main window registers it here; without
// one a double click edits nothing.
#pragma once

#include <functional>

#include "measure/shape_types.h"

// Shows `item`; true, with the edited record in `item`, when the user
// accepted a change.
using ShapePropertyEditor = std::function<bool(tagShapeItem* item)>;

void SetShapePropertyEditor(ShapePropertyEditor editor);
bool EditShapeProperties(tagShapeItem* item);
