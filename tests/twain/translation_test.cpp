// Interface texts through the shared translation code and the shipped
// tables (carried by this program as the deliverables carry them). The
// language is chosen once per process, so every language runs in a child
// started with its own LC_ALL, which Wine turns into the user's interface
// language.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "child_process.h"
#include "text/translation.h"

namespace bcam::test {
namespace {

using namespace bcam::winshared;

// What a child expects, from its environment: "de" or "en".
bool ExpectGerman() {
  const char* v = std::getenv("BCAM_EXPECT");
  return v && std::string(v) == "de";
}

std::wstring TextOf(HWND dialog, int id) {
  wchar_t text[256] = {};
  ::GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

// The caption and text of the message box shown next, answered with OK
// from a timer of this thread.
struct ShownBox {
  std::wstring caption, text;
};
ShownBox g_box;

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR timer, DWORD) {
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND w, LPARAM) -> BOOL {
        wchar_t cls[32] = {};
        ::GetClassNameW(w, cls, 32);
        if (std::wstring(cls) != L"#32770") return TRUE;
        wchar_t caption[256] = {}, text[1024] = {};
        ::GetWindowTextW(w, caption, 256);
        ::GetDlgItemTextW(w, 0xFFFF, text, 1024);
        g_box = {caption, text};
        ::PostMessageW(w, WM_COMMAND, IDOK, 0);
        return FALSE;
      },
      0);
  ::KillTimer(nullptr, timer);
}

template <typename Show>
ShownBox Box(Show show) {
  g_box = {};
  ::SetTimer(nullptr, 0, 50, AnswerBox);
  show();
  return g_box;
}

