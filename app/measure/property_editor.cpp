/*
 * Keeps one editor callback for the whole process and runs it on a record, answering false when
 * either is missing.
 */
#include "measure/property_editor.h"

#include <utility>

namespace {
ShapePropertyEditor& RegisteredEditor() {
  static ShapePropertyEditor editor;
  return editor;
}
}  // namespace

void SetShapePropertyEditor(ShapePropertyEditor editor) { RegisteredEditor() = std::move(editor); }

bool EditShapeProperties(tagShapeItem* item) {
  const ShapePropertyEditor& editor = RegisteredEditor();
  return item && editor && editor(item);
}
