// The SDK camera's calls of the loader table: an export the SDK lacks
// answers "not implemented"; a refusal is logged with the operation's name.
#pragma once

#include <QString>

#include "base/app_log.h"
#include "brisomatcam.h"

template <class F, class... A>
HRESULT CallSdk(F f, A... args) {
  return f ? f(args...) : BRISOMATCAM_E_NOTIMPL;
}

inline void LogRefused(const char* op, const QString& id, HRESULT hr) {
  AppLogWarning(op, QStringLiteral("%1: refused, hr = 0x%2").arg(id).arg(unsigned(hr), 8, 16, QLatin1Char('0')));
}