void CheckLanguage(bool german) {
  SetResourceModule(::GetModuleHandleW(nullptr));
  HWND page = ::CreateDialogParamW(
      ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(201), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(page, nullptr);
  EnableTranslatedChildren(page);
  EXPECT_EQ(TranslationActive(), german);
  EXPECT_EQ(TextOf(page, 1101), german ? L"Belichtung:" : L"Exposure:");
  EXPECT_EQ(TextOf(page, 1102), german ? L"Exportieren..." : L"Export...");
  // "Red" is the English text of ids r and red: r sorts first.
  EXPECT_EQ(TextOf(page, 1103), german ? L"Rot" : L"Red");
  EXPECT_EQ(TextOf(page, 1104), L"IWR") << "a text without an entry stays";
  EXPECT_EQ(TextOf(page, 1105), german ? L"Verstärkung" : L"Gain");
  EXPECT_EQ(TextOf(page, 1106), L"Exposure...:") << "one suffix at a time";
  EXPECT_EQ(TextOf(page, 1107), german ? L"Debayering:" : L"Debayer:");
  ::DestroyWindow(page);

  // Texts the pages show, as the pages write them, and how German begins.
  const std::pair<const wchar_t*, const wchar_t*> pageTexts[] = {
      {L"Anti Shutter Effect", L"Anti-Verschlusseffekt"},
      {L"Tone Mapping", L"Tonwertabbildung"},
      {L"Shutter Mode", L"Verschlussmodus"},
      {L"Dynamic Defect Pixel Correction", L"Dynamische Defektpixelkorrektur"},
      {L"Heating", L"Heizung"},
      {L"Total Frames", L"Bilder gesamt"},
      {L"Same name exist.", L"Der Name existiert bereits."},
      {L"Camera model mismatch.", L"Das Kameramodell stimmt nicht"},
      {L"Failed to open file.", L"Die Datei konnte nicht"},
      {L"The input value is out of range [%.1f, %.1f].", L"Der Eingabewert liegt"},
      {L"Cover the lens, and then push the \"Capture\" button to capture the dark field. Check the \"Enable\" "
       L"button to enable \"Dark Field Correction\".",
       L"Decken Sie das Objektiv ab"},
      {L"Remove the samples from the field of view. Click the \"Capture\" button to obtain the background for flat "
       L"field correction. Check \"Enable\" button to perform the flat field correction function.",
       L"Entfernen Sie die Proben"},
  };
  for (const auto& [english, start] : pageTexts) {
    const std::wstring shown = Translate(english, 0);
    EXPECT_TRUE(german ? shown.rfind(start, 0) == 0 : shown == english) << english;
  }

  // Message boxes: the caption by icon, the format translated, then filled.
  ShownBox box = Box([] { MuiMessageBox(0, nullptr, L"Failed to open.", nullptr, MB_ICONWARNING | MB_OK); });
  EXPECT_EQ(box.caption, german ? L"Fehler" : L"Error");
  EXPECT_EQ(box.text, german ? L"Öffnen fehlgeschlagen." : L"Failed to open.");
  box = Box([] { MuiMessageBox(0, nullptr, L"Packed", nullptr, MB_ICONINFORMATION | MB_OK); });
  EXPECT_EQ(box.caption, L"OK");
  EXPECT_EQ(box.text, german ? L"Gepackt" : L"Packed");
  box = Box([] {
    MuiMessageBox(0, nullptr, L"The exposure time is out of range (%u - %u).", L"Exposure Time", MB_OK, 10u, 20u);
  });
  EXPECT_EQ(box.caption, german ? L"Belichtungszeit" : L"Exposure Time");
  EXPECT_EQ(box.text, german ? L"Die Belichtungszeit liegt außerhalb des Bereichs (10 - 20)."
                             : L"The exposure time is out of range (10 - 20).");

  // Error boxes: the busy code through the table, a system text, and the
  // hexadecimal form of a code the system does not know.
  box = Box([] { ErrorMessageBox(nullptr, HRESULT(0x800700AA)); });
  EXPECT_EQ(box.caption, german ? L"Fehler" : L"Error");
  EXPECT_EQ(box.text, german ? L"Die Kamera wird von einer anderen Anwendung verwendet."
                             : L"The camera is used by other application.");
  box = Box([] { ErrorMessageBox(nullptr, HRESULT(0x80004005)); });
  EXPECT_FALSE(box.text.empty());
  EXPECT_EQ(box.text.find(L"Error. 0x"), std::wstring::npos);
  box = Box([] { ErrorMessageBox(nullptr, HRESULT(0x2BADC0DE)); });
  EXPECT_EQ(box.text, L"Error. 0x2badc0de");
}

TEST(Child, DISABLED_LanguageOfTheUser) {
  const char* expectId = std::getenv("BCAM_EXPECT_LANGID");
  ASSERT_NE(expectId, nullptr);
  EXPECT_EQ(::GetUserDefaultUILanguage(), std::strtoul(expectId, nullptr, 16));
  CheckLanguage(ExpectGerman());
}

TEST(Child, DISABLED_LanguageGiven) {
  SetResourceModule(::GetModuleHandleW(nullptr));
  InitTranslation(LANGID(std::strtoul(std::getenv("BCAM_LANGID"), nullptr, 16)));
  InitTranslation(0x0407);  // the first choice holds
  CheckLanguage(ExpectGerman());
}

// Chosen from the user's interface language: Wine takes it from LC_ALL at a
// process's start, so each language is a test of its own
// (tests/CMakeLists.txt: LC_ALL, BCAM_EXPECT_LANGID and BCAM_EXPECT per row).

TEST(Translation, ChosenByTheCaller) {
  const std::pair<const char*, const char*> rows[] = {
      {"7804", "en"},  // Chinese, neutral: its primary language has no row
      {"0c07", "de"},
      {"040b", "en"},  // Finnish: a row, no table
  };
  for (const auto& [id, expect] : rows) {
    SCOPED_TRACE(id);
    RunChild("LanguageGiven", {{"LC_ALL", "en_US.UTF-8"}, {"BCAM_LANGID", id}, {"BCAM_EXPECT", expect}});
  }
}

// Tables merged by hand into a German process: attribute rules, entities,
// tables that do not load, and a translation whose conversions differ.
TEST(Child, DISABLED_TablesMergedByHand) {
  SetResourceModule(::GetModuleHandleW(nullptr));
  InitTranslation(0x0407);
  ASSERT_TRUE(TranslationActive());
  const std::string doc =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><mui><!-- a comment --><other/>"
      "<str val=\"no id\"/><str id=\"not-in-english\" val=\"x\"/><str id=\"poly\" val=\"\"/>"
      "<str id=\"log\" val=\"A &amp; B\\tC\"/><item id=\"inputr\" val=\"Wert %s\"/>"
      "<str id=\"dfctip\" val=\"Zeile 1\\nZeile 2\"/></mui>";
  EXPECT_TRUE(ParseMuiXml(doc.data(), doc.size(), false));
  EXPECT_STREQ(Translate(L"Logarithmic", 0), L"A & B\tC");
  EXPECT_STREQ(Translate(L"Polynomial", 0), L"Polynomisch") << "an empty value changes nothing";
  EXPECT_STREQ(Translate(L"x", 0), L"x");
  EXPECT_STREQ(Translate(L"Cover the lens, and then push the \"Capture\" button to capture the dark field. Check the "
                         L"\"Enable\" button to enable \"Dark Field Correction\".",
                         0),
               L"Zeile 1\nZeile 2")
      << "a line break written as backslash-n";
  ShownBox box = Box(
      [] { MuiMessageBox(0, nullptr, L"The input value is out of range [%.1f, %.1f].", nullptr, MB_OK, 1.0, 2.0); });
  EXPECT_EQ(box.text, L"The input value is out of range [1.0, 2.0].")
      << "the English format when the conversions differ";
  for (const std::string bad : {"<mui><str id='a' val='b'>", "<other><str id='log' val='z'/></other>", ""}) {
    EXPECT_FALSE(ParseMuiXml(bad.data(), bad.size(), false)) << bad;
  }
  EXPECT_STREQ(Translate(L"Logarithmic", 0), L"A & B\tC");
  EXPECT_FALSE(LoadMuiResource(L"FI", false));
}

TEST(Translation, TablesMergedByHand) { RunChild("TablesMergedByHand", {{"LC_ALL", "en_US.UTF-8"}}); }

TEST(Translation, UnescapesInOrder) {
  const std::pair<std::wstring, std::wstring> rows[] = {
      {L"a\\r\\nb\\tc", L"a\r\nb\tc"},  {L"\\", L"\\"}, {L"\\x", L"\\x"}, {L"\\\\n", L"\\\n"},
      {std::wstring(), std::wstring()},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(UnescapeMuiText(in), out);
}

TEST(Translation, SameConversions) {
  EXPECT_TRUE(SameConversions(L"%u Bits", L"%u Bit"));
  EXPECT_TRUE(SameConversions(L"(%d - %d) 100%%", L"%5d bis %-3d"));
  EXPECT_FALSE(SameConversions(L"%d - %d", L"%d"));
  EXPECT_FALSE(SameConversions(L"%d", L"%s"));
  EXPECT_FALSE(SameConversions(L"%*d", L"%d"));
  EXPECT_FALSE(SameConversions(L"%ld", L"%d"));
}

}  // namespace
}  // namespace bcam::test
