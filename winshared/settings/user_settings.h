// Per-user settings of the Windows deliverables: REG_DWORD values directly
// under HKEY_CURRENT_USER "Software\Brisomat\<subkey>" ("twain" for the data
// source, "dshow" for the capture filter). Failures never surface: reads fall
// back to their defaults and writes are dropped.
#pragma once

#include <windows.h>

#include <cstdint>

namespace bcam::winshared {

// Chooses the subkey (once, at the deliverable's start; "twain" until then).
void SetSettingsSubkey(const wchar_t* subkey);
// "Software\Brisomat\<subkey>".
const wchar_t* SettingsKey();

// 0 or 1 (a stored value above 1 reads as 1); the default unchanged when the
// key cannot be opened, as 0 or 1 when the value is missing or not a 4-byte
// REG_DWORD.
DWORD RegReadBool(const wchar_t* name, DWORD defaultValue);
void WriteSettingBool(const wchar_t* name, DWORD flag);
// The stored 4-byte REG_DWORD clamped to [minimum, maximum] (unsigned); the
// default unclamped when the key or value is missing or of another type or size.
DWORD RegReadDword(const wchar_t* name, DWORD defaultValue, DWORD minimum, DWORD maximum);
void WriteSettingDword(const wchar_t* name, DWORD value);

}  // namespace bcam::winshared
