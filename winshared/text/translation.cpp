/*
 * Loads the English table and one language table from XML resources into a map shared through
 * State(), then swaps interface texts by searching it for the English wording. InitTranslation
 * runs once and must come after SetResourceModule; it merges the "EN" table first because the
 * language table only fills in ids that already exist. Translate starts that load itself, and
 * EnableTranslatedChildren starts it before walking a dialog's controls. Wherever a table, an id
 * or a text is missing, the English text stays. The message boxes at the end build on Translate.
 */
#include "text/translation.h"

#include <msxml2.h>
#include <objbase.h>
#include <shlwapi.h>

#include <cstdarg>
#include <cwchar>
#include <map>

#include "foundation/log/log.h"

namespace bcam::winshared {

namespace {

// The XML DOM document class and its interface (declared by the platform
// headers, defined by no import library).
constexpr GUID kDomDocumentClass = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
constexpr GUID kDomDocument2Interface = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

struct Entry {
  std::wstring english;
  std::wstring localised;  // empty: not translated
};

// Filled by ParseMuiXml and InitTranslation, read by the lookups. `done` is set at the first
// attempt, while `active` turns true only when the language table has loaded, so "done but not
// active" means English stays in use.
struct TranslationState {
  std::map<std::wstring, Entry> map;
  bool active = false;
  bool done = false;
  HMODULE module = nullptr;
};

// Constructed at the first call, so no other static object's initialisation can come too early for
// it.
TranslationState& State() {
  static TranslationState state;
  return state;
}

struct LanguageRow {
  LANGID id;
  const wchar_t* resource;
};

// Searched in order; the first match wins. Rows 1-5 are full LANGIDs, the
// others primary languages.
constexpr LanguageRow kLanguages[] = {
    {0x0804, L"HANS"}, {0x1004, L"HANS"}, {0x0C04, L"HANT"}, {0x1404, L"HANT"}, {0x0404, L"HANT"}, {0x0001, L"AR"},
    {0x0002, L"BG"},   {0x0003, L"CA"},   {0x0005, L"CS"},   {0x0006, L"DA"},   {0x0007, L"DE"},   {0x0008, L"EL"},
    {0x000A, L"ES"},   {0x000B, L"FI"},   {0x000C, L"FR"},   {0x000D, L"HE"},   {0x000E, L"HU"},   {0x000F, L"IS"},
    {0x0010, L"IT"},   {0x0011, L"JA"},   {0x0012, L"KO"},   {0x0013, L"NL"},   {0x0214, L"NN"},   {0x0014, L"NO"},
    {0x0015, L"PL"},   {0x0016, L"PT"},   {0x0018, L"RO"},   {0x0019, L"RU"},   {0x001A, L"HR"},   {0x001B, L"SK"},
    {0x001C, L"SQ"},   {0x001D, L"SV"},   {0x001E, L"TH"},   {0x001F, L"TR"},   {0x0021, L"ID"},   {0x0022, L"UK"},
    {0x0023, L"BE"},   {0x0024, L"SL"},   {0x0025, L"ET"},   {0x0026, L"LV"},   {0x0027, L"LT"},   {0x0029, L"FA"},
    {0x002A, L"VI"},   {0x002B, L"HY"},   {0x002C, L"AZ"},   {0x002F, L"MK"},   {0x0036, L"AF"},   {0x0037, L"KA"},
    {0x0039, L"HI"},   {0x003E, L"MS"},   {0x003F, L"KK"},   {0x0043, L"UZ"},   {0x0044, L"TT"},   {0x0045, L"BN"},
    {0x0047, L"GU"},   {0x004E, L"MR"},   {0x0050, L"MN"},   {0x005B, L"SI"},   {0x0061, L"NE"},   {0x0063, L"PS"},
};

// A COM pointer released at scope end.
template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  // Hands out the raw slot for COM output parameters. The holder must still be empty: a pointer
  // already in it would be overwritten without a Release.
  T** operator&() { return &p; }
  T* operator->() { return p; }
  explicit operator bool() const { return p != nullptr; }
};

struct Bstr {
  BSTR b = nullptr;
  // SysFreeString accepts null, so a string that was never filled needs no check.
  ~Bstr() { ::SysFreeString(b); }
};

// The text of attribute `name` of `attributes`; false when absent.
bool Attribute(IXMLDOMNamedNodeMap* attributes, const wchar_t* name, std::wstring& text) {
  Bstr key;
  key.b = ::SysAllocString(name);
  if (!key.b) return false;
  Com<IXMLDOMNode> node;
  // An absent attribute comes back as S_FALSE, which FAILED() would let through; hence the
  // comparison with S_OK.
  if (attributes->getNamedItem(key.b, &node) != S_OK || !node) return false;
  Bstr value;
  if (FAILED(node->get_text(&value.b))) return false;
  text.assign(value.b ? value.b : L"");
  return true;
}

// `pair` must be two characters long, since exactly two are replaced by one. Each pass shortens
// the text by one, so the loop ends: "a\nb" written with a backslash goes from four characters to
// three.
void ReplaceAll(std::wstring& text, const wchar_t* pair, wchar_t by) {
  for (size_t at = text.find(pair); at != std::wstring::npos; at = text.find(pair)) text.replace(at, 2, 1, by);
}

}  // namespace

