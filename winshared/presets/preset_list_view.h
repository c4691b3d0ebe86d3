// The report-view list of presets both deliverables show: the columns
// "Index" and "Name", full-row selection with grid lines, one row per entry
// ("%u" of its position from 1, its name), the single selected row.
#pragma once

#include <windows.h>

namespace bcam::winshared {

void SetUpPresetColumns(HWND list, LANGID langId);
void AddPresetRow(HWND list, int row, const wchar_t* name);
// Selects and focuses `row` (none when negative).
void SelectPresetRow(HWND list, int row);
// The row when exactly one is selected, else -1.
int SinglePresetRow(HWND list);

}  // namespace bcam::winshared
