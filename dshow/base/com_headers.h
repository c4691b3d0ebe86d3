// The platform's DirectShow and COM declarations, in the form every file of
// the filter includes them.
#pragma once

#ifndef STRSAFE_NO_DEPRECATE
#define STRSAFE_NO_DEPRECATE
#endif
#include <windows.h>

#include <dshow.h>
#include <ks.h>
#include <ksproxy.h>
