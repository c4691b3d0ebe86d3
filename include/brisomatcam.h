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
/* LogFlags word of the library: value | (flags & ~mask). Returns S_OK. */
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllputPrivateFlag(uint32_t value, uint32_t mask);
BRISOMATCAM_API uint32_t BRISOMATCAM_CALL DllgetPrivateFlag(void);
/* Opens (creates, empties) a log file of the host's choice with dated lines.
 * E_UNEXPECTED when a log file is open already; E_INVALIDARG when the file or
 * its directory does not exist; E_ACCESSDENIED; E_FAIL. */
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_log_File(const BrisomatcamChar* path);
/* 0 none, 1 error, 2 debug, 3 or 4 verbose. S_FALSE when already in force,
 * E_INVALIDARG for other levels. */
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_log_Level(int level);
/* Writes a host message when the gate of `type` is open: 0 always, 1 error,
 * 2 debug, any other verbose. Dlllog and Dlllogstr are the same functions. */
BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_log(int type, const char* format, ...);
BRISOMATCAM_API void BRISOMATCAM_CALL Dlllog(int type, const char* format, ...);
BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_log_str(int type, const char* text);
BRISOMATCAM_API void BRISOMATCAM_CALL Dlllogstr(int type, const char* text);
/* END log exports */

/* Camera models */
/* BEGIN model exports */
/* END model exports */

#ifdef __cplusplus
}
#endif

#endif /* BRISOMATCAM_H */
