// Helpers of the feature access and camera description tests: the
// simulated feature camera with its description, and small descriptions
// whose nodes lie on that camera's registers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "peers/feature_cam/feature_cam.h"
#include "support/library_copy.h"
#include "tl/access/feature_access.h"
#include "tl/description/unzip.h"
#include "tl_fixture.h"

namespace bcam::tltest {

using featurecam::FeatureCam;
using featurecam::JournalEntry;

// The simulated camera's description, out of the archive the build made.
inline std::string FeatureCamXml() {
  std::string text;
  EXPECT_TRUE(unzip(test::ReadFile(BCAM_FEATURE_CAM_ZIP), text));
  return text;
}

// A write of `bytes` at `address` that the camera answered with `result`.
inline JournalEntry Wrote(uint64_t address, std::vector<uint8_t> bytes, HRESULT result = BRISOMATCAM_S_OK) {
  return {true, address, std::move(bytes), result};
}

// An Integer node through pValue to an IntReg.
inline std::string IntegerAt(const std::string& name, uint64_t address, unsigned length, bool little) {
  return "<Integer Name=\"" + name + "\"><pValue>" + name + "R</pValue></Integer><IntReg Name=\"" + name +
         "R\"><Address>" + std::to_string(address) + "</Address><Length>" + std::to_string(length) +
         "</Length><Endianess>" + (little ? "Little" : "Big") + "Endian</Endianess></IntReg>\n";
}

inline std::string StringAt(const std::string& name, uint64_t address, unsigned length) {
  return "<StringReg Name=\"" + name + "\"><Address>" + std::to_string(address) + "</Address><Length>" +
         std::to_string(length) + "</Length></StringReg>\n";
}

inline std::string EnumAt(const std::string& name, uint64_t address, const std::vector<std::string>& entries,
                          unsigned length = 4) {
  std::string s = "<Enumeration Name=\"" + name + "\">";
  for (size_t i = 0; i < entries.size(); ++i)
    s += "<EnumEntry Name=\"" + entries[i] + "\"><Value>" + std::to_string(i + 1) + "</Value></EnumEntry>";
  return s + "<pValue>" + name + "R</pValue></Enumeration><IntReg Name=\"" + name + "R\"><Address>" +
         std::to_string(address) + "</Address><Length>" + std::to_string(length) +
         "</Length><Endianess>BigEndian</Endianess></IntReg>\n";
}

inline std::shared_ptr<const TLXml> Model(const std::string& body, const FeatureTable& table = CameraFeatureList) {
  auto model = std::make_shared<const TLXml>(Described(body), table);
  EXPECT_EQ(model->status(), BRISOMATCAM_S_OK);
  return model;
}

// A PCIe-style access (camera only) over `model` and `cam`.
inline FeatureSources CameraOnly(std::shared_ptr<const TLXml> model, FeatureCam& cam, uint32_t rawFormats = 3) {
  FeatureSources s;
  s.camera = {std::move(model), cam.ReadPort(), cam.WritePort()};
  s.rawFormatCount = rawFormats;
  return s;
}

}  // namespace bcam::tltest
