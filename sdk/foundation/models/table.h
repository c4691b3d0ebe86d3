// The process-wide camera-model table: 2048 rows in static storage, filled
// at load by the static model registrations (model_rows.cpp) and at run time
// by the network and grabber back-ends. Rows are never removed or moved, so
// every address handed out stays valid while the library is loaded.
//
// The camera object keeps only the address of its row's public record and
// reaches the private fields through RowOf(): they follow the record in the
// same row.
//
// Threads: registration runs once, before anything reads the table. Readers
// take no lock; run-time additions are serialised by the table's own mutex
// and publish a row by setting its model-class code last.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brisomatcam.h"
#include "foundation/models/flags.h"

namespace bcam {

class Implcfg;

// What the open path hands a factory: the device id of the camera to open
// (wide characters on Windows).
struct OpenContext {
  const BrisomatcamChar* deviceId = nullptr;
};

// Builds the camera object of a row's model class: open context (camera id
// or device path), the camera's configuration store (owned by the new object
// from then on) and the row's public record. Null when no object was built.
using ModelFactory = HVaskcam (*)(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model);

inline constexpr size_t kModelTableRows = 2048;
inline constexpr size_t kModelMaxResolutions = 16;

// One preview resolution of a model (constant data, 20 bytes).
struct ResolutionEntry {
  uint32_t width;
  uint32_t height;
  uint32_t framerate;  // nominal frames per second; 0 reads as 25
  uint32_t ratio_num;  // sensor pixels spanned by one output pixel
  uint32_t ratio_den;
};

// Exposure limits of one resolution in microseconds (12 bytes).
struct ExposureLimitEntry {
  uint32_t min;
  uint32_t max;
  uint32_t def;
};

// One row of the table (584 bytes). Fields marked "derived" are computed by
// CompleteModelInfo. Quoted names are the keys of the named-value queries.
struct ModelRow {
  ModelFactory factory;            // null on rows added at run time
  VaskcamModelV2 model;            // public record handed to callers
  uint16_t pid[3];                 // USB product ids; 0 = empty slot
  uint16_t variant;                // 2 on RGB888-output variants, else 1
  const char* model_class;         // "cls"; set = row in use
  const ResolutionEntry* res;      // 'preview' entries
  const ExposureLimitEntry* expo;  // per resolution, or null: the three limits below apply
  uint32_t sensor_modes;           // derived: "defectnum"
  uint32_t max_width;              // derived
  uint32_t max_height;             // derived
  uint32_t frame_bytes;            // derived when 0
  uint32_t usb_block_size;         // derived when 0; rescaled at start-up
  uint32_t ae_step;
  uint32_t low_power_time;       // "lowpowertime"; 0 = no such setting
  uint8_t default_res;           // "defres"
  uint8_t default_pixel_format;  // "defpixelformat"
  uint8_t bayer;                 // 0 GBRG, 1 RGGB, 2 BGGR, 3 GRBG, 4 none
  uint8_t curve;                 // OPTION_CURVE available
  uint8_t low_noise_def;         // "deflownoise"
  uint8_t high_fullwell_def;     // "defhighfullwell"
  uint8_t low_power_def;         // "deflowpower"
  uint8_t tec_on_def;            // "deftec"
  uint8_t skip_def;              // "defskip": 1 skip, 0 bin
  uint8_t black_level_auto_def;
  uint8_t fan_off_at_close;
  uint8_t reserved;
  int8_t zero_offset;
  uint8_t field_count;
  uint8_t lut_depth;      // 0 = the maximum bit depth
  uint8_t max_bit_depth;  // derived
  uint8_t denoise_def;    // "defdenoise"
  uint8_t denoise_max;
  uint8_t anti_blooming_max;        // 0 = no anti-blooming setting
  uint8_t anti_blooming_def;        // "defAntiBlooming"
  uint8_t cg_def;                   // "defcg"
  uint8_t speed_def;                // "defspeed"
  uint8_t anti_shutter_def;         // "defAntiShutter"
  uint8_t readout_def;              // "defReadout"
  uint8_t trigger_cancel_mode_def;  // "deftriggercancelmode"
  uint8_t cds_def;                  // "defCDS"
  uint8_t cds_max;                  // "maxCDS"
  uint8_t lane_def;
  uint16_t roi_count;  // "roin"
  uint16_t usm_def;    // "defusm"
  uint16_t sharpen_max;
  uint16_t fan_speed_def;  // "deffanspeed"
  uint16_t tec_voltage_def;
  uint16_t hdr_k_def;          // "defHdrK"
  uint16_t hdr_b_def;          // "defHdrB"
  uint16_t hdr_threshold_def;  // "defHdrThreshold"
  uint16_t black_level_def;    // in 8-bit units
  uint16_t voltage_bias_min;
  uint16_t voltage_bias_max;  // 0 = no voltage-bias setting
  uint16_t voltage_bias_def;
  int32_t tec_target_def;  // 0.1 degree Celsius; "deftectarget"
  int32_t tec_target_min;
  int32_t tec_target_max;
  uint16_t tec_voltage_min;
  uint16_t tec_voltage_max;
  double color_matrix[9];  // "colormatrix", row-major
  int32_t wb_gain[3];      // "wbgain": red, green, blue; 256 = 1.0
  uint16_t gain_min;       // percent, 100 = unity
  uint16_t gain_max;
  uint16_t gain_def;
  uint16_t light_source_max;
  uint16_t heat_max;
  uint16_t heat_def;
  uint32_t expo_min;  // microseconds
  uint32_t expo_max;
  uint32_t expo_def;
  uint16_t trigger_wait[3];  // "triggertimeout"
  VaskcamModel old_model;    // filled from the public record
};

// The row that holds a public record (or a prepared row image).
inline ModelRow* RowOf(VaskcamModelV2* record) {
  return reinterpret_cast<ModelRow*>(reinterpret_cast<char*>(record) - offsetof(ModelRow, model));
}
inline const ModelRow* RowOf(const VaskcamModelV2* record) {
  return reinterpret_cast<const ModelRow*>(reinterpret_cast<const char*>(record) - offsetof(ModelRow, model));
}

// The default row image every registration starts from (fields not set here
// are 0 or null).
ModelRow ModelRowDefaults();

// Runs the static registrations once. Library start-up calls it before it
// applies the global configuration; every look-up below calls it too.
void RegisterModels();

// The first row without a name; its model-list entry is set. Null (logged)
// when all 2048 rows are taken.
ModelRow* ClaimModelRow();

// Fills the derived fields of the row holding 'record', adds the implied flag
// bits and fills the old record. 'deep': the camera lists HDR pixel formats.
void CompleteModelInfo(VaskcamModelV2* record, bool deep);

// USB identification: vendor 0x0547 with any product, 0x04B4 only with the
// boot-loader product 0x00E1. Null for zero ids, refused vendors, no match.
const VaskcamModelV2* FindModelByProductId(uint16_t vid, uint16_t pid);

// The first row holding 'pid', without a vendor test (vendor-driver ids).
const VaskcamModelV2* FindModelByPid(uint16_t pid);

// Whether a device (vid, pid) is one of 'row''s devices; vendor 0 stands for
// the library's own vendor.
bool UsbModelMatch(uint16_t vid, uint16_t pid, const ModelRow& row);

// The row of a model class; a new row made from 'image' (every field after
// the factory, completed with 'deep') when no row has that class yet. The new
// row has no factory and is not entered in the model list. Null when the
// table is full.
const VaskcamModelV2* FindOrAddModelByClass(const char* model_class, const ModelRow& image, bool deep);

// The row of a model found by its name: a row whose class text is the name;
// else a row added at run time whose class text is the image's (its class,
// or the name when it has none) and whose display name is the name; else a
// new row made from 'image' as FindOrAddModelByClass makes it. Null when
// the table is full.
const VaskcamModelV2* FindOrAddModelByName(const char* model_name, const ModelRow& image, bool deep);

// The model list: 2048 public-record addresses, registered rows in order,
// ending at the first null entry.
const VaskcamModelV2** ModelList();
size_t ModelListSize();

// Row walk: row i for i < NamedRowCount() (rows in order while the name is set).
size_t NamedRowCount();
const ModelRow& ModelRowAt(size_t i);

// Rescales the USB block size of every USB row to percent/100, rounded up to
// the block unit (1024 bytes on USB 3 rows, else 512); a result below one
// unit keeps the old size.
void ScaleUsbBlockSizes(uint32_t percent);
// The new block size of one row (ScaleUsbBlockSizes); the old size when the
// result would be below one unit or not fit 32 bits.
uint32_t ScaledBlockSize(uint32_t blockSize, uint32_t percent, bool usb3);

}  // namespace bcam