// Takes effect only before the first InitTranslation; once that has run, the tables are not read
// again.
void SetResourceModule(HMODULE module) { State().module = module; }

LANGID UiLanguageId() { return 0; }

bool TranslationActive() { return State().active; }

std::wstring UnescapeMuiText(std::wstring text) {
  if (text.size() < 2) return text;
  ReplaceAll(text, L"\\r", L'\r');
  ReplaceAll(text, L"\\n", L'\n');
  ReplaceAll(text, L"\\t", L'\t');
  return text;
}

bool ParseMuiXml(const void* bytes, size_t size, bool base) {
  // Success, including S_FALSE for a thread already initialised, must be balanced by
  // CoUninitialize. A failure, such as a thread already in another apartment model, must not be,
  // and parsing is still tried then.
  const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool loaded = false;
  {
    Com<IXMLDOMDocument2> doc;
    if (FAILED(::CoCreateInstance(kDomDocumentClass, nullptr, CLSCTX_INPROC_SERVER, kDomDocument2Interface,
                                  reinterpret_cast<void**>(&doc)))) {
      BCAM_LOG_ERROR("ParseMuiXml", "no XML document object");
    } else {
      // With asynchronous loading off, load() returns only after parsing, so its result and `ok`
      // are final. Validation and external references are off too, so the document is read by
      // itself.
      doc->put_async(VARIANT_FALSE);
      doc->put_validateOnParse(VARIANT_FALSE);
      doc->put_resolveExternals(VARIANT_FALSE);
      Com<IStream> stream;
      stream.p = ::SHCreateMemStream(static_cast<const BYTE*>(bytes), static_cast<UINT>(size));
      VARIANT source;
      ::VariantInit(&source);
      source.vt = VT_UNKNOWN;
      // The variant borrows the stream without adding a reference. `stream` releases it at scope
      // end, so VariantClear must not be called on `source`.
      source.punkVal = stream.p;
      VARIANT_BOOL ok = VARIANT_FALSE;
      Com<IXMLDOMNode> root;
      Bstr query;
      query.b = ::SysAllocString(L"//mui");
      // A malformed document makes load() return S_FALSE, so both the code and `ok` are compared
      // exactly.
      if (stream && query.b && doc->load(source, &ok) == S_OK && ok == VARIANT_TRUE &&
          doc->selectSingleNode(query.b, &root) == S_OK && root) {
        // Set as soon as the "mui" node is found, so a table without usable entries still counts
        // as loaded.
        loaded = true;
        Com<IXMLDOMNodeList> children;
        long count = 0;
        if (root->get_childNodes(&children) == S_OK && children && children->get_length(&count) == S_OK) {
          auto& map = State().map;
          for (long i = 0; i < count; ++i) {
            Com<IXMLDOMNode> child;
            if (children->get_item(i, &child) != S_OK || !child) continue;
            Com<IXMLDOMNamedNodeMap> attributes;
            // Nodes without attributes, such as comments, are skipped here.
            if (child->get_attributes(&attributes) != S_OK || !attributes) continue;
            std::wstring id, val;
            if (!Attribute(attributes.p, L"id", id)) continue;
            auto found = map.find(id);
            // In the English table the first entry for an id wins and later duplicates are
            // skipped. In a language table unknown ids are skipped, and a repeated id overwrites
            // the earlier translation.
            if (base ? found != map.end() : found == map.end()) continue;
            // An empty value is dropped because an empty `localised` already means "not
            // translated".
            if (!Attribute(attributes.p, L"val", val) || val.empty()) continue;
            if (base) {
              map.emplace(id, Entry{UnescapeMuiText(val), {}});
            } else {
              found->second.localised = UnescapeMuiText(val);
            }
          }
        }
      }
    }
  }
  if (SUCCEEDED(init)) ::CoUninitialize();
  return loaded;
}

