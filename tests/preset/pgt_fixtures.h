// Preset-profile blobs as the tests build them: a GUID from its text form,
// the header name, the closing CRC-32, and one case per older layout (its
// signature, record size and the offsets the conversion moves).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "camera/profiles/profile.h"

namespace bcam {

// The standard 16-byte form of a GUID in text form.
inline std::vector<uint8_t> GuidFromText(const char* text) {
  unsigned d1, d2, d3, b[8];
  EXPECT_EQ(std::sscanf(text, "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3, &b[0], &b[1], &b[2], &b[3],
                        &b[4], &b[5], &b[6], &b[7]),
            11);
  std::vector<uint8_t> out;
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(d1 >> (8 * i)));
  for (int i = 0; i < 2; ++i) out.push_back(uint8_t(d2 >> (8 * i)));
  for (int i = 0; i < 2; ++i) out.push_back(uint8_t(d3 >> (8 * i)));
  for (unsigned v : b) out.push_back(uint8_t(v));
  return out;
}

inline void AppendName(std::vector<uint8_t>& blob, const std::u16string& name, size_t fieldBytes) {
  std::vector<uint8_t> field(fieldBytes, 0);
  for (size_t i = 0; i < name.size(); ++i) {
    field[2 * i] = uint8_t(name[i]);
    field[2 * i + 1] = uint8_t(name[i] >> 8);
  }
  blob.insert(blob.end(), field.begin(), field.end());
}

inline void AppendCrc(std::vector<uint8_t>& blob) {
  const uint32_t crc = Crc32(blob.data(), blob.size());
  for (int i = 0; i < 4; ++i) blob.push_back(uint8_t(crc >> (8 * i)));
}

struct OldCase {
  int layout;
  const char* signature;
  size_t recordBytes;
  std::vector<std::pair<size_t, size_t>> moved;  // old offset -> new offset
  std::vector<size_t> zero;                      // new offsets left 0
  bool fixedAe, fixedBase;
};

// clang-format off
// Probes at the edges of every copied range of the conversion table.
inline const OldCase kOldCases[] = {
  {1, "{46DF005E-5A10-496D-A8DB-3D6EDC00742D}", 376, {{0, 0}, {255, 255}, {256, 256}, {367, 367}, {368, 448}, {370, 450}}, {368, 451}, true, true},
  {2, "{B510FC6A-D235-45E2-85E4-E5E5EB397F15}", 384, {{375, 375}, {376, 448}, {378, 450}}, {376, 451}, true, true},
  {3, "{F3EA2626-2CA5-4100-88B4-05339ACA7D57}", 392, {{375, 375}, {376, 448}, {380, 452}, {384, 456}, {387, 459}}, {454, 460}, true, true},
  {4, "{DAA4FF31-F63F-4BD8-803F-0ADDB3091416}", 400, {{380, 452}, {384, 456}, {388, 460}, {392, 464}, {395, 467}}, {454}, true, true},
  {5, "{33A78603-4F01-4753-8CFF-7982B793B1AF}", 400, {{382, 454}, {383, 455}, {392, 464}}, {476}, true, true},
  {6, "{7B7DF5C5-D0F3-4E55-BB74-B8AD97EEB288}", 416, {{391, 391}, {392, 448}, {396, 452}, {398, 454}, {400, 456}, {411, 467}}, {392}, true, true},
  {7, "{AE84A8CD-517A-4012-8512-80E7CAA43225}", 432, {{399, 399}, {400, 448}, {405, 453}, {406, 454}, {408, 456}, {427, 475}}, {476}, true, false},
  {8, "{958DEC2A-2D7C-4D85-B4B5-B701CBC1455D}", 440, {{407, 407}, {408, 448}, {413, 453}, {414, 454}, {416, 456}, {435, 475}}, {476}, true, false},
  {9, "{FFADEB38-63A4-4D38-8914-1DBD469D32CB}", 456, {{423, 423}, {424, 448}, {429, 453}, {430, 454}, {432, 456}, {451, 475}}, {481}, true, false},
  {10, "{E921124D-DB59-4BF4-8073-3B8345AF0156}", 464, {{423, 423}, {451, 475}, {457, 481}}, {480, 482}, true, false},
  {11, "{475E4FBF-291B-451C-8AF3-BC4F26ADAFA8}", 464, {{0, 0}, {346, 346}, {400, 400}, {408, 408}, {453, 453}, {463, 463}}, {464}, false, false},
  {12, "{C64206B8-1DE1-4B4E-9A24-28D5F735C04B}", 472, {{471, 471}}, {472}, false, false},
  {13, "{E62EB917-504C-4A6F-B923-C1226CCD0658}", 472, {{0, 0}, {471, 471}}, {472}, false, false},
  {14, "{261CEAF3-0D57-4E15-ABA1-838B13719CD1}", 488, {{423, 423}, {424, 448}, {429, 453}, {430, 454}, {431, 455}, {432, 456}, {455, 479}, {456, 480}, {459, 483}, {460, 484}, {461, 485}, {462, 486}, {466, 490}, {468, 492}, {473, 497}, {474, 498}}, {499, 512}, false, false},
};
// clang-format on

}  // namespace bcam
