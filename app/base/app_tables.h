// The application's fixed tables: the languages it can show and the zoom
// steps of its views.
#pragma once

#include <array>

#include <QLocale>
#include <QString>

// Language codes of the string tables, English first (the fallback). A code is
// a language ("de") or a language with its territory ("zh_CN", "pt_BR").
inline constexpr std::array<const char*, 21> kLanguageCodes = {
    "en", "zh_CN", "zh_TW", "ja", "ko", "de", "fr", "es", "it", "pt_BR", "ru",
    "pl", "cs",    "hu",    "tr", "nl", "sv", "uk", "th", "vi", "id",
};

// Zoom steps of the views, screen pixels per image pixel, ascending; 1 is the
// step shown at 100 %.
inline constexpr std::array<double, 13> kZoomSteps = {
    0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0,
};

// The code of kLanguageCodes for a locale: its language with its territory
// when listed ("zh_TW"), else its language alone when listed ("de" for
// de_AT), else a listed code of the same language ("pt_BR" for pt_PT), else
// "en".
QString ChooseLanguage(const QLocale& locale);

// The zoom step `steps` places above (below, when negative) the step nearest
// to `scale`, held at the first and last step.
double StepZoom(double scale, int steps);