bool LoadMuiResource(const wchar_t* name, bool base) {
  HMODULE module = State().module;
  HRSRC found = ::FindResourceW(module, name, L"MUI");
  if (!found) return false;
  // A size of 0 leaves `data` and then `bytes` null, so an empty resource fails like a missing
  // one. The locked memory belongs to the module and needs no release.
  const DWORD size = ::SizeofResource(module, found);
  HGLOBAL data = size ? ::LoadResource(module, found) : nullptr;
  const void* bytes = data ? ::LockResource(data) : nullptr;
  if (!bytes) return false;
  return ParseMuiXml(bytes, size, base);
}

void InitTranslation(LANGID langId) {
  TranslationState& state = State();
  if (state.done) return;
  // Set before loading, so a failed load is not repeated and the `langId` of later calls has no
  // effect.
  state.done = true;
  if (langId == 0) langId = ::GetUserDefaultUILanguage();
  LoadMuiResource(L"EN", true);
  const LanguageRow* row = nullptr;
  // Full ids are tried before primary languages. 0x0404 matches "HANT" here; its primary part,
  // 0x004, has no row, so a Chinese variant not listed in full stays English.
  for (const LanguageRow& r : kLanguages) {
    if (r.id == langId) {
      row = &r;
      break;
    }
  }
  if (!row) {
    for (const LanguageRow& r : kLanguages) {
      // The low ten bits are the primary language: 0x0407 gives 0x007 and so "DE". 0x0409 gives
      // 0x009, which has no row, so `active` stays false.
      if (r.id == (langId & 0x3FF)) {
        row = &r;
        break;
      }
    }
  }
  if (!row) return;
  state.active = LoadMuiResource(row->resource, false);
}

// The returned pointer is either the argument or text owned by the map, valid until that entry is
// changed; callers must not free it. Untranslated entries are passed over, so another id with the
// same English wording can still supply the text.
const wchar_t* Translate(const wchar_t* english, LANGID langId) {
  InitTranslation(langId);
  TranslationState& state = State();
  if (!state.active || !english) return english;
  for (const auto& [id, entry] : state.map) {
    if (!entry.localised.empty() && entry.english == english) return entry.localised.c_str();
  }
  return english;
}

void TranslateWindowText(HWND window) {
  TranslationState& state = State();
  wchar_t text[4096];
  if (::GetWindowTextW(window, text, 4096) <= 0 || state.map.empty()) return;
  const std::wstring_view current(text);
  constexpr size_t kSuffixRoom = 1024;
  for (const auto& [id, entry] : state.map) {
    // An exact match ends the search even when it has no translation, leaving the window as it is.
    if (entry.english == current) {
      if (!entry.localised.empty()) ::SetWindowTextW(window, entry.localised.c_str());
      return;
    }
    if (entry.localised.empty()) continue;
    // Labels often add a colon or dots to a known text. With an entry "Gain", the window text
    // "Gain:" has 4 + 1 characters, matches in both parts, and becomes the localised word plus
    // ":".
    for (const wchar_t* suffix : {L":", L"..."}) {
      const size_t n = wcslen(suffix);
      if (entry.english.size() + n >= kSuffixRoom || entry.localised.size() + n >= kSuffixRoom) continue;
      if (current.size() == entry.english.size() + n && current.substr(0, entry.english.size()) == entry.english &&
          current.substr(entry.english.size()) == suffix) {
        ::SetWindowTextW(window, (entry.localised + suffix).c_str());
        return;
      }
    }
  }
}

