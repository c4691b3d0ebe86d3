/* Links the installed SDK and calls it as a C host does. */
#include <stdio.h>
#include <string.h>

#include "brisomatcam.h"

int main(void) {
  const BrisomatcamChar* version = Brisomatcam_Version();
#if defined(_WIN32)
  if (!version || wcscmp(version, L"59.30149.20251130") != 0) {
#else
  if (!version || strcmp(version, "59.30149.20251130") != 0) {
#endif
    fprintf(stderr, "unexpected version\n");
    return 1;
  }
  HRESULT hr = Brisomatcam_put_ExpoTime(NULL, 10000);
  if (hr != BRISOMATCAM_E_INVALIDARG) {
    fprintf(stderr, "null handle gave 0x%08x\n", (unsigned)hr);
    return 1;
  }
  Brisomatcam_Close(NULL);
  printf("consumer ok\n");
  return 0;
}
