// The static model registrations: every USB camera and accessory the library
// knows, one table row per registration, in registration order (row index =
// position in kRegistrations). The rows are the only source of a USB model's
// resolutions, pixel formats, limits, defaults and colour calibration, and of
// the product ids by which its devices are recognised.
//
// A USB 2 twin row is its main row with the USB 3 bit replaced by the
// "USB 3 over USB 2" bit, its own product id and the "(USB2.0)" name; an
// RGB888 variant row is its main row with RGB888 output, variant 2 and its
// own product id.
// Rows of data and tables of cases stay one per line, as written.
// clang-format off
#include "foundation/models/rows.h"

#include <array>
#include <cstring>

#include "models/model_factories.h"
#include "foundation/models/table.h"

#if defined(_WIN32)
// Pasting L needs a string literal as the argument. For the twin name only the first of two
// adjacent literals gets the prefix, and the compiler joins them into one wide string.
#define MODEL_TEXT(s) L##s
#else
#define MODEL_TEXT(s) s
#endif

// The display name of a product and of its USB 2 twin.
#define PRODUCT(s) \
  Names { MODEL_TEXT(s), MODEL_TEXT(s "(USB2.0)") }

namespace bcam {

namespace {

// Both pointers refer to string literals, so rows may keep them for the life of the program.
struct Names {
  const BrisomatcamChar* main;
  // Usb2Twin moves this into main. It is null for accessories, which therefore must not be passed
  // to Usb2Twin.
  const BrisomatcamChar* twin;
};

// Pairs a static array with its length. Rows keep the bare entries pointer, so the array must have
// static storage.
struct ResTable {
  const ResolutionEntry* entries;
  uint32_t count;
};

template <size_t N>
constexpr ResTable Res(const ResolutionEntry (&entries)[N]) {
  // A table that is empty or too long for a row stops the build here. Accessories bypass Res and
  // give a count of 0 by hand.
  static_assert(N >= 1 && N <= kModelMaxResolutions);
  return {entries, static_cast<uint32_t>(N)};
}

struct Expo {
  // The fields must stay unsigned: the longest maximum below, 3600000000, is above the signed
  // 32-bit limit of 2147483647.
  uint32_t min, max, def;
};

// Colour order at the sensor origin, default white-balance gains and colour
// matrix; monochrome and accessory rows have none.
struct Colour {
  // Colour rows use 0 to 3; 4 goes with a null matrix.
  uint8_t bayer;
  // The middle gain is 256 in each colour row, and the outer two are set relative to it.
  std::array<int32_t, 3> wb;
  // Null marks a row without colour data: RegisterModel then leaves the gains, the matrix and the
  // curve at the default image.
  const double* matrix;
};

// A marker, not a level: RegisterModel replaces it with maxspeed. The largest maxspeed below is 9,
// so it cannot collide with a real level.
constexpr uint8_t kSpeedMax = 0xFF;  // speed default = the highest speed level

// One registration. Fan, cooler, heater, skip and conversion-gain defaults
// follow from the flag word (see RegisterModel).
struct ModelSpec {
  // The rows use designated initialisers, which must follow the order of these fields. A field
  // that moves here has to move in the rows too.
  const char* cls;
  Names names;
  ModelFactory factory;
  // Besides being copied to the row, this word decides which defaults RegisterModel fills in, so
  // adding a bit can change more than the advertised features.
  uint64_t flag;
  // Up to three ids for one row; unused places stay 0.
  std::array<uint16_t, 3> pid;
  ResTable res;
  // False makes the row's still count 0, while the preview list stays complete.
  bool still = true;  // still resolutions = the preview list
  uint32_t maxspeed = 0;
  float pixel = 0;
  Expo expo = {};
  uint16_t gain_max = 0;
  Colour colour = {4, {0, 0, 0}, nullptr};
  // Set it only where the default should lie below the top level, as NOXAL04 does with 2 of 4.
  uint8_t speed_def = kSpeedMax;
  // An index into res, not a ratio: 1 on KORVE05 selects 1280 x 960. It must be below the table's
  // count, which is not checked at compile time.
  uint8_t defres = 0;
  // Copied only when the flag word has the TEC bit, so the value 100 has no effect on an uncooled
  // camera.
  int32_t tec_target = 100;
  // Rgb888Variant sets this to 2; the other camera rows keep 1.
  uint16_t variant = 1;
  uint8_t reserved = 0;
};

// Works on a copy, so the main row stays as it is and both can be registered. Sizes, frame rates,
// exposure limits and colour data carry over unchanged.
constexpr ModelSpec Usb2Twin(ModelSpec m, uint16_t pid) {
  // Needs a name pair made by PRODUCT. "Brisomat FN230M" becomes "Brisomat FN230M(USB2.0)", with
  // no space between.
  m.names.main = m.names.twin;
  // The old bit is cleared before the new one is set, so a twin never carries both. Bits such as
  // RGB888 pass through.
  m.flag = (m.flag & ~MODEL_FLAG_USB30) | MODEL_FLAG_USB30_OVER_USB20;
  // The whole array is replaced; a main id left in place would let one device match both rows.
  m.pid = {pid, 0, 0};
  return m;
}

// The display name stays that of the main row, so the product id, the flag and the variant number
// tell the two apart.
constexpr ModelSpec Rgb888Variant(ModelSpec m, uint16_t pid) {
  m.flag |= MODEL_FLAG_RGB888;
  m.variant = 2;
  // When the result goes on to Usb2Twin this id is overwritten: the GARPO07 chain passes 0x15D7
  // and ends with 0x15D8 alone.
  m.pid = {pid, 0, 0};
  return m;
}

// Flag words shared by many rows.
constexpr uint64_t kUsb2Cam = MODEL_FLAG_SENSOR0 | MODEL_FLAG_RAW8;
// The ROI bit is kept apart from kUsb2Cam because some cameras, KORVE09 and QX04 among them, are
// registered without it.
constexpr uint64_t kUsb2CamRoi = kUsb2Cam | MODEL_FLAG_ROI_HARDWARE;
// The bin/skip bit also turns on skip_def in RegisterModel.
constexpr uint64_t kUsb2BinSkip = kUsb2CamRoi | MODEL_FLAG_BINSKIP;
// Usb2Twin relies on the USB 3 bit being present here, since it is the one it swaps out.
constexpr uint64_t kUsb3Cam = MODEL_FLAG_SENSOR0 | MODEL_FLAG_ROI_HARDWARE | MODEL_FLAG_USB30 | MODEL_FLAG_RAW8;
// This word and the next differ only in the deeper raw format, 10 or 12 bits.
constexpr uint64_t kUsb3Isp10 = kUsb3Cam | MODEL_FLAG_RAW10 | MODEL_FLAG_ISP;
constexpr uint64_t kUsb3Isp12 = kUsb3Cam | MODEL_FLAG_RAW12 | MODEL_FLAG_ISP;
// Two of these bits have side effects in RegisterModel: TEC fills the cooler voltage and target,
// and FAN sets the fan's maximum and default speed to 1.
constexpr uint64_t kCooled = MODEL_FLAG_TEC | MODEL_FLAG_TEC_CONTROL | MODEL_FLAG_FAN | MODEL_FLAG_TEMPERATURE;
// The CG bit makes cg_def 1 for each row built on this word.
constexpr uint64_t kCooledCam = kUsb3Cam | MODEL_FLAG_RAW12 | kCooled | MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_CG;
// Added to kCooledCam for the V4 cooled cameras. Its HEAT bit gives them a heater range up to 4
// with default 2.
constexpr uint64_t kBridgeV4 = MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_DDR | MODEL_FLAG_PRECISE_FRAMERATE | MODEL_FLAG_HEAT;

// Colour matrices (row-major, rows sum to 1).
constexpr double kMatrixA[9] = {1.6, -0.45, -0.15, -0.3, 1.5, -0.2, -0.05, -0.6, 1.65};
// Rows that sum to 1 leave a neutral grey unchanged. For 100, 100, 100 the first row gives 185 -
// 70 - 15 = 100. Any new coefficient has to be balanced within its row.
constexpr double kMatrixB[9] = {1.85, -0.7, -0.15, -0.35, 1.6, -0.25, 0.0, -0.75, 1.75};
constexpr double kMatrixC[9] = {1.45, -0.35, -0.1, -0.25, 1.4, -0.15, -0.05, -0.45, 1.5};
constexpr double kMatrixD[9] = {1.7, -0.55, -0.15, -0.28, 1.52, -0.24, -0.02, -0.68, 1.7};

// The same values as the default of ModelSpec::colour, written out by the monochrome cameras so
// that the lack of colour data is visible in the row.
constexpr Colour kMono = {4, {0, 0, 0}, nullptr};

// Resolution tables: width, height, nominal frame rate, ratio.
constexpr ResolutionEntry kResAccessory[] = {{0, 0, 0, 1, 1}};
// The last two numbers are the ratio as a fraction: 1280 at 2/1 gives 640, at 4/1 gives 320.
constexpr ResolutionEntry kResKORVE02[] = {{1280, 1024, 15, 1, 1}, {640, 512, 26, 2, 1}, {320, 256, 50, 4, 1}};
// Both entries keep ratio 1: 1280 x 720 has fewer rows at the same scale.
constexpr ResolutionEntry kResKORVE02V2[] = {{1280, 960, 30, 1, 1}, {1280, 720, 40, 1, 1}};
constexpr ResolutionEntry kResKORVE02V3[] = {{1920, 1080, 30, 1, 1}, {1280, 960, 40, 1, 1}, {1280, 720, 55, 1, 1}};
// The ratio is nominal and the size may be cut: 2048 / 3 is 682.7 and 1536 / 3 is 512, yet the
// entry is 680 x 510.
constexpr ResolutionEntry kResKORVE04[] = {{2048, 1536, 8, 1, 1}, {1024, 768, 22, 2, 1}, {680, 510, 36, 3, 1}};
// The half size is 1280 x 960 and not the exact 1296 x 972, which the V4 table below uses.
constexpr ResolutionEntry kResKORVE05[] = {{2592, 1944, 5, 1, 1}, {1280, 960, 18, 2, 1}, {640, 480, 60, 4, 1}};
constexpr ResolutionEntry kResKORVE05V4[] = {{2592, 1944, 6, 1, 1}, {1296, 972, 20, 2, 1}, {648, 486, 62, 4, 1}};
// Exact divisions: 4096 x 3288 by 2 is 2048 x 1644 and by 4 is 1024 x 822.
constexpr ResolutionEntry kResKORVE09[] = {{4096, 3288, 2, 1, 1}, {2048, 1644, 7, 2, 1}, {1024, 822, 24, 4, 1}};
constexpr ResolutionEntry kResKORVE01[] = {{640, 480, 60, 1, 1}, {320, 240, 190, 2, 1}};
constexpr ResolutionEntry kResKORVE03[] = {{1600, 1200, 12, 1, 1}, {800, 600, 30, 2, 1}};
constexpr ResolutionEntry kResKORVE06[] = {{3264, 2448, 4, 1, 1}, {1600, 1200, 13, 2, 1}, {800, 600, 38, 4, 1}};
constexpr ResolutionEntry kResKORVE06V4[] = {{3264, 2448, 5, 1, 1}, {1600, 1200, 15, 2, 1}, {800, 600, 40, 4, 1}};
constexpr ResolutionEntry kResKORVE07[] = {{3488, 2616, 4, 1, 1}, {1744, 1308, 12, 2, 1}, {872, 654, 35, 4, 1}};
constexpr ResolutionEntry kResKORVE07V4[] = {{3488, 2616, 5, 1, 1}, {1744, 1308, 14, 2, 1}, {872, 654, 38, 4, 1}};
// A quarter of 2748 rows would be 687; the entry has 684.
constexpr ResolutionEntry kResKORVE08[] = {{3584, 2748, 3, 1, 1}, {1792, 1374, 11, 2, 1}, {896, 684, 33, 4, 1}};
constexpr ResolutionEntry kResKORVE08V4[] = {{3584, 2748, 4, 1, 1}, {1792, 1374, 13, 2, 1}, {896, 684, 36, 4, 1}};
// Shared by QX01 and QX01V2, so an edit reaches both.
constexpr ResolutionEntry kResQX01[] = {{2592, 1944, 6, 1, 1}, {1280, 960, 20, 2, 1}, {640, 480, 60, 4, 1}};
// Shared by QX01V4 and QX01V5.
constexpr ResolutionEntry kResQX01V4[] = {{2592, 1944, 7, 1, 1}, {1296, 972, 24, 2, 1}, {648, 486, 70, 4, 1}};
constexpr ResolutionEntry kResQX02[] = {{3584, 2748, 4, 1, 1}, {1792, 1374, 14, 2, 1}, {896, 684, 40, 4, 1}};
// The quarter size obeys CQX02V2's window steps of 8 columns and 2 rows: 3664 / 4 = 916 goes down
// to 912, and 2748 / 4 = 687 goes down to 686.
constexpr ResolutionEntry kResQX02V2[] = {{3664, 2748, 4, 1, 1}, {1832, 1374, 14, 2, 1}, {912, 686, 40, 4, 1}};
constexpr ResolutionEntry kResQX02V4[] = {{3584, 2748, 5, 1, 1}, {1792, 1374, 15, 2, 1}, {896, 684, 40, 4, 1}};
constexpr ResolutionEntry kResQX04[] = {{4632, 3488, 3, 1, 1}, {2320, 1740, 10, 2, 1}, {1536, 1160, 20, 3, 1}};
constexpr ResolutionEntry kResDALMO02[] = {{2048, 1536, 12, 1, 1}, {1920, 1080, 16, 1, 1}, {1600, 1200, 15, 1, 1}};
// The first three sizes repeat DALMO02's; the fourth is a true half of 2048 x 1536, hence ratio 2.
constexpr ResolutionEntry kResDALMO02V2[] = {
    {2048, 1536, 12, 1, 1}, {1920, 1080, 16, 1, 1}, {1600, 1200, 15, 1, 1}, {1024, 768, 40, 2, 1}};
constexpr ResolutionEntry kResQX03[] = {{3840, 3040, 5, 1, 1}, {1920, 1516, 18, 2, 1}, {960, 758, 50, 4, 1}};
constexpr ResolutionEntry kResFENRI01[] = {{1920, 1200, 120, 1, 1}};
constexpr ResolutionEntry kResFENRI01V3[] = {{1920, 1200, 165, 1, 1}};
constexpr ResolutionEntry kResNOXAL04[] = {{3840, 2160, 43, 1, 1}, {1920, 1080, 62, 2, 1}};
constexpr ResolutionEntry kResNOXAL04V4[] = {{3840, 2160, 45, 1, 1}, {1920, 1080, 65, 2, 1}};
constexpr ResolutionEntry kResNOXAL01[] = {{1600, 1100, 94, 1, 1}};
// Same size as NOXAL01's at half the nominal rate, 47 against 94, so the two tables cannot be
// merged.
constexpr ResolutionEntry kResNOXAL02[] = {{1600, 1100, 47, 1, 1}};
// Serves both NOXAL01V4 and NOXAL02V4.
constexpr ResolutionEntry kResNOXAL0xV4[] = {{1600, 1100, 98, 1, 1}};
constexpr ResolutionEntry kResNOXAL03[] = {{3200, 2200, 51, 1, 1}, {1600, 1100, 133, 1, 1}};
constexpr ResolutionEntry kResNOXAL03V4[] = {{3200, 2200, 51, 1, 1}, {1600, 1100, 133, 2, 1}};
constexpr ResolutionEntry kResGARPO01[] = {{1920, 1080, 60, 1, 1}};
constexpr ResolutionEntry kResGARPO06[] = {{3840, 2160, 30, 1, 1}, {1920, 1080, 60, 2, 1}};
// Equal to GARPO01's table but separate, so one camera's rate can change without the other's.
constexpr ResolutionEntry kResGARPO02[] = {{1920, 1080, 60, 1, 1}};
constexpr ResolutionEntry kResGARPO07[] = {{5440, 3648, 18, 1, 1}, {2736, 1824, 50, 2, 1}, {1824, 1216, 60, 3, 1}};
constexpr ResolutionEntry kResWERTO01[] = {{4912, 3684, 8, 1, 1}, {2456, 1842, 25, 2, 1}, {1228, 922, 60, 4, 1}};
constexpr ResolutionEntry kResWERTO01V2[] = {{4912, 3684, 10, 1, 1}, {2456, 1842, 30, 2, 1}, {1228, 922, 60, 2, 1}};
// Shared by GARPO05 and GARPO05V2, and through them by their twins and the RGB888 rows.
constexpr ResolutionEntry kResGARPO05[] = {{3072, 2048, 30, 1, 1}, {1536, 1024, 60, 2, 1}};
constexpr ResolutionEntry kResGARPO03[] = {{2048, 1536, 40, 1, 1}, {1024, 768, 80, 2, 1}};
// The longest table here, so kModelMaxResolutions must be at least 5. The second entry is a square
// at full scale. The last has ratio 9: 5280 / 9 = 586.7 and 3954 / 9 = 439.3, cut to 584 x 438.
constexpr ResolutionEntry kResGARPO08[] = {
    {5280, 3954, 10, 1, 1}, {3952, 3952, 12, 1, 1}, {2640, 1976, 30, 2, 1}, {1760, 1316, 45, 3, 1}, {584, 438, 120, 9, 1}};
constexpr ResolutionEntry kResGARPO04[] = {{2448, 2048, 35, 1, 1}, {1216, 1024, 70, 2, 1}};
// Differs from the table above only in the half width: 1224 is exactly 2448 / 2, the other has
// 1216.
constexpr ResolutionEntry kResGARPO04V2[] = {{2448, 2048, 35, 1, 1}, {1224, 1024, 70, 2, 1}};
constexpr ResolutionEntry kResWERTO02[] = {{5120, 3840, 12, 1, 1}, {2560, 1920, 35, 2, 1}};
constexpr ResolutionEntry kResGARPO09[] = {{4928, 4928, 10, 1, 1}, {2464, 2464, 30, 2, 1}, {1648, 1648, 50, 3, 1}};
constexpr ResolutionEntry kResDALMO01[] = {{1920, 1080, 30, 1, 1}};

// Accessories: name, flag word, product ids, class, the all-zero resolution
// and the factory; everything else keeps the default row image.
constexpr ModelSpec kLEDLIGHTSOURCE = {.cls = "LEDLIGHTSOURCE", .names = {MODEL_TEXT("LEDLightSource"), nullptr},
    .factory = new_usb_LEDLIGHTSOURCE, .flag = MODEL_FLAG_ACCESSORY, .pid = {0x14D4}, .res = {kResAccessory, 0}};
// Two product ids lead to the same row and factory.
constexpr ModelSpec kFwUpdater = {.cls = "FwUpdater", .names = {MODEL_TEXT("FwUpdater"), nullptr},
    .factory = new_usb_FwUpdater, .flag = MODEL_FLAG_ACCESSORY, .pid = {0x158E, 0x00E1}, .res = {kResAccessory, 0}};
// The display name and the class name differ; the factory follows the class name.
constexpr ModelSpec kTESKAR = {.cls = "TESKAR", .names = {MODEL_TEXT("AAF"), nullptr},
    .factory = new_usb_TESKAR, .flag = MODEL_FLAG_AF_ADAPTER, .pid = {0x14AD}, .res = {kResAccessory, 0}};
constexpr ModelSpec kFILTERWHEEL = {.cls = "FILTERWHEEL", .names = {MODEL_TEXT("FILTERWHEEL"), nullptr},
    .factory = new_usb_FILTERWHEEL, .flag = MODEL_FLAG_FILTERWHEEL, .pid = {0xBF10}, .res = {kResAccessory, 0}};

// Cameras of the first family (USB 2 unless they have a twin).
constexpr ModelSpec kKORVE02 = {.cls = "KORVE02", .names = PRODUCT("Brisomat KV1300"), .factory = new_usb_KORVE02,
    .flag = kUsb2Cam, .pid = {0x6130}, .res = Res(kResKORVE02), .maxspeed = 1, .pixel = 3.6f,
    .expo = {140, 2000000, 44000}, .gain_max = 300, .colour = {0, {256, 256, 256}, kMatrixA}};
// Shares its display name with KORVE02 and KORVE02V3, so only the product id tells which class a
// device needs.
constexpr ModelSpec kKORVE02V2 = {.cls = "KORVE02V2", .names = PRODUCT("Brisomat KV1300"), .factory = new_usb_KORVE02V2,
    .flag = kUsb2Cam, .pid = {0x11FC}, .res = Res(kResKORVE02V2), .still = false, .maxspeed = 1, .pixel = 3.75f,
    .expo = {100, 2000000, 44000}, .gain_max = 1000, .colour = {1, {300, 256, 360}, kMatrixA}};
constexpr ModelSpec kKORVE02V3 = {.cls = "KORVE02V3", .names = PRODUCT("Brisomat KV1300"), .factory = new_usb_KORVE02V3,
    .flag = kUsb2Cam, .pid = {0x151B}, .res = Res(kResKORVE02V3), .still = false, .maxspeed = 2, .pixel = 2.9f,
    .expo = {50, 5000000, 30000}, .gain_max = 1600, .colour = {1, {310, 256, 370}, kMatrixC}};
constexpr ModelSpec kKORVE04 = {.cls = "KORVE04", .names = PRODUCT("Brisomat KV3100"), .factory = new_usb_KORVE04,
    .flag = kUsb2CamRoi, .pid = {0x6310}, .res = Res(kResKORVE04), .maxspeed = 5, .pixel = 3.2f,
    .expo = {200, 2000000, 50000}, .gain_max = 800, .colour = {0, {320, 256, 340}, kMatrixB}};
// Answers to two product ids and starts at entry 1, 1280 x 960, instead of full size.
constexpr ModelSpec kKORVE05 = {.cls = "KORVE05", .names = PRODUCT("Brisomat KV5100"), .factory = new_usb_KORVE05,
    .flag = kUsb2BinSkip, .pid = {0x6510, 0x6512}, .res = Res(kResKORVE05), .maxspeed = 6, .pixel = 2.2f,
    .expo = {294, 2000000, 70000}, .gain_max = 300, .colour = {0, {334, 256, 353}, kMatrixB}, .defres = 1};
constexpr ModelSpec kKORVE05V4 = {.cls = "KORVE05V4", .names = PRODUCT("Brisomat KV5100"), .factory = new_usb_KORVE05V4,
    .flag = kUsb2BinSkip, .pid = {0x137B}, .res = Res(kResKORVE05V4), .maxspeed = 2, .pixel = 2.2f,
    .expo = {100, 5000000, 50000}, .gain_max = 1000, .colour = {2, {330, 256, 350}, kMatrixB}};
// No ROI bit, in line with CKORVE09, whose sensor takes no window and leaves a region to be cut
// from the frame.
constexpr ModelSpec kKORVE09 = {.cls = "KORVE09", .names = PRODUCT("Brisomat KV14000"), .factory = new_usb_KORVE09,
    .flag = kUsb2Cam | MODEL_FLAG_BINSKIP, .pid = {0x6014}, .res = Res(kResKORVE09), .maxspeed = 5, .pixel = 1.4f,
    .expo = {250, 5000000, 100000}, .gain_max = 400, .colour = {2, {340, 256, 380}, kMatrixD}, .defres = 1};
constexpr ModelSpec kKORVE01 = {.cls = "KORVE01", .names = PRODUCT("Brisomat KV300"), .factory = new_usb_KORVE01,
    .flag = kUsb2Cam, .pid = {0x6035}, .res = Res(kResKORVE01), .still = false, .maxspeed = 2, .pixel = 5.6f,
    .expo = {400, 192465, 1280}, .gain_max = 400, .colour = {0, {300, 256, 320}, kMatrixC}};
// Exposure limits, gain limit, colour data and pixel size equal KORVE04's; the resolutions, the id
// and the missing still list set it apart.
constexpr ModelSpec kKORVE03 = {.cls = "KORVE03", .names = PRODUCT("Brisomat KV2000"), .factory = new_usb_KORVE03,
    .flag = kUsb2CamRoi, .pid = {0x6201}, .res = Res(kResKORVE03), .still = false, .maxspeed = 5, .pixel = 3.2f,
    .expo = {200, 2000000, 50000}, .gain_max = 800, .colour = {0, {320, 256, 340}, kMatrixB}};
constexpr ModelSpec kKORVE06 = {.cls = "KORVE06", .names = PRODUCT("Brisomat KV8000"), .factory = new_usb_KORVE06,
    .flag = kUsb2BinSkip, .pid = {0x6801, 0x7808}, .res = Res(kResKORVE06), .maxspeed = 5, .pixel = 1.75f,
    .expo = {120, 2000000, 60000}, .gain_max = 300, .colour = {2, {350, 256, 400}, kMatrixD}, .defres = 1};
// Unlike KORVE06 it has no bin/skip bit, so skip_def keeps the default image's value, and preview
// starts at full size.
constexpr ModelSpec kKORVE06V4 = {.cls = "KORVE06V4", .names = PRODUCT("Brisomat KV8000"), .factory = new_usb_KORVE06V4,
    .flag = kUsb2CamRoi, .pid = {0x13A5}, .res = Res(kResKORVE06V4), .maxspeed = 2, .pixel = 1.55f,
    .expo = {60, 5000000, 40000}, .gain_max = 5000, .colour = {1, {360, 256, 410}, kMatrixA}};
constexpr ModelSpec kKORVE07 = {.cls = "KORVE07", .names = PRODUCT("Brisomat KV9000"), .factory = new_usb_KORVE07,
    .flag = kUsb2BinSkip, .pid = {0x6901}, .res = Res(kResKORVE07), .maxspeed = 5, .pixel = 1.67f,
    .expo = {120, 2000000, 60000}, .gain_max = 300, .colour = {2, {350, 256, 400}, kMatrixD}, .defres = 1};
constexpr ModelSpec kKORVE07V4 = {.cls = "KORVE07V4", .names = PRODUCT("Brisomat KV9000"), .factory = new_usb_KORVE07V4,
    .flag = kUsb2CamRoi, .pid = {0x13A6}, .res = Res(kResKORVE07V4), .maxspeed = 2, .pixel = 1.55f,
    .expo = {60, 5000000, 40000}, .gain_max = 5000, .colour = {1, {360, 256, 410}, kMatrixA}};
// Same limits and colour data as KORVE07; the class, name, id and resolutions differ.
constexpr ModelSpec kKORVE08 = {.cls = "KORVE08", .names = PRODUCT("Brisomat KV10000"), .factory = new_usb_KORVE08,
    .flag = kUsb2BinSkip, .pid = {0x6010}, .res = Res(kResKORVE08), .maxspeed = 5, .pixel = 1.67f,
    .expo = {120, 2000000, 60000}, .gain_max = 300, .colour = {2, {350, 256, 400}, kMatrixD}, .defres = 1};
constexpr ModelSpec kKORVE08V4 = {.cls = "KORVE08V4", .names = PRODUCT("Brisomat KV10000"), .factory = new_usb_KORVE08V4,
    .flag = kUsb2CamRoi, .pid = {0x137E}, .res = Res(kResKORVE08V4), .maxspeed = 2, .pixel = 1.55f,
    .expo = {60, 5000000, 40000}, .gain_max = 5000, .colour = {1, {360, 256, 410}, kMatrixA}};
constexpr ModelSpec kQX01 = {.cls = "QX01", .names = PRODUCT("Brisomat QX500"), .factory = new_usb_QX01,
    .flag = kUsb2BinSkip, .pid = {0x1187}, .res = Res(kResQX01), .maxspeed = 6, .pixel = 2.2f,
    .expo = {150, 2000000, 50000}, .gain_max = 300, .colour = {0, {334, 256, 353}, kMatrixB}};
// Matches QX01 except for class, factory and product id, so a tuning change probably belongs in
// both rows.
constexpr ModelSpec kQX01V2 = {.cls = "QX01V2", .names = PRODUCT("Brisomat QX500"), .factory = new_usb_QX01V2,
    .flag = kUsb2BinSkip, .pid = {0x1236}, .res = Res(kResQX01), .maxspeed = 6, .pixel = 2.2f,
    .expo = {150, 2000000, 50000}, .gain_max = 300, .colour = {0, {334, 256, 353}, kMatrixB}};
constexpr ModelSpec kQX01V4 = {.cls = "QX01V4", .names = PRODUCT("Brisomat QX500"), .factory = new_usb_QX01V4,
    .flag = kUsb2BinSkip, .pid = {0x1346}, .res = Res(kResQX01V4), .maxspeed = 2, .pixel = 2.2f,
    .expo = {100, 5000000, 50000}, .gain_max = 500, .colour = {2, {330, 256, 350}, kMatrixB}};
// Matches QX01V4 except for class, factory and product id.
constexpr ModelSpec kQX01V5 = {.cls = "QX01V5", .names = PRODUCT("Brisomat QX500"), .factory = new_usb_QX01V5,
    .flag = kUsb2BinSkip, .pid = {0x1380}, .res = Res(kResQX01V4), .maxspeed = 2, .pixel = 2.2f,
    .expo = {100, 5000000, 50000}, .gain_max = 500, .colour = {2, {330, 256, 350}, kMatrixB}};
constexpr ModelSpec kQX02 = {.cls = "QX02", .names = PRODUCT("Brisomat QX1000"), .factory = new_usb_QX02,
    .flag = kUsb2BinSkip, .pid = {0x1188}, .res = Res(kResQX02), .maxspeed = 5, .pixel = 1.67f,
    .expo = {100, 2000000, 60000}, .gain_max = 300, .colour = {2, {350, 256, 400}, kMatrixD}};
// A maxspeed of 3 fits the four-entry clock tables of CQX02V2, and the default level becomes 3,
// multiplier 56. The flag word has no USB 3 bit, so CQX02V2::Usb2Row is true for it.
constexpr ModelSpec kQX02V2 = {.cls = "QX02V2", .names = PRODUCT("Brisomat QX1000"), .factory = new_usb_QX02V2,
    .flag = kUsb2BinSkip, .pid = {0x1237}, .res = Res(kResQX02V2), .maxspeed = 3, .pixel = 1.67f,
    .expo = {100, 2000000, 60000}, .gain_max = 300, .colour = {2, {350, 256, 400}, kMatrixD}};
constexpr ModelSpec kQX02V4 = {.cls = "QX02V4", .names = PRODUCT("Brisomat QX1000"), .factory = new_usb_QX02V4,
    .flag = kUsb2CamRoi, .pid = {0x1349}, .res = Res(kResQX02V4), .maxspeed = 2, .pixel = 1.55f,
    .expo = {60, 5000000, 40000}, .gain_max = 5000, .colour = {1, {360, 256, 410}, kMatrixA}};
// Registered without the ROI and bin/skip bits, although its table has three ratios.
constexpr ModelSpec kQX04 = {.cls = "QX04", .names = PRODUCT("Brisomat QX1600"), .factory = new_usb_QX04,
    .flag = kUsb2Cam, .pid = {0x1189}, .res = Res(kResQX04), .maxspeed = 2, .pixel = 1.12f,
    .expo = {100, 15000000, 50000}, .gain_max = 1000, .colour = {1, {380, 256, 420}, kMatrixD}, .defres = 1};
constexpr ModelSpec kDALMO02 = {.cls = "DALMO02", .names = PRODUCT("Brisomat DM300"), .factory = new_usb_DALMO02,
    .flag = kUsb2CamRoi, .pid = {0x1107}, .res = Res(kResDALMO02), .maxspeed = 3, .pixel = 3.1f,
    .expo = {20, 10000000, 20000}, .gain_max = 3000, .colour = {3, {320, 256, 360}, kMatrixC}};
// Adds the DDR bit and the fourth resolution to DALMO02; the limits and colour data are the same.
constexpr ModelSpec kDALMO02V2 = {.cls = "DALMO02V2", .names = PRODUCT("Brisomat DM300"), .factory = new_usb_DALMO02V2,
    .flag = kUsb2CamRoi | MODEL_FLAG_DDR, .pid = {0x1381}, .res = Res(kResDALMO02V2), .maxspeed = 3, .pixel = 3.1f,
    .expo = {20, 10000000, 20000}, .gain_max = 3000, .colour = {3, {320, 256, 360}, kMatrixC}};
constexpr ModelSpec kQX03 = {.cls = "QX03", .names = PRODUCT("Brisomat QX1200"), .factory = new_usb_QX03,
    .flag = kUsb2CamRoi, .pid = {0x134A}, .res = Res(kResQX03), .maxspeed = 2, .pixel = 2.0f,
    .expo = {30, 10000000, 30000}, .gain_max = 5000, .colour = {1, {370, 256, 400}, kMatrixA}, .defres = 1};
constexpr ModelSpec kWERTO01 = {.cls = "WERTO01", .names = PRODUCT("Brisomat WT1800C"), .factory = new_usb_WERTO01,
    .flag = kUsb3Isp12 | MODEL_FLAG_BINSKIP | MODEL_FLAG_TEMPERATURE | MODEL_FLAG_BLACKLEVEL, .pid = {0x1142},
    .res = Res(kResWERTO01), .maxspeed = 3, .pixel = 1.25f, .expo = {50, 10000000, 30000}, .gain_max = 5000,
    .colour = {1, {390, 256, 430}, kMatrixD}};
// Uses WERTO01's resolution table, so edits there reach this camera. The flags are spelled out
// because kUsb3Cam would bring in the ROI bit. It is the one row that sets reserved.
constexpr ModelSpec kJOLVI01 = {.cls = "JOLVI01", .names = PRODUCT("Brisomat JV1800C"), .factory = new_usb_JOLVI01,
    .flag = MODEL_FLAG_SENSOR0 | MODEL_FLAG_BINSKIP | MODEL_FLAG_USB30 | MODEL_FLAG_TEMPERATURE | MODEL_FLAG_RAW8,
    .pid = {0x3018}, .res = Res(kResWERTO01), .maxspeed = 3, .pixel = 1.25f, .expo = {50, 10000000, 30000},
    .gain_max = 5000, .colour = {1, {390, 256, 430}, kMatrixD}, .reserved = 1};
constexpr ModelSpec kDALMO01 = {.cls = "DALMO01", .names = PRODUCT("Brisomat DM200"), .factory = new_usb_DALMO01,
    .flag = kUsb2CamRoi, .pid = {0x1106}, .res = Res(kResDALMO01), .still = false, .maxspeed = 3, .pixel = 2.9f,
    .expo = {20, 10000000, 20000}, .gain_max = 5000, .colour = {3, {310, 256, 350}, kMatrixC}};

// Cameras of the second family (USB 3, each with its USB 2 twin).
constexpr ModelSpec kFENRI01 = {.cls = "FENRI01", .names = PRODUCT("Brisomat FN230M"), .factory = new_usb_FENRI01,
    .flag = kUsb3Cam | MODEL_FLAG_MONO | MODEL_FLAG_RAW12 | MODEL_FLAG_BIT24 | MODEL_FLAG_BIT36, .pid = {0x1144},
    .res = Res(kResFENRI01), .still = false, .maxspeed = 5, .pixel = 5.86f, .expo = {25, 60000000, 10000},
    .gain_max = 5000, .colour = kMono};
// Drops the 24-bit and 36-bit flags of FENRI01 and gains the software trigger and DDR; its
// exposure maximum is a quarter, 15000000 against 60000000.
constexpr ModelSpec kFENRI01V3 = {.cls = "FENRI01V3", .names = PRODUCT("Brisomat FN230M"), .factory = new_usb_FENRI01V3,
    .flag = kUsb3Cam | MODEL_FLAG_MONO | MODEL_FLAG_RAW12 | MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_DDR,
    .pid = {0x14D2}, .res = Res(kResFENRI01V3), .still = false, .maxspeed = 5, .pixel = 5.86f,
    .expo = {15, 15000000, 10000}, .gain_max = 5000, .colour = kMono};
// Default speed is 2 although maxspeed is 4, so raising maxspeed here does not move the default.
constexpr ModelSpec kNOXAL04 = {.cls = "NOXAL04", .names = PRODUCT("Brisomat NX830C"), .factory = new_usb_NOXAL04,
    .flag = kCooledCam | MODEL_FLAG_ISP | MODEL_FLAG_TRIGGER_SINGLE | MODEL_FLAG_DDR, .pid = {0x12F6},
    .res = Res(kResNOXAL04), .maxspeed = 4, .pixel = 2.9f, .expo = {100, 3600000000u, 10000}, .gain_max = 5000,
    .colour = {1, {340, 256, 380}, kMatrixA}, .speed_def = 2};
// kBridgeV4 already contains DDR, so it is not named again. The single-trigger bit of NOXAL04 is
// absent.
constexpr ModelSpec kNOXAL04V4 = {.cls = "NOXAL04V4", .names = PRODUCT("Brisomat NX830C"), .factory = new_usb_NOXAL04V4,
    .flag = kCooledCam | MODEL_FLAG_ISP | kBridgeV4, .pid = {0x1449}, .res = Res(kResNOXAL04V4), .maxspeed = 4,
    .pixel = 2.9f, .expo = {100, 3600000000u, 10000}, .gain_max = 5000, .colour = {1, {340, 256, 380}, kMatrixA},
    .speed_def = 2};
// The cooler target is 200, twice the default of 100. The monochrome NOXAL rows set it; the colour
// ones do not.
constexpr ModelSpec kNOXAL01 = {.cls = "NOXAL01", .names = PRODUCT("Brisomat NX170M"), .factory = new_usb_NOXAL01,
    .flag = kCooledCam | MODEL_FLAG_MONO, .pid = {0x124F}, .res = Res(kResNOXAL01), .still = false, .maxspeed = 3,
    .pixel = 9.0f, .expo = {100, 3600000000u, 100000}, .gain_max = 5000, .colour = kMono, .tec_target = 200};
constexpr ModelSpec kNOXAL01V4 = {.cls = "NOXAL01V4", .names = PRODUCT("Brisomat NX170M"), .factory = new_usb_NOXAL01V4,
    .flag = kCooledCam | MODEL_FLAG_MONO | kBridgeV4, .pid = {0x14F3}, .res = Res(kResNOXAL0xV4), .still = false,
    .maxspeed = 3, .pixel = 9.0f, .expo = {100, 3600000000u, 100000}, .gain_max = 5000, .colour = kMono,
    .tec_target = 200};
constexpr ModelSpec kNOXAL02 = {.cls = "NOXAL02", .names = PRODUCT("Brisomat NX170C"), .factory = new_usb_NOXAL02,
    .flag = kCooledCam, .pid = {0x124B}, .res = Res(kResNOXAL02), .still = false, .maxspeed = 3, .pixel = 9.0f,
    .expo = {100, 3600000000u, 100000}, .gain_max = 5000, .colour = {2, {330, 256, 370}, kMatrixC}};
// Has the ISP bit that NOXAL02 lacks, and shares its resolution table with the monochrome
// NOXAL01V4.
constexpr ModelSpec kNOXAL02V4 = {.cls = "NOXAL02V4", .names = PRODUCT("Brisomat NX170C"), .factory = new_usb_NOXAL02V4,
    .flag = kCooledCam | MODEL_FLAG_ISP | kBridgeV4, .pid = {0x14F1}, .res = Res(kResNOXAL0xV4), .still = false,
    .maxspeed = 3, .pixel = 9.0f, .expo = {100, 3600000000u, 100000}, .gain_max = 5000,
    .colour = {2, {330, 256, 370}, kMatrixC}};
constexpr ModelSpec kNOXAL03 = {.cls = "NOXAL03", .names = PRODUCT("Brisomat NX700M"), .factory = new_usb_NOXAL03,
    .flag = kCooledCam | MODEL_FLAG_MONO | MODEL_FLAG_TRIGGER_SINGLE, .pid = {0x1247}, .res = Res(kResNOXAL03),
    .maxspeed = 3, .pixel = 4.5f, .expo = {100, 3600000000u, 300000}, .gain_max = 5000, .colour = kMono,
    .tec_target = 200};
constexpr ModelSpec kNOXAL03V4 = {.cls = "NOXAL03V4", .names = PRODUCT("Brisomat NX700M"), .factory = new_usb_NOXAL03V4,
    .flag = kCooledCam | MODEL_FLAG_MONO | kBridgeV4, .pid = {0x13E6}, .res = Res(kResNOXAL03V4), .maxspeed = 3,
    .pixel = 4.5f, .expo = {100, 3600000000u, 300000}, .gain_max = 5000, .colour = kMono, .tec_target = 200};
constexpr ModelSpec kGARPO01 = {.cls = "GARPO01", .names = PRODUCT("Brisomat GP200C"), .factory = new_usb_GARPO01,
    .flag = kUsb3Isp10, .pid = {0x11C0}, .res = Res(kResGARPO01), .still = false, .maxspeed = 5, .pixel = 2.9f,
    .expo = {30, 5000000, 10000}, .gain_max = 5000, .colour = {1, {360, 256, 400}, kMatrixA}};
// The CG bit here also makes cg_def 1 in the registered row.
constexpr ModelSpec kGARPO06 = {.cls = "GARPO06", .names = PRODUCT("Brisomat GP830C"), .factory = new_usb_GARPO06,
    .flag = kUsb3Isp10 | MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_CG, .pid = {0x1388}, .res = Res(kResGARPO06),
    .maxspeed = 3, .pixel = 2.0f, .expo = {30, 5000000, 10000}, .gain_max = 5000,
    .colour = {1, {350, 256, 390}, kMatrixA}};
constexpr ModelSpec kGARPO02 = {.cls = "GARPO02", .names = PRODUCT("Brisomat GP210C"), .factory = new_usb_GARPO02,
    .flag = kUsb3Isp10 | MODEL_FLAG_CG, .pid = {0x1304}, .res = Res(kResGARPO02), .still = false, .maxspeed = 3,
    .pixel = 3.75f, .expo = {30, 5000000, 10000}, .gain_max = 5000, .colour = {1, {350, 256, 390}, kMatrixA}};
// The flags are listed singly because kUsb3Cam would add the ROI bit, which this camera does not
// have. Four rows derive from this one, so an edit reaches the RGB888 row and both twins.
constexpr ModelSpec kGARPO07 = {.cls = "GARPO07", .names = PRODUCT("Brisomat GP2000C"), .factory = new_usb_GARPO07,
    .flag = MODEL_FLAG_SENSOR0 | MODEL_FLAG_USB30 | MODEL_FLAG_RAW12 | MODEL_FLAG_ISP | MODEL_FLAG_DDR |
            MODEL_FLAG_RAW8 | MODEL_FLAG_PRECISE_FRAMERATE,
    .pid = {0x1328}, .res = Res(kResGARPO07), .maxspeed = 9, .pixel = 2.4f, .expo = {264, 15000000, 10000},
    .gain_max = 5000, .colour = {1, {370, 256, 420}, kMatrixD}};
// Without the bin/skip bit of WERTO01, skip_def is left at the default image's value.
constexpr ModelSpec kWERTO01V2 = {.cls = "WERTO01V2", .names = PRODUCT("Brisomat WT1800C"), .factory = new_usb_WERTO01V2,
    .flag = kUsb3Isp12 | MODEL_FLAG_TEMPERATURE | MODEL_FLAG_BLACKLEVEL, .pid = {0x15FF}, .res = Res(kResWERTO01V2),
    .maxspeed = 3, .pixel = 1.25f, .expo = {50, 10000000, 30000}, .gain_max = 5000,
    .colour = {1, {390, 256, 430}, kMatrixD}};
constexpr ModelSpec kGARPO05 = {.cls = "GARPO05", .names = PRODUCT("Brisomat GP630C"), .factory = new_usb_GARPO05,
    .flag = kUsb3Isp10 | MODEL_FLAG_BLACKLEVEL, .pid = {0x1217}, .res = Res(kResGARPO05), .maxspeed = 3,
    .pixel = 2.4f, .expo = {30, 5000000, 10000}, .gain_max = 5000, .colour = {1, {360, 256, 410}, kMatrixB}};
// Base of four registrations, like GARPO07. Compared with GARPO05 it adds DDR and precise frame
// rate and raises maxspeed from 3 to 9, which also raises the default speed.
constexpr ModelSpec kGARPO05V2 = {.cls = "GARPO05V2", .names = PRODUCT("Brisomat GP630C"), .factory = new_usb_GARPO05V2,
    .flag = kUsb3Isp10 | MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_DDR | MODEL_FLAG_PRECISE_FRAMERATE, .pid = {0x134B},
    .res = Res(kResGARPO05), .maxspeed = 9, .pixel = 2.4f, .expo = {30, 5000000, 10000}, .gain_max = 5000,
    .colour = {1, {360, 256, 410}, kMatrixB}};
constexpr ModelSpec kGARPO03 = {.cls = "GARPO03", .names = PRODUCT("Brisomat GP310C"), .factory = new_usb_GARPO03,
    .flag = kUsb3Isp12 | MODEL_FLAG_TEMPERATURE, .pid = {0x1138}, .res = Res(kResGARPO03), .maxspeed = 2,
    .pixel = 3.45f, .expo = {30, 5000000, 10000}, .gain_max = 5000, .colour = {1, {340, 256, 380}, kMatrixC}};
// The gain limit of 25000 is five times the usual 5000 of this family and still fits the 16-bit
// field.
constexpr ModelSpec kGARPO08 = {.cls = "GARPO08", .names = PRODUCT("Brisomat GP2100C"), .factory = new_usb_GARPO08,
    .flag = kUsb3Isp12 | MODEL_FLAG_BLACKLEVEL | MODEL_FLAG_CG, .pid = {0x1256}, .res = Res(kResGARPO08),
    .maxspeed = 3, .pixel = 3.76f, .expo = {10, 15000000, 10000}, .gain_max = 25000,
    .colour = {1, {380, 256, 430}, kMatrixD}};
constexpr ModelSpec kGARPO04 = {.cls = "GARPO04", .names = PRODUCT("Brisomat GP500C"), .factory = new_usb_GARPO04,
    .flag = kUsb3Isp12 | MODEL_FLAG_TEMPERATURE, .pid = {0x111C}, .res = Res(kResGARPO04), .maxspeed = 2,
    .pixel = 3.45f, .expo = {30, 5000000, 10000}, .gain_max = 5000, .colour = {1, {340, 256, 380}, kMatrixC}};
// Same values as GARPO04 apart from class, factory, id and the table with the wider half size.
constexpr ModelSpec kGARPO04V2 = {.cls = "GARPO04V2", .names = PRODUCT("Brisomat GP500C"), .factory = new_usb_GARPO04V2,
    .flag = kUsb3Isp12 | MODEL_FLAG_TEMPERATURE, .pid = {0x114C}, .res = Res(kResGARPO04V2), .maxspeed = 2,
    .pixel = 3.45f, .expo = {30, 5000000, 10000}, .gain_max = 5000, .colour = {1, {340, 256, 380}, kMatrixC}};
constexpr ModelSpec kWERTO02 = {.cls = "WERTO02", .names = PRODUCT("Brisomat WT2000C"), .factory = new_usb_WERTO02,
    .flag = kUsb3Isp12 | MODEL_FLAG_BLACKLEVEL, .pid = {0x1501}, .res = Res(kResWERTO02), .maxspeed = 2,
    .pixel = 2.5f, .expo = {30, 10000000, 20000}, .gain_max = 5000, .colour = {1, {380, 256, 420}, kMatrixD}};
constexpr ModelSpec kGARPO09 = {.cls = "GARPO09", .names = PRODUCT("Brisomat GP2400C"), .factory = new_usb_GARPO09,
    .flag = kUsb3Isp10 | MODEL_FLAG_BLACKLEVEL, .pid = {0x13AD}, .res = Res(kResGARPO09), .maxspeed = 2,
    .pixel = 3.2f, .expo = {6, 10000000, 10000}, .gain_max = 5000, .colour = {1, {370, 256, 410}, kMatrixB}};

// Registration order; row i of the table is entry i.
constexpr ModelSpec kRegistrations[] = {
    kLEDLIGHTSOURCE, kFwUpdater, kTESKAR, kFILTERWHEEL,
    kKORVE02, kKORVE02V2, kKORVE02V3, kKORVE04, kKORVE05, kKORVE05V4, kKORVE09, kKORVE01, kKORVE03,
    kKORVE06, kKORVE06V4, kKORVE07, kKORVE07V4, kKORVE08, kKORVE08V4,
    kQX01, kQX01V2, kQX01V4, kQX01V5, kQX02, kQX02V2, kQX02V4, kQX04, kDALMO02, kDALMO02V2, kQX03,
    kFENRI01, Usb2Twin(kFENRI01, 0x1145),
    kFENRI01V3, Usb2Twin(kFENRI01V3, 0x14D3),
    kNOXAL04, Usb2Twin(kNOXAL04, 0x12F7),
    kNOXAL04V4, Usb2Twin(kNOXAL04V4, 0x144A),
    kNOXAL01, Usb2Twin(kNOXAL01, 0x1250),
    kNOXAL01V4, Usb2Twin(kNOXAL01V4, 0x14F4),
    kNOXAL02, Usb2Twin(kNOXAL02, 0x124C),
    kNOXAL02V4, Usb2Twin(kNOXAL02V4, 0x14F2),
    kNOXAL03, Usb2Twin(kNOXAL03, 0x1248),
    kNOXAL03V4, Usb2Twin(kNOXAL03V4, 0x13E7),
    kGARPO01, Usb2Twin(kGARPO01, 0x11C1),
    kGARPO06, Usb2Twin(kGARPO06, 0x1389),
    kGARPO02, Usb2Twin(kGARPO02, 0x1305),
    kGARPO07, Rgb888Variant(kGARPO07, 0x15D7),
    Usb2Twin(kGARPO07, 0x1329), Usb2Twin(Rgb888Variant(kGARPO07, 0x15D7), 0x15D8),
    kWERTO01, Usb2Twin(kWERTO01, 0x1143),
    kWERTO01V2, Usb2Twin(kWERTO01V2, 0x1600),
    kGARPO05, Usb2Twin(kGARPO05, 0x1218),
    kGARPO05V2, Rgb888Variant(kGARPO05V2, 0x15D5),
    Usb2Twin(kGARPO05V2, 0x134C), Usb2Twin(Rgb888Variant(kGARPO05V2, 0x15D5), 0x15D6),
    kGARPO03, Usb2Twin(kGARPO03, 0x1139),
    kGARPO08, Usb2Twin(kGARPO08, 0x1257),
    kGARPO04, Usb2Twin(kGARPO04, 0x111D),
    kGARPO04V2, Usb2Twin(kGARPO04V2, 0x114D),
    kJOLVI01, Usb2Twin(kJOLVI01, 0x4018),
    kWERTO02, Usb2Twin(kWERTO02, 0x1502),
    kGARPO09, Usb2Twin(kGARPO09, 0x13AE),
    kDALMO01,
};
// The row index is the position in the list, so an entry put in the middle shifts the rows after
// it. The count catches a dropped or doubled entry: 4 accessories, 26 cameras without a twin, 54
// rows from the USB 3 block and DALMO01 make 85.
static_assert(std::size(kRegistrations) == 85);

// Writes one registration into a claimed row: the default image, the row's
// own values, the factory, then the derived fields.
void RegisterModel(const ModelSpec& spec) {
  ModelRow* row = ClaimModelRow();
  // With no row to claim, the registration is dropped without a message.
  if (row == nullptr) return;
  *row = ModelRowDefaults();
  VaskcamModelV2& m = row->model;
  m.name = spec.names.main;
  m.flag = spec.flag;
  // Copies the zeros too, which clears any id of the default image.
  for (size_t i = 0; i < 3; ++i) row->pid[i] = spec.pid[i];
  row->model_class = spec.cls;
  row->res = spec.res.entries;
  // Accessories skip this block and keep the default image's limits, colour fields and variant;
  // the name, flag, ids, class, resolution pointer and factory are still set.
  if (!IsAccessoryModelFlag(spec.flag)) {
    m.maxspeed = spec.maxspeed;
    m.preview = spec.res.count;
    // Stills have no table of their own: the count is either that of the preview list or 0.
    m.still = spec.still ? spec.res.count : 0;
    // One number serves both directions, so pixels are taken as square.
    m.pixelwidth = m.pixelheight = spec.pixel;
    row->expo_min = spec.expo.min;
    row->expo_max = spec.expo.max;
    row->expo_def = spec.expo.def;
    row->gain_max = spec.gain_max;
    // QX02V2 has the marker and maxspeed 3, so it gets 3; NOXAL04 names 2 and keeps it.
    row->speed_def = spec.speed_def == kSpeedMax ? static_cast<uint8_t>(spec.maxspeed) : spec.speed_def;
    row->default_res = spec.defres;
    row->bayer = spec.colour.bayer;
    if (spec.colour.matrix != nullptr) {
      row->curve = 1;
      for (size_t i = 0; i < 3; ++i) row->wb_gain[i] = spec.colour.wb[i];
      // The source is a bare pointer without a length, so the size comes from the row's array. It
      // must not exceed the nine doubles of a matrix.
      std::memcpy(row->color_matrix, spec.colour.matrix, sizeof row->color_matrix);
    }
    if (spec.flag & MODEL_FLAG_FAN) m.maxfanspeed = row->fan_speed_def = 1;
    if (spec.flag & MODEL_FLAG_TEC) {
      row->tec_on_def = 1;
      // Minimum, maximum and default are the same, so the range holds a single value.
      row->tec_voltage_def = row->tec_voltage_min = row->tec_voltage_max = 61;
      row->tec_target_def = spec.tec_target;
    }
    if (spec.flag & MODEL_FLAG_BINSKIP) row->skip_def = 1;
    if (spec.flag & MODEL_FLAG_CG) row->cg_def = 1;
    if (spec.flag & MODEL_FLAG_HEAT) {
      row->heat_max = 4;
      row->heat_def = 2;
    }
    row->variant = spec.variant;
    row->reserved = spec.reserved;
  }
  // Outside the camera block because accessories are opened through their factory as well.
  row->factory = spec.factory;
  // Runs last, since fields derived from the model must see the values written above.
  CompleteModelInfo(&m, false);
}

}  // namespace

// Walks the list in order, which is what ties a row's index to its position, provided no row was
// claimed before. Each call claims fresh rows, so it is meant to run once.
void RegisterStaticModels() {
  for (const ModelSpec& spec : kRegistrations) RegisterModel(spec);
}

}  // namespace bcam
// clang-format on
