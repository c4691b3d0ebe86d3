// The sections' IDD names: each section's identity in the panel and the
// stem of its user settings.
#pragma once

namespace bcam::twain {

inline constexpr wchar_t kIddCamera[] = L"IDD_CAMERA";
inline constexpr wchar_t kIddExposure[] = L"IDD_EXPOSURE";
inline constexpr wchar_t kIddExposureGh[] = L"IDD_EXPOSUREGH";
inline constexpr wchar_t kIddMode[] = L"IDD_MODE";
inline constexpr wchar_t kIddWbRgb[] = L"IDD_WBRGB";
inline constexpr wchar_t kIddTempTint[] = L"IDD_TEMPTINT";
inline constexpr wchar_t kIddBbRgb[] = L"IDD_BBRGB";
inline constexpr wchar_t kIddBbMono[] = L"IDD_BBMONO";
inline constexpr wchar_t kIddBitDepth[] = L"IDD_BITDEPTH";
inline constexpr wchar_t kIddFormat[] = L"IDD_FORMAT";
inline constexpr wchar_t kIddFormat3[] = L"IDD_FORMAT3";
inline constexpr wchar_t kIddSpeed[] = L"IDD_SPEED";
inline constexpr wchar_t kIddPrecise[] = L"IDD_PRECISE";
inline constexpr wchar_t kIddCool[] = L"IDD_COOL";
inline constexpr wchar_t kIddHeat[] = L"IDD_HEAT";
inline constexpr wchar_t kIddSample[] = L"IDD_SAMPLE";
inline constexpr wchar_t kIddFlip[] = L"IDD_FLIP";
inline constexpr wchar_t kIddNr[] = L"IDD_NR";
inline constexpr wchar_t kIddCds[] = L"IDD_CDS";
inline constexpr wchar_t kIddDynamicDefect[] = L"IDD_DYNAMICDEFECT";
inline constexpr wchar_t kIddHdr[] = L"IDD_HDR";
inline constexpr wchar_t kIddCgHml[] = L"IDD_CGHML";
inline constexpr wchar_t kIddCgHdr[] = L"IDD_CGHDR";
inline constexpr wchar_t kIddCg[] = L"IDD_CG";
inline constexpr wchar_t kIddColor[] = L"IDD_COLOR";
inline constexpr wchar_t kIddHistogram[] = L"IDD_HISTOGRAM";
inline constexpr wchar_t kIddGlobal[] = L"IDD_GLOBAL";
inline constexpr wchar_t kIddHz[] = L"IDD_HZ";
inline constexpr wchar_t kIddUsm[] = L"IDD_USM";
inline constexpr wchar_t kIddStatus[] = L"IDD_STATUS";
inline constexpr wchar_t kIddFfc[] = L"IDD_FFC";
inline constexpr wchar_t kIddDfc[] = L"IDD_DFC";
inline constexpr wchar_t kIddFpnc[] = L"IDD_FPNC";
inline constexpr wchar_t kIddMisc[] = L"IDD_MISC";

}  // namespace bcam::twain
