// Model-table rows of network cameras: made from the description the camera
// sent, shared by cameras of one model, and serving the camera object like a
// row of the static table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/models/table.h"
#include "gige/admission/camera_check.h"
#include "gige/admission/flags.h"
#include "gige/admission/model.h"
#include "gige/admission/record.h"
#include "peers/gige_sim/sim_description.h"

namespace bcam {
namespace {

using gigesim::SimBit;
using gigesim::SimCameraProfile;

GigeDescription Admitted(const SimCameraProfile& p) {
  const std::vector<uint8_t> body = gigesim::EncodeDescriptionBody(p);
  GigeAdmission a;
  EXPECT_TRUE(AdmitGigeDescription(body.data(), body.size(), {10, 77, 0, 2}, 3, 9000, a));
  return a.description;
}

std::string Narrow(const BrisomatcamChar* s) {
  std::string out;
  for (; *s != 0; ++s) out.push_back(char(*s));
  return out;
}

// A camera with an item for every row field the description can fill.
SimCameraProfile FullCamera(const char* model) {
  SimCameraProfile p = gigesim::SimColourCamera();
  p.model = model;
  p.flags |= SimBit(5) | SimBit(17) | SimBit(22) | SimBit(39) | SimBit(43);
  p.flags2 = 1;  // curve
  p.aux7 = 5000;
  p.auxlist1 = {200, 2, 2, 4, 4};
  p.pixfmts = {14};
  p.res[0].hmin = {100, 120, 140};
  p.res[1].hmin = {100};
  p.ccm[1] = -0.25;
  p.para.insert(p.para.end(),
                {{4124, 0, 100, 40}, {4125, 0, 1, 1}, {4126, -200, 300, 50}, {4127, 10, 500, 20}, {25, 0, 1, 0},
                 {22, 0, 1, 1},      {53, 0, 1, 0},   {67, 0, 3, 2},         {21, 0, 10, 5},      {26, 0, 1, 0},
                 {19, 0, 3, 3},      {71, 0, 4, 2},   {85, 0, 2, 1},         {81, 0, 15, 4},      {95, 0, 0, 0},
                 {90, 0, 3, 1},      {54, 1, 100, 7}, {55, 0, 10, 3},        {56, 0, 4000, 900},  {18, 0, 255, 12},
                 {91, 1, 9, 5},      {32, 0, 10, 3},  {33, 0, 200, 100}});
  return p;
}

TEST(GigeModel, ARowIsFilledFromTheDescription) {
  const GigeDescription d = Admitted(FullCamera("SIMCAM-ROW-FULL"));
  const VaskcamModelV2* m = RegisterGigeModel(d);
  ASSERT_NE(m, nullptr);
  const ModelRow& row = *RowOf(m);
  EXPECT_EQ(Narrow(m->name), "SIMCAM-ROW-FULL");
  EXPECT_STREQ(row.model_class, "SIMCAM-ROW-FULL");
  EXPECT_EQ(row.factory, nullptr);
  EXPECT_EQ(m->flag, d.flags);
  EXPECT_TRUE(m->flag & MODEL_FLAG_GIGE);
  EXPECT_EQ(m->maxspeed, 3u);
  EXPECT_EQ(m->preview, 2u);
  EXPECT_EQ(m->still, 0u);
  EXPECT_EQ(m->maxfanspeed, 100u);
  EXPECT_EQ(m->ioctrol, 2u);
  EXPECT_FLOAT_EQ(m->pixelwidth, 2.9f);
  EXPECT_EQ(m->res[0].width, 640u);
  EXPECT_EQ(m->res[1].height, 240u);
  ASSERT_NE(row.res, nullptr);
  EXPECT_EQ(row.res[1].ratio_num, 2u);
  EXPECT_EQ(row.res[1].framerate, 120u);
  EXPECT_EQ(row.max_width, 640u);
  EXPECT_EQ(row.max_bit_depth, 16);  // an HDR format is listed
  EXPECT_EQ(row.default_res, 0);
  EXPECT_EQ(row.bayer, 1);
  EXPECT_EQ(row.curve, 1);
  EXPECT_EQ(row.low_power_time, 5000u);
  EXPECT_EQ(row.color_matrix[1], -0.25);
  EXPECT_EQ(row.wb_gain[0], 300);
  EXPECT_EQ(row.wb_gain[2], 420);
  EXPECT_EQ(row.trigger_wait[1], 4000);
  EXPECT_EQ(row.roi_count, 185);
  EXPECT_EQ(row.speed_def, 1);
  EXPECT_EQ(row.fan_speed_def, 40);
  EXPECT_EQ(row.gain_min, 100);
  EXPECT_EQ(row.gain_max, 1600);
  EXPECT_EQ(row.expo_min, 10u);
  EXPECT_EQ(row.expo_max, 1000000u);
  EXPECT_EQ(row.expo_def, 10000u);
  EXPECT_EQ(row.heat_max, 10);
  EXPECT_EQ(row.heat_def, 3);
  EXPECT_EQ(row.light_source_max, 200);
  EXPECT_EQ(row.tec_target_def, 50);
  EXPECT_EQ(row.tec_target_min, -200);
  EXPECT_EQ(row.tec_target_max, 300);
  EXPECT_EQ(row.tec_on_def, 1);
  EXPECT_EQ(row.tec_voltage_def, 500);
  EXPECT_EQ(row.tec_voltage_min, 10);
  EXPECT_EQ(row.tec_voltage_max, 500);
  EXPECT_EQ(row.skip_def, 0);
  EXPECT_EQ(row.low_noise_def, 1);
  EXPECT_EQ(row.high_fullwell_def, 0);
  EXPECT_EQ(row.low_power_def, 1);
  EXPECT_EQ(row.denoise_def, 1);
  EXPECT_EQ(row.anti_shutter_def, 0);
  EXPECT_EQ(row.cg_def, 3);
  EXPECT_EQ(row.readout_def, 2);
  EXPECT_EQ(row.trigger_cancel_mode_def, 1);
  EXPECT_EQ(row.cds_def, 4);
  EXPECT_EQ(row.cds_max, 15);
  EXPECT_EQ(row.anti_blooming_max, 0);
  EXPECT_EQ(row.lane_def, 1);
  EXPECT_EQ(row.hdr_k_def, 7);
  EXPECT_EQ(row.hdr_b_def, 3);
  EXPECT_EQ(row.hdr_threshold_def, 900);
  EXPECT_EQ(row.black_level_def, 12);
  EXPECT_EQ(row.voltage_bias_min, 1);
  EXPECT_EQ(row.voltage_bias_max, 9);
  EXPECT_EQ(row.voltage_bias_def, 5);
}

TEST(GigeModel, DefaultsOfItemsTheDescriptionLacks) {
  SimCameraProfile p = gigesim::SimColourCamera();
  p.model = "SIMCAM-ROW-BARE";
  p.oem = "OEM-BARE";
  p.flags |= SimBit(38) | SimBit(4);
  p.bayer = 4;
  p.flags2 = 1;
  p.vminmargin = p.sensorclock = p.vminmax = 1;
  p.auxlist1 = {3, 1, 1, 1, 1};
  p.para = {{11, 10, 1000, 100}, {12, 100, 1600, 100}, {4124, 0, 5, 0}, {90, 0, 3, 2}};
  const VaskcamModelV2* m = RegisterGigeModel(Admitted(p));
  ASSERT_NE(m, nullptr);
  const ModelRow& row = *RowOf(m);
  EXPECT_EQ(Narrow(m->name), "OEM-BARE");
  EXPECT_STREQ(row.model_class, "SIMCAM-ROW-BARE");
  EXPECT_EQ(m->maxspeed, 9u);  // clock-based timing
  EXPECT_EQ(row.speed_def, 9);
  EXPECT_EQ(row.curve, 0);  // monochrome
  EXPECT_EQ(row.roi_count, 3);
  EXPECT_EQ(row.skip_def, 1);
  EXPECT_EQ(row.lane_def, 0);  // 2 is not below the 2 lane values
  EXPECT_EQ(row.hdr_k_def, 1);
  EXPECT_EQ(row.hdr_b_def, 0);
  EXPECT_EQ(row.tec_target_def, 100);
  EXPECT_EQ(row.tec_target_min, -500);
  EXPECT_EQ(row.tec_target_max, 400);
  EXPECT_EQ(row.tec_on_def, 0);
  EXPECT_EQ(row.heat_max, 0);
  EXPECT_EQ(row.black_level_def, 0);
  EXPECT_EQ(row.cds_max, 0);
  EXPECT_EQ(row.max_bit_depth, 12);

  SimCameraProfile noGain = p;
  noGain.model = "SIMCAM-ROW-GHOPTO";
  noGain.flags |= SimBit(56) | SimBit(26);
  noGain.para.erase(noGain.para.begin() + 1);
  const ModelRow& ghopto = *RowOf(RegisterGigeModel(Admitted(noGain)));
  EXPECT_EQ(ghopto.gain_min, 100);
  EXPECT_EQ(ghopto.gain_max, 100);
  EXPECT_EQ(ghopto.gain_def, 100);
}

TEST(GigeModel, CamerasOfOneModelShareTheirRow) {
  SimCameraProfile a = gigesim::SimColourCamera();
  a.model = "SIMCAM-ROW-SHARED";
  SimCameraProfile b = a;
  b.sid = "sim-0002";
  b.mac[5] = 9;
  b.res.pop_back();
  const size_t before = NamedRowCount();
  const VaskcamModelV2* first = nullptr;
  {
    const GigeDescription d = Admitted(a);  // the description goes away; its row stays
    first = RegisterGigeModel(d);
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RegisterGigeModel(Admitted(b)), first);
  EXPECT_STREQ(RowOf(first)->model_class, "SIMCAM-ROW-SHARED");
  EXPECT_EQ(first->preview, 2u);  // the first camera's description made the row

  SimCameraProfile other = a;
  other.model = "SIMCAM-ROW-OTHER";
  const VaskcamModelV2* second = RegisterGigeModel(Admitted(other));
  EXPECT_NE(second, first);
  EXPECT_GE(NamedRowCount(), before);
}

TEST(GigeModel, EnumerationRecordTextsAreCutToTheirFields) {
  SimCameraProfile p = gigesim::SimColourCamera();
  p.model = "SIMCAM-ROW-REC";
  p.sid = std::string(200, 's');
  GigeDescription d = Admitted(p);
  const VaskcamModelV2* m = RegisterGigeModel(d);
  VaskcamDeviceV2 r = GigeDeviceRecord(d, m);
  EXPECT_EQ(Narrow(r.displayname), "SIMCAM-ROW-REC");
  EXPECT_EQ(Narrow(r.id), "~" + std::string(62, 's'));
  EXPECT_EQ(r.model, m);
  d.oem = "O";
  EXPECT_EQ(Narrow(GigeDeviceRecord(d, m).displayname), "O");
  d.name = std::string(100, 'n');
  EXPECT_EQ(Narrow(GigeDeviceRecord(d, m).displayname), std::string(63, 'n'));
}

}  // namespace
}  // namespace bcam
