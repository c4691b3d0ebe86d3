#include "entry/factory_table.h"

#include <array>
#include <vector>

#include "filter/camera_filter.h"
#include "pages/page_table.h"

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
const std::array<FactoryRow, 17> kFilterRows = Rows(std::make_integer_sequence<int, 17>{});

// The filter classes, then the property-page classes.
std::vector<FactoryRow> AllRows() {
  std::vector<FactoryRow> rows(kFilterRows.begin(), kFilterRows.end());
  for (const PageClass& page : PageClasses()) rows.push_back(FactoryRow{page.name, page.clsid, page.create, false});
  return rows;
}
const std::vector<FactoryRow>& Table() {
  static const std::vector<FactoryRow> rows = AllRows();
  return rows;
}

}  // namespace

const FactoryRow* FactoryRows() { return Table().data(); }
size_t FactoryRowCount() { return Table().size(); }

}  // namespace bcam::dshow
