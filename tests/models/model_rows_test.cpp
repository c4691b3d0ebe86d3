// The static registrations: order and keys, the telling rows, and every
// aggregate figure of the registered camera rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "model_test_util.h"

namespace bcam {
namespace {

using test::IsCamera;
using test::Narrow;

struct RowKey {
  const char* cls;
  uint16_t pid0, pid1;
  const char* kind;  // "" main row, "twin" USB 2 twin, "rgb" RGB888 variant, "rgbtwin"
};

// Registration order: row index = position.
const RowKey kOrder[] = {
    {"LEDLIGHTSOURCE", 0x14D4, 0, ""},   {"FwUpdater", 0x158E, 0x00E1, ""}, {"TESKAR", 0x14AD, 0, ""},
    {"FILTERWHEEL", 0xBF10, 0, ""},      {"KORVE02", 0x6130, 0, ""},        {"KORVE02V2", 0x11FC, 0, ""},
    {"KORVE02V3", 0x151B, 0, ""},        {"KORVE04", 0x6310, 0, ""},        {"KORVE05", 0x6510, 0x6512, ""},
    {"KORVE05V4", 0x137B, 0, ""},        {"KORVE09", 0x6014, 0, ""},        {"KORVE01", 0x6035, 0, ""},
    {"KORVE03", 0x6201, 0, ""},          {"KORVE06", 0x6801, 0x7808, ""},   {"KORVE06V4", 0x13A5, 0, ""},
    {"KORVE07", 0x6901, 0, ""},          {"KORVE07V4", 0x13A6, 0, ""},      {"KORVE08", 0x6010, 0, ""},
    {"KORVE08V4", 0x137E, 0, ""},        {"QX01", 0x1187, 0, ""},           {"QX01V2", 0x1236, 0, ""},
    {"QX01V4", 0x1346, 0, ""},           {"QX01V5", 0x1380, 0, ""},         {"QX02", 0x1188, 0, ""},
    {"QX02V2", 0x1237, 0, ""},           {"QX02V4", 0x1349, 0, ""},         {"QX04", 0x1189, 0, ""},
    {"DALMO02", 0x1107, 0, ""},          {"DALMO02V2", 0x1381, 0, ""},      {"QX03", 0x134A, 0, ""},
    {"FENRI01", 0x1144, 0, ""},          {"FENRI01", 0x1145, 0, "twin"},    {"FENRI01V3", 0x14D2, 0, ""},
    {"FENRI01V3", 0x14D3, 0, "twin"},    {"NOXAL04", 0x12F6, 0, ""},        {"NOXAL04", 0x12F7, 0, "twin"},
    {"NOXAL04V4", 0x1449, 0, ""},        {"NOXAL04V4", 0x144A, 0, "twin"},  {"NOXAL01", 0x124F, 0, ""},
    {"NOXAL01", 0x1250, 0, "twin"},      {"NOXAL01V4", 0x14F3, 0, ""},      {"NOXAL01V4", 0x14F4, 0, "twin"},
    {"NOXAL02", 0x124B, 0, ""},          {"NOXAL02", 0x124C, 0, "twin"},    {"NOXAL02V4", 0x14F1, 0, ""},
    {"NOXAL02V4", 0x14F2, 0, "twin"},    {"NOXAL03", 0x1247, 0, ""},        {"NOXAL03", 0x1248, 0, "twin"},
    {"NOXAL03V4", 0x13E6, 0, ""},        {"NOXAL03V4", 0x13E7, 0, "twin"},  {"GARPO01", 0x11C0, 0, ""},
    {"GARPO01", 0x11C1, 0, "twin"},      {"GARPO06", 0x1388, 0, ""},        {"GARPO06", 0x1389, 0, "twin"},
    {"GARPO02", 0x1304, 0, ""},          {"GARPO02", 0x1305, 0, "twin"},    {"GARPO07", 0x1328, 0, ""},
    {"GARPO07", 0x15D7, 0, "rgb"},       {"GARPO07", 0x1329, 0, "twin"},    {"GARPO07", 0x15D8, 0, "rgbtwin"},
    {"WERTO01", 0x1142, 0, ""},          {"WERTO01", 0x1143, 0, "twin"},    {"WERTO01V2", 0x15FF, 0, ""},
    {"WERTO01V2", 0x1600, 0, "twin"},    {"GARPO05", 0x1217, 0, ""},        {"GARPO05", 0x1218, 0, "twin"},
    {"GARPO05V2", 0x134B, 0, ""},        {"GARPO05V2", 0x15D5, 0, "rgb"},   {"GARPO05V2", 0x134C, 0, "twin"},
    {"GARPO05V2", 0x15D6, 0, "rgbtwin"}, {"GARPO03", 0x1138, 0, ""},        {"GARPO03", 0x1139, 0, "twin"},
    {"GARPO08", 0x1256, 0, ""},          {"GARPO08", 0x1257, 0, "twin"},    {"GARPO04", 0x111C, 0, ""},
    {"GARPO04", 0x111D, 0, "twin"},      {"GARPO04V2", 0x114C, 0, ""},      {"GARPO04V2", 0x114D, 0, "twin"},
    {"JOLVI01", 0x3018, 0, ""},          {"JOLVI01", 0x4018, 0, "twin"},    {"WERTO02", 0x1501, 0, ""},
    {"WERTO02", 0x1502, 0, "twin"},      {"GARPO09", 0x13AD, 0, ""},        {"GARPO09", 0x13AE, 0, "twin"},
    {"DALMO01", 0x1106, 0, ""},
};

const ModelRow& Row(size_t i) { return ModelRowAt(i); }

TEST(ModelRows, ListHoldsThe85RowsInRegistrationOrder) {
  RegisterModels();  // a second call changes nothing
  ASSERT_EQ(ModelListSize(), 85u);
  ASSERT_GE(NamedRowCount(), 85u);  // rows added at run time follow the registered ones
  const VaskcamModelV2** list = ModelList();
  EXPECT_EQ(list[85], nullptr);
  for (size_t i = 0; i < 85; ++i) {
    SCOPED_TRACE(i);
    const ModelRow& row = Row(i);
    EXPECT_EQ(list[i], &row.model);
    EXPECT_STREQ(row.model_class, kOrder[i].cls);
    EXPECT_EQ(row.pid[0], kOrder[i].pid0);
    EXPECT_EQ(row.pid[1], kOrder[i].pid1);
    EXPECT_EQ(row.pid[2], 0);
    EXPECT_EQ(IsCamera(row), i >= 4);
    const std::string kind = kOrder[i].kind;
    const bool twin = kind == "twin" || kind == "rgbtwin";
    EXPECT_EQ((row.model.flag & MODEL_FLAG_USB30_OVER_USB20) != 0, twin);
    EXPECT_EQ((row.model.flag & MODEL_FLAG_RGB888) != 0, kind == "rgb" || kind == "rgbtwin");
    EXPECT_EQ(row.variant, (kind == "rgb" || kind == "rgbtwin") ? 2 : 1);
    EXPECT_NE(row.factory, nullptr);
  }
}

TEST(ModelRows, TwinsDifferFromTheirMainRowOnlyInNameFlagIdAndBlockSize) {
  int twins = 0;
  for (size_t i = 4; i < 85; ++i) {
    const ModelRow& twin = Row(i);
    if (!(twin.model.flag & MODEL_FLAG_USB30_OVER_USB20)) continue;
    SCOPED_TRACE(twin.model_class);
    ++twins;
    // The main row: same class and variant, with the USB 3 bit.
    const ModelRow* main = nullptr;
    for (size_t j = 4; j < i; ++j)
      if (std::strcmp(Row(j).model_class, twin.model_class) == 0 && Row(j).variant == twin.variant &&
          (Row(j).model.flag & MODEL_FLAG_USB30))
        main = &Row(j);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Narrow(twin.model.name), Narrow(main->model.name) + "(USB2.0)");
    EXPECT_EQ(twin.model.flag, (main->model.flag & ~MODEL_FLAG_USB30) | MODEL_FLAG_USB30_OVER_USB20);
    EXPECT_EQ(twin.pid[0], main->pid[0] == 0x3018 ? 0x4018 : main->pid[0] + 1);
    EXPECT_EQ(twin.usb_block_size, 0x40000u);
    ModelRow a = *main, b = twin;
    for (ModelRow* r : {&a, &b}) {
      r->model.name = r->old_model.name = nullptr;
      r->model.flag = r->old_model.flag = 0;
      r->pid[0] = 0;
      r->usb_block_size = 0;
    }
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  }
  EXPECT_EQ(twins, 27);
}

TEST(ModelRows, TellingRowsReproduceTheirFigures) {
  const ModelRow& korve02 = Row(4);
  EXPECT_EQ(korve02.model.flag, 0x80000001u);
  EXPECT_EQ(korve02.model.preview, 3u);
  EXPECT_EQ(korve02.res[1].width, 640u);
  EXPECT_EQ(korve02.res[1].framerate, 26u);
  EXPECT_EQ(korve02.res[2].ratio_num, 4u);
  EXPECT_EQ(korve02.model.maxspeed, 1u);
  EXPECT_EQ(korve02.speed_def, 1);
  EXPECT_EQ(korve02.expo_min, 140u);
  EXPECT_EQ(korve02.expo_max, 2000000u);
  EXPECT_EQ(korve02.expo_def, 44000u);
  EXPECT_EQ(korve02.gain_min, 100);
  EXPECT_EQ(korve02.gain_max, 300);
  EXPECT_FLOAT_EQ(korve02.model.pixelwidth, 3.6f);
  EXPECT_EQ(korve02.wb_gain[0], 256);
  EXPECT_EQ(korve02.wb_gain[2], 256);
  EXPECT_EQ(korve02.bayer, 0);
  EXPECT_EQ(korve02.sensor_modes, 3u);
  EXPECT_EQ(korve02.frame_bytes, 1318912u);
  EXPECT_EQ(korve02.usb_block_size, 0x40000u);
  EXPECT_EQ(korve02.max_bit_depth, 8);
  EXPECT_EQ(korve02.old_model.flag, 0x80000001u);
  EXPECT_EQ(korve02.old_model.name, korve02.model.name);
  EXPECT_EQ(korve02.old_model.res[2].height, 256u);

  const ModelRow& korve05 = Row(8);
  EXPECT_EQ(korve05.model.flag, 0x80000029u);
  EXPECT_EQ(korve05.skip_def, 1);
  EXPECT_EQ(korve05.default_res, 1);
  EXPECT_EQ(korve05.model.still, 3u);
  EXPECT_EQ(korve05.model.maxspeed, 6u);
  EXPECT_EQ(korve05.speed_def, 6);
  EXPECT_EQ(korve05.expo_min, 294u);
  EXPECT_EQ(korve05.expo_def, 70000u);
  EXPECT_EQ(korve05.wb_gain[0], 334);
  EXPECT_EQ(korve05.wb_gain[1], 256);
  EXPECT_EQ(korve05.wb_gain[2], 353);
  EXPECT_EQ(korve05.sensor_modes, 5u);
  EXPECT_EQ(korve05.res[0].framerate, 5u);
  EXPECT_EQ(korve05.res[2].framerate, 60u);

  const ModelRow& fenri = Row(30);
  EXPECT_EQ(fenri.model.flag, 0x1081002059u);
  EXPECT_EQ(fenri.model.preview, 1u);
  EXPECT_EQ(fenri.res[0].framerate, 120u);
  EXPECT_EQ(fenri.expo_min, 25u);
  EXPECT_EQ(fenri.expo_max, 60000000u);
  EXPECT_EQ(fenri.gain_max, 5000);
  EXPECT_FLOAT_EQ(fenri.model.pixelwidth, 5.86f);
  EXPECT_EQ(fenri.bayer, 4);
  EXPECT_EQ(fenri.wb_gain[0] | fenri.wb_gain[1] | fenri.wb_gain[2], 0);
  EXPECT_TRUE(
      std::all_of(std::begin(fenri.color_matrix), std::end(fenri.color_matrix), [](double v) { return v == 0; }));
  EXPECT_EQ(fenri.frame_bytes, 4624384u);
  EXPECT_EQ(fenri.usb_block_size, 0x80000u);
  EXPECT_EQ(fenri.max_bit_depth, 12);
  EXPECT_EQ(fenri.old_model.flag, 0x81002059u);

  for (size_t i : {34, 35}) {
    const ModelRow& noxal = Row(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(noxal.model.flag, i == 34 ? 0x872F24C9u : 0x872F2589u);
    EXPECT_EQ(noxal.model.maxfanspeed, 1u);
    EXPECT_EQ(noxal.fan_speed_def, 1);
    EXPECT_EQ(noxal.tec_on_def, 1);
    EXPECT_EQ(noxal.tec_voltage_def, 61);
    EXPECT_EQ(noxal.tec_voltage_min, 61);
    EXPECT_EQ(noxal.tec_voltage_max, 61);
    EXPECT_EQ(noxal.tec_target_def, 100);
    EXPECT_EQ(noxal.tec_target_min, -500);
    EXPECT_EQ(noxal.tec_target_max, 400);
    EXPECT_EQ(noxal.model.maxspeed, 4u);
    EXPECT_EQ(noxal.speed_def, 2);
    EXPECT_EQ(noxal.expo_max, 3600000000u);
    EXPECT_EQ(noxal.cg_def, 1);
    EXPECT_EQ(noxal.res[1].framerate, 62u);
    EXPECT_EQ(noxal.usb_block_size, i == 34 ? 0x80000u : 0x40000u);
    EXPECT_EQ(noxal.max_bit_depth, 12);
  }

  const ModelRow& garpo = Row(56);
  const ModelRow& garpo_rgb = Row(57);
  EXPECT_EQ(garpo.model.flag, 0x4083042041u);
  EXPECT_EQ(garpo_rgb.model.flag, 0x40C3042041u);
  EXPECT_EQ(garpo.model.maxspeed, 9u);
  EXPECT_EQ(garpo.expo_min, 264u);
  EXPECT_EQ(garpo.expo_max, 15000000u);
  EXPECT_EQ(garpo.res[2].ratio_num, 3u);
  EXPECT_EQ(garpo.res[0].framerate, 18u);
  EXPECT_EQ(garpo.frame_bytes, 39706624u);
  EXPECT_EQ(garpo_rgb.frame_bytes, 59559936u);
  EXPECT_EQ(garpo_rgb.variant, 2);
  EXPECT_EQ(Row(59).frame_bytes, (5440u * 3648u + 8192u) * 3u);
  EXPECT_EQ(Row(59).variant, 2);
}

TEST(ModelRows, AccessoryRowsCarryOnlyTheirKeys) {
  const char* names[] = {"LEDLightSource", "FwUpdater", "AAF", "FILTERWHEEL"};
  const uint64_t flags[] = {MODEL_FLAG_ACCESSORY, MODEL_FLAG_ACCESSORY, MODEL_FLAG_AF_ADAPTER, MODEL_FLAG_FILTERWHEEL};
  for (size_t i = 0; i < 4; ++i) {
    const ModelRow& row = Row(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(Narrow(row.model.name), names[i]);
    EXPECT_EQ(row.model.flag, flags[i]);
    EXPECT_EQ(row.old_model.flag, static_cast<uint32_t>(flags[i]));
    EXPECT_EQ(row.old_model.name, row.model.name);
    EXPECT_EQ(row.model.preview, 0u);
    EXPECT_EQ(row.max_width | row.max_height | row.frame_bytes | row.usb_block_size, 0u);
    EXPECT_EQ(row.max_bit_depth, 0);
    EXPECT_EQ(row.sensor_modes, 0u);
    ASSERT_NE(row.res, nullptr);
    EXPECT_EQ(row.res[0].width | row.res[0].height, 0u);
    EXPECT_EQ(row.res[0].ratio_num, 1u);
    EXPECT_EQ(row.res[0].ratio_den, 1u);
    EXPECT_EQ(row.gain_max, 0);
  }
}

// Walks every camera row once and checks every aggregate figure.
TEST(ModelRows, CameraRowsMatchEveryAggregateFigure) {
  int cameras = 0, usb2 = 0, usb3 = 0, twins = 0, colour = 0, mono = 0, isp = 0, cooled = 0, heated = 0;
  int target200 = 0, fan = 0, binskip = 0, cg = 0, soft_trigger = 0, single_trigger = 0, defres = 0;
  int raw8_only = 0, raw10 = 0, raw10_rgb = 0, raw12 = 0, raw12_rgb = 0, still_full = 0, still_none = 0;
  int speed_below_max = 0, variant2 = 0;
  std::map<uint32_t, int> previews;
  std::set<uint32_t> ratios;
  std::set<std::string> classes, reserved_classes;
  std::map<std::string, ModelFactory> factories;
  int reserved_rows = 0;
  uint32_t min_expo_min = ~0u, max_expo_min = 0, min_expo_max = ~0u, max_expo_max = 0;
  uint32_t min_expo_def = ~0u, max_expo_def = 0, min_rate = ~0u, max_rate = 0;
  uint32_t min_full_w = ~0u, min_full_h = ~0u, max_full_w = 0, max_full_h = 0, min_speed = ~0u, max_speed = 0;
  uint16_t min_gain = 0xFFFF, max_gain = 0;
  float min_pixel = 1e9f, max_pixel = 0;

  for (size_t i = 0; i < 85; ++i) {
    const ModelRow& row = Row(i);
    const VaskcamModelV2& m = row.model;
    const uint64_t f = m.flag;
    SCOPED_TRACE(row.model_class);
    // Default image and the fields no static row sets.
    EXPECT_EQ(row.ae_step, 3u);
    EXPECT_EQ(row.black_level_auto_def, 1);
    EXPECT_EQ(row.fan_off_at_close, 1);
    EXPECT_EQ(row.field_count, 1);
    EXPECT_EQ(row.denoise_max, 100);
    EXPECT_EQ(row.cds_max, 15);
    EXPECT_EQ(row.sharpen_max, 500);
    EXPECT_EQ(row.hdr_k_def, 1);
    EXPECT_EQ(row.trigger_wait[0], 102);
    EXPECT_EQ(row.trigger_wait[1], 4000);
    EXPECT_EQ(row.trigger_wait[2], 8000);
    EXPECT_EQ(row.expo, nullptr);
    EXPECT_EQ(row.zero_offset, 0);
    EXPECT_EQ(row.roi_count, 0);
    EXPECT_EQ(row.lut_depth, 0);
    EXPECT_EQ(row.light_source_max, 0);
    EXPECT_EQ(row.voltage_bias_max, 0);
    EXPECT_EQ(m.ioctrol, 0u);
    EXPECT_FALSE(f & MODEL_FLAG_TRIGGER_EXTERNAL);
    EXPECT_TRUE(IsUsbModelFlag(f));
    if (f & MODEL_FLAG_DDR) EXPECT_TRUE(f & MODEL_FLAG_BIT24);
    EXPECT_EQ(row.old_model.flag, static_cast<uint32_t>(f));
    EXPECT_EQ(std::memcmp(row.old_model.res, m.res, sizeof m.res), 0);
    auto [it, fresh] = factories.emplace(row.model_class, row.factory);
    EXPECT_EQ(it->second, row.factory) << "one factory per class";
    if (!IsCamera(row)) continue;

    ++cameras;
    classes.insert(row.model_class);
    EXPECT_TRUE(f & MODEL_FLAG_SENSOR0);
    EXPECT_TRUE(f & MODEL_FLAG_RAW8);
    EXPECT_TRUE(row.old_model.flag & 0x80000000u);
    EXPECT_EQ(row.default_pixel_format, 0);
    const bool u3 = f & MODEL_FLAG_USB30, tw = f & MODEL_FLAG_USB30_OVER_USB20;
    EXPECT_FALSE(u3 && tw);
    usb3 += u3;
    twins += tw;
    usb2 += !u3 && !tw;

    if (f & MODEL_FLAG_MONO) {
      ++mono;
      EXPECT_EQ(row.bayer, 4);
      EXPECT_EQ(row.curve, 0);
      EXPECT_EQ(row.wb_gain[0] | row.wb_gain[1] | row.wb_gain[2], 0);
      EXPECT_TRUE(
          std::all_of(std::begin(row.color_matrix), std::end(row.color_matrix), [](double v) { return v == 0; }));
    } else {
      ++colour;
      EXPECT_LT(row.bayer, 4);
      EXPECT_EQ(row.curve, 1);
      EXPECT_GT(row.wb_gain[0], 0);
      EXPECT_GT(row.wb_gain[1], 0);
      EXPECT_GT(row.wb_gain[2], 0);
      EXPECT_TRUE(
          std::any_of(std::begin(row.color_matrix), std::end(row.color_matrix), [](double v) { return v != 0; }));
    }
    isp += (f & MODEL_FLAG_ISP) != 0;
    if (f & MODEL_FLAG_TEC) {
      ++cooled;
      EXPECT_TRUE(f & MODEL_FLAG_TEC_CONTROL);
      EXPECT_TRUE(f & MODEL_FLAG_FAN);
      EXPECT_TRUE(f & MODEL_FLAG_TEMPERATURE);
      EXPECT_EQ(row.tec_on_def, 1);
      EXPECT_EQ(row.tec_voltage_def, 61);
      EXPECT_EQ(row.tec_voltage_min, 61);
      EXPECT_EQ(row.tec_voltage_max, 61);
      EXPECT_TRUE(row.tec_target_def == 100 || row.tec_target_def == 200);
      target200 += row.tec_target_def == 200;
    } else {
      EXPECT_EQ(row.tec_on_def, 0);
      EXPECT_EQ(row.tec_target_def, 100);
    }
    if (f & MODEL_FLAG_FAN) {
      ++fan;
      EXPECT_EQ(m.maxfanspeed, 1u);
      EXPECT_EQ(row.fan_speed_def, 1);
    } else {
      EXPECT_EQ(m.maxfanspeed, 0u);
    }
    if (f & MODEL_FLAG_HEAT) {
      ++heated;
      EXPECT_TRUE(f & MODEL_FLAG_TEC);
      EXPECT_EQ(row.heat_max, 4);
      EXPECT_EQ(row.heat_def, 2);
    }
    if (f & MODEL_FLAG_BINSKIP) {
      ++binskip;
      EXPECT_EQ(row.skip_def, 1);
      EXPECT_EQ(row.sensor_modes, 2 * m.preview - 1);
    } else {
      EXPECT_EQ(row.sensor_modes, m.preview);
    }
    cg += row.cg_def != 0;
    soft_trigger += (f & MODEL_FLAG_TRIGGER_SOFTWARE) != 0;
    if (f & MODEL_FLAG_TRIGGER_SINGLE) {
      ++single_trigger;
      EXPECT_TRUE(f & MODEL_FLAG_TRIGGER_SOFTWARE);
    }
    defres += row.default_res != 0;
    EXPECT_LT(row.default_res, m.preview);
    if (row.reserved) {
      ++reserved_rows;
      reserved_classes.insert(row.model_class);
    }
    if (row.variant == 2) {
      ++variant2;
      EXPECT_TRUE(f & MODEL_FLAG_RGB888);
    }

    const bool r10 = f & MODEL_FLAG_RAW10, r12 = f & MODEL_FLAG_RAW12, rgb = f & MODEL_FLAG_RGB888;
    EXPECT_FALSE(r10 && r12);
    EXPECT_FALSE(f & (MODEL_FLAG_RAW14 | MODEL_FLAG_RAW16 | MODEL_FLAG_RAW11 | MODEL_FLAG_GMCY8 | MODEL_FLAG_GMCY12));
    if (!r10 && !r12) {
      EXPECT_FALSE(rgb);
      ++raw8_only;
      EXPECT_EQ(row.max_bit_depth, 8);
    } else if (r10) {
      (rgb ? raw10_rgb : raw10)++;
      EXPECT_EQ(row.max_bit_depth, 10);
    } else {
      (rgb ? raw12_rgb : raw12)++;
      EXPECT_EQ(row.max_bit_depth, 12);
    }

    ++previews[m.preview];
    EXPECT_TRUE(m.still == 0 || m.still == m.preview);
    still_full += m.still == m.preview;
    still_none += m.still == 0;
    for (uint32_t r = 0; r < 16; ++r) {
      if (r < m.preview) {
        EXPECT_EQ(m.res[r].width, row.res[r].width);
        EXPECT_EQ(m.res[r].height, row.res[r].height);
        EXPECT_EQ(row.res[r].ratio_den, 1u);
        ratios.insert(row.res[r].ratio_num);
        min_rate = std::min(min_rate, row.res[r].framerate);
        max_rate = std::max(max_rate, row.res[r].framerate);
      } else {
        EXPECT_EQ(m.res[r].width | m.res[r].height, 0u);
      }
    }
    min_full_w = std::min(min_full_w, row.res[0].width);
    min_full_h = std::min(min_full_h, row.res[0].height);
    max_full_w = std::max(max_full_w, row.res[0].width);
    max_full_h = std::max(max_full_h, row.res[0].height);
    EXPECT_EQ(row.max_width, row.res[0].width);

    min_speed = std::min(min_speed, m.maxspeed);
    max_speed = std::max(max_speed, m.maxspeed);
    if (row.speed_def != m.maxspeed) {
      ++speed_below_max;
      EXPECT_EQ(row.speed_def, 2);
      EXPECT_EQ(m.maxspeed, 4u);
    }
    EXPECT_LE(row.expo_min, row.expo_def);
    EXPECT_LE(row.expo_def, row.expo_max);
    min_expo_min = std::min(min_expo_min, row.expo_min);
    max_expo_min = std::max(max_expo_min, row.expo_min);
    min_expo_max = std::min(min_expo_max, row.expo_max);
    max_expo_max = std::max(max_expo_max, row.expo_max);
    min_expo_def = std::min(min_expo_def, row.expo_def);
    max_expo_def = std::max(max_expo_def, row.expo_def);
    EXPECT_EQ(row.gain_min, 100);
    EXPECT_EQ(row.gain_def, 100);
    min_gain = std::min(min_gain, row.gain_max);
    max_gain = std::max(max_gain, row.gain_max);
    EXPECT_EQ(m.pixelwidth, m.pixelheight);
    min_pixel = std::min(min_pixel, m.pixelwidth);
    max_pixel = std::max(max_pixel, m.pixelwidth);
  }

  EXPECT_EQ(cameras, 81);
  EXPECT_EQ(classes.size(), 52u);
  EXPECT_EQ(factories.size(), 56u);
  EXPECT_EQ(usb2, 27);
  EXPECT_EQ(usb3, 27);
  EXPECT_EQ(twins, 27);
  EXPECT_EQ(colour, 69);
  EXPECT_EQ(mono, 12);
  EXPECT_EQ(isp, 38);
  EXPECT_EQ(cooled, 16);
  EXPECT_EQ(fan, 16);
  EXPECT_EQ(heated, 8);
  EXPECT_EQ(target200, 8);
  EXPECT_EQ(binskip, 16);
  EXPECT_EQ(cg, 22);
  EXPECT_EQ(soft_trigger, 18);
  EXPECT_EQ(single_trigger, 4);
  EXPECT_EQ(defres, 7);
  EXPECT_EQ(reserved_rows, 2);
  EXPECT_EQ(reserved_classes.size(), 1u);
  EXPECT_EQ(variant2, 4);
  EXPECT_EQ(raw8_only, 29);
  EXPECT_EQ(raw10, 12);
  EXPECT_EQ(raw10_rgb, 2);
  EXPECT_EQ(raw12, 36);
  EXPECT_EQ(raw12_rgb, 2);
  EXPECT_EQ(previews, (std::map<uint32_t, int>{{1, 17}, {2, 27}, {3, 34}, {4, 1}, {5, 2}}));
  EXPECT_EQ(ratios, (std::set<uint32_t>{1, 2, 3, 4, 9}));
  EXPECT_EQ(still_full, 60);
  EXPECT_EQ(still_none, 21);
  EXPECT_EQ(min_full_w, 640u);
  EXPECT_EQ(min_full_h, 480u);
  EXPECT_EQ(max_full_w, 5440u);
  EXPECT_EQ(max_full_h, 4928u);
  EXPECT_EQ(min_rate, 2u);
  EXPECT_EQ(max_rate, 190u);
  EXPECT_EQ(min_speed, 1u);
  EXPECT_EQ(max_speed, 9u);
  EXPECT_EQ(speed_below_max, 4);
  EXPECT_EQ(min_expo_min, 6u);
  EXPECT_EQ(max_expo_min, 400u);
  EXPECT_EQ(min_expo_max, 192465u);
  EXPECT_EQ(max_expo_max, 3600000000u);
  EXPECT_EQ(min_expo_def, 1280u);
  EXPECT_EQ(max_expo_def, 300000u);
  EXPECT_EQ(min_gain, 300);
  EXPECT_EQ(max_gain, 25000);
  EXPECT_FLOAT_EQ(min_pixel, 1.12f);
  EXPECT_FLOAT_EQ(max_pixel, 9.0f);
}

TEST(ModelRows, ProductIdsAreUniqueAcrossTheTable) {
  std::set<uint16_t> ids;
  int count = 0;
  for (size_t i = 0; i < 85; ++i) {
    for (uint16_t pid : Row(i).pid) {
      if (pid == 0) continue;
      ++count;
      ids.insert(pid);
      if (i >= 4) {
        EXPECT_GE(pid, 0x1106);
        EXPECT_LE(pid, 0x7808);
      }
    }
  }
  EXPECT_EQ(count, 88);
  EXPECT_EQ(ids.size(), 88u);
  EXPECT_EQ(*ids.begin(), 0x00E1);
}

}  // namespace
}  // namespace bcam
