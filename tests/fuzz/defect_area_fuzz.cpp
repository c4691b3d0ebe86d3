// libFuzzer target over the defect-area reader: the input as the area a
// camera's defect read returns (record length, letter, body length, bzip2
// body, trailer), read for a model of three sensor modes; a read that fails
// leaves no table, one that succeeds gives one table per mode of at most
// 65535 entries.
#include <cstddef>
#include <cstdint>

#include "camera/corrections/defect_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bcam::DefectTables tables(2);
  const bool ok = bcam::ReadDefectArea(data, size, 3, tables);
  if (!ok && !tables.empty()) __builtin_trap();
  if (ok && !tables.empty() && tables.size() != 3) __builtin_trap();
  for (const auto& t : tables)
    if (t.size() > 65535) __builtin_trap();
  return 0;
}
