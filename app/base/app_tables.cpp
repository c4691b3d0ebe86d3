/*
 * Turns free input, a locale or a zoom factor, into an entry of a fixed table.
 */
#include "base/app_tables.h"

#include <algorithm>
#include <cmath>

QString ChooseLanguage(const QLocale& locale) {
  const QString full = locale.name();  // "de_AT"
  const QString language = full.section(QLatin1Char('_'), 0, 0);
  for (const char* code : kLanguageCodes) {
    if (full == QLatin1String(code)) return full;
  }
  for (const char* code : kLanguageCodes) {
    if (language == QLatin1String(code)) return language;
  }
  // zh_HK gets this far and receives zh_CN, the first listed code of its language, so table order
  // matters.
  for (const char* code : kLanguageCodes) {
    if (QString::fromLatin1(code).section(QLatin1Char('_'), 0, 0) == language) return QString::fromLatin1(code);
  }
  return QStringLiteral("en");
}

double StepZoom(double scale, int steps) {
  int nearest = 0;
  for (int i = 1; i < int(kZoomSteps.size()); ++i) {
    // The strict comparison keeps the lower step on a tie: 1.25 counts as 1.0, so one step up
    // gives 1.5.
    if (std::abs(kZoomSteps[i] - scale) < std::abs(kZoomSteps[nearest] - scale)) nearest = i;
  }
  const int target = std::clamp(nearest + steps, 0, int(kZoomSteps.size()) - 1);
  return kZoomSteps[target];
}
