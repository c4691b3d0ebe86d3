// The class-factory table of the filter library: one row per COM class, its
// name, class id and creation function.
#pragma once

#include <cstddef>

#include "base/unknown.h"

namespace bcam::dshow {

using CreateFunction = CUnknown* (*)(IUnknown* outer, HRESULT* result);

struct FactoryRow {
  const wchar_t* name;
  const CLSID* clsid;
  CreateFunction create;
  bool filter;  // a filter class (with filter setup data)
};

const FactoryRow* FactoryRows();
size_t FactoryRowCount();

}  // namespace bcam::dshow
