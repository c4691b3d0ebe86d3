/*
 * brisomatcam.h: the camera SDK's C interface.
 *
 * One header for C and C++ hosts: every exported function, record, callback
 * type, result code and option id. Link against libbrisomatcam_linux (Linux)
 * or brisomatcam.dll (Windows), or load the library at run time and bind the
 * functions by name.
 */
#ifndef BRISOMATCAM_H
#define BRISOMATCAM_H

#include <stddef.h>
#include <stdint.h>
#if defined(_WIN32)
#include <wchar.h>
#endif

#if defined(_WIN32)
#  if defined(BRISOMATCAM_BUILDING)
#    define BRISOMATCAM_API __declspec(dllexport)
#  else
#    define BRISOMATCAM_API __declspec(dllimport)
#  endif
#  define BRISOMATCAM_CALL __stdcall
#else
#  define BRISOMATCAM_API __attribute__((visibility("default")))
#  define BRISOMATCAM_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes ---------------------------------------------------- */
#if defined(_WIN32)
#  ifndef _HRESULT_DEFINED
#    define _HRESULT_DEFINED
typedef long HRESULT; /* 32 bits on Windows */
#  endif
#else
typedef int32_t HRESULT;
#endif

/* Texts of ids and display names: wide on Windows, narrow elsewhere. */
#if defined(_WIN32)
typedef wchar_t BrisomatcamChar;
#else
typedef char BrisomatcamChar;
#endif

#define BRISOMATCAM_S_OK             ((HRESULT)0x00000000)
#define BRISOMATCAM_S_FALSE          ((HRESULT)0x00000001)
#define BRISOMATCAM_E_NOTIMPL        ((HRESULT)0x80004001)
#define BRISOMATCAM_E_NOINTERFACE    ((HRESULT)0x80004002)
#define BRISOMATCAM_E_POINTER        ((HRESULT)0x80004003)
#define BRISOMATCAM_E_FAIL           ((HRESULT)0x80004005)
#define BRISOMATCAM_E_UNEXPECTED     ((HRESULT)0x8000FFFF)
#define BRISOMATCAM_E_PENDING        ((HRESULT)0x8000000A)
#define BRISOMATCAM_E_INVALIDARG     ((HRESULT)0x80070057)
#define BRISOMATCAM_E_OUTOFMEMORY    ((HRESULT)0x8007000E)
#define BRISOMATCAM_E_ACCESSDENIED   ((HRESULT)0x80070005)
#define BRISOMATCAM_E_TIMEOUT        ((HRESULT)0x8001011F)
#define BRISOMATCAM_E_WRONG_THREAD   ((HRESULT)0x8001010E)
#define BRISOMATCAM_E_CANCELLED      ((HRESULT)0x800704C7)
#define BRISOMATCAM_E_BUSY           ((HRESULT)0x800700AA)
#define BRISOMATCAM_E_GEN_FAILURE    ((HRESULT)0x8007001F)
#define BRISOMATCAM_E_CRC            ((HRESULT)0x80070017)
#define BRISOMATCAM_E_MORE_DATA      ((HRESULT)0x800700EA)

/* ---- Model records (camera-model table) ------------------------------ */
typedef struct VaskcamModelV2 VaskcamModelV2;
typedef struct VaskcamModel VaskcamModel;
/* BEGIN model records */
/* One resolution of a model: width and height in pixels. */
typedef struct VaskcamResolution {
    unsigned int width;
    unsigned int height;
} VaskcamResolution;

/* Public model record (176 bytes, the same layout on every platform). */
struct VaskcamModelV2 {
    const BrisomatcamChar* name;    /* display name */
    unsigned long long flag;        /* 64-bit model flag word (MODEL_FLAG_*) */
    unsigned int maxspeed;          /* highest speed level */
    unsigned int preview;           /* number of preview resolutions, at most 16 */
    unsigned int still;             /* number of still resolutions: 0 or preview */
    unsigned int maxfanspeed;       /* highest fan speed; 0 without a fan */
    unsigned int ioctrol;           /* number of I/O control lines */
    float pixelwidth;               /* pixel width in micrometres */
    float pixelheight;              /* pixel height in micrometres */
    VaskcamResolution res[16];      /* the first 'preview' are filled */
};

/* Older public model record (152 bytes): 'flag' is the low half of the
   64-bit flag word of VaskcamModelV2. */
struct VaskcamModel {
    const BrisomatcamChar* name;
    unsigned int flag;
    unsigned int maxspeed;
    unsigned int preview;
    unsigned int still;
    VaskcamResolution res[16];
};
/* END model records */

/* ---- Pixel formats and option identifiers ---------------------------- */
/* BEGIN option ids */
/* END option ids */

/* ---- Handle, enumeration, frame records, callbacks ------------------- */
typedef struct BrisomatcamT* HVaskcam;

/* ---- Exports --------------------------------------------------------- */
BRISOMATCAM_API const BrisomatcamChar* BRISOMATCAM_CALL Brisomatcam_Version(void);

/* Logging */
/* BEGIN log exports */
/* END log exports */

/* Camera models */
/* BEGIN model exports */
/* Model record of a USB device: vendor 0x0547, or 0x04B4 with product
   0x00E1 (boot loader); null when either id is 0 or no model matches. */
BRISOMATCAM_API const VaskcamModelV2* BRISOMATCAM_CALL Brisomatcam_get_Model(unsigned short idVendor, unsigned short idProduct);
/* Every registered model, in registration order, ending with a null entry. */
BRISOMATCAM_API const VaskcamModelV2** BRISOMATCAM_CALL Brisomatcam_all_Model(void);
/* END model exports */

#ifdef __cplusplus
}
#endif

#endif /* BRISOMATCAM_H */
