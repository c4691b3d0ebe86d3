#include "entry/factory_table.h"

#include <array>

#include "filter/camera_filter.h"

namespace bcam::dshow {

namespace {

template <int Index>
CUnknown* CreateFilter(IUnknown* outer, HRESULT* result) {
  return new (std::nothrow) CCamera(Index, outer, result);
}

template <int... I>
std::array<CLSID, sizeof...(I)> ClassIds(std::integer_sequence<int, I...>) {
  return {FilterClsid(I - 1)...};
}
const std::array<CLSID, 17> kClassIds = ClassIds(std::make_integer_sequence<int, 17>{});

template <int... I>
std::array<FactoryRow, sizeof...(I)> Rows(std::integer_sequence<int, I...>) {
  return {FactoryRow{L"BrisomatCam", &kClassIds[I], &CreateFilter<I - 1>, true}...};
}
const std::array<FactoryRow, 17> kRows = Rows(std::make_integer_sequence<int, 17>{});

}  // namespace

const FactoryRow* FactoryRows() { return kRows.data(); }
size_t FactoryRowCount() { return kRows.size(); }

}  // namespace bcam::dshow
