/* A library named like the camera SDK that does not say its prefix. */
#define FAKE_EXPORT __attribute__((visibility("default")))

FAKE_EXPORT const char* Brisomatcam_Version(void) { return "0.0"; }
