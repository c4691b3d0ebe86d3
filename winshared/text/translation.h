// Interface texts and their translation: the module's "MUI" XML resources
// loaded into one process-wide map keyed by entry id, looked up by English
// text, the language chosen once per process from the user's interface
// language. All of it runs on the thread that owns the deliverable's windows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace bcam::winshared {

// The module whose resources hold the tables (the deliverable's own).
void SetResourceModule(HMODULE module);
// The LANGID every caller passes; 0: the user's default interface language.
LANGID UiLanguageId();

bool LoadMuiResource(const wchar_t* name, bool base);
// Merges the document `bytes` into the map (`base`: the English table).
// True when the document loaded and has a "mui" node.
bool ParseMuiXml(const void* bytes, size_t size, bool base);
// Backslash-r, -n and -t pairs become carriage return, line feed and tab.
std::wstring UnescapeMuiText(std::wstring text);

void InitTranslation(LANGID langId);
bool TranslationActive();
// The localised text of `english`, or `english` itself.
const wchar_t* Translate(const wchar_t* english, LANGID langId);
void TranslateWindowText(HWND window);
BOOL CALLBACK TranslateChildProc(HWND child, LPARAM context);
// At a page's or dialog's initialisation: every descendant translated.
void EnableTranslatedChildren(HWND dialog);

int MuiMessageBox(LANGID langId, HWND owner, const wchar_t* format, const wchar_t* caption, UINT type, ...);
void ErrorMessageBox(HWND owner, HRESULT hr);

// Whether `a` and `b` take the same printf arguments (conversions in order).
bool SameConversions(const wchar_t* a, const wchar_t* b);

}  // namespace bcam::winshared
