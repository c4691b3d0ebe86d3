/*
 * Pins the four-byte HRESULT at compile time and the exact version text at run time.
 */
#include <gtest/gtest.h>

#include "brisomatcam.h"

TEST(Identity, HresultIs32Bits) { static_assert(sizeof(HRESULT) == 4); }

TEST(Identity, Version) {
#if defined(_WIN32)
  EXPECT_STREQ(Brisomatcam_Version(), L"59.30149.20251130");
#else
  EXPECT_STREQ(Brisomatcam_Version(), "59.30149.20251130");
#endif
}
