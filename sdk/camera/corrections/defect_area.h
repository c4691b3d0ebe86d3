// The defect area a camera stores: the record length L (32-bit), the format
// letter '2', the body length U (32-bit) and the body as one bzip2 stream;
// after the record the serial number and the reserved-EEPROM note follow.
//
// Body: the version letter '2'..'4', the number of sensor-mode tables
// (16-bit, the model's mode count), then per mode: n pixels in groups (x high
// byte, y high byte, k (16-bit), k low bytes of y, k low bytes of x;
// coordinate = high x 255 + low), from version '3' m records of 13 bytes
// (x, y, a, b (16-bit each), c (32-bit), kind), from version '4' w line
// records of 7 bytes (a, x, y (16-bit each), kind - 6). Every count is at
// most 0xFFFFF and a table at most 65535 entries. All little-endian.
//
// The read is all or nothing: any failure leaves no table, with its line
// logged under "OnReadDefectV2".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernels/defects/repair.h"

namespace bcam {

using DefectTables = std::vector<std::vector<DefectEntry>>;

// One mode table from `data` (`left` bytes) in `version` ('2'..'4'): the
// bytes used, or -1.
int64_t ParseModeTable(std::vector<DefectEntry>& table, const uint8_t* data, size_t left, char version);

// The tables of the area (`length` bytes) for a model of `modes` sensor
// modes: true with one table per mode (none for an empty body), false with
// none. `recordLength` receives L when it was readable.
bool ReadDefectArea(const uint8_t* area, size_t length, unsigned modes, DefectTables& tables,
                    uint32_t* recordLength = nullptr);

}  // namespace bcam
