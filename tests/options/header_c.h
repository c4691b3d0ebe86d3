/* Functions of header_c_test.c (compiled as C) that options_test.cpp compares with the C++
   view of the public header. */
#ifndef BCAM_TESTS_OPTIONS_HEADER_C_H
#define BCAM_TESTS_OPTIONS_HEADER_C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t options_c_index(uint32_t family, uint32_t index);
int32_t options_c_pair(uint32_t first, uint32_t second);
int32_t options_c_sharpening(uint32_t strength, uint32_t radius, uint32_t threshold);
int32_t options_c_correction_frames(uint32_t n);
int options_c_group(uint32_t id);
const char* options_c_format_name(int code);

#ifdef __cplusplus
}
#endif

#endif