BOOL CALLBACK TranslateChildProc(HWND child, LPARAM) {
  TranslateWindowText(child);
  return TRUE;
}

void EnableTranslatedChildren(HWND dialog) {
  InitTranslation(UiLanguageId());
  // Only descendants are visited, so the dialog's own caption keeps its text.
  if (State().active) ::EnumChildWindows(dialog, TranslateChildProc, 0);
}

namespace {

// The argument-taking parts of each conversion of `format`, in order: '*'
// for a width or precision argument, the length modifiers and the type.
std::wstring Conversions(const wchar_t* format) {
  // "%-5d of %ls" gives "d;ls;" and "%.*f" gives "*f;". Flags and fixed widths are left out
  // because they take no argument; "%%" adds nothing.
  std::wstring out;
  for (const wchar_t* p = format; *p; ++p) {
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') continue;
    // wcschr also finds the terminating zero, so `*p` is tested first to keep the loop from
    // running past the end.
    while (*p && wcschr(L"-+ #0123456789.*", *p)) {
      if (*p == L'*') out += L'*';
      ++p;
    }
    while (*p && wcschr(L"hlLqjztI", *p)) out += *p++;
    // A format ending inside a conversion stops here, before the loop's increment could step over
    // the terminator.
    if (!*p) break;
    out += *p;
    out += L';';
  }
  return out;
}

}  // namespace

// Order counts, because arguments are read by position: "%d %ls" and "%ls %d" differ, while "%5d"
// and "%d" are equal.
bool SameConversions(const wchar_t* a, const wchar_t* b) { return Conversions(a) == Conversions(b); }

int MuiMessageBox(LANGID langId, HWND owner, const wchar_t* format, const wchar_t* caption, UINT type, ...) {
  const wchar_t* translated = Translate(format, langId);
  // A translation that takes other arguments than the English text would
  // read them wrongly: the English format is used then.
  if (!SameConversions(translated, format)) translated = format;
  wchar_t text[4096];
  va_list args;
  va_start(args, type);
  _vsnwprintf(text, 4096, translated, args);
  va_end(args);
  // _vsnwprintf writes no terminator when the text fills the buffer, so the last character is
  // forced to zero.
  text[4095] = 0;
  // MB_ICONWARNING contains the MB_ICONHAND bit, so a null caption becomes "Error" for both icons.
  if (!caption) caption = (type & MB_ICONHAND) ? L"Error" : L"OK";
  return ::MessageBoxW(owner, text, Translate(caption, langId), type);
}

void ErrorMessageBox(HWND owner, HRESULT hr) {
  wchar_t fallback[1024];
  wchar_t* system = nullptr;
  const wchar_t* text = nullptr;
  // This one code gets the program's own wording; the others get the system's text or, failing
  // that, the number.
  if (static_cast<uint32_t>(hr) == 0x800700AAu) {
    text = Translate(L"The camera is used by other application.", 0);
  } else {
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(hr), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                         reinterpret_cast<wchar_t*>(&system), 0, nullptr);
    if (n > 0 && system && *system) {
      text = system;
    } else {
      // A code 0x8000ABCD without a system text shows as "Error. 0x8000abcd".
      swprintf(fallback, 1024, L"Error. 0x%08x", static_cast<unsigned>(hr));
      text = fallback;
    }
  }
  ::MessageBoxW(owner, text, Translate(L"Error", 0), MB_ICONHAND);
  if (system) ::LocalFree(system);
}

}  // namespace bcam::winshared
